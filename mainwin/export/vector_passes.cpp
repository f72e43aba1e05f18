// The passes of a vector page over lattice planes, from the view's transform.
#include "mainwin/export/vector_passes.h"

#include <algorithm>
#include <cmath>

#include "mainwin/export/vector_page.h"
#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/plane_sides.h"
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
    eyeInModel(m, p, eye);
}

}  // namespace

std::vector<PlaneEquation> vectorPassPlanes(const Scene& s) {
    return latticePlaneEquations(s);
}

std::vector<PagePass> vectorPagePasses(Scene& s) {
    if (s.crystals.empty() || s.crystals[0]->planes.empty()) return {};
    // each region is clipped by a half-space of every plane above it in the tree; the
    // window draws its regions up to the same number of planes
    if (s.crystals[0]->planes.size() > mostRegionPlanes()) return {};
    double eye[4];
    modelEye(s, eye);
    const PageBounds bounds = modelBounds(s);
    std::vector<PagePass> passes = planePagePasses(vectorPassPlanes(s), eye, &bounds);
    if (regionCount(passes) > kMostPassRegions) return {};
    return passes;
}
