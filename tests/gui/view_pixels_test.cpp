// What the view draws: colours at computed pixel positions of the cubic fixture.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// The lit blue of site B, as against white background and grey bonds.
bool blue(const unsigned char* p) {
    return p[2] > 40 && p[2] > p[0] + 30 && p[2] > p[1] + 30;
}

class ViewPixels : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!zkTestHasDisplay()) return;
        scene = cubicScene();
        // no specular highlights: a ball or face seen head-on then shows its own colour
        for (int i = 8; i < 12; ++i) scene->atom_mat[i] = scene->poly_mat[i] = 0;
    }
    void TearDown() override {
        if (zkTestHasDisplay()) View::get().clear();
    }
    Shot draw(int mode = 0) {
        View::get().show(scene.get());
        return View::get().render(mode);
    }
    // Bonds meet inside the centre ball and poke out of small or flat balls.
    void hideBonds() {
        for (_ATOMBONDS* b : scene->crystals[0]->bonds) b->flags &= ~0x01;
    }
    // Pixels from the canvas centre to the right that still show the centre's colour.
    int discRadius(const Shot& shot) {
        int r = 0;
        while (r < kWidth / 2 - 1) {
            const unsigned char* p = shot.at(kWidth / 2 + r + 1, kHeight / 2);
            if (!blue(p)) break;  // left the disc
            ++r;
        }
        return r;
    }
    std::unique_ptr<Scene> scene;
};

TEST_F(ViewPixels, BallAndStickShowsAtomAtCentreAndBackgroundInCorners) {
    ZK_REQUIRE_DISPLAY();
    Shot shot = draw();
    const unsigned char* c = shot.at(kWidth / 2, kHeight / 2);
    // blue site lit head-on: diffuse 0.7 plus the global ambient 0.2 of its colour
    EXPECT_LE(c[0], 10);
    EXPECT_LE(c[1], 10);
    EXPECT_NEAR(c[2], 230, 12);
    for (auto [x, y] :
         {std::pair{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}})
        EXPECT_TRUE(shot.isColour(x, y, 255, 255, 255)) << x << "," << y;
    int px, py;
    project(*scene, 4, 4, 4, px, py);  // a red corner atom
    const unsigned char* a = shot.at(px, py);
    EXPECT_GT(a[0], 150);
    EXPECT_LT(a[2], 40);
}

TEST_F(ViewPixels, SpaceFillingBallsAreLargerByAtomicRadiusRatio) {
    ZK_REQUIRE_DISPLAY();
    hideBonds();
    int ball = discRadius(draw());
    scene->model = 1;
    int full = discRadius(draw());
    // B has radius 1.0: 0.4 A (20 px) in ball-and-stick, 1.3 A (65 px) space-filling
    EXPECT_NEAR(ball, 20, 1.5);
    EXPECT_NEAR(full, 65, 1.5);
    scene->radii_type = 2;  // van der Waals: the full radius, a quarter of it for balls
    EXPECT_NEAR(discRadius(draw()), 50, 1.5);
    scene->model = 0;
    EXPECT_NEAR(discRadius(draw()), 12.5, 1.5);
}

TEST_F(ViewPixels, PartialOccupancyIsWhiteAboveTheEquator) {
    ZK_REQUIRE_DISPLAY();
    scene->crystals[0]->sites[1]->occ = 0.5f;
    Shot shot = draw();
    const unsigned char* above = shot.at(kWidth / 2, kHeight / 2 - 5);
    const unsigned char* below = shot.at(kWidth / 2, kHeight / 2 + 5);
    EXPECT_GT(above[0], 180);
    EXPECT_GT(above[1], 180);
    EXPECT_LT(below[0], 30);
    EXPECT_GT(below[2], 150);
}

TEST_F(ViewPixels, SelectedAtomIsDrawnFlat) {
    ZK_REQUIRE_DISPLAY();
    scene->crystals[0]->atoms[8]->flags |= 0x02;
    Shot shot = draw();
    // unlit: the full site colour, the same at the centre and near the rim
    EXPECT_TRUE(shot.isColour(kWidth / 2, kHeight / 2, 0, 0, 255, 2));
    EXPECT_TRUE(shot.isColour(kWidth / 2 + 8, kHeight / 2, 0, 0, 255, 2));
}

