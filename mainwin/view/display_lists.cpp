// The fixed display lists of the view: rebuild order, unit cell, compass and
// lattice planes, and the polyhedral role codes of atoms.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/log.h"
#include "model/core/scene.h"

namespace {
// centre code and vertex code of each polyhedral style
void roleCodes(int polyStyle, uint8_t& centre, uint8_t& vertex) {
    // The atom list reads these codes: 0 leaves the atom out, 3 draws a small ball of the stick's
    // radius, and the others draw the full body. Style 3 therefore shows centres without their
    // vertices, and style 4 shows neither.
    switch (polyStyle) {
        case 2:
            centre = 2, vertex = 1;
            break;
        case 3:
            centre = 2, vertex = 0;
            break;
        case 4:
            centre = 0, vertex = 0;
            break;
        case 5:
            centre = 3, vertex = 3;
            break;
        default:
            centre = 1, vertex = 1;
            break;
    }
}

// Type 1 lights one pixel in eight, type 2 eight on and eight off; other types leave the line
// solid. The caller turns stippling off again.
void setStipple(int type) {
    if (type == 1) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x0101);
    } else if (type == 2) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x00FF);
    }
}

// Kept in poly_sort's order, so showSelection's comparison takes a changed order for a change as
// well. The pointers serve only to be compared.
std::vector<const void*> selectedPolyhedra(const Scene& s) {
    std::vector<const void*> v;
    for (const POLYHEDRON* p : s.poly_sort)
        if (p->flags & 0x02) v.push_back(p);
    return v;
}

// Chooses the compass letters: the codes listed give xyz, and any other code gives abc.
bool isLatticeFormat(int code) {
    switch (code) {
        case 2:
        case 8:
        case 9:
        case 11:
        case 13:
        case 14:
        case 19:
        case 21:
            return false;
        default:
            return true;
    }
}
}  // namespace

void zkGLCanvas::set_display_List(Scene& s) {
    // Raised before the early return, so a scene that has lost its crystals counts as changed too.
    contentChanged = true;
    if (s.crystals.empty()) return;
    Crystal& c = *s.crystals[0];
    create_Cell_List(s);
    create_Axis_List(s, c.axis_ends, s.show_axis, s.type, s.axis_labels);
    create_HKL_list(s);
    // The roles must be in place before CreatAtomList, which sorts atoms into batch and list by
    // poly_state.
    if (s.model == 2) {
        uint8_t centre, vertex;
        roleCodes(s.poly_style, centre, vertex);
        for (Crystal* ph : s.crystals) {
            for (POLYHEDRON* p : ph->polyhedra) {
                ATOMX* a = ph->atoms.at((size_t)p->center_atom);
                if (!a) continue;
                a->poly_state = centre;
                // The last write stands: an atom at the centre of one polyhedron and at a corner
                // of a later one ends with the corner's code.
                for (ATOMX* n : a->neighbours) n->poly_state = vertex;
            }
        }
    }
    // This also empties the three named lists and marks them stale; compileNamedLists fills them
    // when they are wanted.
    CreatAtomList(s);
    CreatBondList(s);
    CreatePolyList(s);
    polySelectionShown = selectedPolyhedra(s);
}

// Compiling an empty list over the old one frees its contents but keeps the list's name valid to
// call.
void zkGLCanvas::dropNamedLists() {
    for (GLuint list : {LIST_ATOMS, LIST_BONDS, LIST_POLYHEDRA}) {
        glNewList(list, GL_COMPILE);
        glEndList();
    }
    namedListsStale = true;
}

void zkGLCanvas::compileNamedLists(Scene& s) {
    // Cheap to call before each use: there is work only after dropNamedLists, or after a build
    // that was asked to stop.
    if (!namedListsStale) return;
    compileNamedAtoms(s);
    compileNamedBonds(s);
    compileNamedPolyhedra(s);
    // lists left part compiled for work asked to stop are compiled anew when next replayed
    namedListsStale = zkLog::StopAsked();
}

void zkGLCanvas::showSelection(Scene& s) {
    // Copies, because compileAtomsRest clears and refills the member list. The differences below
    // need ascending input, which it gives by walking the atoms in index order. With 2 and 5
    // selected before and 5 and 9 after, atoms 2 and 9 are to be redrawn.
    const std::vector<uint32_t> atomsBefore = selectedAtomsShown, bondsBefore = selectedBondsShown;
    compileAtomsRest(s);
    compileBondsRest(s);
    dropNamedLists();
    // what the next frame must draw anew: atoms and bonds selected or no longer so
    std::set_symmetric_difference(atomsBefore.begin(), atomsBefore.end(),
                                  selectedAtomsShown.begin(), selectedAtomsShown.end(),
                                  std::back_inserter(changedAtoms));
    std::set_symmetric_difference(bondsBefore.begin(), bondsBefore.end(),
                                  selectedBondsShown.begin(), selectedBondsShown.end(),
                                  std::back_inserter(changedBonds));
    selectionOnly = selectionRefresh = true;
    // selected polyhedra are drawn opaque and flat by their list
    std::vector<const void*> selected = selectedPolyhedra(s);
    // Only a change among the polyhedra raises contentChanged here; atoms and bonds are passed on
    // through changedAtoms and changedBonds.
    if (selected != polySelectionShown) {
        CreatePolyList(s);
        polySelectionShown.swap(selected);
        contentChanged = true;
    }
}

