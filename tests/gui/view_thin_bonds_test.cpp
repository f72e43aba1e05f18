// Bonds a few pixels thick or less: their weight grows with their width whatever
// their direction and wherever their axis falls between the pixel centres, the
// balls they end in stay in front of them, and their lit side is the lit side of
// the thick tube.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// One bond of the given width in pixels, 3 A (150 pixels) long, along the window's
// x or y axis; its axis `offset` pixels off a row (column) of pixel centres. Its
// two balls have `ballPx` pixels of radius (red), or are too small to show. Lit
// from the upper right, or with `fromEye` from the eye as the settings light it
// (the highlight along the middle of the bond).
std::unique_ptr<Scene> oneBond(float widthPx, bool alongY, float offset, bool perspective,
                               float ballPx = 0.2f, bool fromEye = false) {
    auto s = emptyCellScene();
    Crystal& c = *s->crystals[0];
    s->bond_style = 0;
    s->bond_radius = widthPx / 20;  // 0.2 x bond_radius A across, 50 pixels to the A
    s->projection = perspective ? 0 : 1;
    // lit from the upper right: the upper side of a bond along x is the lighter one,
    // the right side of one along y
    if (!fromEye)
        s->light_pos[0] = 20, s->light_pos[1] = 20, s->light_pos[2] = 20, s->light_pos[3] = 0;
    // ball radius 0.4 x radius A in the ball-and-stick model
    addColouredSite(c, "A", "Na", 1, 0.1f, 0.1f, ballPx / 20);
    // the model's x = 2 and y = 2 fall on pixel edges (the canvas centre)
    const float across = 2 + (0.5f + offset) / 50;
    ATOMX* a = alongY ? addAtom(c, 0, across, 0.5f, 2) : addAtom(c, 0, 0.5f, across, 2);
    ATOMX* b = alongY ? addAtom(c, 0, across, 3.5f, 2) : addAtom(c, 0, 3.5f, across, 2);
    a->flags |= 0x04, b->flags |= 0x04;
    _ATOMBONDS* bond = new _ATOMBONDS();
    bond->a = 0, bond->b = 1, bond->flags = 0x01, bond->angle = 90, bond->length = 3;
    c.bonds.push_back(bond);
    s->n_atoms = 2, s->n_bonds = 1;
    return s;
}

int grey(const Shot& shot, int x, int yDown) {
    const unsigned char* p = shot.at(x, yDown);
    return (p[0] + p[1] + p[2]) / 3;
}

// The window pixel of column `along` and `o` rows off the bond's axis row (the
// pixel row the axis lies in or above), rows running upwards; columns and rows
// swapped for a bond along y, whose +o runs rightwards.
void pixelOf(bool alongY, int along, int o, int& x, int& yDown) {
    if (alongY) {
        x = kWidth / 2 + o;
        yDown = kHeight / 2 - along;
    } else {
        x = kWidth / 2 + along;
        yDown = kHeight / 2 - 1 - o;
    }
}

// Mean darkness per column over the middle 2 A of the bond (in full-black pixels):
// the ink it puts across.
double inkAcross(const Shot& shot, bool alongY) {
    double sum = 0;
    for (int k = -50; k < 50; ++k)
        for (int o = -6; o <= 6; ++o) {
            int x, y;
            pixelOf(alongY, k, o, x, y);
            sum += (255 - grey(shot, x, y)) / 255.0;
        }
    return sum / 100;
}

}  // namespace

