// Display list 3: bonds as cylinders or lines, and hydrogen bonds. Lit cylinders
// are drawn in batches (see batched_geometry.h); the full list, every bond under
// its name, is compiled only for vector export and list drawing.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/batched_plans.h"
#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/shape_batches.h"
#include "mainwin/view/tessellation.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/math/vector3.h"

namespace {
// Sticks thinner than this many pixels cover each pixel by the share the tube
// spans of it (see ImpostorBatch::stick and TriangleBatch::band); thicker ones
// show the tube's shading at the pixel centres.
const float kWidestCoverPx = 3;
// Sticks from kWidestCoverPx to this many pixels take a whole number of pixels
// across in every column, each laid over what is behind by the share of the
// tube's width it stands for: a stick's pixels from its outline's pixel centres
// would be one more or one fewer in a column as its axis moves (a third of the
// weight at 3 pixels). At a whole number of pixels the two agree, so sticks keep
// their look on either side of either change. Up to the thickest shaded stick: a
// tube of 6 to 8 pixels by its pixel centres still gains or loses a seventh of its
// weight as its axis moves.
const float kWidestBandPx = 8;
// Sticks up to this radius in pixels are drawn as impostors where possible: the
// size up to which the tessellated ones are coarser than the settings.
const float kThickestImpostorStickPx = 4;

void stick(float radius, float length, GLuint mesh) {
    glPushMatrix();
    glScalef(radius, radius, length);
    glCallList(mesh);
    glPopMatrix();
}

// A bond as drawn in the present style: its ends, sites, style and, for
// two-coloured cylinders, where the colour changes.
struct BondView {
    ATOMX *A = nullptr, *B = nullptr;
    ATOMTYPE *sa = nullptr, *sb = nullptr;
    int style = 0;
    float length = 0, split = 0;
    bool lit = true;
};

int sceneBondStyle(const Scene& s) {
    int style = s.bond_style;
    if (s.model == 3) style = 3;
    if (s.model == 4 && (style == 2 || style == 3)) style = 0;
    return style;
}

bool viewOf(const Scene& s, const Crystal& c, size_t j, BondView& v) {
    if (s.model == 1) return false;
    _ATOMBONDS* b = c.bonds.at(j);
    if (!b || !(b->flags & 0x01)) return false;
    v.A = c.atoms.at((size_t)b->a);
    v.B = c.atoms.at((size_t)b->b);
    if (!v.A || !v.B) return false;
    v.sa = c.sites.at(v.A->site);
    v.sb = c.sites.at(v.B->site);
    if (!v.sa || !v.sb) return false;
    if (s.model == 2 && v.sa->max_bonds > 2 && (v.A->poly_state == 0 || v.A->poly_state == 2))
        return false;
    v.lit = !(b->flags & 0x02);
    v.style = sceneBondStyle(s);
    if (s.hbond_search == 1 && (b->flags & 0x04)) v.style = 4;
    v.length = (float)b->length;
    v.split = v.length / 2;
    if (v.style == 1 && (s.model == 0 || s.model == 2)) {
        const float sc = c.cell.scale;
        float ra = 0.4f * v.sa->radius / sc, rb = 0.4f * v.sb->radius / sc;
        v.split = ra + (v.length - ra - rb) / 2;
    }
    return true;
}

// The rotation that turns the z axis onto the bond, as the list applies it.
void bondRotation(const _ATOMBONDS* b, const BondView& v, double* rot) {
    float dx = v.B->x - v.A->x, dy = v.B->y - v.A->y;
    const float L = v.length;
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f)
        rotationMatrix(b->angle, 0, 1.0 / L, 0, rot);
    else
        rotationMatrix(b->angle, -dy / L, dx / L, 0, rot);
}
}  // namespace

float stickRadius(const Scene& s, const Crystal& c) {
    return 0.2f * s.bond_radius / c.cell.scale;
}

bool bondShape(const Scene& s, size_t j, BondShape& shape) {
    shape.kind = BondShape::None;
    if (s.crystals.empty()) return false;
    const Crystal& c = *s.crystals[0];
    BondView v;
    if (!viewOf(s, c, j, v)) return false;
    shape.from[0] = v.A->x, shape.from[1] = v.A->y, shape.from[2] = v.A->z;
    if (v.style == 0 || v.style == 1) {
        double rot[9];
        bondRotation(c.bonds[j], v, rot);
        shape.kind = BondShape::Cylinder;
        for (int k = 0; k < 3; ++k) shape.axis[k] = (float)rot[6 + k];
        shape.length = v.length;
        shape.radius = stickRadius(s, c);
    } else {
        const float d[3] = {v.B->x - v.A->x, v.B->y - v.A->y, v.B->z - v.A->z};
        const float L = length(d);
        shape.kind = BondShape::Line;
        for (int k = 0; k < 3; ++k) shape.axis[k] = L > 0 ? d[k] / L : (k == 2);
        shape.length = L;
    }
    return true;
}

