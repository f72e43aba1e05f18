// Translucent planes, polyhedra and isosurfaces: what lies behind them shows through
// from every side and after every kind of rotation, opaque sections stay under a
// translucent surface, lines lying on faces stay whole, and faces behind a translucent
// plane take its tint.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <functional>
#include <string>

#include "model/core/settings.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

void dump(const Shot& s, const std::string& name) {
    const char* dir = std::getenv("ZK_SHOT_DIR");
    if (!dir) return;
    FILE* f = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) std::fwrite(s.at(0, y), 1, kWidth * 3, f);
    std::fclose(f);
}

// Largest channel difference at a pixel.
int diff(const Shot& a, const Shot& b, int x, int y) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(a.at(x, y)[k] - b.at(x, y)[k]));
    return d;
}

// A cube polyhedron of half side h about an atom of the site at centre.
void addCube(Scene& s, int site, float x, float y, float z, float h) {
    Crystal& c = *s.crystals[0];
    ATOMX* a = addAtom(c, site, x, y, z);
    a->flags |= 0x04;
    POLYHEDRON* p = new POLYHEDRON();
    p->center_atom = (int)c.atoms.size() - 1;
    p->flags = 0x01;
    p->center[0] = x, p->center[1] = y, p->center[2] = z;
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            PolyFace* f = new PolyFace();
            f->normal[0] = f->normal[1] = f->normal[2] = 0;
            f->normal[axis] = (float)sign;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            static const int sq[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                const int kk = sign > 0 ? k : 3 - k;
                float* vert = new float[3];
                vert[axis] = h * sign;
                vert[u] = h * sq[kk][0];
                vert[v] = h * sq[kk][1];
                f->vertices.push_back(vert);
            }
            p->faces.push_back(f);
            p->face_sort.push_back(f);
        }
    c.polyhedra.push_back(p);
    s.poly_sort.push_back(p);
    s.n_polyhedra = (int)c.polyhedra.size();
    s.n_atoms = (int)c.atoms.size();
}

// No highlights: the colours of what shows through are then plain to see.
void dull(Scene& s) {
    for (float* m : {s.poly_mat, s.hkl_mat, s.atom_mat})
        for (int k = 8; k < 11; ++k) m[k] = 0;
}

// Two translucent cubes of different colours, one behind and beside the other.
std::unique_ptr<Scene> twoCubes() {
    auto s = emptyCellScene();
    dull(*s);
    Crystal& cr = *s->crystals[0];
    s->model = 2;
    s->poly_tran = 0.5f;
    addColouredSite(cr, "A", "Ti", 0, 0, 1, 0.2f);
    addColouredSite(cr, "B", "Mg", 1, 0, 0, 0.2f);
    cr.sites[0]->poly_color[0] = 0.1f, cr.sites[0]->poly_color[1] = 0.9f;
    cr.sites[0]->poly_color[2] = 0.1f;
    cr.sites[1]->poly_color[0] = 0.9f, cr.sites[1]->poly_color[1] = 0.1f;
    cr.sites[1]->poly_color[2] = 0.9f;
    addCube(*s, 0, 1.6f, 2, 0.8f, 0.9f);
    addCube(*s, 1, 2.4f, 2, 3.2f, 0.9f);
    return s;
}

class ViewTranslucency : public ::testing::Test {
  public:
    void TearDown() override {
        if (zkTestHasDisplay()) {
            canvas()->mouseMode = 0;
            View::get().clear();
        }
    }
    zkGLCanvas* canvas() { return View::get().canvas; }
    Shot draw(Scene& s) {
        View::get().show(&s);
        return View::get().render();
    }
    void key(int code) {
        wxKeyEvent e(wxEVT_CHAR);
        e.m_keyCode = code;
        e.SetEventObject(canvas());
        canvas()->GetEventHandler()->ProcessEvent(e);
    }
    void mouse(wxEventType type, int x, int y, bool left) {
        wxMouseEvent e(type);
        e.m_x = x, e.m_y = y;
        e.m_leftDown = left;
        e.SetEventObject(canvas());
        canvas()->GetEventHandler()->ProcessEvent(e);
    }
};