TEST(ViewThinBonds, WeightGrowsWithTheWidthAtAnyOffsetInEitherProjection) {
    ZK_REQUIRE_DISPLAY();
    if (!View::get().canvas->impostorsAvailable()) GTEST_SKIP() << "no shaded sticks in this GL";
    const float widths[] = {0.4f, 0.6f, 0.8f,  0.9f,  0.95f, 1.05f, 1.2f,
                            1.5f, 1.8f, 1.95f, 2.05f, 2.3f,  2.6f};
    // Sticks under a pixel whose axis runs along a row of pixel centres (offset 0)
    // lie in one pixel of each column: held as closely as the wider ones below, and
    // as heavy as the same stick half a pixel off (two rows ahead in the table).
    auto centred = [](float w, float offset) { return offset == 0 && (w == 0.6f || w == 0.9f); };
    // from about 3 pixels, where thin sticks give way to bands of whole pixels, up
    // to 8, where the tube is drawn with its sides: held to their weight more
    // closely, and alike along x and along y
    const float across[] = {2.8f, 2.94f, 3.05f, 3.26f, 3.55f, 3.75f, 3.94f, 4.2f,  4.8f, 5.4f,
                            5.7f, 5.94f, 6.05f, 6.3f,  6.6f,  7.0f,  7.5f,  7.94f, 8.0f};
    struct Case {
        bool perspective, impostors, fromEye;
    };
    for (Case c : {Case{false, true, false}, Case{true, true, false}, Case{false, false, false},
                   Case{true, false, false}, Case{false, true, true}, Case{true, true, true}}) {
        View::get().canvas->impostorDrawing = c.impostors;
        std::vector<double> perWidth, tolerance;
        std::vector<std::string> names;
        std::vector<size_t> centredRows;
        for (float w : widths)
            for (int alongY = 0; alongY < 2; ++alongY)
                for (float offset : {0.0f, 0.25f, 0.5f}) {
                    auto s = oneBond(w, alongY, offset, c.perspective, 0.2f, c.fromEye);
                    View::get().show(s.get());
                    const double ink = inkAcross(View::get().render(), alongY);
                    View::get().clear();
                    perWidth.push_back(ink / w);
                    tolerance.push_back(centred(w, offset) ? 0.15 : 0.25);
                    if (centred(w, offset)) centredRows.push_back(perWidth.size() - 1);
                    char name[96];
                    std::snprintf(name, sizeof name, "%s %s%s width %.2f along %c offset %.2f",
                                  c.perspective ? "perspective" : "parallel",
                                  c.impostors ? "shaded" : "meshes",
                                  c.fromEye ? " lit from the eye" : "", w, alongY ? 'y' : 'x',
                                  offset);
                    names.push_back(name);
                    std::printf("%s: ink %.3f\n", name, ink);
                }
        std::vector<double> sorted = perWidth;
        std::sort(sorted.begin(), sorted.end());
        const double typical = sorted[sorted.size() / 2];
        ASSERT_GT(typical, 0.1) << "bonds plainly seen on white";
        for (size_t i = 0; i < perWidth.size(); ++i) {
            EXPECT_GE(perWidth[i], (1 - tolerance[i]) * typical) << names[i];
            EXPECT_LE(perWidth[i], (1 + tolerance[i]) * typical) << names[i];
        }
        for (size_t i : centredRows)
            EXPECT_NEAR(perWidth[i] / perWidth[i + 2], 1, 0.08)
                << names[i] << " against " << names[i + 2];
        for (float w : across)
            for (float offset : {0.0f, 0.25f, 0.5f}) {
                double perPx[2];
                for (int alongY = 0; alongY < 2; ++alongY) {
                    auto s = oneBond(w, alongY, offset, c.perspective, 0.2f, c.fromEye);
                    View::get().show(s.get());
                    perPx[alongY] = inkAcross(View::get().render(), alongY) / w;
                    View::get().clear();
                }
                char name[96];
                std::snprintf(name, sizeof name, "%s %s%s width %.2f offset %.2f",
                              c.perspective ? "perspective" : "parallel",
                              c.impostors ? "shaded" : "meshes",
                              c.fromEye ? " lit from the eye" : "", w, offset);
                std::printf("%s: ink per px along x %.3f, along y %.3f (thinner ones %.3f)\n", name,
                            perPx[0], perPx[1], typical);
                for (double v : perPx) {
                    EXPECT_GE(v, 0.85 * typical) << name;
                    EXPECT_LE(v, 1.15 * typical) << name;
                }
                EXPECT_NEAR(perPx[0] / perPx[1], 1, 0.15) << name;
            }
    }
    View::get().canvas->impostorDrawing = true;
}

TEST(ViewThinBonds, TheLitSideIsTheLitSideOfTheThickTube) {
    ZK_REQUIRE_DISPLAY();
    if (!View::get().canvas->impostorsAvailable()) GTEST_SKIP() << "no shaded sticks in this GL";
    // the pixels one off the axis pixel on either side, lighter side up (right)
    auto sides = [](float w, bool alongY) {
        auto s = oneBond(w, alongY, 0, false);
        View::get().show(s.get());
        Shot shot = View::get().render();
        View::get().clear();
        double up = 0, down = 0;
        for (int k = -50; k < 50; ++k) {
            int x, y;
            pixelOf(alongY, k, 1, x, y);
            up += grey(shot, x, y);
            pixelOf(alongY, k, -1, x, y);
            down += grey(shot, x, y);
        }
        return (up - down) / 100;
    };
    for (int impostors = 0; impostors < 2; ++impostors)
        for (int alongY = 0; alongY < 2; ++alongY) {
            View::get().canvas->impostorDrawing = impostors;
            // a tube 12 pixels thick, drawn with the settings' sides, shows the light's side
            const double thick = sides(12, alongY) > 0 ? 1 : -1;
            for (float w : {1.95f, 2.3f, 2.6f, 3.5f}) {
                const double d = sides(w, alongY);
                std::printf("%s width %.2f along %c: upper (right) side lighter by %.1f\n",
                            impostors ? "shaded" : "meshes", w, alongY ? 'y' : 'x', d);
                EXPECT_GT(d * thick, 2) << w << " along " << (alongY ? 'y' : 'x') << " "
                                        << (impostors ? "shaded" : "meshes");
            }
        }
    View::get().canvas->impostorDrawing = true;
}