void zkGLCanvas::emitBond(Scene& s, size_t j) {
    Crystal& c = *s.crystals[0];
    BondView v;
    if (!viewOf(s, c, j, v)) return;
    _ATOMBONDS* b = c.bonds[j];
    const float radius = stickRadius(s, c);
    ATOMX *A = v.A, *B = v.B;
    if (!v.lit) glDisable(GL_LIGHTING);
    glLoadName((GLuint)(s.n_atoms + j + 1));
    const int st = v.style;
    const float L = v.length;
    const GLuint mesh = LIST_STICK;
    if ((st == 0 || st == 1) && pageCover && j < pageStickCut.size() && pageStickCut[j].first) {
        emitPageStick(s, j, st == 0 ? s.bond_color : v.sa->color,
                      st == 0 ? s.bond_color : v.sb->color, st == 0 ? L : v.split);
    } else if (st == 0 || st == 1) {
        float dx = B->x - A->x, dy = B->y - A->y;
        glPushMatrix();
        glTranslatef(A->x, A->y, A->z);
        if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f)
            glRotated(b->angle, 0, 1.0 / L, 0);
        else
            glRotated(b->angle, -dy / L, dx / L, 0);
        if (st == 0) {
            glColor3fv(s.bond_color);
            stick(radius, L, mesh);
        } else {
            glColor3fv(v.sa->color);
            stick(radius, v.split, mesh);
            glTranslatef(0, 0, v.split);
            glColor3fv(v.sb->color);
            stick(radius, L - v.split, mesh);
        }
        glPopMatrix();
    } else {
        glDisable(GL_LIGHTING);
        glLineWidth(s.bond_line_width);
        if (st == 4) {
            if (s.hbond_style == 1) {
                glEnable(GL_LINE_STIPPLE);
                glLineStipple(1, 0x0101);
            } else if (s.hbond_style == 2) {
                glEnable(GL_LINE_STIPPLE);
                glLineStipple(1, 0x00FF);
            }
        }
        if (st != 3) glColor3fv(s.bond_color);
        glBegin(GL_LINES);
        if (st == 3) glColor3fv(v.sa->color);
        glVertex3f(A->x, A->y, A->z);
        if (st == 3) glColor3fv(v.sb->color);
        glVertex3f(B->x, B->y, B->z);
        glEnd();
        if (st == 4) glDisable(GL_LINE_STIPPLE);
    }
    glEnable(GL_LIGHTING);
}

void zkGLCanvas::CreatBondList(Scene& s) {
    dropNamedLists();
    compileBondsRest(s);
}

void zkGLCanvas::compileNamedBonds(Scene& s) {
    planPageBonds(s);  // the meshes compiled before the list that calls them
    glNewList(LIST_BONDS, GL_COMPILE);
    if (!s.crystals.empty()) {
        const size_t n = s.crystals[0]->bonds.size();
        for (size_t j = 0; j < n; ++j) {
            if (j % 16 == 15 && zkLog::StopAsked()) break;  // left stale
            emitBond(s, j);
        }
    }
    glEndList();
}

