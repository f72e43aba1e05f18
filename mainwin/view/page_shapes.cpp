// Balls and sticks of a vector export, tessellated by their size on the page: the
// file holds every facet that reaches it, and the settings' resolution made a ball
// of a few points as large in the file as one filling the page (and a stick a few
// pixels wide hundreds of facets). Sticks are written facet by facet, so that those
// over a ball at their ends sort against it.
#include <algorithm>
#include <cmath>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"

namespace {

// A sphere of the resolution, compiled once into a list kept in made.
GLuint sphereList(std::map<std::pair<int, int>, GLuint>& made, std::pair<int, int> resolution) {
    auto it = made.find(resolution);
    if (it != made.end()) return it->second;
    const GLuint list = glGenLists(1);
    if (!list) return 0;
    glNewList(list, GL_COMPILE);
    drawSolidSphere(1.0f, resolution.first, resolution.second);
    glEndList();
    made.emplace(resolution, list);
    return list;
}

}  // namespace

void zkGLCanvas::setPageShapes(bool on, bool depthSorted, std::vector<PlaneEquation> sides) {
    pageShapes = on;
    pageDepthSorted = depthSorted;
    pageSides = std::move(sides);
    if (on) return;
    for (auto& m : pageSpheres) glDeleteLists(m.second, 1);
    pageSpheres.clear();
    pageBall.clear();
    pageStickCut.clear();
    pageCover.reset();
    pageBallOf.clear();
}

int zkGLCanvas::pageBallAt(const ATOMX* a) const {
    auto it = pageBallOf.find(a);
    return it == pageBallOf.end() ? -1 : it->second;
}

void zkGLCanvas::planPageAtoms(Scene& s) {
    pageBall.clear();
    pageCover.reset();
    pageBallOf.clear();
    if (s.crystals.empty()) return;
    const ScreenScale screen;
    const size_t n = s.crystals[0]->atoms.size();
    pageBall.assign(n, 0);
    if (!pageShapes) {
        // the window's balls as the batches draw them: as many sides as keep the
        // outline round at the size the ball is drawn
        AtomShape shape;
        for (size_t i = 0; i < n; ++i)
            if (atomShape(s, i, shape) && shape.kind == AtomShape::Sphere) {
                const float px = screen.radiusPx(shape.radius, shape.centre);
                const auto res = roundBallResolution(px, s.atom_slices, s.atom_stacks);
                if (px >= 8 && res != listBall) pageBall[i] = sphereList(roundSpheres, res);
            }
        return;
    }
    // the lists are compiled under the page's model transform
    GLdouble modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    pageCover = std::make_unique<PageCover>(modelview, projection, pageDepthSorted);
    pageCover->keepSides(pageSides);
    AtomShape shape;
    for (size_t i = 0; i < n; ++i)
        if (atomShape(s, i, shape) && shape.kind == AtomShape::Sphere) {
            pageBall[i] = sphereList(
                pageSpheres, pageBallResolution(screen.radiusPx(shape.radius, shape.centre),
                                                 s.atom_slices, s.atom_stacks));
            pageBallOf[s.crystals[0]->atoms[i]] = pageCover->addBall(shape.centre, shape.radius);
        }
}

void zkGLCanvas::planPageBonds(Scene& s) {
    pageStickCut.clear();
    if (!pageShapes || s.crystals.empty()) return;
    const ScreenScale screen;
    const size_t n = s.crystals[0]->bonds.size();
    pageStickCut.assign(n, {0, 0});
    BondShape shape;
    for (size_t j = 0; j < n; ++j) {
        if (!bondShape(s, j, shape) || shape.kind != BondShape::Cylinder) continue;
        const StickOnScreen on =
            stickOnScreen(screen, shape.from, shape.axis, shape.length, shape.radius);
        pageStickCut[j] = pageStickResolution(on.radiusPx, on.lengthPx, s.bond_slices);
    }
}

