// Frames that follow a change of the selection alone: a click on an atom of a large
// structure changes a few balls and the pick lines, and drawing every ball again for
// them took a whole frame. The last frame is kept; the next one puts it back and
// draws, with the scissor test on, only the box that the changed objects and pick
// lines cover, sending only the balls and sticks that reach into it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/log.h"
#include "model/core/scene.h"

namespace {

// Pixels around a changed object: lines two pixels wide, sticks widened to stay
// visible, the rounding of outlines.
const float kMargin = 3;
// Above this share of the window a partial frame gains too little.
const float kLargestShare = 0.4f;

void grow(float* box, float x, float y, float r) {
    box[0] = std::min(box[0], x - r), box[1] = std::min(box[1], y - r);
    box[2] = std::max(box[2], x + r), box[3] = std::max(box[3], y + r);
}

}  // namespace

std::vector<double> zkGLCanvas::viewKey(const Scene& s) const {
    std::vector<double> k(s.rotation.m, s.rotation.m + 16);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    k.insert(k.end(), {s.zoom,
                       s.fit_scale,
                       s.shift[0],
                       s.shift[1],
                       s.center[0],
                       s.center[1],
                       s.center[2],
                       (double)s.projection,
                       s.viewpoint,
                       (double)s.flags,
                       (double)s.model,
                       (double)s.atom_style,
                       (double)s.bond_style,
                       (double)s.n_atoms,
                       (double)s.n_bonds,
                       (double)(uintptr_t)&s,
                       (double)(uintptr_t)(s.crystals.empty() ? nullptr : s.crystals[0]),
                       (double)mouseMode,
                       (double)vp[0],
                       (double)vp[1],
                       (double)vp[2],
                       (double)vp[3],
                       (double)batchedDrawing,
                       (double)impostorDrawing});
    return k;
}

bool zkGLCanvas::pickLinesBox(Scene& s, const ScreenScale& screen, float* box) const {
    box[0] = box[1] = 1e30f, box[2] = box[3] = -1e30f;
    if (mouseMode == 1 || s.picks.empty()) return false;
    bool any = false;
    for (PICKOBJ* p : s.picks) {
        if (p->kind != 0) continue;
        for (int j = 0; j < p->n && j < 4; ++j) {
            Crystal* ph =
                (size_t)p->phase[j] < s.crystals.size() ? s.crystals[p->phase[j]] : nullptr;
            if (!ph || p->index[j] < 0 || (size_t)p->index[j] >= ph->atoms.size()) continue;
            const ATOMX* a = ph->atoms[p->index[j]];
            const float q[3] = {a->x, a->y, a->z};
            float x, y;
            if (!screen.toWindow(q, x, y)) return false;
            grow(box, x, y, kMargin);
            any = true;
        }
    }
    return any;
}

bool zkGLCanvas::selectionDamage(Scene& s, const ScreenScale& screen, float* box) {
    box[0] = box[1] = 1e30f, box[2] = box[3] = -1e30f;
    float lines[4];
    if (pickLinesBox(s, screen, lines)) {
        grow(box, lines[0], lines[1], 0);
        grow(box, lines[2], lines[3], 0);
    }
    if (pickLinesWereShown) {
        grow(box, pickLinesShown[0], pickLinesShown[1], 0);
        grow(box, pickLinesShown[2], pickLinesShown[3], 0);
    }
    AtomShape as;
    for (uint32_t i : changedAtoms) {
        if (!atomShape(s, i, as)) continue;  // not drawn as a solid: nothing to draw
        if (as.kind != AtomShape::Sphere) return false;
        float x, y;
        if (!screen.toWindow(as.centre, x, y)) return false;
        grow(box, x, y, screen.radiusPx(as.radius, as.centre) + kMargin);
    }
    BondShape bs;
    for (uint32_t j : changedBonds) {
        if (!bondShape(s, j, bs)) continue;
        const float to[3] = {bs.from[0] + bs.axis[0] * bs.length,
                             bs.from[1] + bs.axis[1] * bs.length,
                             bs.from[2] + bs.axis[2] * bs.length};
        const float r =
            bs.kind == BondShape::Cylinder
                ? std::max(screen.radiusPx(bs.radius, bs.from), screen.radiusPx(bs.radius, to))
                : 0;
        float x, y;
        for (const float* q : {(const float*)bs.from, (const float*)to}) {
            if (!screen.toWindow(q, x, y)) return false;
            grow(box, x, y, r + kMargin);
        }
    }
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    box[0] = std::max(box[0], (float)vp[0]), box[1] = std::max(box[1], (float)vp[1]);
    box[2] = std::min(box[2], (float)(vp[0] + vp[2])),
    box[3] = std::min(box[3], (float)(vp[1] + vp[3]));
    const float area = std::max(box[2] - box[0], 0.0f) * std::max(box[3] - box[1], 0.0f);
    return area <= kLargestShare * vp[2] * vp[3];
}

