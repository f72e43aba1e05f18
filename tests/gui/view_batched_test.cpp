// Balls and sticks sent in vertex-array batches: the picture of the named lists
// where balls are large, full geometry for picking, and coarser balls only when small.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/face_batch.h"
#include "tests/bench/gui/grid_scene.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// Share of pixels whose channels differ by more than tol.
double differing(const Shot& a, const Shot& b, int tol) {
    return (double)differingPixels(a, b, tol) / (a.rgb.size() / 3);
}

size_t count(const Shot& s, bool (*pred)(const unsigned char*)) {
    size_t n = 0;
    for (size_t i = 0; i < s.rgb.size(); i += 3) n += pred(&s.rgb[i]);
    return n;
}

bool blue(const unsigned char* p) {
    return p[2] > 40 && p[2] > p[0] + 30 && p[2] > p[1] + 30;
}

bool red(const unsigned char* p) {
    return p[0] > 40 && p[0] > p[1] + 30 && p[0] > p[2] + 30;
}

class ViewBatched : public ::testing::Test {
  protected:
    void SetUp() override {
        if (zkTestHasDisplay()) scene = cubicScene();
    }
    void TearDown() override {
        if (zkTestHasDisplay()) {
            View::get().canvas->batchedDrawing = true;
            View::get().clear();
        }
    }
    Shot draw(bool batched) {
        View::get().canvas->batchedDrawing = batched;
        View::get().show(scene.get());
        return View::get().render();
    }
    std::unique_ptr<Scene> scene;
};

TEST_F(ViewBatched, LargeBallsAndSticksLookAsTheNamedLists) {
    ZK_REQUIRE_DISPLAY();
    const struct {
        int model, bondStyle, projection;
    } cases[] = {{0, 1, 0}, {0, 1, 1}, {0, 0, 0}, {1, 1, 0}, {4, 1, 1}, {2, 1, 0}};
    for (auto c : cases) {
        scene->model = c.model;
        scene->bond_style = c.bondStyle;
        scene->projection = c.projection;
        Shot lists = draw(false), batches = draw(true);
        EXPECT_LT(differing(lists, batches, 24), 0.0005)
            << "model " << c.model << " bonds " << c.bondStyle << " projection " << c.projection;
        EXPECT_GT(count(batches, blue), 100u);
    }
}

TEST_F(ViewBatched, ADragShowsLargeBallsAsShadedSpheresAndTheReleaseTheMesh) {
    ZK_REQUIRE_DISPLAY();
    zkGLCanvas* cv = View::get().canvas;
    ASSERT_TRUE(cv->MakeCurrent());
    if (!cv->impostorsAvailable()) GTEST_SKIP() << "no impostor programs in this GL";
    const int mode = cv->mouseMode, rotation = cv->rotationMode;
    for (int model : {0, 1}) {  // ball-and-stick, and space-filling with crossing balls
        scene->model = model;
        Shot lists = draw(false), still = draw(true);
        cv->dragging = 1;
        cv->mouseMode = MOUSE_ROTATE;
        cv->rotationMode = ROT_DRAG;
        Shot turning = View::get().render();
        cv->dragging = 0;
        Shot released = View::get().render();
        // the drag frame is the picture of true spheres: not the mesh's to the
        // pixel (else nothing was gained), yet nothing a user could tell apart
        EXPECT_GT(differing(still, turning, 0), 0.0) << "model " << model;
        EXPECT_LT(differing(still, turning, 24), 0.005) << "model " << model;
        // the centre ball's blue, of some 140 pixels between the sticks, within a few
        const double blueStill = (double)count(still, blue),
                     blueTurning = (double)count(turning, blue);
        EXPECT_NEAR(blueTurning / blueStill, 1.0, 0.05) << "model " << model;
        // the frame after the release is the still picture again
        EXPECT_LT(differing(lists, released, 24), 0.0005) << "model " << model;
        EXPECT_EQ(differing(still, released, 0), 0.0) << "model " << model;
    }
    cv->mouseMode = mode;
    cv->rotationMode = rotation;
}