TEST(ViewThinBonds, BallsStayInFrontOfTheThinSticksEndingInThem) {
    ZK_REQUIRE_DISPLAY();
    zkGLCanvas* cv = View::get().canvas;
    auto ballPixels = [](const Shot& shot, int cx, int cy, bool& centre) {
        int n = 0;
        for (int y = cy - 5; y <= cy + 5; ++y)
            for (int x = cx - 5; x <= cx + 5; ++x) {
                const unsigned char* p = shot.at(x, y);
                const bool ball = p[0] > std::max(p[1], p[2]) + 60;
                n += ball;
                if (x == cx && y == cy) centre = ball;
            }
        return n;
    };
    for (float ballPx : {1.0f, 1.5f, 2.0f})
        for (float w : {0.4f, 0.95f, 1.05f, 1.5f, 1.95f, 2.05f, 2.6f})
            for (float offset : {0.0f, 0.25f, 0.5f})
                for (int perspective = 0; perspective < 2; ++perspective) {
                    if (w > 2 * ballPx) continue;  // the stick wider than the ball hides it
                    auto s = oneBond(w, false, offset, perspective, ballPx);
                    // the ball at x = 0.5 A lies in pixel column 125; its centre row
                    const int cx = 125, cy = kHeight / 2 - 1;
                    View::get().show(s.get());
                    cv->batchedDrawing = false;
                    Shot listed = View::get().render();
                    cv->batchedDrawing = true;
                    Shot batched = View::get().render();
                    View::get().clear();
                    bool centreListed = false, centreBatched = false;
                    const int inList = ballPixels(listed, cx, cy, centreListed);
                    const int inBatch = ballPixels(batched, cx, cy, centreBatched);
                    std::printf("ball %.1f px, stick %.2f px, offset %.2f, %s: %d of %d pixels\n",
                                ballPx, w, offset, perspective ? "perspective" : "parallel",
                                inBatch, inList);
                    EXPECT_TRUE(centreBatched) << ballPx << " " << w << " " << offset;
                    EXPECT_GE(inBatch, 0.7 * inList) << ballPx << " " << w << " " << offset;
                }
}

// A thin bond crossing in front of another lets it show through where it covers
// only a share of the pixels, whichever of the two the structure lists first.
TEST(ViewThinBonds, AThinBondInFrontLetsTheOneBehindShowThrough) {
    ZK_REQUIRE_DISPLAY();
    auto crossing = [](bool nearFirst, bool perspective) {
        auto s = emptyCellScene();
        Crystal& c = *s->crystals[0];
        s->bond_style = 1;  // each half in its atom's colour
        s->bond_radius = 0.6f / 20;
        s->projection = perspective ? 0 : 1;
        // no highlight on the bonds' middle, which a band a pixel across shows
        for (int i = 8; i < 12; ++i) s->bond_mat[i] = 0;
        addColouredSite(c, "R", "Na", 1, 0.1f, 0.1f, 0.01f);
        addColouredSite(c, "B", "Na", 0.1f, 0.1f, 1, 0.01f);
        // red along x in front, blue along y behind, their axes on pixel centres
        const float mid = 2 + 0.5f / 50;
        const float ends[2][6] = {{0.5f, mid, 2.5f, 3.5f, mid, 2.5f},
                                  {mid, 0.5f, 1.5f, mid, 3.5f, 1.5f}};
        for (int k = 0; k < 2; ++k) {
            const int which = nearFirst ? k : 1 - k;
            const float* e = ends[which];
            addAtom(c, which, e[0], e[1], e[2])->flags |= 0x04;
            addAtom(c, which, e[3], e[4], e[5])->flags |= 0x04;
            _ATOMBONDS* bond = new _ATOMBONDS();
            bond->a = 2 * k, bond->b = 2 * k + 1, bond->flags = 0x01, bond->angle = 90;
            bond->length = 3;
            c.bonds.push_back(bond);
        }
        s->n_atoms = 4, s->n_bonds = 2;
        View::get().show(s.get());
        Shot shot = View::get().render();
        View::get().clear();
        return shot;
    };
    for (int impostors = 0; impostors < 2; ++impostors)
        for (int perspective = 0; perspective < 2; ++perspective) {
            View::get().canvas->impostorDrawing = impostors;
            const char* what = impostors ? "shaded" : "meshes";
            const Shot a = crossing(true, perspective), b = crossing(false, perspective);
            // the crossing, and the front bond alone further along
            int x, y, xAlone, yAlone;
            pixelOf(false, 0, 0, x, y);
            pixelOf(false, 30, 0, xAlone, yAlone);
            const unsigned char *at = a.at(x, y), *alone = a.at(xAlone, yAlone);
            std::printf("%s %s: crossing %d %d %d, front bond alone %d %d %d\n", what,
                        perspective ? "perspective" : "parallel", at[0], at[1], at[2], alone[0],
                        alone[1], alone[2]);
            // the blue bond behind darkens the red channel where it shows through
            EXPECT_LT(at[0] + 20, alone[0]) << what << " " << perspective;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(at[k], b.at(x, y)[k], 1) << what << " " << perspective;
        }
    View::get().canvas->impostorDrawing = true;
}
