// Picking in OpenGL selection mode: the repaint replayed inside a small window
// rectangle, its hits turned into selected objects and the Scene's pick record.
#include <vector>

#include "mainwin/gl_canvas.h"
#include "model/core/scene.h"

namespace {
const int kSelectBufferWords = 65536;

struct Hit {
    GLuint zmin;
    GLuint name;
};

// Hit records are (name count, min depth, max depth, names...); every object is
// drawn under exactly one name, so the innermost name is the object.
std::vector<Hit> readHits(const GLuint* buf, int count) {
    std::vector<Hit> hits;
    int at = 0;
    // A negative count never enters the loop. Records vary in length, so each one's name count
    // leads to the next, and one that would pass the end of the buffer stops the reading.
    for (int i = 0; i < count && at + 3 <= kSelectBufferWords; ++i) {
        GLuint n = buf[at];
        if (at + 3 + (int)n > kSelectBufferWords) break;
        // The names start at at + 3, so the last of n is at at + 2 + n: with one name that is at +
        // 3. A record without names is passed over.
        if (n > 0) hits.push_back({buf[at + 1], buf[at + 2 + n]});
        at += 3 + (int)n;
    }
    return hits;
}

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
}  // namespace

// Returns the number of objects selected by this call, or in mode 4 a number counted from the end
// of the polyhedron names. The selection buffer must be set before GL_SELECT is entered, and the
// hits can be read only after it is left.
int zkGLCanvas::PickUpObj(int x, int y, int w, int h, Scene& s, double aspect, int mode, int flags,
                          GLFont& font) {
    if (s.crystals.empty()) return 0;
    Crystal& c = *s.crystals[0];
    static GLuint selectBuf[kSelectBufferWords];
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glSelectBuffer(kSelectBufferWords, selectBuf);
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName is an error on an empty name stack, so one entry is pushed; hits with name 0
    // stand for no object and are skipped below.
    glPushName(0);

    if (s.picks.empty()) s.picks.push_back(new PICKOBJ(0));

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Window y runs down and GL's runs up: in a view 600 high, y = 100 becomes 500. The pick
    // matrix goes before the projection, so that the w by h rectangle is spread over the whole
    // clip volume.
    gluPickMatrix(x, viewport[3] - y, w, h, viewport);
    if (s.projection == 0)
        glFrustum(-0.2, 0.2, -0.2 / aspect, 0.2 / aspect, 1, 10);
    else
        glOrtho(-1, 1, -1 / aspect, 1 / aspect, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    Repaint(s, aspect, mode, font);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    int count = glRenderMode(GL_RENDER);  // negative: the buffer overflowed, no hit
    std::vector<Hit> hits = readHits(selectBuf, count);

    // Names count from 1: atoms first, then bonds, then polyhedra. With 10 atoms, 5 bonds and 2
    // polyhedra, name 12 gives u = 11 and bond 1, name 16 gives polyhedron 0, and 18 is the first
    // name beyond them.
    const GLuint nA = (GLuint)s.n_atoms, nB = (GLuint)s.n_bonds, nP = (GLuint)s.n_polyhedra;
    const bool shift = flags & 0x01;
    const bool anyKind = mode == 1 || (flags & 0x08);
    int result = 0;

    if (mode == 4) {
        if (!hits.empty()) {
            Hit best = hits[0];
            for (size_t i = 1; i < hits.size(); ++i)
                if (hits[i].zmin < best.zmin && hits[i].name > nA + nB + nP) best = hits[i];
            // Signed arithmetic, so a name within the three totals gives 0 or less and the result
            // 0 instead of wrapping round.
            long k = (long)best.name - (long)(nA + nB + nP);
            result = k > 0 ? (int)k : 0;
        }
        return result;
    }

    // A rectangle takes every object it meets and leaves the pick record alone; a single point
    // takes the nearest hit only.
    if (anyKind && (w > 1 || h > 1)) {
        for (const Hit& hit : hits) {
            if (hit.name == 0) continue;
            GLuint u = hit.name - 1;
            bool counted = false;
            if (u < nA) {
                if (ATOMX* a = c.atoms.at(u)) counted = selectFlag(a->flags, shift);
            } else if (u - nA < nB) {
                // u is at least nA here, so the unsigned difference cannot wrap.
                if (_ATOMBONDS* b = c.bonds.at(u - nA)) counted = selectFlag(b->flags, shift);
            } else if (u - nA - nB < nP) {
                if (POLYHEDRON* p = s.poly_sort.at(u - nA - nB))
                    counted = selectFlag(p->flags, shift);
            }
            if (counted) ++result;
        }
    } else {
        const GLuint limit = anyKind ? nA + nB + nP : nA;
        const Hit* best = nullptr;
        for (const Hit& hit : hits) {
            if (hit.name == 0 || hit.name > limit) continue;
            if (!best || hit.zmin < best->zmin) best = &hit;
        }
        if (best) {
            PICKOBJ* pick = s.picks[0];
            GLuint u = best->name - 1;
            if (u < nA) {
                ATOMX* a = c.atoms.at(u);
                // a fifth atom is selected but not recorded
                if (a && selectFlag(a->flags, shift) && pick->n < 4) {
                    // Atoms add to a record of atoms, so after two the third goes to index[2]; a
                    // record of a bond or polyhedron is dropped first and the atoms start at 0.
                    if (pick->kind != 0) pick->n = 0;
                    pick->kind = 0;
                    pick->index[pick->n] = (int)u;
                    pick->phase[pick->n] = 0;
                    pick->n++;
                    result = 1;
                }
            } else {
                bool selected = false;
                int kind = u - nA < nB ? 1 : 2;
                int number = kind == 1 ? (int)(u - nA) : (int)(u - nA - nB);
                if (kind == 1) {
                    if (_ATOMBONDS* b = c.bonds.at((size_t)number))
                        selected = selectFlag(b->flags, shift);
                } else if (POLYHEDRON* p = s.poly_sort.at((size_t)number)) {
                    selected = selectFlag(p->flags, shift);
                }
                if (selected) {
                    // A bond or a polyhedron replaces the whole record, unlike atoms, which gather
                    // up to four.
                    pick->n = 1;
                    pick->kind = (uint8_t)kind;
                    pick->index[0] = number;
                    pick->phase[0] = 0;
                    result = 1;
                }
            }
        }
    }
    set_display_List(s);
    return result;
}
