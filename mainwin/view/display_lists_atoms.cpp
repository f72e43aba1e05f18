// Display list 2: atoms in every model style, with their vectors and dot surfaces.
// Plain lit balls are drawn in batches (see batched_geometry.h); the full list,
// every atom under its name, is compiled only for vector export and list drawing.
#include <algorithm>
#include <cstring>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/batched_plans.h"
#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/shape_batches.h"
#include "mainwin/view/tessellation.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/symmetry/symmetry.h"

namespace {
void ball(float r, GLuint mesh) {
    glPushMatrix();
    glScalef(r, r, r);
    glCallList(mesh);
    glPopMatrix();
}

struct AtomStyle {
    float ballFactor, dotFactor, stickRadius;
    explicit AtomStyle(const Scene& s) {
        const bool vdw = s.radii_type == 2;
        ballFactor = s.model == 1 ? (vdw ? 1.0f : 1.3f) : (vdw ? 0.25f : 0.4f);
        dotFactor = vdw ? 4.0f : 3.25f;
        stickRadius = ::stickRadius(s, *s.crystals[0]);
    }
};

// Balls up to this radius in pixels are drawn as impostors where possible: the
// size up to which the tessellated ones are coarser than the settings. Larger ones
// stay tessellated in a still picture, whose outline and crossings are then the
// mesh's to the pixel; while a drag turns the view every ball is an impostor (the
// mesh's outline lies within a fraction of a pixel of the circle), the settings'
// vertices for every ball being what slowed such frames.
const float kLargestImpostorBallPx = 8;

bool isHydrogen(const ATOMTYPE* site) {
    return !std::strcmp(site->symbol, "H") || !std::strcmp(site->symbol, "D");
}

// The site of atom i when the atom is drawn at all in the present style.
ATOMTYPE* shownSite(const Scene& s, const Crystal& c, size_t i) {
    ATOMX* a = c.atoms.at(i);
    if (!a || !(a->flags & 0x01)) return nullptr;
    ATOMTYPE* site = c.sites.at(a->site);
    if (!site) return nullptr;
    if ((s.flags & 0x01) && (site->flags & 0x04) && !(a->flags & 0x04)) return nullptr;
    return site;
}

// Whether atom i is drawn as nothing but one lit, filled ball; then its radius and colour.
bool plainBall(const Scene& s, const Crystal& c, const AtomStyle& st, size_t i, float& r,
               const float*& rgb) {
    ATOMTYPE* site = shownSite(s, c, i);
    if (!site) return false;
    ATOMX* a = c.atoms.at(i);
    if (a->flags & 0x02) return false;  // selected: flat
    const bool bonded = a->flags & 0x04;
    rgb = site->color;
    r = st.ballFactor * site->radius / c.cell.scale;
    const bool ellipsoid = c.use_aniso == 1 && s.atom_style == 1 && !isHydrogen(site);
    const bool plainBody = !ellipsoid && site->occ >= 1.0f && !a->spin;
    auto smallBall = [&]() {
        if (s.bond_style != 1) rgb = s.bond_color;
        r = st.stickRadius;
        return true;
    };
    switch (s.model) {
        case 0:
            return plainBody && s.dot_surface != 1;
        case 1:
            return true;
        case 2:
            if (a->poly_state == 0) return false;
            if (a->poly_state == 3) return !a->spin && smallBall();
            return plainBody;
        case 4:
            if (s.dot_surface) return false;
            if (bonded) return smallBall();
            return !(site->flags & 0x04);
        default:
            return false;
    }
}

// The dot surfaces' stacks and slices as drawn.
std::pair<int, int> dotSurfaceResolution(const Scene& s) {
    // every atom may show one (the count is wanted for each atom, in no time)
    const size_t spheres = !s.dot_surface || s.crystals.empty() ? 0 : s.crystals[0]->atoms.size();
    return dotResolution(spheres, s.atom_slices, s.atom_stacks);
}
}  // namespace

int dotSurfacePoints(const Scene& s, size_t i) {
    if (s.crystals.empty() || !s.dot_surface || !shownSite(s, *s.crystals[0], i)) return 0;
    if (s.model != 3 && s.model != 4 && !(s.model == 0 && s.dot_surface == 1)) return 0;
    const std::pair<int, int> dots = dotSurfaceResolution(s);
    return (int)dotSpherePoints(dots.first, dots.second);
}

