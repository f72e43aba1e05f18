// Picking on the CPU: the line of sight through the clicked pixel against the
// solids the atoms, bonds and polyhedra are drawn as (the nearest in depth wins),
// or the outlines of all of them against a dragged rectangle; the hits become
// selected objects and the Scene's pick record. Nothing is drawn and no display
// list is compiled anew except the few that show the selection.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/pick_geometry.h"
#include "model/core/scene.h"
#include "model/math/vector3.h"

namespace {
// Selects an object, or with Shift deselects one already selected; true when the
// object is selected afterwards.
template <class F>
bool selectFlag(F& flags, bool shift) {
    if (shift && (flags & 0x02)) {
        flags &= ~0x02;
        return false;
    }
    flags |= 0x02;
    return true;
}

enum Kind { kAtom, kBond, kPolyhedron, kNothing };

// Whether bond j may be hit: all of its stick or line lies within its length (as
// stored, or as its ends lie) and the stick's radius of its first atom, and most
// bonds lie far from the line of sight. Finding its shape costs far more.
bool nearRay(const PickGeometry& g, const Crystal& c, size_t j, double radius) {
    const _ATOMBONDS* b = c.bonds[j];
    if (!b || (size_t)b->a >= c.atoms.size() || (size_t)b->b >= c.atoms.size()) return true;
    const ATOMX *A = c.atoms[(size_t)b->a], *B = c.atoms[(size_t)b->b];
    if (!A || !B) return true;
    const double d[3] = {B->x - A->x, B->y - A->y, B->z - A->z};
    const double reach = std::max((double)b->length, length(d)) + std::max(radius, 0.0);
    if (!std::isfinite(reach)) return true;  // let the shape decide
    const float a[3] = {A->x, A->y, A->z};
    return g.passesNear(a, reach);
}

// Whether polyhedron k of the depth order is drawn, and its colour site.
bool drawnPolyhedron(const Scene& s, const Crystal& c, const POLYHEDRON* p) {
    if (s.model != 2 || s.poly_style == 0 || s.poly_style == 5) return false;
    if (!(p->flags & 0x01)) return false;
    const ATOMX* centre = c.atoms.at((size_t)p->center_atom);
    return centre && c.sites.at(centre->site);
}
// A face of a polyhedron with its outline lines (when drawn) under the ray.
double hitFace(const PickGeometry& g, const Scene& s, const POLYHEDRON* p, const PolyFace* f) {
    const int n = (int)f->vertices.size();
    double t = g.hitPolygon(f->vertices.begin(), n, p->center);
    if (s.poly_edges != 1) return t;
    BondShape edge;
    edge.kind = BondShape::Line;
    for (int i = 0; i < n; ++i) {
        const float* a = f->vertices[i];
        const float* b = f->vertices[(i + 1) % n];
        float d[3], len2 = 0;
        for (int k = 0; k < 3; ++k) {
            edge.from[k] = a[k] + p->center[k];
            d[k] = b[k] - a[k];
            len2 += d[k] * d[k];
        }
        edge.length = std::sqrt(len2);
        if (edge.length <= 0) continue;
        for (int k = 0; k < 3; ++k) edge.axis[k] = d[k] / edge.length;
        const double te = g.hitBond(edge);
        if (te >= 0 && (t < 0 || te < t)) t = te;
    }
    return t;
}
}  // namespace

PickGeometry zkGLCanvas::pickGeometry(const Scene& s, double aspect) {
    double mv[16], pj[16];
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0, 0, -kEyeDistance);  // as Repaint places the model
    applyModelTransform(s);
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    if (s.projection == 0)
        glFrustum(-0.2, 0.2, -0.2 / aspect, 0.2 / aspect, 1, 10);
    else
        glOrtho(-1, 1, -1 / aspect, 1 / aspect, 1, 10);
    glGetDoublev(GL_PROJECTION_MATRIX, pj);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return PickGeometry(mv, pj, vp);
}

