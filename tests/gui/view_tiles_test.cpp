// Raster export in tiles: an n-times image assembled from window-sized tiles.
#include <array>
#include "model/core/settings.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// Renders the scene once at window size and once through SaveImage at factor 2, then compares
// pixels that show the same model point.
TEST(ViewTiles, TwoByTwoExportMatchesTheScreenAtTwiceTheSize) {
    ZK_REQUIRE_DISPLAY();
    auto s = cubicScene();
    // Without the highlight the balls' shading changes gently, so sampling a slightly different
    // spot in the larger image stays within the tolerance below.
    for (int i = 8; i < 12; ++i) s->atom_mat[i] = 0;
    View::get().show(s.get());
    Shot screen = View::get().render();
    zkGLCanvas* c = View::get().canvas;
    // Twice the width times twice the height, three bytes a pixel; the cast comes first so that
    // the whole product is computed in size_t.
    std::vector<unsigned char> image((size_t)4 * kWidth * kHeight * 3);
    const int stacks = s->atom_stacks, slices = s->atom_slices, bondSlices = s->bond_slices;
    ASSERT_TRUE(c->SaveImage(*s, c->aspect, image.data(), 2, 0, c->font));
    // everything it raised is back
    EXPECT_EQ(s->atom_stacks, stacks);
    EXPECT_EQ(s->atom_slices, slices);
    EXPECT_EQ(s->bond_slices, bondSlices);
    EXPECT_EQ(c->lineScale, 1);

    // Rows are 2 * kWidth pixels long with no padding between them, so pixel (1, 1) starts at byte
    // (2 * kWidth + 1) * 3.
    auto out = [&](int x, int yDown) { return &image[((size_t)yDown * 2 * kWidth + x) * 3]; };
    // atoms at twice their screen positions, corners background, top row first
    int px, py;
    for (auto p : {std::array<float, 3>{2, 2, 2}, {4, 4, 4}, {0, 0, 4}, {4, 0, 4}}) {
        project(*s, p[0], p[1], p[2], px, py);
        const unsigned char* a = screen.at(px, py);
        const unsigned char* b = out(2 * px, 2 * py);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 12) << px << "," << py;
    }
    // One pixel in from the top left and bottom right corners, which lie in different tiles of the
    // two by two.
    for (auto [x, y] : {std::pair{1, 1}, {2 * kWidth - 2, 2 * kHeight - 2}})
        for (int k = 0; k < 3; ++k) EXPECT_EQ(out(x, y)[k], 255);
    // The view holds a raw pointer to a scene that dies with this test, so it is cleared first.
    View::get().clear();
}

TEST(ViewTiles, NoBufferIsAFailureThatChangesNothing) {
    ZK_REQUIRE_DISPLAY();
    auto s = cubicScene();
    View::get().show(s.get());
    zkGLCanvas* c = View::get().canvas;
    const int stacks = s->atom_stacks;
    EXPECT_FALSE(c->SaveImage(*s, c->aspect, nullptr, 2, 0, c->font));
    EXPECT_EQ(s->atom_stacks, stacks);
    EXPECT_EQ(c->lineScale, 1);
    View::get().clear();
}

// Each radius is the square root of the chi-square quantile with three degrees of freedom at p
// percent: for 50, 1.53817 squared is about 2.366.
TEST(ViewEllipsoidTable, ChiSquareQuantilesAndClamping) {
    // no display needed
    const struct {
        int p;
        float r;
    } rows[] = {{1, 0.33887f},  {10, 0.76444f}, {20, 1.00258f}, {50, 1.53817f},
                {90, 2.50028f}, {95, 2.79548f}, {99, 3.36821f}};
    for (auto row : rows) EXPECT_NEAR(ellipsoidRadius(row.p), row.r, 2e-5) << row.p;
    // a project file may hold 0 or 100: the table's ends are used
    EXPECT_EQ(ellipsoidRadius(0), ellipsoidRadius(1));
    EXPECT_EQ(ellipsoidRadius(-7), ellipsoidRadius(1));
    // The quantile at 100 percent is infinite, so 99 is the largest usable entry.
    EXPECT_EQ(ellipsoidRadius(100), ellipsoidRadius(99));
    EXPECT_EQ(ellipsoidRadius(1000), ellipsoidRadius(99));
}

}  // namespace