TEST_F(ViewPixels, WireFrameDrawsBondsAsTwoColouredLinesAndHidesBondedAtoms) {
    ZK_REQUIRE_DISPLAY();
    scene->model = 3;
    scene->bond_line_width = 3;
    Shot shot = draw();
    // the centre atom is gone, but the bonds meet there in the blue of B
    const unsigned char* c = shot.at(kWidth / 2, kHeight / 2);
    EXPECT_GT(c[2], 150);
    EXPECT_LT(c[0], 100);
    // right beside the centre, off the diagonals: background
    EXPECT_TRUE(shot.isColour(kWidth / 2 + 6, kHeight / 2, 255, 255, 255));
    // near the corner atom end the line turns red
    int px, py;
    project(*scene, 3.8f, 3.8f, 3.8f, px, py);
    const unsigned char* e = shot.at(px, py);
    EXPECT_GT(e[0], 150);
    EXPECT_LT(e[2], 120);
}

TEST_F(ViewPixels, StickModelDrawsBondCylindersForLineStyles) {
    ZK_REQUIRE_DISPLAY();
    scene->model = 4;
    scene->bond_style = 2;
    Shot shot = draw();
    int px, py;
    project(*scene, 3, 3, 3, px, py);  // on a bond, between the balls
    const unsigned char* p = shot.at(px, py);
    // a lit grey cylinder, not a one-pixel line: its neighbours across the bond are grey too
    EXPECT_LT(std::abs(p[0] - p[2]), 20);
    EXPECT_LT(p[0], 200);
    const unsigned char* q = shot.at(px + 3, py + 3);
    EXPECT_LT(q[0], 230);
}

TEST_F(ViewPixels, PolyhedralModelShowsTranslucentFaces) {
    ZK_REQUIRE_DISPLAY();
    scene->model = 2;
    scene->poly_tran = 0.5f;
    Shot shot = draw();
    // a point inside the cube's outline but away from atoms and bonds
    const unsigned char* p = shot.at(kWidth / 2 + 35, kHeight / 2);
    EXPECT_FALSE(shot.isColour(kWidth / 2 + 35, kHeight / 2, 255, 255, 255, 10));
    EXPECT_GT(p[2], p[0]);  // the bluish polyhedron colour of the centre site
    // style 5: no faces, every polyhedron atom a small ball
    scene->poly_style = 5;
    shot = draw();
    EXPECT_TRUE(shot.isColour(kWidth / 2 + 35, kHeight / 2, 255, 255, 255));
    EXPECT_EQ(scene->crystals[0]->atoms[8]->poly_state, 3);
}

TEST_F(ViewPixels, UnitCellLinesInCellColour) {
    ZK_REQUIRE_DISPLAY();
    scene->show_cell = 1;
    scene->ucel_color[0] = 0, scene->ucel_color[1] = 0.8f, scene->ucel_color[2] = 0;
    scene->ucel_line_width = 3;
    Shot shot = draw();
    int px, py;
    project(*scene, 2, 0, 4, px, py);  // middle of the lower front edge
    const unsigned char* p = shot.at(px, py);
    EXPECT_LT(p[0], 60);
    EXPECT_GT(p[1], 150);
    scene->show_cell = 2;
    shot = draw();
    EXPECT_TRUE(shot.isColour(px, py, 255, 255, 255));
}

