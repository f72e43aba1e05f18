// Translucent faces and translucent lattice planes of drawn frames in the order of
// the vector page: the regions between the planes back to front, the faces of each
// cut at its planes by the GL's clip planes, each plane after the regions behind it.
// Sorted by depth alone among the planes' pieces, a face lying partly behind a plane
// came out in front of it wherever its middle lay nearer the eye than the piece's.
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/plane_sides.h"
#include "model/core/scene.h"

namespace {
// Each plane doubles the regions a frame may draw: the window keeps to a few.
const size_t kMostScreenPlanes = 4;
}  // namespace

bool zkGLCanvas::partsFacesByPlanes(Scene& s) {
    facePlanes.clear();
    // planes of alpha 255 are opaque, drawn with the opaque faces
    if (!planeRegionDrawing || s.crystals.empty() || (int)(s.hkl_tran * 255) >= 255) return false;
    const Crystal& c = *s.crystals[0];
    if (c.planes.empty() || c.planes.size() > kMostScreenPlanes ||
        c.planes.size() > FaceBatch::kMostSidePlanes)
        return false;
    GLint clips = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &clips);
    if (clips < (GLint)c.planes.size()) return false;
    facePlanes = latticePlaneEquations(s);
    return true;
}

void zkGLCanvas::drawFaceRegions(Scene& s) {
    double m[16], p[16], eye[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    eyeInModel(m, p, eye);
    const Crystal& c = *s.crystals[0];
    const GLubyte alpha = (GLubyte)(int)(s.hkl_tran * 255);
    auto kind = [&](FaceBatch::Kind k) { set_material(k == FaceBatch::PLANE ? 3 : 2, s); };
    const size_t n = faceBatch.partPlanes();  // those of facePlanes the batch's regions name
    for (const PagePass& pass : planePagePasses(facePlanes, eye)) {
        if (pass.points) continue;  // the page's own points: nothing of the window's
        for (size_t k = 0; k < pass.keep.size(); ++k) {
            glClipPlane(GL_CLIP_PLANE0 + (GLenum)k, pass.keep[k].data());
            glEnable(GL_CLIP_PLANE0 + (GLenum)k);
        }
        if (pass.plane >= 0 && (size_t)pass.plane < c.planes.size()) {
            const _LATTICEPL* plane = c.planes[(size_t)pass.plane];
            set_material(3, s);
            glColor4ub(plane->r, plane->g, plane->b, alpha);
            glNormal3fv(plane->normal);
            glBegin(GL_POLYGON);
            for (const float* v : plane->vertices) glVertex3fv(v);
            glEnd();
        } else if (pass.plane < 0) {
            // the planes the pass keeps a side of, and which side
            unsigned named = 0, positive = 0;
            for (const PlaneEquation& e : pass.keep)
                for (size_t j = 0; j < n; ++j) {
                    const PlaneEquation& f = facePlanes[j];
                    if (e == f) named |= 1u << j, positive |= 1u << j;
                    if (e == PlaneEquation{-f[0], -f[1], -f[2], -f[3]}) named |= 1u << j;
                }
            // the batch's region of those sides (its regions name every plane)
            for (unsigned r = 0; r < 1u << n; ++r)
                if (((r ^ positive) & named) == 0) faceBatch.drawTranslucent(kind, (int)r);
        }
        for (size_t k = 0; k < pass.keep.size(); ++k) glDisable(GL_CLIP_PLANE0 + (GLenum)k);
    }
}
