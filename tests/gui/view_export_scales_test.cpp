// Raster export at several scales against the screen: the 1x export is the
// screen's picture, and the 4x export, box-filtered down to the window's size,
// shows balls and sticks as large, as bright and of the colour the screen shows
// them, whatever the size on screen and however the screen draws them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// A picture of the window's size, rows from the top.
struct Picture {
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[((size_t)y * kWidth + x) * 3]; }
};

Picture fromScreen(const Shot& s) {
    Picture p;
    p.rgb.resize(s.rgb.size());
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(s.at(0, y), (size_t)kWidth * 3, &p.rgb[(size_t)y * kWidth * 3]);
    return p;
}

// The view exported at n times the window's size, each n x n block averaged.
Picture exported(Scene& s, int n, int tileLimit) {
    zkGLCanvas* c = View::get().canvas;
    const size_t W = (size_t)n * kWidth, H = (size_t)n * kHeight;
    std::vector<unsigned char> big(W * H * 3);
    c->tileLimit = tileLimit;
    EXPECT_TRUE(c->SaveImage(s, c->aspect, big.data(), n, 0, c->font));
    c->tileLimit = 0;
    Picture p;
    p.rgb.resize((size_t)kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < 3; ++k) {
                int sum = 0;
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i)
                        sum += big[(((size_t)y * n + j) * W + (size_t)x * n + i) * 3 + k];
                p.rgb[((size_t)y * kWidth + x) * 3 + k] =
                    (unsigned char)((sum + n * n / 2) / (n * n));
            }
    return p;
}

// What the objects in a box show on the white ground: their area (pixels at
// least half as dark as the screen's objects there, so a box-filtered edge pixel
// counts when about half covered), and per channel the ink (darkness summed over
// the box, which box filtering keeps): the mean brightness of the objects is
// their ink spread over their area, their colour the share of each channel in it.
struct Region {
    size_t pixels = 0;
    double ink[3] = {0, 0, 0};
    Region(const Picture& p, int x0, int y0, int x1, int y1, int threshold) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* c = p.at(x, y);
                for (int k = 0; k < 3; ++k) ink[k] += (255 - c[k]) / 255.0;
                pixels += 765 - c[0] - c[1] - c[2] >= threshold;
            }
    }
    double totalInk() const { return ink[0] + ink[1] + ink[2]; }
    // 0 for black, 255 for the white ground
    double brightness() const { return 255 * (1 - totalInk() / 3 / std::max<size_t>(pixels, 1)); }
    double share(int k) const { return ink[k] / std::max(totalInk(), 1e-9); }
};

// Half the darkness (765 - r - g - b) of the darkest tenth of the box's pixels
// that are not background.
int halfDarkness(const Picture& p, int x0, int y0, int x1, int y1) {
    std::vector<int> dark;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* c = p.at(x, y);
            if (int d = 765 - c[0] - c[1] - c[2]) dark.push_back(d);
        }
    if (dark.empty()) return 1;
    std::sort(dark.begin(), dark.end());
    return std::max(1, dark[dark.size() * 9 / 10] / 2);
}

std::string describe(const Region& r) {
    char s[120];
    std::snprintf(s, sizeof s, "area %5zu ink %7.1f brightness %5.1f colour %.3f %.3f %.3f",
                  r.pixels, r.totalInk(), r.brightness(), r.share(0), r.share(1), r.share(2));
    return s;
}

double relative(double a, double b) {
    return b != 0 ? std::fabs(a - b) / b : std::fabs(a);
}

// Share of the pixels that differ by more than 24 levels in some channel. The
// window-sized export is drawn as the screen is and, on the test's GL, equal to
// it; the tolerance lets the screen shade a little differently (per pixel, say)
// without letting through a picture that differs where it is seen.
double differing(const Picture& a, const Picture& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        n += std::abs(a.rgb[i] - b.rgb[i]) > 24 || std::abs(a.rgb[i + 1] - b.rgb[i + 1]) > 24 ||
             std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > 24;
    return (double)n / (a.rgb.size() / 3);
}
const double kSameShare = 0.004;