namespace {
// The cell's corners run round as a loop; these four edges join its two halves.
const int kCellCrossEdges[4][2] = {{0, 3}, {2, 5}, {1, 6}, {7, 4}};
}  // namespace

// The list is compiled even when the cell is hidden, so that replaying it then draws nothing
// instead of an old cell.
void zkGLCanvas::create_Cell_List(Scene& s) {
    glNewList(LIST_CELL, GL_COMPILE);
    if (s.show_cell == 1 && !s.crystals.empty()) {
        float(*p)[3] = s.crystals[0]->cell_corners;
        // Queried while compiling, not on replay: after line smoothing is switched, the list has
        // to be built again to follow it.
        bool smooth = glIsEnabled(GL_LINE_SMOOTH);
        // Atoms are named from 1, so 0 marks a hit on no selectable object.
        glLoadName(0);
        if (smooth) {
            glEnable(GL_ALPHA_TEST);
            glEnable(GL_BLEND);
        }
        glDisable(GL_LIGHTING);
        glLineWidth(s.ucel_line_width * lineScale);
        glColor3fv(s.ucel_color);
        setStipple(s.ucel_type);
        if (pageShapes) {
            // for a vector export: edges in short pieces, which a depth sort by whole
            // primitives orders right against what lies before and behind them
            glBegin(GL_LINES);
            // Edges 0 to 7 follow the loop, edge 7 closing it from corner 7 to corner 0; edges 8
            // to 11 come from the table, edge 8 joining corners 0 and 3.
            for (int e = 0; e < 12; ++e) {
                const float* a = p[e < 8 ? e : kCellCrossEdges[e - 8][0]];
                const float* b = p[e < 8 ? (e + 1) % 8 : kCellCrossEdges[e - 8][1]];
                for (int k = 0; k < kPageCellEdgePieces; ++k) {
                    // A piece's end and the next one's start come from the same expression, so the
                    // pieces meet without gaps.
                    const float t0 = (float)k / kPageCellEdgePieces,
                                t1 = (float)(k + 1) / kPageCellEdgePieces;
                    glVertex3f(a[0] + t0 * (b[0] - a[0]), a[1] + t0 * (b[1] - a[1]),
                               a[2] + t0 * (b[2] - a[2]));
                    glVertex3f(a[0] + t1 * (b[0] - a[0]), a[1] + t1 * (b[1] - a[1]),
                               a[2] + t1 * (b[2] - a[2]));
                }
            }
            glEnd();
        } else {
            glBegin(GL_LINE_LOOP);
            for (int i = 0; i < 8; ++i) glVertex3fv(p[i]);
            glEnd();
            glColor3fv(s.ucel_color);  // keeps the two primitive runs apart
            glBegin(GL_LINES);
            for (auto& e : kCellCrossEdges) {
                glVertex3fv(p[e[0]]);
                glVertex3fv(p[e[1]]);
            }
            glEnd();
        }
        glEnable(GL_LIGHTING);
        glDisable(GL_LINE_STIPPLE);
        if (smooth) {
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_BLEND);
        }
    }
    glEndList();
}