bool atomShape(Scene& s, size_t i, AtomShape& shape) {
    shape.kind = AtomShape::None;
    if (s.crystals.empty()) return false;
    Crystal& c = *s.crystals[0];
    ATOMTYPE* site = shownSite(s, c, i);
    if (!site) return false;
    ATOMX* a = c.atoms[i];
    const AtomStyle st(s);
    const bool bonded = a->flags & 0x04;
    shape.centre[0] = a->x, shape.centre[1] = a->y, shape.centre[2] = a->z;
    auto sphere = [&](float r) {
        shape.kind = AtomShape::Sphere;
        shape.radius = r;
    };
    const float r = st.ballFactor * site->radius / c.cell.scale;
    auto body = [&]() {
        if (c.use_aniso == 1 && s.atom_style == 1 && !isHydrogen(site)) {
            Matrix4d m;
            Symmetry::Make_thermal_ellipse_matrix(m, c, (unsigned)i);
            shape.kind = AtomShape::Ellipsoid;
            shape.radius = ellipsoidRadius(s.probability);
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 3; ++row) shape.m[3 * col + row] = m.m[4 * col + row];
            for (int row = 0; row < 3; ++row) shape.offset[row] = m.m[12 + row];
        } else {
            sphere(r);  // partial occupancy too: a whole ball in two colours
        }
    };
    switch (s.model) {
        case 0:
            body();
            break;
        case 1:
            sphere(r);
            break;
        case 2:
            if (a->poly_state == 3)
                sphere(st.stickRadius);
            else if (a->poly_state != 0)
                body();
            break;
        case 3:
            if (!bonded) sphere(r);  // wire or solid, a click inside the outline hits it
            break;
        case 4:
            if (bonded)
                sphere(st.stickRadius);
            else if (!(site->flags & 0x04))
                sphere(r);
            break;
        default:
            break;
    }
    return shape.kind != AtomShape::None;
}