// Two parallel planes of different colours seen face on, from the front and from
// the back, listed in either order, and a plane behind or in front of a translucent
// polyhedron: the far one always shows through the near one, and the list order
// does not change the picture.
TEST_F(ViewTranslucency, WhatIsBehindATranslucentFaceShowsFromBothSides) {
    ZK_REQUIRE_DISPLAY();
    const struct {
        const char* what;
        bool polyhedron;  // a cube polyhedron about (2, 2, 2) and a plane at z = -0.5
        bool back;        // seen from the other side
        bool redFirst;
    } cases[] = {
        {"planes from the front, red listed first", false, false, true},
        {"planes from the front, blue listed first", false, false, false},
        {"planes from the back, red listed first", false, true, true},
        {"planes from the back, blue listed first", false, true, false},
        {"plane behind a polyhedron", true, false, true},
        {"plane in front of a polyhedron", true, true, true},
    };
    for (const auto& c : cases) {
        auto make = [&](bool withFar, bool withNear, bool redFirst) {
            auto s = emptyCellScene();
            dull(*s);
            s->hkl_tran = 0.5f;
            s->hkl_edges = 0;
            s->poly_tran = 0.5f;
            s->poly_edges = 0;
            Crystal& cr = *s->crystals[0];
            if (c.polyhedron) {
                s->model = 2;
                addColouredSite(cr, "B", "Ti", 0, 0, 1, 0.2f)->poly_color[0] = 0.1f;
                cr.sites[0]->poly_color[1] = 0.9f, cr.sites[0]->poly_color[2] = 0.1f;
                // from the front the cube is the near object, from the back the plane
                if (c.back ? withFar : withNear) addCube(*s, 0, 2, 2, 2, 1.5f);
                if (c.back ? withNear : withFar)
                    cr.planes.push_back(square(-0.5f, -0.5f, 4.5f, 230, 20, 20));
            } else {
                _LATTICEPL* red = square(1, 0.5f, 3.5f, 230, 20, 20);   // behind from the front
                _LATTICEPL* blue = square(3, 0.5f, 3.5f, 20, 20, 230);  // in front
                const bool redNear = c.back;
                const bool keepRed = redNear ? withNear : withFar;
                const bool keepBlue = redNear ? withFar : withNear;
                if (!keepRed) delete red, red = nullptr;
                if (!keepBlue) delete blue, blue = nullptr;
                if (redFirst) {
                    if (red) cr.planes.push_back(red);
                    if (blue) cr.planes.push_back(blue);
                } else {
                    if (blue) cr.planes.push_back(blue);
                    if (red) cr.planes.push_back(red);
                }
            }
            s->n_planes = (int)cr.planes.size();
            if (c.back) s->rotation.RotateY(M_PI);
            return s;
        };
        auto both = make(true, true, c.redFirst);
        auto nearOnly = make(false, true, c.redFirst);
        auto swapped = make(true, true, !c.redFirst);
        Shot all = draw(*both), alone = draw(*nearOnly), other = draw(*swapped);
        dump(all, std::string(c.what) + " all");
        dump(alone, std::string(c.what) + " alone");
        // a point inside the overlap, off the centre ball
        int x, y;
        project(*both, 2, 0.9f, 0, x, y);
        if (c.back) x = kWidth - 1 - x;
        EXPECT_GE(diff(all, alone, x, y), 20) << c.what << ": the far face does not show";
        EXPECT_LE(differingPixels(all, other, 3), 10u) << c.what << ": the list order shows";
    }
}

// Two cube polyhedra one behind the other: after a half turn by the arrow keys,
// by a mouse drag, or set at once (as the orientation dialog and the side panel's
// buttons do), the picture equals the one after an explicit re-sort.
TEST_F(ViewTranslucency, EveryRotationLeavesTheTranslucentOrderRight) {
    ZK_REQUIRE_DISPLAY();
    const struct {
        const char* what;
        std::function<void(ViewTranslucency&, Scene&)> turn;
    } cases[] = {
        {"36 arrow steps",
         [](ViewTranslucency& t, Scene&) {
             for (int i = 0; i < 36; ++i) t.key(WXK_RIGHT);
         }},
        {"mouse drag",
         [](ViewTranslucency& t, Scene&) {
             // k = width x fitFactor x 0.98: half a turn is k pixels
             const int k = (int)std::lround(kWidth * 0.75 * 0.98);
             t.mouse(wxEVT_LEFT_DOWN, 50, 150, true);
             for (int i = 1; i <= 6; ++i) t.mouse(wxEVT_MOTION, 50 + k * i / 6, 150, true);
             t.mouse(wxEVT_LEFT_UP, 50 + k, 150, false);
         }},
        {"rotation set at once", [](ViewTranslucency&, Scene& s) { s.rotation.RotateY(M_PI); }},
    };
    for (const auto& c : cases) {
        auto s = twoCubes();
        View::get().show(s.get());
        canvas()->rotationStep = 5;
        View::get().render();  // the first picture, sorted for the first view
        c.turn(*this, *s);
        Shot turned = View::get().render();
        key('p');
        Shot resorted = View::get().render();
        dump(turned, std::string(c.what) + " turned");
        dump(resorted, std::string(c.what) + " resorted");
        EXPECT_NEAR(s->rotation(0, 0), -1, 1e-6) << c.what;
        EXPECT_LE(differingPixels(turned, resorted, 3), 20u) << c.what;
        // and the picture of the same view shown afresh
        auto fresh = twoCubes();
        std::memcpy(fresh->rotation.m, s->rotation.m, sizeof fresh->rotation.m);
        Shot shown = draw(*fresh);
        dump(shown, std::string(c.what) + " fresh");
        EXPECT_LE(differingPixels(turned, shown, 3), 20u) << c.what;
    }
}