const float kBlue[3] = {0.2f, 0.3f, 0.9f};

struct Case {
    const char* what;
    float ballPx;   // radius of the balls on screen, or 0
    float stickPx;  // radius of the sticks on screen, or 0
    float zoom;
    int projection;  // 0 perspective, 1 parallel
};

// Four balls or four sticks about the centre of the view, a quarter of a pixel
// apart in their places against the pixel grid, so that what one gains by
// rounding to pixels another loses.
std::unique_ptr<Scene> sceneOf(const Case& k, int& halfWidth, int& halfHeight) {
    auto s = emptyCellScene();
    Crystal& c = *s->crystals[0];
    s->zoom = k.zoom;
    s->projection = k.projection;
    s->model = 0;
    s->bond_style = 0;
    const float orange[3] = {0.9f, 0.5f, 0.1f};
    std::copy_n(orange, 3, s->bond_color);
    // no highlights: the exports draw finer tessellations, whose narrow highlights
    // are their own (the colour of the lit surface is compared)
    for (int i = 8; i < 12; ++i) s->bond_mat[i] = s->atom_mat[i] = 0;
    const float pxPerA = 50 * k.zoom;  // at the depth of the view's centre
    const float ballR = k.ballPx > 0 ? k.ballPx / (0.4f * pxPerA) : 0.001f;
    addColouredSite(c, "A", "Na", kBlue[0], kBlue[1], kBlue[2], ballR);
    s->bond_radius = std::max(k.stickPx, 0.1f) / (0.2f * pxPerA);
    const float gap = k.ballPx > 0 ? 2.5f * k.ballPx + 6 : 24;  // pixels between rows
    const float length = 60;                                    // of a stick, pixels
    for (int i = 0; i < 4; ++i) {
        const float dx = (k.ballPx > 0 ? (i - 1.5f) * gap : -length / 2) + 0.25f * i,
                    dy = (k.ballPx > 0 ? 0 : (i - 1.5f) * gap) + 0.25f * i;
        ATOMX* a = addAtom(c, 0, 2 + dx / pxPerA, 2 - dy / pxPerA, 2);
        if (k.stickPx <= 0) continue;
        // slanted by about 1 in 3, so that it crosses rows of pixels
        ATOMX* b = addAtom(c, 0, 2 + (dx + length) / pxPerA, 2 - (dy - length / 3) / pxPerA, 2);
        _ATOMBONDS* bond = new _ATOMBONDS();
        bond->a = (int)c.atoms.size() - 2, bond->b = (int)c.atoms.size() - 1;
        bond->flags = 0x01, bond->angle = 90;
        bond->length = std::hypot(b->x - a->x, b->y - a->y);
        c.bonds.push_back(bond);
        a->flags |= 0x04, b->flags |= 0x04;
    }
    s->n_atoms = (int)c.atoms.size(), s->n_bonds = (int)c.bonds.size();
    halfWidth = (int)(k.ballPx > 0 ? 2 * gap + k.ballPx + 6 : length / 2 + 8);
    halfHeight = (int)(k.ballPx > 0 ? k.ballPx + 6 : 2 * gap + length / 3);
    if (k.projection == 0) halfWidth = halfWidth * 3 / 2, halfHeight = halfHeight * 3 / 2;
    return s;
}