void zkGLCanvas::emitAtom(Scene& s, size_t i, GLUquadric* q, ListShapes* count) {
    Crystal& c = *s.crystals[0];
    ATOMTYPE* site = shownSite(s, c, i);
    if (!site) return;
    ATOMX* a = c.atoms[i];
    const AtomStyle st(s);
    const float sc = c.cell.scale;
    const bool bonded = a->flags & 0x04;
    const float r = st.ballFactor * site->radius / sc;
    const int slices = listBall.first, stacks = listBall.second;
    const GLuint sphere = i < pageBall.size() && pageBall[i] ? pageBall[i] : (GLuint)LIST_BALL;
    // counting, the shapes the list would hold at the list's resolution
    auto ball = [&](float radius) {
        if (count)
            count->balls += sphere == LIST_BALL;
        else
            ::ball(radius, sphere);
    };
    auto spin = [&]() {
        if (!a->spin) return;
        if (count)
            ++count->arrows;
        else
            drawSolidSpin(q, r, slices, a->spin, sc);
    };

    auto body = [&]() {
        if (c.use_aniso == 1 && s.atom_style == 1 && !isHydrogen(site)) {
            float rho = ellipsoidRadius(s.probability);
            if (count) {
                ball(rho);
                count->outlines += s.principal_ellipses != 0;
                return;
            }
            Matrix4d m;
            Symmetry::Make_thermal_ellipse_matrix(m, c, (unsigned)i);
            glPushMatrix();
            glMultMatrixd(m.m);
            ball(rho);
            if (s.principal_ellipses)
                drawEllipseOutline(rho, s.outline_width, slices, stacks, lineScale);
            glPopMatrix();
        } else if (site->occ >= 1.0f) {
            ball(r);
        } else if (count) {
            ++count->vacancies;
        } else {
            drawVacancy(r, slices, stacks, site->occ);
        }
    };
    auto dots = [&]() {
        if (count || pageWithoutDots) return;  // dot surfaces are priced apart
        const std::pair<int, int> res = dotSurfaceResolution(s);
        drawDotSphere(st.dotFactor * r, res.first, res.second);
    };
    auto smallBall = [&]() {
        if (s.bond_style != 1 && !count) glColor3fv(s.bond_color);
        ball(st.stickRadius);
    };

    if (!count) {
        glColor3fv(site->color);
        glPushMatrix();
        glTranslatef(a->x, a->y, a->z);
        if (a->flags & 0x02) glDisable(GL_LIGHTING);  // selected atoms are drawn flat
        glLoadName((GLuint)i + 1);
    }
    switch (s.model) {
        case 0:
            body();
            spin();
            if (s.dot_surface == 1) dots();
            break;
        case 1:
            ball(r);
            break;
        case 2:
            if (a->poly_state == 0) break;
            if (a->poly_state == 3)
                smallBall();
            else
                body();
            spin();
            break;
        case 3:
            if (s.dot_surface) {
                if (!bonded) ball(r);
                dots();
            } else if (!bonded) {
                if (!count) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
                ball(r);
                if (!count) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            }
            break;
        case 4:
            if (bonded)
                smallBall();
            else if (!(site->flags & 0x04))
                ball(r);
            if (s.dot_surface) {
                if (s.bond_style != 1 && !count) glColor3fv(site->color);
                dots();
            }
            break;
        default:
            break;
    }
    if (count) return;
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

void zkGLCanvas::CreatAtomList(Scene& s) {
    dropNamedLists();
    compileAtomsRest(s);
}

void zkGLCanvas::compileNamedAtoms(Scene& s) {
    planPageAtoms(s);  // the meshes compiled before the list that calls them
    glNewList(LIST_ATOMS, GL_COMPILE);
    if (!s.crystals.empty()) {
        Crystal& c = *s.crystals[0];
        glLineWidth(2);
        GLUquadric* q = gluNewQuadric();
        gluQuadricDrawStyle(q, GLU_FILL);
        for (size_t i = 0; i < c.atoms.size(); ++i) {
            if (i % 16 == 15 && zkLog::StopAsked()) break;  // left stale: see below
            emitAtom(s, i, q);
        }
        gluDeleteQuadric(q);
    }
    glEndList();
}

void zkGLCanvas::compileAtomsRest(Scene& s) {
    batchedAtoms.clear();
    selectedAtomsShown.clear();
    std::vector<uint32_t> rest;
    if (!s.crystals.empty()) {
        Crystal& c = *s.crystals[0];
        const AtomStyle st(s);
        float r;
        const float* rgb;
        for (size_t i = 0; i < c.atoms.size(); ++i) {
            if (c.atoms[i] && (c.atoms[i]->flags & 0x02)) selectedAtomsShown.push_back((uint32_t)i);
            if (plainBall(s, c, st, i, r, rgb))
                batchedAtoms.push_back((uint32_t)i);
            else if (shownSite(s, c, i))
                rest.push_back((uint32_t)i);
        }
    }
    batchedAtoms.shrink_to_fit();

    // One compiled sphere serves every ball the list calls (compiling each ball's
    // geometry anew made the list build of large structures slow), at the resolution
    // the list's shapes take together.
    const Tessellation asked = drawnTessellation(s);
    ListShapes shapes;
    if (!s.crystals.empty())
        for (uint32_t i : rest) emitAtom(s, i, nullptr, &shapes);
    const std::pair<int, int> res =
        listResolution(shapes, asked.atomSlices, asked.atomStacks, kKeptBallResolution);
    if (res != listBall) {
        listBall = res;
        glNewList(LIST_BALL, GL_COMPILE);
        drawSolidSphere(1.0f, listBall.first, listBall.second);
        glEndList();
    }
    if (!exportResolution) {
        const bool crowded = res.first < asked.atomSlices || res.second < asked.atomStacks;
        sayOnce(fewerThanAskedNote(
            crowded ? "The atoms drawn one by one (ellipsoids, partial occupancies, vectors, "
                      "selected atoms and the like)"
                    : "Balls",
            s.atom_slices, s.atom_stacks, res.first, res.second,
            crowded ? "so many that finer shapes would take too long to draw in every frame"
                    : "finer facets show in no picture, and would not fit in memory"));
        if (s.dot_surface && !s.crystals.empty()) {
            const std::pair<int, int> dots = dotSurfaceResolution(s);
            const bool many = dots.first < asked.atomSlices || dots.second < asked.atomStacks;
            sayOnce(fewerThanAskedNote(
                "Dot surfaces", s.atom_slices, s.atom_stacks, dots.first, dots.second,
                many ? "the points of so many would take too long to draw in every frame"
                     : "finer facets show in no picture, and would not fit in memory"));
        }
    }

    // what the batches leave out, for drawing
    glNewList(LIST_ATOMS_REST, GL_COMPILE);
    if (!rest.empty()) {
        glLineWidth(2);
        GLUquadric* q = gluNewQuadric();
        gluQuadricDrawStyle(q, GLU_FILL);
        for (uint32_t i : rest) emitAtom(s, i, q);
        gluDeleteQuadric(q);
    }
    glEndList();
    batchCrystal = s.crystals.empty() ? nullptr : s.crystals[0];
}

bool planBall(const Scene& s, const Crystal& c, size_t i, const ScreenScale& screen, bool shaded,
              bool turning, BallPlan& p) {
    if (i >= c.atoms.size() || !plainBall(s, c, AtomStyle(s), i, p.r, p.rgb)) return false;
    const ATOMX* a = c.atoms[i];
    p.centre[0] = a->x, p.centre[1] = a->y, p.centre[2] = a->z;
    p.px = screen.radiusPx(p.r, p.centre);
    if (shaded && (p.px < kLargestImpostorBallPx || turning))
        p.form = BallPlan::Shaded;
    else
        p.form = ballResolution(p.px, s.atom_slices, s.atom_stacks) ==
                         std::make_pair(drawnTessellation(s.atom_slices),
                                        drawnTessellation(s.atom_stacks))
                     ? BallPlan::Mesh
                     : BallPlan::Cap;
    return true;
}

float atomEyeZ(const Crystal& c, const float* m, uint32_t i) {
    const ATOMX* a = i < c.atoms.size() ? c.atoms[i] : nullptr;
    return a ? m[2] * a->x + m[6] * a->y + m[10] * a->z : 0.0f;
}

void zkGLCanvas::drawBatchedAtoms(Scene& s) {
    culledLastFrame = 0;
    sticksSent = false;
    if (s.crystals.empty() || s.crystals[0] != batchCrystal) return;
    Crystal& c = *s.crystals[0];
    const ScreenScale screen;
    const bool shaded = impostorDrawing && impostorPrograms.ready();
    const bool turning = dragTurning();
    // the meshes of large balls within the frame's vertices: only settings finer than
    // the defaults may pass them (a look at the frame's balls first)
    const Tessellation drawn = drawnTessellation(s);
    std::pair<int, int> mesh = {drawn.atomSlices, drawn.atomStacks};
    if (mesh.first > kKeptBallResolution.first || mesh.second > kKeptBallResolution.second) {
        double vertices = 0;
        BallPlan p;
        for (uint32_t i : batchedAtoms)
            if (planBall(s, c, i, screen, shaded, turning, p) && p.form == BallPlan::Mesh)
                vertices += ballMeshVertices(roundBallResolution(p.px, mesh.first, mesh.second));
        mesh = frameMeshResolution(vertices, mesh);
        // said once for the settings, not for each view's numbers
        if (!exportResolution && mesh != std::make_pair(drawn.atomSlices, drawn.atomStacks))
            sayOnce(zkLog::Format(
                "Where a view shows many large balls, they are drawn with fewer than the %d "
                "slices and %d stacks asked (at least %d and %d): finer meshes would take too "
                "long to draw in every frame.\n",
                s.atom_slices, s.atom_stacks, std::min(drawn.atomSlices, kKeptBallResolution.first),
                std::min(drawn.atomStacks, kKeptBallResolution.second)));
    }
    BallBatches balls(impostorPrograms, s, screen, batchedAtoms.size() + batchedBonds.size(), mesh);
    // a partial frame draws few shapes anyway
    if (!partialOn && sendShown(s, screen, shaded, turning, balls)) {
        sticksSent = true;
        return;
    }
    auto eyeZ = [&](uint32_t i) { return atomEyeZ(c, screen.mv, i); };
    BallPlan p;
    size_t sent = 0;
    for (uint32_t i : nearestFirst(batchedAtoms, eyeZ)) {
        if (++sent % 16 == 0 && zkLog::StopAsked()) return;  // the frame is left unfinished
        if (!planBall(s, c, i, screen, shaded, turning, p)) continue;
        if (partialOn && !inPartial(screen, p.centre, p.centre, p.r)) continue;
        balls.send(p);
    }
}