// A section face under a translucent isosurface shows through it, and the cell
// edges lying on the section are drawn whole.
TEST_F(ViewTranslucency, SectionsUnderTheIsosurfaceAndEdgesOnThem) {
    ZK_REQUIRE_DISPLAY();
    auto make = [](bool section, bool surface) {
        auto s = emptyCellScene();
        Crystal& c = *s->crystals[0];
        s->show_cell = 1;
        s->ucel_type = 0;
        s->ucel_line_width = 1;
        s->ucel_color[0] = s->ucel_color[1] = s->ucel_color[2] = 0;
        for (auto& corner : c.cell_corners) corner[2] = 0;  // the cell flattened onto z = 0
        if (section) addSection(c);
        if (surface) {  // the left half, 0.75 in front of the section: alpha 0.5
            const float xy[4][2] = {{-0.5f, -0.5f}, {2, -0.5f}, {2, 4.5f}, {-0.5f, 4.5f}};
            for (auto& q : xy) {
                IsoVertex* v = new IsoVertex();
                v->x = q[0], v->y = q[1], v->z = 0.75f;
                v->normal[2] = 1;
                c.iso_vertices.push_back(v);
            }
            for (int t = 0; t < 2; ++t) {
                IsoTriangle* tri = new IsoTriangle();
                tri->v[0] = c.iso_vertices[0];
                tri->v[1] = c.iso_vertices[t + 1];
                tri->v[2] = c.iso_vertices[t + 2];
                c.iso_triangles.push_back(tri);
                s->tri_sort.push_back(tri);
            }
        }
        return s;
    };
    auto all = make(true, true), noSection = make(false, true);
    Shot withSection = draw(*all), without = draw(*noSection);
    int x, y;
    project(*all, 1, 2, 0, x, y);
    EXPECT_GE(diff(withSection, without, x, y), 30) << "the section behind the surface";
    // the edge along y = 0 where no surface covers it: every pixel dark
    int x0, x1;
    project(*all, 2.3f, 0, 0, x0, y);
    project(*all, 3.7f, 0, 0, x1, y);
    int broken = 0;
    for (int px = x0; px <= x1; ++px) {
        int darkest = 255;
        for (int py = y - 1; py <= y + 1; ++py)
            darkest = std::min(darkest, (int)*std::max_element(withSection.at(px, py),
                                                               withSection.at(px, py) + 3));
        if (darkest > 80) ++broken;
    }
    EXPECT_EQ(broken, 0) << "cell edge on the section broken at " << broken << " pixels";
}

