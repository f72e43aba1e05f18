// The bitmap font: glyph placement, advance and atlas cells.
#include <algorithm>
#include <vector>

#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// A test atlas: every glyph cell opaque, its luminance telling column and row apart.
std::vector<unsigned char> codedAtlas() {
    // Two bytes a texel, luminance then alpha, to match GL_LUMINANCE_ALPHA in SetUp.
    std::vector<unsigned char> a(256 * 256 * 2);
    for (int y = 0; y < 256; ++y)  // stored bottom row first
        for (int x = 0; x < 256; ++x) {
            // Rows count from the top although y counts from the bottom: y = 60 gives row 12.
            int row = (255 - y) / 16, col = x / 16;
            // Each cell gets its own value from 0 to 255. Only column 0, row 0 comes out black
            // like the background; "a", code 97, is column 1, row 6, and so 22.
            a[(y * 256 + x) * 2] = (unsigned char)(col * 16 + row);
            a[(y * 256 + x) * 2 + 1] = 255;
        }
    return a;
}

class ViewFont : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!zkTestHasDisplay()) return;
        zkGLCanvas* c = View::get().canvas;
        // The context must be current before font.Create hands the atlas to the GL.
        c->MakeCurrent();
        std::vector<unsigned char> atlas = codedAtlas();
        font.Create(256, 256, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, atlas.data(), kWidth, kHeight,
                    0, true);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Both axes get 200 pixels per unit, so a glyph keeps its shape and the origin falls on
        // pixel (200, 150).
        glOrtho(-1, 1, -(double)kHeight / kWidth, (double)kHeight / kWidth, 1, 10);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    std::vector<unsigned char> read() {
        std::vector<unsigned char> rgb((size_t)kWidth * kHeight * 3);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    // Bounding box of lit pixels, in GL window coordinates (y upwards).
    static void box(const std::vector<unsigned char>& rgb, int& x0, int& x1, int& y0, int& y1) {
        // With nothing lit these starting values survive, and x1 = -1 is how a test recognises an
        // empty picture.
        x0 = y0 = 1 << 20, x1 = y1 = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (rgb[((size_t)y * kWidth + x) * 3] > 0) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
    }
    GLFont font;
};

TEST_F(ViewFont, OneGlyphAtOriginIsCentredAndOnePixelShort) {
    ZK_REQUIRE_DISPLAY();
    font.Print(0, 0, "a");
    int x0, x1, y0, y1;
    box(read(), x0, x1, y0, y1);
    // cell of 16 px centred on (200, 150): x 192..207, rows 142..156 (one short)
    EXPECT_EQ(x0, 192);
    EXPECT_EQ(x1, 207);
    EXPECT_EQ(y0, 142);
    EXPECT_EQ(y1, 156);
}

TEST_F(ViewFont, ThreeCharactersAdvanceElevenPixelsEach) {
    ZK_REQUIRE_DISPLAY();
    font.Print(0, 0, "abc");
    int x0, x1, y0, y1;
    box(read(), x0, x1, y0, y1);
    EXPECT_EQ(x0, 192);
    // The third cell starts at 192 + 22 = 214 and is 16 pixels wide, so it ends at 229. Cells
    // overlap by 5 pixels, which is why only the outer edges are checked.
    EXPECT_EQ(x1, 192 + 2 * 11 + 15);
}

TEST_F(ViewFont, CodeSelectsItsAtlasCell) {
    ZK_REQUIRE_DISPLAY();
    // 200 is above 127, so it goes wrong if the code is used as a signed char.
    font.Print(0, 0, "%c", 200);
    std::vector<unsigned char> rgb = read();
    // code 200: column 8, row 12 from the top
    EXPECT_EQ(rgb[((size_t)149 * kWidth + 200) * 3], 8 * 16 + 12);
}

TEST_F(ViewFont, NullFormatDrawsNothingAndKeepsState) {
    ZK_REQUIRE_DISPLAY();
    // Switched off first, so that a Print which turned it on would show.
    glDisable(GL_DEPTH_TEST);
    font.Print(0, 0, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    int x0, x1, y0, y1;
    box(read(), x0, x1, y0, y1);
    EXPECT_EQ(x1, -1);
    // The canvas is shared, so the state is put back for later tests.
    glEnable(GL_DEPTH_TEST);
}

// Checks the canvas's own font, not the fixture's. In the three cases the fontId is the SetGLFont
// choice, plus one on a dark ground: 0 gives 1, 2 gives 3, and 0 on white stays 0.
TEST_F(ViewFont, DarkBackgroundChoosesWhiteGlyphsAndRubberBand) {
    ZK_REQUIRE_DISPLAY();
    auto s = cubicScene();
    s->bkgr_color[0] = s->bkgr_color[1] = s->bkgr_color[2] = 0.1f;
    zkGLCanvas* c = View::get().canvas;
    View::get().show(s.get());
    EXPECT_EQ(c->font.fontId, 1);
    EXPECT_EQ(c->rubberBandColor[0], 255);
    c->SetGLFont(2);  // large atlas for a magnified export
    EXPECT_EQ(c->font.fontId, 3);
    EXPECT_EQ(c->font.cellSize, 16);  // drawn at the same size
    s->bkgr_color[0] = s->bkgr_color[1] = s->bkgr_color[2] = 1;
    c->SetGLFont(0);
    EXPECT_EQ(c->font.fontId, 0);
    EXPECT_EQ(c->rubberBandColor[0], 0);
    // The scene dies at the end of this test, so the shared canvas must let go of it first.
    View::get().clear();
}

}  // namespace