int zkGLCanvas::PickUpObj(int x, int y, int w, int h, Scene& s, double aspect, int mode, int flags,
                          GLFont& /*font*/) {
    if (s.crystals.empty()) return 0;
    Crystal& c = *s.crystals[0];
    if (s.picks.empty()) s.picks.push_back(new PICKOBJ(0));
    PickGeometry g = pickGeometry(s, aspect);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const double wx = x, wy = vp[3] - y;
    const float none[3] = {0, 0, 0};

    if (mode == MOUSE_TRANSLATE) {
        // the nearest lattice plane under the pointer; planes are translucent, so
        // what lies in front of them does not hide them
        g.aim(wx, wy);
        double best = -1;
        int result = 0;
        for (size_t m = 0; m < c.planes.size(); ++m) {
            _LATTICEPL* p = c.planes[m];
            double t = g.hitPolygon(p->vertices.begin(), (int)p->vertices.size(), none);
            if (t >= 0 && (best < 0 || t < best)) best = t, result = (int)m + 1;
        }
        return result;
    }

    const bool shift = flags & 0x01;
    const bool anyKind = mode == MOUSE_SELECT || (flags & 0x08);
    AtomShape as;
    BondShape bs;
    int result = 0;

    if (anyKind && (w > 1 || h > 1)) {
        const double box[4] = {wx - w / 2.0, wx + w / 2.0, wy - h / 2.0, wy + h / 2.0};
        for (size_t i = 0; i < c.atoms.size(); ++i)
            if (atomShape(s, i, as) && g.atomInBox(as, box) && selectFlag(c.atoms[i]->flags, shift))
                ++result;
        for (size_t j = 0; j < c.bonds.size(); ++j)
            if (bondShape(s, j, bs) && g.bondInBox(bs, box) && selectFlag(c.bonds[j]->flags, shift))
                ++result;
        for (POLYHEDRON* p : s.poly_sort) {
            if (!drawnPolyhedron(s, c, p)) continue;
            bool in = false;
            for (PolyFace* f : p->face_sort)
                if ((in = g.polygonInBox(f->vertices.begin(), (int)f->vertices.size(), p->center,
                                         box)))
                    break;
            if (in && selectFlag(p->flags, shift)) ++result;
        }
        showSelection(s);
        return result;
    }

    g.aim(wx, wy);
    Kind kind = kNothing;
    size_t index = 0;
    double best = -1;
    auto take = [&](double t, Kind k, size_t i) {
        if (t >= 0 && (best < 0 || t < best)) best = t, kind = k, index = i;
    };
    for (size_t i = 0; i < c.atoms.size(); ++i)
        if (atomShape(s, i, as)) take(g.hitAtom(as), kAtom, i);
    if (anyKind) {
        const double radius = stickRadius(s, c);
        for (size_t j = 0; j < c.bonds.size(); ++j)
            if (nearRay(g, c, j, radius) && bondShape(s, j, bs)) take(g.hitBond(bs), kBond, j);
        for (size_t k = 0; k < s.poly_sort.size(); ++k) {
            POLYHEDRON* p = s.poly_sort[k];
            if (!drawnPolyhedron(s, c, p)) continue;
            for (PolyFace* f : p->face_sort) take(hitFace(g, s, p, f), kPolyhedron, k);
        }
    }
    PICKOBJ* pick = s.picks[0];
    if (kind == kAtom) {
        ATOMX* a = c.atoms[index];
        // a fifth atom is selected but not recorded
        if (selectFlag(a->flags, shift) && pick->n < 4) {
            if (pick->kind != 0) pick->n = 0;
            pick->kind = 0;
            pick->index[pick->n] = (int)index;
            pick->phase[pick->n] = 0;
            pick->n++;
            result = 1;
        }
    } else if (kind != kNothing) {
        const bool selected = kind == kBond ? selectFlag(c.bonds[index]->flags, shift)
                                            : selectFlag(s.poly_sort[index]->flags, shift);
        if (selected) {
            pick->n = 1;
            pick->kind = (uint8_t)(kind == kBond ? 1 : 2);
            pick->index[0] = (int)index;
            pick->phase[0] = 0;
            result = 1;
        }
    }
    showSelection(s);
    return result;
}