// A translucent plane behind a thin stick and the cell's edges, on a light and on a
// dark background: every pixel over the plane shows the plane, also the faint ones
// beside a stick or a smooth line, none shows the bare background.
TEST_F(ViewTranslucency, NoBackgroundSlitBesideThinLinesOverAPlane) {
    ZK_REQUIRE_DISPLAY();
    const struct {
        const char* what;
        float bkgr[3];
        bool shaders;  // or the bands drawn where the GL has none
    } cases[] = {
        {"white", {1, 1, 1}, true},
        {"dark blue", {3 / 255.0f, 3 / 255.0f, 98 / 255.0f}, true},
        {"white, bands", {1, 1, 1}, false},
        {"dark blue, bands", {3 / 255.0f, 3 / 255.0f, 98 / 255.0f}, false},
    };
    for (const auto& c : cases) {
        canvas()->impostorDrawing = c.shaders;
        // the plane with the stick and the cell's edges, or alone
        auto make = [&](bool lines) {
            auto s = emptyCellScene();
            dull(*s);
            for (int k = 0; k < 3; ++k) s->bkgr_color[k] = c.bkgr[k];
            s->show_cell = lines ? 1 : 0;
            s->ucel_line_width = 1;
            s->ucel_color[0] = s->ucel_color[1] = s->ucel_color[2] = 0.2f;
            s->hkl_tran = 0.5f;
            s->hkl_edges = 0;
            s->bond_style = 0;
            s->bond_radius = 0.05f;  // one pixel across
            Crystal& cr = *s->crystals[0];
            cr.planes.push_back(square(-1, -0.5f, 4.5f, 40, 160, 200));
            s->n_planes = 1;
            if (!lines) return s;
            // a slanting stick whose edges cross the pixels at every share of cover
            addColouredSite(cr, "A", "Na", 1, 0.1f, 0.1f, 0.01f);
            ATOMX* a = addAtom(cr, 0, 0.8f, 1.2f, 3);
            ATOMX* b = addAtom(cr, 0, 3.2f, 2.7f, 3);
            a->flags |= 0x04, b->flags |= 0x04;
            _ATOMBONDS* bond = new _ATOMBONDS();
            bond->a = 0, bond->b = 1, bond->flags = 0x01, bond->angle = 90;
            bond->length = std::hypot(2.4f, 1.5f);
            cr.bonds.push_back(bond);
            s->n_atoms = 2, s->n_bonds = 1;
            return s;
        };
        auto s = make(true), plane = make(false);
        const Shot planeOnly = draw(*plane);
        Shot shot = draw(*s);
        // the stick and the front edges of the cell leave their ink all along: a clear
        // trace beside the plane alone, though the plane lies in front and halves them,
        // and a grey edge differs little from the dark background
        const float lines[][2][3] = {{{0.8f, 1.2f, 3}, {3.2f, 2.7f, 3}},
                                     {{0, 0, 4}, {4, 0, 4}},
                                     {{4, 0, 4}, {4, 4, 4}},
                                     {{4, 4, 4}, {0, 4, 4}},
                                     {{0, 4, 4}, {0, 0, 4}}};
        int faint = 0;
        for (const auto& l : lines)
            for (float t = 0.2f; t < 0.85f; t += 0.1f) {
                int px, py, ink = 0;
                project(*s, l[0][0] + t * (l[1][0] - l[0][0]), l[0][1] + t * (l[1][1] - l[0][1]),
                        l[0][2] + t * (l[1][2] - l[0][2]), px, py);
                for (int y = py - 1; y <= py + 1; ++y)
                    for (int x = px - 1; x <= px + 1; ++x)
                        ink = std::max(ink, diff(shot, planeOnly, x, y));
                if (ink < 12) ++faint;
            }
        EXPECT_EQ(faint, 0) << c.what << ": the stick or the cell's edges missing at " << faint
                            << " points";
        dump(shot, std::string("slit ") + c.what);
        int x0, y0, x1, y1;
        project(*s, -0.3f, 4.3f, -1, x0, y0);
        project(*s, 4.3f, -0.3f, -1, x1, y1);
        const int bg[3] = {(int)std::lround(c.bkgr[0] * 255), (int)std::lround(c.bkgr[1] * 255),
                           (int)std::lround(c.bkgr[2] * 255)};
        int bare = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (shot.isColour(x, y, bg[0], bg[1], bg[2], 12)) ++bare;
        canvas()->impostorDrawing = true;
        EXPECT_EQ(bare, 0) << c.what << ": " << bare
                           << " pixels over the plane show the background";
    }
}

}  // namespace

namespace {

// A translucent plane of alpha a over whatever lies behind it, under whatever lies in
// front: blending is affine in what lies behind, so wherever the plane lies the
// picture is a times the picture with the plane opaque plus 1 - a times the picture
// without it. Pixels where that does not hold (by more than tol in a channel), per
// mille of those where the plane shows, away from outlines (where both pictures are
// flat about the pixel: lines and the seam where a face meets an opaque plane follow
// the depth test, not the order of translucent faces).
int offThePlanesBlend(const Shot& translucent, const Shot& opaque, const Shot& without, int alpha,
                      int tol, long& covered) {
    auto flat = [&](const Shot& s, int x, int y) {
        const unsigned char* c = s.at(x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!s.isColour(x + dx, y + dy, c[0], c[1], c[2], tol)) return false;
        return true;
    };
    long off = 0;
    covered = 0;
    for (int y = 1; y + 1 < kHeight; ++y)
        for (int x = 1; x + 1 < kWidth; ++x) {
            if (diff(opaque, without, x, y) <= tol || !flat(opaque, x, y) || !flat(without, x, y))
                continue;
            ++covered;
            const unsigned char *t = translucent.at(x, y), *o = opaque.at(x, y),
                                *w = without.at(x, y);
            for (int k = 0; k < 3; ++k)
                if (std::abs(t[k] - (alpha * o[k] + (255 - alpha) * w[k] + 127) / 255) > tol) {
                    ++off;
                    break;
                }
        }
    return covered ? (int)(off * 1000 / covered) : 1000;
}

}  // namespace

