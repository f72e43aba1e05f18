// Balls and sticks sent in vertex-array batches: the picture of the named lists
// where balls are large, full geometry for picking, and coarser balls only when small.
#include <cstdlib>

#include "mainwin/batched_geometry.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// Share of pixels whose channels differ by more than tol.
double differing(const Shot& a, const Shot& b, int tol) {
    size_t bad = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            if (std::abs(a.rgb[i + k] - b.rgb[i + k]) > tol) {
                ++bad;
                break;
            }
    return (double)bad / (a.rgb.size() / 3);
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

TEST(BatchedGeometry, ResolutionFollowsTheSizeOnScreenUpToTheSettings) {
    // no display needed
    const struct {
        float px;
        int slices, stacks;
    } balls[] = {{100, 24, 16}, {8, 24, 16}, {6, 8, 6}, {4, 6, 4}, {2, 5, 3}, {0.5f, 4, 2}};
    for (auto b : balls) {
        auto r = ballResolution(b.px, 24, 16);
        EXPECT_EQ(r.first, b.slices) << b.px;
        EXPECT_EQ(r.second, b.stacks) << b.px;
    }
    // never finer than the settings
    auto coarse = ballResolution(100, 8, 6);
    EXPECT_EQ(coarse.first, 8);
    EXPECT_EQ(coarse.second, 6);
    EXPECT_LE(stickResolution(0.5f, 16, 1).first, 4);
    EXPECT_EQ(stickResolution(50, 16, 3), std::make_pair(16, 3));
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
        EXPECT_EQ(m.vertexCount(), (size_t)(sl * m.rings));
        EXPECT_EQ(m.indices.size(), (size_t)3 * ((sl - 2) + 2 * sl * (m.rings - 1)));
        EXPECT_NEAR(m.ring[2 * (m.rings - 1) + 1], 0, 1e-6);  // the last ring at 90 degrees
        EXPECT_GT(m.ring[0], 0.1f);                           // no vertex on the line of sight
        // every triangle counter-clockwise seen from the eye on +z
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            float p[3][2];
            for (int k = 0; k < 3; ++k) {
                int i = (int)m.indices[t + k] / m.slices, j = (int)m.indices[t + k] % m.slices;
                p[k][0] = m.ring[2 * i] * m.turn[2 * j];
                p[k][1] = m.ring[2 * i] * m.turn[2 * j + 1];
            }
            float area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) -
                         (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
            EXPECT_GT(area, 0) << sl << "x" << st << " triangle " << t / 3;
        }
    }
}
}  // namespace
