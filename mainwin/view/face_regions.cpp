// Translucent faces, the isosurface and translucent lattice planes of drawn frames in
// the order of the vector page: the regions between the planes back to front, the
// faces and the surface of each cut at its planes by the GL's clip planes, each plane
// after the regions behind it. Sorted by depth alone among the planes' pieces, a face
// lying partly behind a plane came out in front of it wherever its middle lay nearer
// the eye than the piece's; and the surface, drawn after the planes, showed untinted
// behind them.
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/plane_sides.h"
#include "model/core/scene.h"

namespace {

// A face lying on a plane, or touching it, counts on both sides, as clip planes keep
// it on both.
const double kOn = 1e-5;

// Whether some corner of the polygon lies on the kept side of each half-space: a
// plane's piece in a region of the tree is drawn only where it may show (without
// bounds the tree has a leaf for every side of every plane, most of them empty).
bool mayReach(const aryVector<float*>& polygon, const std::vector<PlaneEquation>& keep) {
    for (const PlaneEquation& e : keep) {
        bool inside = false;
        for (const float* v : polygon) {
            const double p[3] = {v[0], v[1], v[2]};
            if (planeValue(e, p) >= -kOn) {
                inside = true;
                break;
            }
        }
        if (!inside) return false;
    }
    return true;
}

}  // namespace

bool zkGLCanvas::partsFacesByPlanes(Scene& s) {
    facePlanes.clear();
    // planes of alpha 255 are opaque, drawn with the opaque faces
    if (!planeRegionDrawing || s.crystals.empty() || (int)(s.hkl_tran * 255) >= 255) return false;
    const Crystal& c = *s.crystals[0];
    if (c.planes.empty() || c.planes.size() > mostRegionPlanes()) return false;
    facePlanes = latticePlaneEquations(s);
    return true;
}

void zkGLCanvas::partIsosurface(Scene& s) {
    isoRegionsStale = false;
    isoRegionsOf = {s.tri_sort.begin(), s.tri_sort.size()};
    const size_t n = facePlanes.size();
    isoRegions.resize(n ? (size_t)1 << n : 0);
    for (auto& r : isoRegions) r.clear();
    if (!n) return;
    for (IsoTriangle* t : s.tri_sort) {
        if (!t->v[0] || !t->v[1] || !t->v[2]) continue;
        unsigned positive = 0, negative = 0;
        for (size_t j = 0; j < n; ++j)
            for (const IsoVertex* v : t->v) {
                const double p[3] = {v->x, v->y, v->z};
                const double value = planeValue(facePlanes[j], p);
                if (value >= -kOn) positive |= 1u << j;
                if (value <= kOn) negative |= 1u << j;
            }
        // region r lies on the positive side of plane j where bit j of r is set
        const unsigned one = positive & ~negative, both = positive & negative;
        for (unsigned sub = both;; sub = (sub - 1) & both) {  // each subset of both
            isoRegions[one | sub].push_back(t);
            if (!sub) break;
        }
    }
}

void zkGLCanvas::drawFaceRegions(Scene& s) {
    double m[16], p[16], eye[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    eyeInModel(m, p, eye);
    const Crystal& c = *s.crystals[0];
    const GLubyte alpha = (GLubyte)(int)(s.hkl_tran * 255);
    auto kind = [&](FaceBatch::Kind k) { set_material(k == FaceBatch::PLANE ? 3 : 2, s); };
    if (isoRegionsStale || isoRegionsOf.first != s.tri_sort.begin() ||
        isoRegionsOf.second != s.tri_sort.size())
        partIsosurface(s);
    const size_t n = facePlanes.size();
    const unsigned batchPlanes = (unsigned)faceBatch.partPlanes();  // those its regions name
    auto clip = [](const std::vector<PlaneEquation>& keep, bool on) {
        for (size_t k = 0; k < keep.size(); ++k) {
            const GLenum plane = GL_CLIP_PLANE0 + (GLenum)k;
            if (on) {
                glClipPlane(plane, keep[k].data());
                glEnable(plane);
            } else {
                glDisable(plane);
            }
        }
    };
    for (const PagePass& pass : planePagePasses(facePlanes, eye)) {
        if (pass.points) continue;  // the page's own points: nothing of the window's
        if (pass.plane >= 0) {
            if ((size_t)pass.plane >= c.planes.size()) continue;
            const _LATTICEPL* plane = c.planes[(size_t)pass.plane];
            if (!mayReach(plane->vertices, pass.keep)) continue;
            clip(pass.keep, true);
            set_material(3, s);
            glColor4ub(plane->r, plane->g, plane->b, alpha);
            glNormal3fv(plane->normal);
            glBegin(GL_POLYGON);
            for (const float* v : plane->vertices) glVertex3fv(v);
            glEnd();
            clip(pass.keep, false);
            continue;
        }
        // the planes the pass keeps a side of, and which side (a region names them all)
        unsigned named = 0, positive = 0;
        for (const PlaneEquation& e : pass.keep)
            for (size_t j = 0; j < n; ++j) {
                const PlaneEquation& f = facePlanes[j];
                if (e == f) named |= 1u << j, positive |= 1u << j;
                if (e == PlaneEquation{-f[0], -f[1], -f[2], -f[3]}) named |= 1u << j;
            }
        // the batch's regions of those sides (its regions name its first planes)
        std::vector<int> faces;
        const unsigned batchNamed = named & ((1u << batchPlanes) - 1);
        for (unsigned r = 0; r < 1u << batchPlanes; ++r)
            if (((r ^ positive) & batchNamed) == 0 && faceBatch.holdsRegion((int)r))
                faces.push_back((int)r);
        const bool leaf = named == (1u << n) - 1 && positive < isoRegions.size();
        const std::vector<IsoTriangle*>* surface = leaf ? &isoRegions[positive] : nullptr;
        if (faces.empty() && (!surface || surface->empty())) continue;
        clip(pass.keep, true);
        for (int r : faces) faceBatch.drawTranslucent(kind, r);
        if (surface && !surface->empty()) {
            // under the lattice planes' material, as the page draws the surface
            set_material(3, s);
            drawIsoTriangles(s, surface->data(), surface->size());
        }
        clip(pass.keep, false);
    }
}