TEST_F(ViewBatched, SelectedAndPartialAtomsKeepTheirListDrawing) {
    ZK_REQUIRE_DISPLAY();
    Crystal& c = *scene->crystals[0];
    c.atoms[8]->flags |= 0x02;  // the centre atom selected: flat
    c.sites[0]->occ = 0.5f;     // the corners half occupied: white caps
    Shot lists = draw(false), batches = draw(true);
    EXPECT_LT(differing(lists, batches, 24), 0.0005);
    // Both drew the structure: two empty pictures would also agree.
    EXPECT_GT(count(lists, blue), 100u);
    EXPECT_GT(count(lists, red), 100u);
}

TEST_F(ViewBatched, SmallBallsAreStillDrawnAndPickable) {
    ZK_REQUIRE_DISPLAY();
    scene->zoom = 0.15f;  // the centre ball a few pixels across
    Shot small = draw(true);
    EXPECT_GT(count(small, blue), 4u);
    EXPECT_LT(count(small, blue), 100u);
    // picking replays the named lists at full resolution
    zkGLCanvas* cv = View::get().canvas;
    EXPECT_EQ(
        cv->PickUpObj(kWidth / 2, kHeight / 2, 1, 1, *scene, cv->aspect, MOUSE_SELECT, 0, cv->font),
        1);
    EXPECT_EQ(scene->picks[0]->index[0], 8);
}

TEST_F(ViewBatched, ImpostorProgramsBuildWhereTheGLRunsThem) {
    ZK_REQUIRE_DISPLAY();
    zkGLCanvas* cv = View::get().canvas;
    ASSERT_TRUE(cv->MakeCurrent());
    int major = 0, minor = 0;
    std::sscanf((const char*)glGetString(GL_VERSION), "%d.%d", &major, &minor);
    if (major < 3 || (major == 3 && minor < 3)) GTEST_SKIP() << "GL older than 3.3";
    // a shader that fails to compile would silently leave every ball tessellated
    EXPECT_TRUE(cv->impostorsAvailable());
}

TEST_F(ViewBatched, PicksShowWithoutCompilingTheListsAnew) {
    ZK_REQUIRE_DISPLAY();
    Shot before = draw(true);
    zkGLCanvas* cv = View::get().canvas;
    auto pickCentre = [&](int mode, int flags) {
        cv->MakeCurrent();
        return cv->PickUpObj(kWidth / 2, kHeight / 2, 1, 1, *scene, cv->aspect, mode, flags,
                             cv->font);
    };
    // the centre atom picked: drawn flat at once, as the named lists draw it
    ASSERT_EQ(pickCentre(MOUSE_DISTANCE, 0), 1);
    Shot picked = View::get().render();
    EXPECT_GT(differing(before, picked, 24), 0.002);
    cv->batchedDrawing = false;
    Shot named = View::get().render();
    EXPECT_LT(differing(picked, named, 24), 0.0005);
    // picked again with Shift: deselected, lit as before
    cv->batchedDrawing = true;
    ASSERT_EQ(pickCentre(MOUSE_DISTANCE, 0x01), 0);
    EXPECT_LT(differing(before, View::get().render(), 24), 0.0005);
}

TEST_F(ViewBatched, ChangedPolyhedraShowInTheBatchAndInTheListDrawing) {
    ZK_REQUIRE_DISPLAY();
    scene->model = 2;
    Shot before = draw(true);
    zkGLCanvas* cv = View::get().canvas;
    // more translucent faces, then the polyhedra selected (opaque and flat), as the
    // Polyhedra page and the selection change them, without the lists made anew
    for (bool opacity : {true, false}) {
        if (opacity)
            scene->poly_tran = 0.2f;
        else
            for (POLYHEDRON* p : scene->crystals[0]->polyhedra) p->flags |= 0x02;
        cv->MakeCurrent();
        cv->CreatePolyList(*scene);
        cv->batchedDrawing = true;
        Shot batches = View::get().render();
        EXPECT_GT(differing(before, batches, 24), 0.002) << "opacity " << opacity;
        cv->batchedDrawing = false;
        Shot lists = View::get().render();
        EXPECT_LT(differing(lists, batches, 24), 0.0005) << "opacity " << opacity;
        before = batches;
    }
}

// Area and brightness of what a ball or a stick covers on a white ground.
struct Coverage {
    size_t pixels = 0;
    double mean = 0, peak = 0;
    Coverage() = default;
    explicit Coverage(const Shot& s) {
        for (size_t i = 0; i < s.rgb.size(); i += 3) {
            const unsigned char* p = &s.rgb[i];
            if (p[0] > 250 && p[1] > 250 && p[2] > 250) continue;
            const double v = (p[0] + p[1] + p[2]) / 3.0;
            ++pixels;
            mean += v;
            peak = std::max(peak, v);
        }
        if (pixels) mean /= pixels;
    }
};