void zkGLCanvas::compileBondsRest(Scene& s) {
    batchedBonds.clear();
    selectedBondsShown.clear();
    std::vector<uint32_t> rest;
    if (!s.crystals.empty()) {
        Crystal& c = *s.crystals[0];
        BondView v;
        for (size_t j = 0; j < c.bonds.size(); ++j) {
            if (c.bonds[j] && (c.bonds[j]->flags & 0x02)) selectedBondsShown.push_back((uint32_t)j);
            if (!viewOf(s, c, j, v)) continue;
            if (v.lit && (v.style == 0 || v.style == 1))
                batchedBonds.push_back((uint32_t)j);
            else
                rest.push_back((uint32_t)j);
        }
    }
    batchedBonds.shrink_to_fit();

    // one compiled cylinder serves every stick the lists call, as one sphere serves
    // every ball, at the resolution the list's sticks take together
    const Tessellation asked = drawnTessellation(s);
    ListShapes shapes;
    if (!s.crystals.empty()) {
        Crystal& c = *s.crystals[0];
        BondView v;
        for (uint32_t j : rest)
            if (viewOf(s, c, j, v) && (v.style == 0 || v.style == 1)) shapes.sticks += v.style + 1;
    }
    const std::pair<int, int> res =
        listResolution(shapes, asked.bondSlices, asked.bondStacks, kKeptStickResolution);
    if (res != listStick) {
        listStick = res;
        GLUquadric* q = gluNewQuadric();
        gluQuadricDrawStyle(q, GLU_FILL);
        glNewList(LIST_STICK, GL_COMPILE);
        gluCylinder(q, 1, 1, 1, std::max(listStick.first, 1), std::max(listStick.second, 1));
        glEndList();
        gluDeleteQuadric(q);
    }
    if (!exportResolution) {
        const bool crowded = res.first < asked.bondSlices || res.second < asked.bondStacks;
        sayOnce(fewerThanAskedNote(
            crowded ? "The selected bonds" : "Sticks", s.bond_slices, s.bond_stacks, res.first,
            res.second,
            crowded ? "so many that finer sticks would take too long to draw in every frame"
                    : "finer facets show in no picture, and would not fit in memory"));
    }

    // what the batches leave out, for drawing
    glNewList(LIST_BONDS_REST, GL_COMPILE);
    for (uint32_t j : rest) emitBond(s, j);
    glEndList();
}

bool planStick(const Scene& s, const Crystal& c, size_t j, const ScreenScale& screen, bool shaded,
               int lineScale, StickPlan& p, bool turn) {
    BondView v;
    if (!viewOf(s, c, j, v) || !v.lit || (v.style != 0 && v.style != 1)) return false;
    p.a[0] = v.A->x, p.a[1] = v.A->y, p.a[2] = v.A->z;
    double axis[3] = {v.B->x - p.a[0], v.B->y - p.a[1], v.B->z - p.a[2]};
    if (turn) {
        bondRotation(c.bonds[j], v, p.rot);
        for (int k = 0; k < 3; ++k) axis[k] = p.rot[6 + k];
    } else {
        // the turn takes the cylinder's axis onto the direction from A to B
        const double n = length(axis);
        for (double& x : axis) x = n > 0 ? x / n : 0;
    }
    const float half = v.length / 2;
    const float centre[3] = {(float)(p.a[0] + axis[0] * half), (float)(p.a[1] + axis[1] * half),
                             (float)(p.a[2] + axis[2] * half)};
    for (int k = 0; k < 3; ++k) p.b[k] = (float)(p.a[k] + axis[k] * v.length);
    p.radius = stickRadius(s, c);
    p.px = screen.radiusPx(p.radius, centre);
    const auto res = stickResolution(p.px, s.bond_slices, s.bond_stacks);
    // a mesh no finer than the stick's size shows (its length no longer than as
    // seen side on)
    std::tie(p.slices, p.stacks) = stickWithinPixels(
        p.px, p.radius > 0 ? p.px * v.length / p.radius : 0, res.first, res.second);
    p.sub = res.first != drawnTessellation(s.bond_slices);
    // (an export n times the window's size shades what the window shades)
    const float n = (float)lineScale;
    p.shaded = shaded && p.px < kThickestImpostorStickPx * n;
    p.line = 0;
    p.alpha = 1;
    float drawn = p.px;
    if (p.shaded && p.px > 0 && 2 * p.px < kWidestCoverPx * n) {
        p.line = 2 * p.px;
        drawn = p.px + 0.75f;  // its quad reaches every pixel the tube spans a share of
    } else if (p.shaded && p.px > 0 && 2 * p.px < kWidestBandPx * n) {
        // the shader takes the pixels whose centres fall in the band (see
        // ImpostorBatch::stick)
        const float across = n * std::ceil(2 * p.px / n);
        p.line = -across;
        drawn = across / 2 + 0.75f;
    } else if (!p.shaded && p.px > 0 && 2 * p.px < kWidestBandPx * n) {
        // A mesh takes the pixels whose centres it covers, one or two in a column by
        // where its axis falls. A band facing the eye a whole number of pixels wide
        // (of the window's, n of an export's) takes that many in every column, and
        // laid over what is behind by the share of it that the tube spans, its
        // weight grows with the tube's width.
        const float across = n * std::ceil(2 * p.px / n);
        p.line = across;
        p.alpha = 2 * p.px / across;
        // a band one pixel across shows the tube's middle wherever its pixels' centres
        // fall in it; one two pixels across or more (of the pixels it is drawn in: an
        // export's resolve what the window shows in one) the lit side and the dark side
        p.rims = across >= 2;
        screen.towardsEye(centre, p.toEye);
        // The band lies at the back of the tube (see TriangleBatch::band): under
        // perspective it is as many pixels across there, else where its edges fall
        // on pixel centres it would take one pixel fewer in a column.
        const float back[3] = {centre[0] - p.radius * p.toEye[0], centre[1] - p.radius * p.toEye[1],
                               centre[2] - p.radius * p.toEye[2]};
        const float atBack = screen.radiusPx(p.radius, back);
        drawn = atBack > 0 ? across / 2 * p.px / atBack : across / 2;
    }
    // a shaded stick of a few pixels shows the tube of the settings' sides averaged
    // over its pixels, as the thick ones and the lists show it, however thin
    if (p.shaded && p.line != 0) p.sub = false;
    p.r = p.px > 0 ? p.radius * drawn / p.px : p.radius;
    p.length = v.length;
    p.split = v.style == 0 ? v.length : v.split;
    p.rgbA = v.style == 0 ? s.bond_color : v.sa->color;
    p.rgbB = v.style == 0 ? s.bond_color : v.sb->color;
    return true;
}