TEST_F(ViewPixels, ThermalEllipsoidFollowsTheDisplacementTensor) {
    ZK_REQUIRE_DISPLAY();
    hideBonds();
    Crystal& c = *scene->crystals[0];
    c.use_aniso = 1;
    c.aniso_type = 1;  // beta values, no conversion needed
    ATOMTYPE* b = c.sites[1];
    // U11 = 0.09, U22 = U33 = 0.01 (A^2) as beta: beta = 2 pi^2 U / a^2
    const double k = 2 * M_PI * M_PI / 16;
    b->aniso[0] = (float)(0.09 * k);
    b->aniso[1] = b->aniso[2] = (float)(0.01 * k);
    scene->atom_style = 1;
    scene->probability = 50;
    Shot shot = draw();
    auto extent = [&](int dx, int dy) {
        int r = 0;
        while (r < 100) {
            const unsigned char* p = shot.at(kWidth / 2 + dx * (r + 1), kHeight / 2 + dy * (r + 1));
            if (!blue(p)) break;
            ++r;
        }
        return r;
    };
    // principal displacements 0.3 and 0.1 A times 1.538 (50 %) at 50 px per A
    EXPECT_NEAR(extent(1, 0), 0.3 * 1.53817 * 50, 2);
    EXPECT_NEAR(extent(0, 1), 0.1 * 1.53817 * 50, 2);
    // a hydrogen site keeps its ball
    std::snprintf(b->symbol, sizeof b->symbol, "H");
    shot = draw();
    EXPECT_NEAR(extent(1, 0), 20, 1.5);
    EXPECT_NEAR(extent(0, 1), 20, 1.5);
}

TEST_F(ViewPixels, CompassLinesAndLabelsAtLowerLeft) {
    ZK_REQUIRE_DISPLAY();
    scene->show_axis = 1;
    Shot shot = draw();
    // origin of the compass: (-0.8, -0.8/aspect) in view units = (0.1 w, 0.9 h)
    int ox = kWidth / 10, oy = kHeight * 9 / 10;
    int ax = ox + (int)(0.04 * kWidth / 2);  // half-way along the a axis
    const unsigned char* red = shot.at(ax, oy);
    EXPECT_GT(red[0], 150);
    EXPECT_LT(red[1], 100);
    const unsigned char* green = shot.at(ox, oy - (int)(0.06 * kWidth / 2));
    EXPECT_GT(green[1], 100);
    EXPECT_LT(green[0], 100);
    // glyph of "a" centred at 1.8 times the end of the a axis
    auto darkAround = [&](const Shot& s, int cx, int cy) {
        int n = 0;
        for (int y = cy - 7; y <= cy + 7; ++y)
            for (int x = cx - 7; x <= cx + 7; ++x) {
                const unsigned char* p = s.at(x, y);
                int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                if (hi < 120 && hi - lo < 25) ++n;  // dark grey glyph, not a shaded cone
            }
        return n;
    };
    int lx = ox + (int)(1.8 * 0.08 * kWidth / 2), ly = oy;
    EXPECT_GT(darkAround(shot, lx, ly), 5);
    EXPECT_EQ(scene->axis_labels[0][0], 'a');
    scene->show_axis = 2;
    EXPECT_EQ(darkAround(draw(), lx, ly), 0);
    // molecule formats (XYZ is format code 2) label the axes x, y, z
    scene->type = 2;
    draw();
    EXPECT_STREQ(scene->axis_labels[2], "z");
}

TEST_F(ViewPixels, EveryModelStyleDrawsSomething) {
    ZK_REQUIRE_DISPLAY();
    scene->show_cell = 1;
    scene->show_axis = 1;
    scene->dot_surface = 1;
    std::vector<Shot> shots;
    for (int model = 0; model < 5; ++model) {
        scene->model = model;
        shots.push_back(draw());
        const Shot& shot = shots.back();
        int drawn = 0;
        for (size_t i = 0; i < shot.rgb.size(); i += 3)
            if (shot.rgb[i] != 255 || shot.rgb[i + 1] != 255 || shot.rgb[i + 2] != 255) ++drawn;
        EXPECT_GT(drawn, 2000) << "model " << model;
    }
    // Each style draws its own picture: none falls back to another's (ball-and-stick, say).
    for (int m = 0; m < 5; ++m)
        for (int n = m + 1; n < 5; ++n) {
            int differ = 0;
            for (size_t i = 0; i < shots[m].rgb.size(); i += 3)
                for (int k = 0; k < 3; ++k)
                    if (std::abs(shots[m].rgb[i + k] - shots[n].rgb[i + k]) > 24) {
                        ++differ;
                        break;
                    }
            EXPECT_GT(differ, 1000) << "models " << m << " and " << n;
        }
}

}  // namespace