// Balls of a few pixels on screen are drawn coarser than large ones, sticks never
// thinner than about a pixel; the exports draw them at their own size. Both must
// show the same picture: the 1x export is the screen, and the 4x export, box-filtered,
// shows the objects as large, as bright and of the same colour.
TEST(ViewExportScales, ExportsShowBallsAndSticksAsTheScreenDoes) {
    ZK_REQUIRE_DISPLAY();
    const Case cases[] = {
        {"balls 3 px", 3, 0, 1, 1},
        {"balls 6 px", 6, 0, 1, 1},
        {"balls 8 px", 8, 0, 1, 1},
        {"balls 20 px", 20, 0, 1, 1},
        {"balls 3 px, zoom 10", 3, 0, 10, 1},
        {"balls 6 px, zoom 0.2", 6, 0, 0.2f, 1},
        {"balls 3 px, perspective", 3, 0, 1, 0},
        {"balls 8 px, perspective", 8, 0, 1, 0},
        {"sticks 0.3 px", 0, 0.3f, 1, 1},
        {"sticks 0.3 px, zoom 10", 0, 0.3f, 10, 1},
        {"sticks 1 px", 0, 1, 1, 1},
        {"sticks 3 px", 0, 3, 1, 1},
        {"sticks 0.3 px, perspective", 0, 0.3f, 1, 0},
    };
    for (const Case& k : cases) {
        int hw = 0, hh = 0;
        auto s = sceneOf(k, hw, hh);
        View::get().show(s.get());
        const Picture screen = fromScreen(View::get().render());
        const int x0 = kWidth / 2 - hw, x1 = kWidth / 2 + hw, y0 = kHeight / 2 - hh,
                  y1 = kHeight / 2 + hh;
        ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= kWidth && y1 <= kHeight) << k.what;
        const int half = halfDarkness(screen, x0, y0, x1, y1);
        const Region want(screen, x0, y0, x1, y1, half);
        std::printf("%-28s screen %s\n", k.what, describe(want).c_str());
        ASSERT_GT(want.pixels, 20u) << k.what;
        // nothing outside the box
        EXPECT_EQ(Region(screen, 0, 0, kWidth, kHeight, 1).pixels,
                  Region(screen, x0, y0, x1, y1, 1).pixels)
            << k.what;

        const Picture one = exported(*s, 1, 0);
        EXPECT_LT(differing(screen, one), kSameShare)
            << k.what << ": the 1x export is not the screen";
        const Region same(one, x0, y0, x1, y1, half);
        EXPECT_LT(relative(same.totalInk(), want.totalInk()), 0.02) << k.what << ", 1x";

        // offscreen tiles and window-sized ones (four, meeting at the view's centre)
        for (int limit : {0, -1}) {
            const Picture four = exported(*s, 4, limit);
            const Region got(four, x0, y0, x1, y1, half);
            const std::string what =
                std::string(k.what) + (limit ? ", 4x in window tiles" : ", 4x");
            std::printf("%-28s 4x     %s\n", k.what, describe(got).c_str());
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got.share(c), want.share(c), 0.03) << what << " channel " << c;
            if (k.stickPx > 0 && k.stickPx < 2) {
                // a line a pixel or two across has no edge to count pixels by: the
                // screen's pixels are either in or out, the export's shade off; the
                // ink differs by what falls on pixel centres (without the screen's
                // least thickness the export's has half the ink)
                EXPECT_LT(relative(got.totalInk(), want.totalInk()), 0.25) << what;
                continue;
            }
            EXPECT_LT(relative(got.pixels, want.pixels), 0.08) << what;
            EXPECT_LT(relative(got.totalInk(), want.totalInk()), 0.08) << what;
            EXPECT_NEAR(got.brightness(), want.brightness(), 8) << what;
        }
        View::get().clear();
    }
}

// Views whose lines lie on faces (cell edges along the polyhedron's), translucent
// faces and smooth lines in both projections: the 1x export is the screen to the
// pixel, also for the first frame a fresh view draws.
TEST(ViewExportScales, TheWindowSizedExportIsTheScreensPicture) {
    ZK_REQUIRE_DISPLAY();
    for (int model : {0, 2})
        for (int projection : {0, 1}) {
            auto s = cubicScene();
            s->model = model;
            s->projection = projection;
            s->show_cell = 1;
            s->ucel_type = 0;
            s->ucel_line_width = 2;
            s->poly_tran = 0.5f;
            s->poly_edges = 1;
            s->rotation.RotateY(0.5);
            s->rotation.RotateX(0.3);
            View::get().show(s.get());
            glBlendFunc(GL_ONE, GL_ZERO);  // what a new GL context starts with
            const Picture screen = fromScreen(View::get().render());
            const Picture one = exported(*s, 1, 0);
            EXPECT_LT(differing(screen, one), kSameShare)
                << "model " << model << " projection " << projection;
            View::get().clear();
        }
}