void zkGLCanvas::emitPageStick(Scene& s, size_t j, const float* colourA, const float* colourB,
                               float split) {
    BondShape shape;
    if (!pageCover || !bondShape(s, j, shape) || shape.kind != BondShape::Cylinder) return;
    const Crystal& c = *s.crystals[0];
    const _ATOMBONDS* b = c.bonds[j];
    const int ends[2] = {pageBallAt(c.atoms.at((size_t)b->a)),
                         pageBallAt(c.atoms.at((size_t)b->b))};
    int near[2];
    size_t count = 0;
    for (int e : ends)
        if (e >= 0) near[count++] = e;
    // what lies inside the balls at its ends is hidden by them
    const float rs = shape.radius, L = shape.length;
    float inside[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const ATOMX* at = c.atoms.at((size_t)(k == 0 ? b->a : b->b));
        const float* p = shape.from;
        const float d[3] = {at->x - p[0], at->y - p[1], at->z - p[2]};
        const float along = d[0] * shape.axis[0] + d[1] * shape.axis[1] + d[2] * shape.axis[2];
        const bool atStart = std::fabs(along) < std::fabs(along - L);
        const float r = ends[k] >= 0 ? pageCover->radius(ends[k]) : 0;
        if (r > rs) inside[atStart ? 0 : 1] = std::sqrt(r * r - rs * rs);
    }
    const float from = std::min(inside[0], L / 2), to = std::max(L - inside[1], L / 2);
    // the stick's frame as the drawn ones turn theirs, so that its facets fall alike
    const float* u = shape.axis;
    float k[3] = {-u[1], u[0], 0};
    const float kl = std::hypot(k[0], k[1]);
    if (kl < 1e-6f)
        k[0] = 0, k[1] = 1;
    else
        k[0] /= kl, k[1] /= kl;
    const double turn = b->angle * M_PI / 180, cs = std::cos(turn), sn = std::sin(turn);
    // Rodrigues' rotation of the x and y axes about k
    auto rotated = [&](const float* v, float* out) {
        const float kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
        const float cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2],
                                k[0] * v[1] - k[1] * v[0]};
        for (int i = 0; i < 3; ++i)
            out[i] = (float)(v[i] * cs + cross[i] * sn + k[i] * kv * (1 - cs));
    };
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    float e1[3], e2[3];
    rotated(x, e1);
    rotated(y, e2);
    const int slices = std::max(pageStickCut[j].first, 3);
    const float piece = L / std::max(pageStickCut[j].second, 1);
    std::vector<PageVertex> quad(4), out;
    auto point = [&](int i, float t, PageVertex& v) {
        const double a = 2 * M_PI * i / slices;
        const float ca = (float)std::cos(a), sa = (float)std::sin(a);
        float p[3], n[3];
        for (int c3 = 0; c3 < 3; ++c3) {
            n[c3] = sa * e1[c3] + ca * e2[c3];
            p[c3] = shape.from[c3] + t * u[c3] + rs * n[c3];
        }
        v = pageCover->vertex(p, n);
    };
    auto part = [&](float t0, float t1, const float* colour) {
        if (t1 <= t0) return;
        glColor3fv(colour);
        const int pieces = std::max(1, (int)std::ceil((t1 - t0) / piece - 1e-3f));
        out.clear();
        for (int k = 0; k < pieces; ++k) {
            const float a = t0 + (t1 - t0) * k / pieces, z = t0 + (t1 - t0) * (k + 1) / pieces;
            for (int i = 0; i < slices; ++i) {
                point(i + 1, a, quad[0]);
                point(i, a, quad[1]);
                point(i, z, quad[2]);
                point(i + 1, z, quad[3]);
                pageCover->triangles(quad, near, count, out);
            }
        }
        glBegin(GL_TRIANGLES);
        for (const PageVertex& v : out) {
            float p[3];
            pageCover->toModel(v.e, p);
            glNormal3fv(v.n);
            glVertex3fv(p);
        }
        glEnd();
    };
    const float at = std::clamp(split, from, to);
    part(from, at, colourA);
    part(at, to, colourB);
}