float bondEyeZ(const Crystal& c, const float* mv, uint32_t j) {
    const _ATOMBONDS* b = j < c.bonds.size() ? c.bonds[j] : nullptr;
    return b ? atomEyeZ(c, mv, (uint32_t)b->a) : 0.0f;
}

void zkGLCanvas::drawBatchedBonds(Scene& s) {
    if (sticksSent || s.crystals.empty() || s.crystals[0] != batchCrystal || batchedBonds.empty())
        return;
    Crystal& c = *s.crystals[0];
    const float radius = stickRadius(s, c);
    const ScreenScale screen;
    const bool shaded = impostorDrawing && impostorPrograms.ready();
    StickBatches sticks(impostorPrograms, s, screen, batchedAtoms.size() + batchedBonds.size(),
                        frameStickMesh(s, screen, shaded));
    auto eyeZ = [&](uint32_t j) { return bondEyeZ(c, screen.mv, j); };
    StickPlan p;
    std::vector<AtomInWindow> placed;
    if (partialOn) placeAtoms(c, screen, radius, placed);
    size_t sent = 0;
    for (uint32_t j : nearestFirst(batchedBonds, eyeZ)) {
        if (++sent % 16 == 0 && zkLog::StopAsked()) return;  // the frame is left unfinished
        if (partialOn && !bondInPartial(c, placed, j)) continue;
        if (!planStick(s, c, j, screen, shaded, lineScale, p)) continue;
        sticks.send(p);
    }
}

std::pair<int, int> zkGLCanvas::frameStickMesh(Scene& s, const ScreenScale& screen, bool shaded) {
    const Tessellation drawn = drawnTessellation(s);
    const std::pair<int, int> asked = {drawn.bondSlices, drawn.bondStacks};
    if (s.crystals.empty() ||
        (asked.first <= kKeptStickResolution.first && asked.second <= kKeptStickResolution.second))
        return asked;
    // only settings finer than the defaults may pass the frame's vertices: a look at
    // its sticks first
    const Crystal& c = *s.crystals[0];
    double vertices = 0;
    StickPlan p;
    for (uint32_t j : batchedBonds)
        if (planStick(s, c, j, screen, shaded, lineScale, p, false) && !p.shaded && p.line == 0)
            vertices += (p.stacks + 1.0) * std::max(p.slices, 3) * (p.split < p.length ? 2 : 1);
    if (vertices <= kMostFrameMeshVertices) return asked;
    const double k = std::sqrt(kMostFrameMeshVertices / vertices);
    const std::pair<int, int> mesh = {
        std::max(std::min(asked.first, kKeptStickResolution.first), (int)(asked.first * k)),
        std::max(std::min(asked.second, kKeptStickResolution.second), (int)(asked.second * k))};
    if (!exportResolution)
        sayOnce(zkLog::Format(
            "Where a view shows many thick sticks, they are drawn with fewer than the %d slices "
            "and %d stacks asked (at least %d and %d): finer meshes would take too long to draw "
            "in every frame.\n",
            s.bond_slices, s.bond_stacks, std::min(asked.first, kKeptStickResolution.first),
            std::min(asked.second, kKeptStickResolution.second)));
    return mesh;
}