// The small structure of the view tests, balls and bonds together, turned and
// zoomed out until its balls are a few pixels across: the whole picture compared.
TEST(ViewExportScales, ASmallStructureLooksTheSameInTheExports) {
    ZK_REQUIRE_DISPLAY();
    for (float zoom : {0.15f, 0.4f})
        for (int projection : {0, 1}) {
            auto s = cubicScene();
            s->zoom = zoom;
            s->projection = projection;
            s->rotation.RotateY(0.5);
            s->rotation.RotateX(0.3);
            for (int i = 8; i < 12; ++i) s->bond_mat[i] = s->atom_mat[i] = 0;
            View::get().show(s.get());
            const Picture screen = fromScreen(View::get().render());
            const std::string what =
                "zoom " + std::to_string(zoom) + (projection ? ", parallel" : ", perspective");
            const Picture one = exported(*s, 1, 0);
            EXPECT_LT(differing(screen, one), kSameShare)
                << what << ": the 1x export is not the screen";
            const int half = halfDarkness(screen, 0, 0, kWidth, kHeight);
            const Region want(screen, 0, 0, kWidth, kHeight, half);
            const Region got(exported(*s, 4, 0), 0, 0, kWidth, kHeight, half);
            std::printf("%-28s screen %s\n%-28s 4x     %s\n", what.c_str(), describe(want).c_str(),
                        what.c_str(), describe(got).c_str());
            EXPECT_LT(relative(got.totalInk(), want.totalInk()), 0.1) << what;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got.share(c), want.share(c), 0.03) << what << " channel " << c;
            View::get().clear();
        }
}

// Sticks of one width in the window (pixels across), in twelve directions in a
// plane tilted 20 degrees about x and 30 about y, lit as the settings light them
// (the highlight on), on a ground of grey level `ground`, in parallel projection
// (1) or perspective (0); their balls too small to show.
std::unique_ptr<Scene> tiltedSticks(float widthPx, float ground, int projection) {
    auto s = emptyCellScene();
    s->projection = projection;
    Crystal& c = *s->crystals[0];
    Scene fresh(1);
    std::copy_n(fresh.bond_mat, 13, s->bond_mat);
    const float grey[3] = {0.55f, 0.6f, 0.65f};
    std::copy_n(grey, 3, s->bond_color);
    for (float& g : s->bkgr_color) g = ground;
    addColouredSite(c, "A", "Na", grey[0], grey[1], grey[2], 0.001f);
    const float pxPerA = 50;
    s->bond_radius = widthPx / 2 / (0.2f * pxPerA);
    const float length = 50 / pxPerA;
    for (int i = 0; i < 12; ++i) {
        const float turn = (float)(M_PI * i / 12), cx = 2 + ((i % 4) - 1.5f) * 1.4f + 0.07f * i,
                    cy = 2 + ((i / 4) - 1) * 1.4f + 0.05f * i;
        const float dx = 0.5f * length * std::cos(turn), dy = 0.5f * length * std::sin(turn);
        ATOMX* a = addAtom(c, 0, cx - dx, cy - dy, 2);
        ATOMX* b = addAtom(c, 0, cx + dx, cy + dy, 2);
        a->flags |= 0x04, b->flags |= 0x04;
        _ATOMBONDS* bond = new _ATOMBONDS();
        bond->a = (int)c.atoms.size() - 2, bond->b = (int)c.atoms.size() - 1;
        bond->flags = 0x01, bond->angle = 90, bond->length = length;
        c.bonds.push_back(bond);
    }
    s->n_atoms = (int)c.atoms.size(), s->n_bonds = (int)c.bonds.size();
    s->rotation.RotateX(20 * M_PI / 180);
    s->rotation.RotateY(30 * M_PI / 180);
    return s;
}