bool zkGLCanvas::inPartial(const ScreenScale& screen, const float* a, const float* b,
                           float r) const {
    float xa, ya, xb, yb;
    if (!screen.toWindow(a, xa, ya) || !screen.toWindow(b, xb, yb)) return true;
    return inPartial(xa, ya, xb, yb, std::max(screen.radiusPx(r, a), screen.radiusPx(r, b)));
}

bool zkGLCanvas::inPartial(float xa, float ya, float xb, float yb, float reach) const {
    reach += kMargin;
    return std::min(xa, xb) - reach <= partialBox[2] && std::max(xa, xb) + reach >= partialBox[0] &&
           std::min(ya, yb) - reach <= partialBox[3] && std::max(ya, yb) + reach >= partialBox[1];
}

void zkGLCanvas::placeAtoms(const Crystal& c, const ScreenScale& screen, float r,
                            std::vector<AtomInWindow>& out) {
    out.resize(c.atoms.size());
    for (size_t i = 0; i < c.atoms.size(); ++i) {
        AtomInWindow& w = out[i];
        const ATOMX* a = c.atoms[i];
        w.placed = false;
        if (!a) continue;
        const float p[3] = {a->x, a->y, a->z};
        w.placed = screen.toWindow(p, w.x, w.y);
        w.stickPx = screen.radiusPx(r, p);
    }
}

bool zkGLCanvas::bondInPartial(const Crystal& c, const std::vector<AtomInWindow>& atoms,
                               size_t j) const {
    const _ATOMBONDS* b = j < c.bonds.size() ? c.bonds[j] : nullptr;
    if (!b || (size_t)b->a >= atoms.size() || (size_t)b->b >= atoms.size()) return true;
    const AtomInWindow &A = atoms[(size_t)b->a], &B = atoms[(size_t)b->b];
    // an atom missing or behind the eye: left to the scissor
    if (!A.placed || !B.placed) return true;
    return inPartial(A.x, A.y, B.x, B.y, std::max(A.stickPx, B.stickPx));
}

void zkGLCanvas::Refresh(bool eraseBackground, const wxRect* rect) {
    if (!bandRefresh) {
        if (!selectionRefresh) contentChanged = true;
        selectionRefresh = false;
    }
    wxGLCanvas::Refresh(eraseBackground, rect);
}

bool zkGLCanvas::paintFrame() {
    std::fill(lastPartial, lastPartial + 4, 0);
    Scene& s = *scene;
    const bool large =
        batchedDrawing && batchedAtoms.size() + batchedBonds.size() >= keepFramesFrom;
    const std::vector<double> key = viewKey(s);
    float box[4] = {0, 0, 0, 0}, lines[4];
    bool partial = false, linesNow = false;
    const bool kept = large && !contentChanged && keptFrame.holds() && key == keptView;
    {
        const ScreenScale screen = modelScreenScale(s);
        // nothing changed at all (the rubber band, a window uncovered): an empty box
        if (kept) partial = !selectionOnly || selectionDamage(s, screen, box);
        linesNow = pickLinesBox(s, screen, lines);
    }
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    if (partial) partial = keptFrame.restore(vp[2], vp[3]);
    selectionOnly = contentChanged = selectionRefresh = false;
    changedAtoms.clear();
    changedBonds.clear();
    // the box lies within the viewport, or is empty: nothing changed on screen, and
    // the copy put back is the picture
    const bool empty = !(box[2] > box[0] && box[3] > box[1]);
    if (partial && empty) return true;
    if (partial) {
        const int x0 = (int)std::floor(box[0]), y0 = (int)std::floor(box[1]);
        const int x1 = (int)std::ceil(box[2]), y1 = (int)std::ceil(box[3]);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        std::copy(box, box + 4, partialBox);
        partialOn = true;
        Repaint(s, aspect, mouseMode, font);
        partialOn = false;
        glDisable(GL_SCISSOR_TEST);
        lastPartial[0] = x0, lastPartial[1] = y0, lastPartial[2] = x1 - x0,
        lastPartial[3] = y1 - y0;
    } else {
        Repaint(s, aspect, mouseMode, font);
    }
    if (zkLog::StopAsked()) {
        // drawn whole, and kept anew, next time
        contentChanged = true;
        keptFrame.forget();
        return false;
    }
    pickLinesWereShown = linesNow;
    std::copy(lines, lines + 4, pickLinesShown);
    if (large && keptFrame.keep(vp[2], vp[3]))
        keptView = key;
    else
        keptFrame.forget();
    return true;
}
