// The passes of a vector page over lattice planes, from the view's transform.
#include "mainwin/export/vector_passes.h"

#include <algorithm>
#include <cmath>

#include "mainwin/export/vector_page.h"
#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"

namespace {

// Beyond the atoms' centres and the cell, what a drawing may reach: a ball or a dot
// surface about its centre, a label or an arrow beside it.
const double kBoundsMargin = 4;  // Angstrom

// A box about what the page of s draws: the atoms, the cell's corners, the planes.
PageBounds modelBounds(Scene& s) {
    PageBounds b;
    for (int d = 0; d < 3; ++d) b.lo[d] = 1e300, b.hi[d] = -1e300;
    auto take = [&](double x, double y, double z, double r) {
        const double p[3] = {x, y, z};
        for (int d = 0; d < 3; ++d) {
            b.lo[d] = std::min(b.lo[d], p[d] - r);
            b.hi[d] = std::max(b.hi[d], p[d] + r);
        }
    };
    Crystal& c = *s.crystals[0];
    AtomShape atom;
    for (size_t i = 0; i < c.atoms.size(); ++i) {
        const ATOMX* a = c.atoms[i];
        double r = 0;
        if (atomShape(s, i, atom)) {
            double stretch = 0;  // an ellipsoid's longest axis, at most its matrix's norm
            for (double v : atom.m) stretch += v * v;
            r = 2 * atom.radius * std::max(1.0, std::sqrt(stretch));
        }
        take(a->x, a->y, a->z, r + kBoundsMargin);
    }
    for (int corner = 0; corner < 8; ++corner) {
        const double f[3] = {c.boundary[corner & 1], c.boundary[2 + (corner >> 1 & 1)],
                             c.boundary[4 + (corner >> 2 & 1)]};
        double p[3];
        for (int i = 0; i < 3; ++i)
            p[i] = c.c_to_xyz[i][0] * f[0] + c.c_to_xyz[i][1] * f[1] + c.c_to_xyz[i][2] * f[2];
        take(p[0], p[1], p[2], kBoundsMargin);
    }
    for (const _LATTICEPL* p : c.planes)
        for (const float* v : p->vertices) take(v[0], v[1], v[2], kBoundsMargin);
    for (int d = 0; d < 3; ++d)
        if (b.lo[d] > b.hi[d]) b.lo[d] = b.hi[d] = 0;
    return b;
}

// Where the eye is, in model coordinates (homogeneous: w = 0 under a parallel
// projection, the direction towards it).
void modelEye(const Scene& s, double* eye) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0, 0, -kEyeDistance);
    applyModelTransform(s);
    double m[16], p[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glPopMatrix();
    // A(i, j) = m[4 j + i]; the inverse of the linear part by cofactors
    auto A = [&](int i, int j) { return m[4 * j + i]; };
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = A(r0, c0) * A(r1, c1) - A(r0, c1) * A(r1, c0);
        }
    const double det = A(0, 0) * inv[0][0] + A(0, 1) * inv[1][0] + A(0, 2) * inv[2][0];
    const bool perspective = p[15] == 0;
    // the eye at the origin of eye space, or far along +z
    const double e[3] = {perspective ? -m[12] : 0, perspective ? -m[13] : 0,
                         perspective ? -m[14] : 1};
    for (int i = 0; i < 3; ++i)
        eye[i] = (inv[i][0] * e[0] + inv[i][1] * e[1] + inv[i][2] * e[2]) / det;
    eye[3] = perspective ? 1 : 0;
}

}  // namespace

std::vector<PlaneEquation> vectorPassPlanes(const Scene& s) {
    std::vector<PlaneEquation> planes;
    if (s.crystals.empty()) return planes;
    for (const _LATTICEPL* p : s.crystals[0]->planes) {
        // Newell's normal of the polygon, whatever the order of its corners
        double n[3] = {0, 0, 0}, mid[3] = {0, 0, 0};
        const size_t k = p->vertices.size();
        for (size_t i = 0; i < k; ++i) {
            const float *a = p->vertices[i], *b = p->vertices[(i + 1) % k];
            n[0] += (a[1] - b[1]) * (a[2] + b[2]);
            n[1] += (a[2] - b[2]) * (a[0] + b[0]);
            n[2] += (a[0] - b[0]) * (a[1] + b[1]);
            for (int c = 0; c < 3; ++c) mid[c] += a[c] / (double)k;
        }
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len <= 0 || !std::isfinite(len))
            n[0] = n[1] = 0, n[2] = 1;
        else
            for (double& x : n) x /= len;
        planes.push_back({n[0], n[1], n[2], -(n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2])});
    }
    return planes;
}

std::vector<PagePass> vectorPagePasses(Scene& s) {
    if (s.crystals.empty() || s.crystals[0]->planes.empty() || drawsSplitFaces(s)) return {};
    // each region is clipped by a half-space of every plane above it in the tree
    GLint clips = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &clips);
    if (s.crystals[0]->planes.size() > (size_t)std::max(clips, 0)) return {};
    double eye[4];
    modelEye(s, eye);
    const PageBounds bounds = modelBounds(s);
    std::vector<PagePass> passes = planePagePasses(vectorPassPlanes(s), eye, &bounds);
    if (regionCount(passes) > kMostPassRegions) return {};
    return passes;
}