// Faces lying behind a translucent plane show through it with its tint, those in front
// over it, the faces that cross it in part each way, as the vector page draws them: an
// isosurface cut by a plane, a cube crossed by a plane, and the view of forsterite's
// polyhedra cut by (111) that showed a band of faces behind the plane as if in front
// (0.8 % of the picture apart from its PDF), from the side, in perspective, and with
// edges over the faces left out (they are drawn over all faces, as on the page).
TEST_F(ViewTranslucency, FacesBehindATranslucentPlaneTakeItsTint) {
    ZK_REQUIRE_DISPLAY();
    // the scene with its plane translucent (1), opaque (2) or without it (0)
    using Make = std::function<std::unique_ptr<Scene>(int)>;
    const Make cube = [](int plane) {
        auto s = emptyCellScene();
        dull(*s);
        Crystal& cr = *s->crystals[0];
        s->model = 2;
        s->poly_tran = 0.5f;
        s->poly_edges = 0;
        s->hkl_edges = 0;
        s->hkl_tran = plane == 2 ? 1.0f : 0.5f;
        addColouredSite(cr, "B", "Ti", 0, 0, 1, 0.2f);
        cr.sites[0]->poly_color[0] = 0.1f, cr.sites[0]->poly_color[1] = 0.9f;
        cr.sites[0]->poly_color[2] = 0.1f;
        addCube(*s, 0, 2, 2, 2, 1.5f);
        if (plane) cr.planes.push_back(square(2.3f, -0.5f, 4.5f, 230, 20, 20));
        s->n_planes = (int)cr.planes.size();
        return s;
    };
    const Make forsterite = [](int plane) {
        auto s = exampleScene("forsterite.zlk", 2, 1);
        if (!s) return s;
        s->poly_edges = 0;
        s->hkl_edges = 0;
        s->hkl_tran = plane == 2 ? 1.0f : 0.5f;
        if (plane && !addLatticePlane(*s, 1, 1, 1, 120, 150, 200)) return decltype(s)();
        return s;
    };
    // the isosurface behind the plane tinted as the faces are (drawn after the planes,
    // it showed untinted there: 2 % of the pixels under the plane off its blend)
    const Make graphene = [](int plane) {
        auto s = grapheneDensityScene(2, 2);
        if (!s) return s;
        s->hkl_edges = 0;
        s->hkl_tran = plane == 2 ? 1.0f : 0.5f;
        if (plane && !addLatticePlane(*s, 1, 0, 0, 120, 150, 200)) return decltype(s)();
        return s;
    };
    const struct {
        const char* what;
        const Make& make;
        float tilt[2];  // degrees about x, then about y
        bool perspective;
    } cases[] = {
        {"graphene's density cut by (100)", graphene, {60, -50}, false},
        {"graphene's density cut by (100) in perspective", graphene, {60, -50}, true},
        {"a cube crossed by a plane", cube, {50, 30}, false},
        {"a cube crossed by a plane, from below", cube, {-120, 20}, false},
        {"a cube crossed by a plane, in perspective", cube, {50, 30}, true},
        {"forsterite (111)", forsterite, {35, -20}, false},
        {"forsterite (111) in perspective", forsterite, {35, -20}, true},
    };
    for (const auto& c : cases) {
        Shot shots[3];
        for (int plane = 0; plane < 3; ++plane) {
            auto s = c.make(plane);
            ASSERT_TRUE(s) << c.what;
            s->rotation.RotateX(c.tilt[0] * M_PI / 180);
            s->rotation.RotateY(c.tilt[1] * M_PI / 180);
            if (c.perspective) s->projection = 0;
            shots[plane] = draw(*s);
            dump(shots[plane], std::string(c.what) + " " + std::to_string(plane));
        }
        long covered = 0;
        const int off = offThePlanesBlend(shots[1], shots[2], shots[0], 127, 8, covered);
        std::printf("%-44s %ld pixels under the plane, %d.%d %% off its blend\n", c.what, covered,
                    off / 10, off % 10);
        EXPECT_GT(covered, 5000) << c.what;
        EXPECT_LE(off, 5) << c.what << ": " << off / 10 << "." << off % 10
                          << " % of the pixels under the plane off its blend";
    }
}