double relative(double a, double b) {
    return b != 0 ? std::fabs(a - b) / b : std::fabs(a);
}

TEST(ViewSmallShapes, BallsAndSticksAsLargeAndBrightAsTheNamedLists) {
    ZK_REQUIRE_DISPLAY();
    zkGLCanvas* cv = View::get().canvas;
    auto shots = [&](Scene& s, Coverage& lists, Coverage& batches) {
        cv->batchedDrawing = false;
        View::get().show(&s);
        lists = Coverage(View::get().render());
        cv->batchedDrawing = true;
        View::get().show(&s);
        batches = Coverage(View::get().render());
    };
    // a ball of the given radius in pixels, down an axis at zoom 1 and down [111] at zoom 10
    for (float px : {2.0f, 4.0f, 6.0f, 7.9f, 8.1f, 20.0f})
        for (int diagonal = 0; diagonal < 2; ++diagonal) {
            auto s = emptyCellScene();
            Crystal& c = *s->crystals[0];
            s->model = 1;
            s->zoom = diagonal ? 10 : 1;
            addColouredSite(c, "A", "Na", 0.2f, 0.3f, 0.9f, px / (1.3f * 50 * s->zoom));
            addAtom(c, 0, 2, 2, 2);
            if (diagonal) {
                s->rotation.RotateY(M_PI / 4);
                s->rotation.RotateX(std::atan(1 / std::sqrt(2.0)));
            }
            Coverage lists, batches;
            shots(*s, lists, batches);
            std::printf("ball %5.1f px %s: area %zu / %zu, mean %.1f / %.1f, peak %.0f / %.0f\n",
                        px, diagonal ? "[111] zoom 10" : "axis zoom 1", batches.pixels,
                        lists.pixels, batches.mean, lists.mean, batches.peak, lists.peak);
            EXPECT_LT(relative(batches.pixels, lists.pixels), 0.05) << px << " " << diagonal;
            EXPECT_LT(relative(batches.mean, lists.mean), 0.05) << px << " " << diagonal;
            EXPECT_LT(relative(batches.peak, lists.peak), 0.05) << px << " " << diagonal;
            View::get().clear();
        }
    // a slanted stick between two tiny balls
    for (float px : {0.6f, 1.5f, 3.0f, 5.0f}) {
        auto s = emptyCellScene();
        Crystal& c = *s->crystals[0];
        s->bond_style = 0;
        s->bond_radius = px / 10;
        addColouredSite(c, "A", "Na", 0.2f, 0.3f, 0.9f, 0.01f);
        ATOMX* a = addAtom(c, 0, 0.3f, 1.1f, 2);
        ATOMX* b = addAtom(c, 0, 3.7f, 2.3f, 2);
        _ATOMBONDS* bond = new _ATOMBONDS();
        bond->a = 0, bond->b = 1, bond->flags = 0x01, bond->angle = 90;
        bond->length = std::hypot(b->x - a->x, b->y - a->y);
        c.bonds.push_back(bond);
        a->flags |= 0x04, b->flags |= 0x04;
        s->n_atoms = 2, s->n_bonds = 1;
        Coverage lists, batches;
        shots(*s, lists, batches);
        // the pixel at the stick's middle
        const Shot shot = View::get().render();
        int mx, my;
        project(*s, 2, 1.7f, 2, mx, my);
        int mid = 255;  // the darkest pixel of the column through the middle, next to it
        for (int y = my - 1; y <= my + 1; ++y) mid = std::min(mid, (int)shot.at(mx, y)[0]);
        std::printf("stick %4.1f px: area %zu / %zu, mean %.1f / %.1f, middle %d\n", px,
                    batches.pixels, lists.pixels, batches.mean, lists.mean, mid);
        EXPECT_LT(mid, 200) << px;  // never vanishes
        if (px >= 1.5f) {
            EXPECT_LT(relative(batches.pixels, lists.pixels), 0.05) << px;
            EXPECT_LT(relative(batches.mean, lists.mean), 0.05) << px;
        } else {
            EXPECT_GE(batches.pixels, lists.pixels) << px;
        }
        View::get().clear();
    }
}

