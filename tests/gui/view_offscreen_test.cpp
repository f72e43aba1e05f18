// Raster export through offscreen tiles: the same picture as window-sized tiles, in
// far fewer redraws, and large pictures stitched from several offscreen tiles.
#include <array>
#include <cstdlib>

#include "mainwin/view/offscreen_buffer.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

std::vector<unsigned char> exportAt(zkGLCanvas* c, Scene& s, int n, int limit) {
    std::vector<unsigned char> image((size_t)n * kWidth * n * kHeight * 3);
    c->tileLimit = limit;
    const bool ok = c->SaveImage(s, c->aspect, image.data(), n, 0, c->font);
    c->tileLimit = 0;
    EXPECT_TRUE(ok);
    return image;
}

// Share of pixels whose channels differ by more than tol.
double differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                 int tol) {
    size_t bad = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            if (std::abs(a[i + k] - b[i + k]) > tol) {
                ++bad;
                break;
            }
    return (double)bad / (a.size() / 3);
}

TEST(ViewOffscreen, TilePlansAreFewAndWithinTheLimits) {
    // no display needed
    const struct {
        long long w, h;
        int side;
        long long pixels;
        int tiles;
    } rows[] = {
        {4000, 3000, 16384, 64LL << 20, 1},    // scale 10 of 400 x 300: one render
        {20000, 15000, 16384, 64LL << 20, 5},  // scale 50
        {1200, 900, 250, 1LL << 40, 20},       // side limit only: 5 x 4
        {1200, 900, 16384, 120000, 9},         // pixel budget only
        {7, 5, 1, 1, 35},                      // one pixel a tile
    };
    for (auto r : rows) {
        TileGrid g = planTiles(r.w, r.h, r.side, r.pixels);
        EXPECT_EQ(g.columns * g.rows, r.tiles) << r.w << "x" << r.h;
        EXPECT_LE(g.tileWidth, r.side);
        EXPECT_LE(g.tileHeight, r.side);
        EXPECT_LE((long long)g.tileWidth * g.tileHeight, r.pixels);
        // the tiles cover the picture and the last column and row are not empty
        EXPECT_GE((long long)g.columns * g.tileWidth, r.w);
        EXPECT_LT((long long)(g.columns - 1) * g.tileWidth, r.w);
        EXPECT_GE((long long)g.rows * g.tileHeight, r.h);
        EXPECT_LT((long long)(g.rows - 1) * g.tileHeight, r.h);
    }
    EXPECT_EQ(planTiles(0, 10, 100, 100).tileWidth, 0);
    EXPECT_EQ(planTiles(10, 10, 0, 100).tileWidth, 0);
}

TEST(ViewOffscreen, ScaleTenIsTheScreenTenTimesLargerAndRestoresTheView) {
    ZK_REQUIRE_DISPLAY();
    auto s = cubicScene();
    for (int i = 8; i < 12; ++i) s->atom_mat[i] = 0;
    // a green atom at the upper right, so that a picture upside down shows
    Crystal& cr = *s->crystals[0];
    addColouredSite(cr, "C", "Cu", 0, 1, 0, 0.4f);
    addAtom(cr, 2, 5, 3.5f, 0)->flags |= 0x04;
    s->n_atoms = 10;
    View::get().show(s.get());
    Shot screen = View::get().render();
    zkGLCanvas* c = View::get().canvas;
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);

    const int n = 10;
    std::vector<unsigned char> image = exportAt(c, *s, n, 0);
    auto out = [&](int x, int yDown) { return &image[((size_t)yDown * n * kWidth + x) * 3]; };
    int px, py;
    for (auto p : {std::array<float, 3>{2, 2, 2},
                   {4, 4, 4},
                   {0, 0, 4},
                   {4, 0, 4},
                   {0, 4, 0},
                   {5, 3.5f, 0},
                   {5, 0.5f, 0}}) {
        project(*s, p[0], p[1], p[2], px, py);
        const unsigned char* a = screen.at(px, py);
        const unsigned char* b = out(n * px + n / 2, n * py + n / 2);
        if (p[0] == 5) {
            const bool green = a[1] > 200 && a[0] < 100;
            EXPECT_EQ(green, p[1] > 3);  // above only
        }
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 12) << px << "," << py;
    }
    for (auto [x, y] : {std::pair{1, 1}, {n * kWidth - 2, n * kHeight - 2}, {1, n * kHeight - 2}})
        for (int k = 0; k < 3; ++k) EXPECT_EQ(out(x, y)[k], 255);

    // the window is drawn as before: its framebuffer, viewport and projection are back
    GLint binding = -1, vp[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(binding, 0);
    EXPECT_EQ(vp[2], kWidth);
    EXPECT_EQ(vp[3], kHeight);
    GLdouble after[16];
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(after[i], projection[i]);
    EXPECT_EQ(View::get().render().rgb, screen.rgb);
    View::get().clear();
}

TEST(ViewOffscreen, LargeAndSmallTilesGiveTheWindowTilesPicture) {
    ZK_REQUIRE_DISPLAY();
    for (int projection : {0, 1}) {
        auto s = cubicScene();
        s->projection = projection;
        s->flags = 0x02;  // depth-cueing: fog must come out alike in every tile
        s->fog_start = -1, s->fog_end = 2;
        s->fog_color[0] = s->fog_color[1] = s->fog_color[2] = 1;
        s->show_axis = 1;
        View::get().show(s.get());
        zkGLCanvas* c = View::get().canvas;
        const int n = 3;
        std::vector<unsigned char> window = exportAt(c, *s, n, -1);
        std::vector<unsigned char> one = exportAt(c, *s, n, 0);
        // tiles of at most 250 pixels: 5 x 4 of them, seams nowhere near the window's
        std::vector<unsigned char> many = exportAt(c, *s, n, 250);
        EXPECT_LT(differing(window, one, 24), 0.0005) << projection;
        EXPECT_LT(differing(one, many, 24), 0.0005) << projection;
        View::get().clear();
    }
}

}  // namespace
