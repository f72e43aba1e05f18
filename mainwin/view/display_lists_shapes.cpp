// Geometry shared by the display lists: spheres, partial-occupancy spheres,
// dot surfaces, vector arrows, principal ellipses, and the ellipsoid radii.
#include <algorithm>
#include <cmath>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/tessellation.h"
#include "model/core/records.h"

namespace {
// Draws its shapes around the current origin in immediate mode or through GLU quadrics, so
// placement comes from the matrix in force and colour mostly from the caller. The requested cuts
// go through one clamp before they become angles or GLU arguments. GL state is shared with the
// caller: some functions leave a colour, line width or lighting switch changed when they return.
// The ellipsoid radii stand apart, as a table computed once and then only read.
const float kPi = 3.1415927f;
const float kEps = 1.1920929e-7f;

// Every shape below is cut at most this finely, whatever its caller asks: the
// callers plan finer cuts than the settings only for large balls (see
// roundBallResolution), never beyond it.
int bounded(int n, int least) {
    // Zero and negative counts rise to least, so the divisions by slice and stack counts below
    // never meet a zero.
    return std::clamp(n, least, kMostRoundSides);
}

// Chi-square distribution with 3 degrees of freedom.
double chi2cdf3(double x) {
    return std::erf(std::sqrt(x / 2)) - std::sqrt(2 * x / M_PI) * std::exp(-x / 2);
}

// Entry p is the radius, in standard deviations, of the sphere holding p percent of a
// three-dimensional normal distribution. Bisection inverts the rising chi-square function between
// 0 and 50, and the square root turns the squared radius into a radius: p = 50 ends near 2.366,
// giving about 1.538.
struct EllipsoidTable {
    float r[100];
    EllipsoidTable() {
        r[0] = 0;
        for (int p = 1; p < 100; ++p) {
            double lo = 0, hi = 50, q = p / 100.0;
            for (int k = 0; k < 200; ++k) {
                double mid = 0.5 * (lo + hi);
                (chi2cdf3(mid) < q ? lo : hi) = mid;
            }
            r[p] = (float)std::sqrt(0.5 * (lo + hi));
        }
    }
};
}  // namespace

float ellipsoidRadius(int probability) {
    // Built on the first call; later calls only look up an entry.
    static const EllipsoidTable table;
    // project files may carry 0, 100 or anything else: stay inside the table
    if (probability < 1) probability = 1;
    if (probability > 99) probability = 99;
    return table.r[probability];
}

void drawSolidSphere(float radius, int slices, int stacks) {
    slices = bounded(slices, 3);
    stacks = bounded(stacks, 2);
    for (int i = 0; i < stacks; ++i) {
        float p0 = kPi * i / stacks, p1 = kPi * (i + 1) / stacks;
        float s0 = std::sin(p0), c0 = std::cos(p0), s1 = std::sin(p1), c1 = std::cos(p1);
        // a state call before each band keeps Mesa's select/feedback replay sound
        glNormal3f(0, 0, c0);
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= slices; ++j) {
            // The modulo brings the last column back to angle 0 exactly, so the seam closes on
            // identical vertices instead of on a rounded sine of a full turn.
            float t = 2 * kPi * (j % slices) / slices;
            float ct = std::cos(t), st = std::sin(t);
            glNormal3f(s0 * ct, s0 * st, c0);
            glVertex3f(radius * s0 * ct, radius * s0 * st, radius * c0);
            glNormal3f(s1 * ct, s1 * st, c1);
            glVertex3f(radius * s1 * ct, radius * s1 * st, radius * c1);
        }
        glEnd();
    }
}