// A ball filling much of the view shows no facets on its outline: its area is the
// circle's (a polygon of the settings' 24 sides falls 1.1 % short), in the batches
// and in the named lists alike, seen down an axis and down [111].
TEST(ViewLargeBalls, ABallFillingTheViewIsRoundInTheBatchesAndTheLists) {
    ZK_REQUIRE_DISPLAY();
    zkGLCanvas* cv = View::get().canvas;
    const float px = 140;
    for (int diagonal = 0; diagonal < 2; ++diagonal) {
        auto s = emptyCellScene();
        Crystal& c = *s->crystals[0];
        s->model = 1;
        addColouredSite(c, "A", "Na", 0.2f, 0.3f, 0.9f, px / (1.3f * 50));
        addAtom(c, 0, 2, 2, 2);
        if (diagonal) {
            s->rotation.RotateY(M_PI / 4);
            s->rotation.RotateX(std::atan(1 / std::sqrt(2.0)));
        }
        const double circle = M_PI * px * px;
        for (int batched = 0; batched < 2; ++batched) {
            cv->batchedDrawing = batched;
            View::get().show(s.get());
            const Coverage ball(View::get().render());
            std::printf("ball of %.0f px, %s, %s: %zu pixels, the circle %.0f\n", px,
                        diagonal ? "[111]" : "axis", batched ? "batches" : "lists", ball.pixels,
                        circle);
            EXPECT_NEAR(ball.pixels / circle, 1, 0.004)
                << (diagonal ? "[111] " : "axis ") << (batched ? "batches" : "lists");
            View::get().clear();
        }
    }
    cv->batchedDrawing = true;
}

TEST(ViewSmallShapes, NoRowOrColumnOfThinBondsVanishesInADenseGrid) {
    ZK_REQUIRE_DISPLAY();
    // sticks a fraction of a pixel thick, rows and columns of them a few pixels
    // apart and lined up with the pixel grid: where they fell between pixel
    // centres whole rows vanished (a moire)
    const int n = 24;
    auto s = gridScene(n, 1.5f);
    for (float zoom : {0.55f, 0.8f}) {
        s->zoom = zoom;
        View::get().show(s.get());
        const Shot shot = View::get().render();
        const unsigned char* bg = shot.at(0, 0);
        auto shown = [&](float x, float y) {  // anything but the background next to it
            int px, py;
            project(*s, x, y, 0, px, py);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const unsigned char* p = shot.at(px + dx, py + dy);
                    if (p[0] != bg[0] || p[1] != bg[1] || p[2] != bg[2]) return true;
                }
            return false;
        };
        int missing = 0;
        const float d = 2.5f;  // the grid's spacing
        for (int i = 0; i < n; ++i)
            for (int j = 0; j + 1 < n; ++j) {
                missing += !shown((j + 0.5f) * d, i * d);  // bonds along x
                missing += !shown(i * d, (j + 0.5f) * d);  // and along y
            }
        EXPECT_EQ(missing, 0) << "zoom " << zoom;
    }
    View::get().clear();
}

TEST(BatchedGeometry, ResolutionFollowsTheSizeOnScreenUpToTheSettings) {
    // no display needed
    const struct {
        float px;
        int slices, stacks;
    } balls[] = {{100, 24, 16}, {8, 24, 16}, {6, 14, 8}, {4, 11, 8}, {2, 8, 6}, {0.5f, 6, 6}};
    for (auto b : balls) {
        auto r = ballResolution(b.px, 24, 16);
        EXPECT_EQ(r.first, b.slices) << b.px;
        EXPECT_EQ(r.second, b.stacks) << b.px;
    }
    // never finer than the settings
    auto coarse = ballResolution(100, 8, 6);
    EXPECT_EQ(coarse.first, 8);
    EXPECT_EQ(coarse.second, 6);
    // a large ball's outline as round as the pixels show, in every drawing of it
    for (float px : {0.5f, 4.0f, 20.0f})
        EXPECT_EQ(roundBallResolution(px, 24, 16), ballResolution(px, 24, 16)) << px;
    for (float px : {40.0f, 140.0f, 600.0f}) {
        auto r = roundBallResolution(px, 24, 16);
        EXPECT_LT(px * (1 - std::cos(M_PI / r.first)), 0.25) << px;
        EXPECT_GE(r.second * 24, r.first * 16) << px;
    }
    EXPECT_EQ(stickResolution(0.5f, 16, 1).first, 6);
    EXPECT_EQ(stickResolution(1.5f, 16, 3), std::make_pair(16, 1));
    EXPECT_EQ(stickResolution(50, 16, 3), std::make_pair(16, 3));
}