// What the sticks of a picture show against their ground: their ink (the grey
// levels by which they differ from it, summed over the picture, in full pixels),
// and the share of their pixels that stand out from the rest: on black those
// near-white (a highlight of their own), on white those of the screen's sticks that
// come out near the ground (a light core between dark rails).
struct StickLook {
    double ink = 0, standOut = 0;
};

bool differs(const unsigned char* c, int ground) {
    return std::abs(c[0] - ground) > 48 || std::abs(c[1] - ground) > 48 ||
           std::abs(c[2] - ground) > 48;
}

StickLook lookOf(const Picture& p, const Picture& screen, int ground) {
    StickLook l;
    size_t n = 0, standing = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
        const unsigned char* c = &p.rgb[i];
        const int g = (c[0] + c[1] + c[2]) / 3;
        l.ink += std::abs(g - ground) / 255.0;
        if (ground == 0 && differs(c, ground)) {
            ++n;
            standing += std::min({c[0], c[1], c[2]}) >= 224;
        } else if (ground != 0 && differs(&screen.rgb[i], ground)) {
            ++n;
            standing += g > 215;
        }
    }
    l.standOut = n ? (double)standing / n : 0;
    return l;
}

// Exports at 1, 2 and 4 times the window, box-filtered down to it, show thin sticks
// as the screen does: with the same ink, and with no more near-white or light-cored
// pixels, on black and on white.
TEST(ViewExportScales, ThinSticksInLargerExportsLookAsOnTheScreen) {
    ZK_REQUIRE_DISPLAY();
    for (int projection : {1, 0})
        for (int ground : {0, 255})
            for (float width : {0.6f, 1.0f, 2.0f, 3.0f, 4.5f}) {
                auto s = tiltedSticks(width, ground / 255.0f, projection);
                View::get().show(s.get());
                const Picture screen = fromScreen(View::get().render());
                const StickLook want = lookOf(screen, screen, ground);
                char what[64];
                std::snprintf(what, sizeof what, "sticks %.1f px on %s%s", width,
                              ground ? "white" : "black", projection ? "" : ", perspective");
                ASSERT_GT(want.ink, 100) << what;
                // offscreen tiles, and window-sized ones (-4: 4x in the window's tiles)
                for (int n : {1, 2, 4, -4}) {
                    const StickLook got =
                        lookOf(exported(*s, std::abs(n), n < 0 ? -1 : 0), screen, ground);
                    std::printf("%-36s %dx: ink %7.1f (screen %7.1f), standing out %.3f (%.3f)\n",
                                what, n, got.ink, want.ink, got.standOut, want.standOut);
                    EXPECT_LT(relative(got.ink, want.ink), 0.06) << what << ", " << n << "x";
                    EXPECT_LT(got.standOut, want.standOut + 0.02) << what << ", " << n << "x";
                }
                View::get().clear();
            }
}

// What a vector export is given: the view repainted in feedback mode, as gl2ps
// runs it. The polygons and the extent of their vertices across the window's rows.
struct Fed {
    int polygons = 0;
    float top = 1e9f, bottom = -1e9f;
};

Fed feedback(Scene& s) {
    zkGLCanvas* c = View::get().canvas;
    c->MakeCurrent();
    glViewport(0, 0, kWidth, kHeight);
    c->SetProjection();
    std::vector<GLfloat> buf(1 << 22);
    glFeedbackBuffer((GLsizei)buf.size(), GL_3D, buf.data());
    glRenderMode(GL_FEEDBACK);
    c->Repaint(s, c->aspect, -1, c->font);
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_GT(n, 0) << "feedback buffer too small";
    Fed f;
    for (GLint i = 0; i < n;) {
        const GLint token = (GLint)buf[i++];
        int vertices = 0;
        if (token == GL_POLYGON_TOKEN) {
            vertices = (int)buf[i++];
            ++f.polygons;
            for (int v = 0; v < vertices; ++v) {
                f.top = std::min(f.top, buf[i + 3 * v + 1]);
                f.bottom = std::max(f.bottom, buf[i + 3 * v + 1]);
            }
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            vertices = 2;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
        } else {
            vertices = 1;  // points, bitmaps and pixel rectangles
        }
        i += 3 * vertices;
    }
    return f;
}

