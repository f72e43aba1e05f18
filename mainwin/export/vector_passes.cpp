// The passes of a vector page over lattice planes, from the view's transform.
#include "mainwin/export/vector_passes.h"

#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/plane_sides.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"

namespace {

// Whether the page draws faces that are split where they cross, the page as a whole.
bool drawsSplitFaces(const Scene& s) {
    const Crystal& c = *s.crystals[0];
    bool sections = false;
    for (auto& list : c.sections) sections = sections || !list.empty();
    return !s.tri_sort.empty() || sections;
}

// Where the eye is, in model coordinates (homogeneous: w = 0 under a parallel
// projection, the direction towards it).
void modelEye(const Scene& s, double* eye) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0, 0, -5);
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

std::vector<PagePass> vectorPagePasses(const Scene& s) {
    if (s.crystals.empty() || s.crystals[0]->planes.empty() || drawsSplitFaces(s) ||
        s.crystals[0]->planes.size() > kMostPassPlanes)
        return {};
    double eye[4];
    modelEye(s, eye);
    return planePagePasses(vectorPassPlanes(s), eye);
}