TEST(BatchedGeometry, NearestFirstKeepsEveryItemAndPutsTheNearestFirst) {
    const std::vector<float> z = {-3, 5, 0.5f, -10, 2, NAN, 5, -7};
    std::vector<uint32_t> items = {0, 1, 2, 3, 4, 5, 6, 7};
    auto out = nearestFirst(items, [&](uint32_t i) { return z[i]; });
    std::vector<uint32_t> sorted = out;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, items);
    std::vector<float> seen;
    for (uint32_t i : out)
        if (!std::isnan(z[i])) seen.push_back(z[i]);
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
    EXPECT_TRUE(nearestFirst({}, [](uint32_t) { return 0.0f; }).empty());
    // the numbered form gives the same order in its reused buffers
    std::vector<uint32_t> numbered = {9, 9};
    std::vector<uint8_t> bands;
    nearestFirstOf(
        z.size(), [&](uint32_t i) { return z[i]; }, numbered, bands);
    EXPECT_EQ(numbered, out);
    nearestFirstOf(
        0, [&](uint32_t i) { return z[i]; }, numbered, bands);
    EXPECT_TRUE(numbered.empty());
}

TEST(BatchedGeometry, UnitSphereIsClosedWithOutwardTriangles) {
    for (auto [sl, st] : {std::pair{24, 16}, {6, 4}, {4, 2}, {3, 2}}) {
        const UnitMesh& m = unitSphere(sl, st);
        EXPECT_EQ(m.vertices.size() / 3, (size_t)((st - 1) * sl + 2));
        EXPECT_EQ(m.indices.size() / 3, (size_t)(2 * sl * (st - 1)));
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const float* a = &m.vertices[3 * m.indices[t]];
            const float* b = &m.vertices[3 * m.indices[t + 1]];
            const float* c = &m.vertices[3 * m.indices[t + 2]];
            float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                          u[0] * v[1] - u[1] * v[0]};
            // counter-clockwise seen from outside: the face normal points away from the centre
            EXPECT_GT(n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]) +
                          n[2] * (a[2] + b[2] + c[2]),
                      0)
                << sl << "x" << st << " triangle " << t / 3;
        }
    }
}

}  // namespace

namespace {
TEST(BatchedGeometry, FacingCapTurnsTowardsTheEyeAndEndsOnTheOutline) {
    for (auto [sl, st] : {std::pair{8, 6}, {6, 4}, {6, 3}, {4, 2}}) {
        const FacingCap& m = facingCap(sl, st);
        const int pole = sl * m.rings;  // the one vertex on the line of sight
        EXPECT_EQ(m.vertexCount(), (size_t)(pole + 1));
        EXPECT_EQ(m.indices.size(), (size_t)3 * (sl + 2 * sl * (m.rings - 1)));
        EXPECT_NEAR(m.ring[2 * (m.rings - 1) + 1], 0, 1e-6);  // the last ring at 90 degrees
        EXPECT_GT(m.ring[0], 0.1f);                           // the first ring off the pole
        // the outline polygon as large as the circle
        EXPECT_NEAR(m.outline * m.outline * sl * std::sin(2 * M_PI / sl) / (2 * M_PI), 1, 1e-5);
        // every triangle counter-clockwise seen from the eye on +z
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            float p[3][2];
            for (int k = 0; k < 3; ++k) {
                const int v = (int)m.indices[t + k], i = v / m.slices, j = v % m.slices;
                p[k][0] = v == pole ? 0 : m.ring[2 * i] * m.turn[2 * j];
                p[k][1] = v == pole ? 0 : m.ring[2 * i] * m.turn[2 * j + 1];
            }
            float area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) -
                         (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
            EXPECT_GT(area, 0) << sl << "x" << st << " triangle " << t / 3;
        }
    }
}

// A cleared window under a fixed parallel view, turned about (1, 1, 0).
void fixedView(float degrees, float ground) {
    clearedParallelView(degrees, 1, 1, 0, ground);
}

}  // namespace