void zkGLCanvas::create_Axis_List(Scene& /*s*/, float (*axisEnds)[3], int showAxis, int formatCode,
                                  char (*labels)[2]) {
    // The labels are written to the caller's array at once, outside the list, and even when the
    // compass itself is hidden.
    const char* names = isLatticeFormat(formatCode) ? "abc" : "xyz";
    for (int i = 0; i < 3; ++i) {
        labels[i][0] = names[i];
        labels[i][1] = 0;
    }
    static const float axisColor[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    glNewList(LIST_COMPASS, GL_COMPILE);
    if (glIsEnabled(GL_LINE_SMOOTH)) {
        glEnable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
    }
    glLoadName(0);
    if (showAxis > 0) {
        glPushMatrix();
        glDisable(GL_LIGHTING);
        glLineWidth(2.0f * lineScale);
        glBegin(GL_LINES);
        for (int i = 0; i < 3; ++i) {
            glColor4f(axisColor[i][0], axisColor[i][1], axisColor[i][2], 1);
            glVertex3f(0, 0, 0);
            glVertex3fv(axisEnds[i]);
        }
        glEnd();
        glEnable(GL_LIGHTING);
        glPopMatrix();
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glColor3f(0.9f, 0.9f, 0.9f);
        drawSolidSphere(0.015f, 20, 20);
        GLUquadric* q = gluNewQuadric();
        gluQuadricDrawStyle(q, GLU_FILL);
        for (int i = 0; i < 3; ++i) {
            float* e = axisEnds[i];
            // The ends are taken to lie 0.08 from the origin, so this is the cosine of the angle
            // to z. Rounding can carry it just past 1, where acos would give NaN, hence the clamp.
            double cz = e[2] / 0.08;
            if (cz > 1) cz = 1;
            if (cz < -1) cz = -1;
            float theta = (float)(std::acos(cz) * 180.0 / M_PI);
            glPushMatrix();
            // Turns z onto the axis about a line square to both. For an end at (0.08, 0, 0), theta
            // is 90 and the turn takes z to x. An end on the z axis leaves no such line, so one
            // pointing down gets a half turn about y and one pointing up needs none.
            if (e[0] != 0 || e[1] != 0)
                glRotatef(-theta, e[1], -e[0], 0);
            else if (cz < 0)
                glRotatef(180, 0, 1, 0);
            // In the turned frame the cone starts at the line's end and tapers to its tip at 0.12.
            glTranslatef(0, 0, 0.08f);
            glColor3fv(axisColor[i]);
            gluCylinder(q, 0.015, 0, 0.04, 11, 1);
            glPopMatrix();
        }
        gluDeleteQuadric(q);
    }
    glEndList();
}

void zkGLCanvas::create_HKL_list(Scene& s) {
    // The planes are also drawn from the face batch, which sortTranslucent rebuilds on seeing this
    // flag.
    faceBatchStale = true;
    glNewList(LIST_PLANES, GL_COMPILE);
    if (!s.crystals.empty()) {
        beginLatticePlanes(s);
        for (size_t m = 0; m < s.crystals[0]->planes.size(); ++m) drawLatticePlane(s, m);
        endLatticePlanes();
    }
    glEndList();
}

void zkGLCanvas::drawLatticePlane(Scene& s, size_t m) {
    const bool feedback = pageShapes;  // compiled for a vector export
    Crystal& c = *s.crystals[0];
    const bool smooth = glIsEnabled(GL_LINE_SMOOTH);
    // Planes are named after the atoms, bonds and polyhedra: with 10, 12 and 2 of these, plane 0
    // gets name 25. Picking relies on the same order.
    const int base = s.n_atoms + s.n_bonds + s.n_polyhedra;
    _LATTICEPL* p = c.planes.at(m);
    glLoadName(base + (GLuint)m + 1);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    // Expects hkl_tran from 0 to 1, and truncates: 0.5 gives 127.
    const GLubyte alpha = (GLubyte)(int)(s.hkl_tran * 255);
    glColor4ub(p->r, p->g, p->b, alpha);
    glNormal3fv(p->normal);
    // translucent: hides nothing drawn after it
    glDepthMask(GL_FALSE);
    glBegin(GL_POLYGON);
    // In a vector export the first corner alone carries a different alpha; the second sets the
    // plane's own again, and the later corners inherit it.
    for (size_t k = 0; k < p->vertices.size(); ++k) {
        // see feedbackCornerAlpha
        if (k == 0 && feedback)
            glColor4f(p->r / 255.0f, p->g / 255.0f, p->b / 255.0f,
                      feedbackCornerAlpha(alpha / 255.0f));
        else if (k == 1 && feedback)
            glColor4ub(p->r, p->g, p->b, alpha);
        glVertex3fv(p->vertices[k]);
    }
    glEnd();
    glDepthMask(GL_TRUE);
    if (s.hkl_edges) {
        // The outline is opaque and needs no blending, except when smoothed, since smooth lines
        // blend their edge coverage. The next plane switches both states on again for itself.
        if (!smooth) {
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_BLEND);
        }
        glColor3ub(p->r, p->g, p->b);
        glBegin(GL_LINE_LOOP);
        for (float* v : p->vertices) glVertex3fv(v);
        glEnd();
    }
}

// Has to run before drawLatticePlane, which switches blending on but relies on the blend function,
// fill mode and line width set here.
void zkGLCanvas::beginLatticePlanes(Scene& s) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(s.hkl_line_width);
}

void zkGLCanvas::endLatticePlanes() {
    if (glIsEnabled(GL_LINE_SMOOTH)) {
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
    }
}