// The vector formats are no picture of pixels: they keep every ball at the
// tessellation of the settings and every stick at its own thickness, however
// small on screen.
TEST(ViewExportScales, VectorExportKeepsTheFullGeometry) {
    ZK_REQUIRE_DISPLAY();
    int hw, hh;
    int polygons[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        auto s = sceneOf({"ball", i ? 20.0f : 3.0f, 0, 1, 1}, hw, hh);
        View::get().show(s.get());
        polygons[i] = feedback(*s).polygons;
        View::get().clear();
    }
    EXPECT_GT(polygons[1], 4 * (24 * 16) / 2 / 2) << "four balls, the half facing the eye";
    EXPECT_EQ(polygons[0], polygons[1]) << "balls of 3 and of 20 pixels";

    // a level stick 0.3 px in radius between two dots
    auto s = emptyCellScene();
    Crystal& c = *s->crystals[0];
    s->model = 0, s->bond_style = 0;
    s->bond_radius = 0.3f / (0.2f * 50);
    addColouredSite(c, "A", "Na", kBlue[0], kBlue[1], kBlue[2], 0.001f);
    ATOMX* a = addAtom(c, 0, 1, 2, 2);
    ATOMX* b = addAtom(c, 0, 3, 2, 2);
    _ATOMBONDS* bond = new _ATOMBONDS();
    bond->a = 0, bond->b = 1, bond->flags = 0x01, bond->angle = 90, bond->length = 2;
    c.bonds.push_back(bond);
    a->flags |= 0x04, b->flags |= 0x04;
    s->n_atoms = 2, s->n_bonds = 1;
    View::get().show(s.get());
    const Fed f = feedback(*s);
    EXPECT_NEAR(f.bottom - f.top, 0.6f, 0.05f) << "the stick's own diameter, not the screen's";
    View::get().clear();
}

// Cell edges with the screen's antialiasing on and off: the 1x export draws them
// as the screen does; a larger export smooths them, and box-filtered they carry
// the screen's ink.
TEST(ViewExportScales, ExportsDrawTheCellEdgesAsTheScreenDoes) {
    ZK_REQUIRE_DISPLAY();
    auto s = emptyCellScene();
    s->show_cell = 1;
    s->ucel_type = 0;
    s->ucel_color[0] = s->ucel_color[1] = s->ucel_color[2] = 0;
    zkGLCanvas* c = View::get().canvas;
    for (int smooth = 0; smooth < 2; ++smooth)
        for (float width : {1.0f, 3.0f}) {
            s->ucel_line_width = width;
            c->MakeCurrent();
            if (smooth)
                glEnable(GL_LINE_SMOOTH);
            else
                glDisable(GL_LINE_SMOOTH);
            View::get().show(s.get());
            const Picture screen = fromScreen(View::get().render());
            const Picture one = exported(*s, 1, 0);
            const std::string what = std::string(smooth ? "smooth" : "plain") + " lines of " +
                                     std::to_string((int)width) + " px";
            EXPECT_LT(differing(screen, one), kSameShare)
                << what << ": the 1x export is not the screen";
            EXPECT_EQ(glIsEnabled(GL_LINE_SMOOTH), smooth ? GL_TRUE : GL_FALSE) << what;
            if (!smooth) {
                // (smooth lines on screen carry a fringe of their own, a pixel wide
                // whatever their width, which depends on the GL)
                const Region want(screen, 0, 0, kWidth, kHeight, 1);
                const Region got(exported(*s, 4, 0), 0, 0, kWidth, kHeight, 1);
                EXPECT_LT(relative(got.totalInk(), want.totalInk()), 0.05) << what << ", 4x";
            }
        }
    glEnable(GL_LINE_SMOOTH);  // as the view's fixture has it
    View::get().clear();
}

}  // namespace