// Small frames hand each run of balls and sticks to the GL as it is sent; large
// ones are cut into parts the GL draws before the frame ends. Both must give the
// same picture, across runs and parts.
TEST_F(ViewBatched, HandedOverRunsAndPartsGiveTheSamePicture) {
    ZK_REQUIRE_DISPLAY();
    zkGLCanvas* cv = View::get().canvas;
    View::get().show(scene.get());
    ASSERT_TRUE(cv->MakeCurrent());
    ImpostorPrograms programs;
    if (!programs.ready()) GTEST_SKIP() << "no shaded impostors here";
    auto shot = [&](size_t most) {
        fixedView(25, 0);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_FOG);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        {
            ImpostorBatch batch(programs, 24, 16, 8, most);
            // more balls and sticks than one run holds, and more than one part:
            // layers behind each other, each hiding the next in part
            for (int layer = 0; layer < 4; ++layer)
                for (int i = 0; i < 80; ++i)
                    for (int j = 0; j < 64; ++j) {
                        const float c[3] = {-2 + 0.05f * i + 0.013f * layer, -1.6f + 0.05f * j,
                                            0.01f * (i % 7) - 0.3f * layer};
                        const float rgb[3] = {(i % 5) / 4.0f, (j % 3) / 2.0f, 0.5f};
                        batch.ball(c, 0.02f, rgb);
                        if (i + 1 < 80) {
                            const float d[3] = {c[0] + 0.05f, c[1],
                                                c[2] + 0.01f * ((i + 1) % 7 - i % 7)};
                            const double x[3] = {0, 1, 0};
                            batch.stick(c, d, 0.008f, 0.025f, rgb, rgb, x, 0.008f);
                        }
                    }
        }
        return drawnShot();
    };
    const Shot runs = shot(100), parts = shot(size_t(1) << 22);
    EXPECT_GT(
        std::count_if(runs.rgb.begin(), runs.rgb.end(), [](unsigned char v) { return v > 0; }),
        (long)runs.rgb.size() / 4);
    EXPECT_TRUE(runs.rgb == parts.rgb);
}

// The edges of many polyhedra go to the GL in short draws; smooth and blended as
// the view draws them, they must come out as the same lines sent one by one.
TEST_F(ViewBatched, EdgesInShortDrawsAsInOneRun) {
    ZK_REQUIRE_DISPLAY();
    ASSERT_TRUE(View::get().canvas->MakeCurrent());
    // 30 by 20 small squares, 2,400 edges, in changing colours
    std::vector<std::array<float, 3>> corners;
    std::vector<std::array<uint8_t, 4>> colours;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 20; ++j) {
            const float x = -1.9f + 0.13f * i, y = -1.4f + 0.14f * j, d = 0.05f + 0.002f * i;
            for (int k = 0; k < 4; ++k)
                corners.push_back(
                    {x + (k == 1 || k == 2 ? d : 0), y + (k >= 2 ? d : 0), 0.01f * j});
            colours.push_back({(uint8_t)(40 * (i % 6)), (uint8_t)(60 * (j % 4)), 200, 255});
        }
    auto shot = [&](bool batch) {
        fixedView(20, 1);
        glDisable(GL_LIGHTING);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glLineWidth(1.5f);
        const float origin[3] = {0, 0, 0};
        if (batch) {
            FaceBatch faces;
            for (size_t q = 0; q < colours.size(); ++q) {
                const float* pts[4] = {corners[4 * q].data(), corners[4 * q + 1].data(),
                                       corners[4 * q + 2].data(), corners[4 * q + 3].data()};
                faces.outline(0, origin, pts, 4, colours[q].data());
            }
            faces.drawLines(0);
            faces.releaseBuffers();
        } else {
            glBegin(GL_LINES);
            for (size_t q = 0; q < colours.size(); ++q) {
                glColor4ubv(colours[q].data());
                for (int k = 0; k < 4; ++k) {
                    glVertex3fv(corners[4 * q + k].data());
                    glVertex3fv(corners[4 * q + (k + 1) % 4].data());
                }
            }
            glEnd();
        }
        glDisable(GL_BLEND);
        glDisable(GL_LINE_SMOOTH);
        return drawnShot();
    };
    const Shot one = shot(false), pieces = shot(true);
    EXPECT_GT(differingPixels(one, Shot{std::vector<unsigned char>(one.rgb.size(), 255)}, 0),
              5000u);
    EXPECT_EQ(differingPixels(one, pieces, 0), 0u);
}