void drawVacancy(float radius, int slices, int stacks, float /*occupancy*/) {
    // b counts the bands of one hemisphere, so an odd count loses one: 5 slices give b = 2. The
    // minimum of 2 keeps b at least 1 for the division below.
    const int b = bounded(slices, 2) / 2;
    stacks = bounded(stacks, 3);
    auto band = [&](int from, int to) {
        // One strip runs through all bands. Where a row ends and the next begins, the joining
        // quads lie along a single meridian and have practically no area.
        glBegin(GL_QUAD_STRIP);
        for (int i = from; i < to; ++i) {
            for (int j = 0; j <= stacks; ++j) {
                float th = (float)j / stacks * 2 * kPi;
                for (int k = 0; k < 2; ++k) {
                    float ph = (float)(i + k) / b * kPi / 2;
                    float x = -radius * std::cos(ph) * std::sin(th);
                    float y = -radius * std::sin(ph);
                    float z = -radius * std::cos(ph) * std::cos(th);
                    glNormal3f(x, y, z);
                    glVertex3f(x, y, z);
                }
            }
        }
        glEnd();
    };
    band(0, b);  // lower hemisphere in the element colour
    // Must stay between the two bands: the first uses the colour the caller set, and white remains
    // current on return.
    glColor3f(1, 1, 1);
    band(-b, 0);  // upper hemisphere white
}

void drawDotSphere(float radius, int slices, int stacks) {
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_POINT);
    glDisable(GL_LIGHTING);
    gluSphere(q, radius, 2 * bounded(slices, 1), 2 * bounded(stacks, 1));
    // Lighting is switched on whatever it was before the call.
    glEnable(GL_LIGHTING);
    gluDeleteQuadric(q);
}

void drawSolidSpin(GLUquadric* q, float atomRadius, int slices, _ATOM_SPIN* spin, float scale) {
    if (!spin) return;
    slices = bounded(slices, 1);
    float u = spin->u, v = spin->v, w = spin->w;
    if (std::fabs(u) < kEps && std::fabs(v) < kEps && std::fabs(w) < kEps) return;
    if (std::fabs(spin->height) < kEps) return;
    float angle, ax, ay;
    // Along z the axis (-v, u) vanishes and cannot define a rotation, so a fixed axis serves with
    // no turn or a half turn.
    if (std::fabs(u) < kEps && std::fabs(v) < kEps) {
        angle = w > 0 ? 0.0f : 180.0f;
        ax = 0;
        ay = -1;
    } else {
        float len = std::sqrt(u * u + v * v + w * w);
        angle = std::acos(w / len) * 180.0f / kPi;
        // The cross product of +z with the spin direction: for (1, 0, 0) the turn is 90 degrees
        // about +y, which carries z onto x.
        ax = -v;
        ay = u;
    }
    float t = 0.2f * spin->radius * scale;
    // Measured from the atom's centre, so atomRadius is added to keep the visible part of the
    // shaft from being swallowed by the ball.
    float L = spin->height * 0.4f / scale + atomRadius;
    glColor3f(spin->r, spin->g, spin->b);
    gluQuadricDrawStyle(q, GLU_FILL);
    glPushMatrix();
    glRotatef(angle, ax, ay, 0);
    gluCylinder(q, t, t, L, slices, 1);
    glTranslatef(0, 0, L);
    gluCylinder(q, 2 * t, 0, 2.5 * t, slices, 1);
    // Turns the disk to face back along the shaft, closing the open base of the cone.
    glRotatef(180, 0, 1, 0);
    gluDisk(q, 0, 2 * t, slices, 1);
    glPopMatrix();
}

void drawEllipseOutline(float radius, float width, int slices, int stacks, int lineScale) {
    glDisable(GL_LIGHTING);
    glLineWidth(width * lineScale);
    int n = bounded(stacks, 1);
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k <= n; ++k) {
        float t = (float)k / n * 2 * kPi;
        glVertex3f(radius * std::sin(t), 0, radius * std::cos(t));
    }
    glEnd();
    // The xz circle above is cut by stacks; the yz and xy circles both use this count.
    n = bounded(slices, 1);
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k <= n; ++k) {
        float t = (float)k / n * 2 * kPi;
        glVertex3f(0, radius * std::sin(t), radius * std::cos(t));
    }
    glEnd();
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k <= n; ++k) {
        float t = (float)k / n * 2 * kPi;
        glVertex3f(radius * std::sin(t), radius * std::cos(t), 0);
    }
    glEnd();
    glEnable(GL_LIGHTING);
}
