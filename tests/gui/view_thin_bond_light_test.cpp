// How a stick a few pixels thick or less is lit: each of its pixels shows the
// shading of the thick tube at the same place in the window, averaged over the
// strip of the tube that the pixel stands for, in parallel projection and under
// perspective, where the tube's lit side leans towards the light.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/drawn_shapes.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// One bond along the window's x axis, 3 A long, at model height y and depth z
// (the model's x = 2, y = 2 falls on the canvas centre, z = 2 on the centre's
// depth), widthPx pixels thick at the canvas centre's depth; in the program's
// own light and bond material.
std::unique_ptr<Scene> bondAt(float widthPx, float y, float z, bool perspective) {
    auto s = emptyCellScene();
    Crystal& c = *s->crystals[0];
    s->bond_style = 0;
    s->bond_slices = 16;
    s->bond_radius = widthPx / 20;  // 0.2 x bond_radius A across, 50 pixels to the A
    s->projection = perspective ? 0 : 1;
    addColouredSite(c, "A", "Na", 1, 0.1f, 0.1f, 0.01f);  // balls too small to show
    ATOMX* a = addAtom(c, 0, 0.5f, y, z);
    ATOMX* b = addAtom(c, 0, 3.5f, y, z);
    a->flags |= 0x04, b->flags |= 0x04;
    _ATOMBONDS* bond = new _ATOMBONDS();
    bond->a = 0, bond->b = 1, bond->flags = 0x01, bond->angle = 90, bond->length = 3;
    c.bonds.push_back(bond);
    s->n_atoms = 2, s->n_bonds = 1;
    return s;
}

// Where the bond's axis crosses the window column x (rows counted upwards from the
// bottom edge, pixel centres at k + 0.5), and its radius in pixels there.
void axisInWindow(const Scene& s, float& axisY, float& radiusPx) {
    const ScreenScale screen = modelScreenScale(s);
    const ATOMX* a = s.crystals[0]->atoms[0];
    const float middle[3] = {2, a->y, a->z};
    float x = 0;
    screen.toWindow(middle, x, axisY);
    radiusPx = screen.radiusPx(stickRadius(s, *s.crystals[0]), middle);
}

// Mean darkness (255 less the grey) of window row `up` (counted upwards) over the
// middle 80 columns.
double inkOfRow(const Shot& shot, int up) {
    if (up < 0 || up >= kHeight) return 0;
    double sum = 0;
    for (int k = -40; k < 40; ++k) {
        const unsigned char* p = shot.at(kWidth / 2 + k, kHeight - 1 - up);
        sum += 255 - (p[0] + p[1] + p[2]) / 3.0;
    }
    return sum / 80;
}

struct Drawn {
    Shot shot;
    float axisY, radiusPx;
};

Drawn draw(float widthPx, float y, float z, bool perspective) {
    auto s = bondAt(widthPx, y, z, perspective);
    View::get().show(s.get());
    Drawn d{View::get().render(), 0, 0};
    axisInWindow(*s, d.axisY, d.radiusPx);
    View::get().clear();
    return d;
}

// The darkness of the thick tube at outline fraction f (-1 .. 1, upwards), read off
// its pixel rows.
double thickInkAt(const Drawn& thick, double f) {
    if (f <= -1 || f >= 1) return 0;
    const double yUp = thick.axisY + f * thick.radiusPx - 0.5;  // in row-centre units
    const int r = (int)std::floor(yUp);
    const double t = yUp - r;
    return (1 - t) * inkOfRow(thick.shot, r) + t * inkOfRow(thick.shot, r + 1);
}

}  // namespace

TEST(ViewThinBondLight, ThinSticksShowTheThickTubesShadingAveragedOverTheirPixels) {
    ZK_REQUIRE_DISPLAY();
    if (!View::get().canvas->impostorsAvailable()) GTEST_SKIP() << "no shaded sticks in this GL";
    struct Place {
        float y, z;
        const char* name;
    };
    // the canvas centre, and near the top and the bottom edge in front of the model,
    // where perspective sees the tube from below or above, off its highlight
    const Place places[] = {
        {2.0f, 2.0f, "centre"}, {3.6f, 3.5f, "top front"}, {0.4f, 3.5f, "bottom front"}};
    for (int perspective = 0; perspective < 2; ++perspective)
        for (const Place& at : places) {
            const Drawn thick = draw(24, at.y, at.z, perspective);
            for (float w : {0.9f, 1.4f, 1.9f, 2.4f}) {  // all below 3 pixels where drawn
                const Drawn thin = draw(w, at.y, at.z, perspective);
                char name[96];
                std::snprintf(name, sizeof name, "%s %s width %.2f px",
                              perspective ? "perspective" : "parallel", at.name, 2 * thin.radiusPx);
                std::printf("%s, ink of each row against the thick tube's:", name);
                // each row against the ink of the strip of the thick tube (drawn with
                // the sides of the lists) that it covers: within 12 levels a row and 8 %
                // in all, the thin one's outline being the true tube's and the thick
                // one's its sides'
                const int lo = (int)std::floor(thin.axisY - thin.radiusPx - 1);
                const int hi = (int)std::ceil(thin.axisY + thin.radiusPx + 1);
                std::vector<double> seen;
                double inkSeen = 0, inkThick = 0;
                for (int r = lo; r <= hi; ++r) {
                    double e = 0;
                    const int n = 64;
                    for (int k = 0; k < n; ++k)
                        e +=
                            thickInkAt(thick, (r + (k + 0.5) / n - thin.axisY) / thin.radiusPx) / n;
                    seen.push_back(inkOfRow(thin.shot, r));
                    inkSeen += seen.back(), inkThick += e;
                    std::printf(" %.0f/%.0f", seen.back(), e);
                    EXPECT_NEAR(seen.back(), e, 12) << name << " row " << r;
                }
                std::printf("; in all %.0f/%.0f\n", inkSeen, inkThick);
                EXPECT_NEAR(inkSeen / inkThick, 1, 0.08) << name;
                // seen from below or above, a stick over two pixels shows the tube's
                // light middle between darker rims, not one grey by its coverage
                if (perspective && at.z > 3 && w > 2.2f) {
                    const int axisRow = (int)std::floor(thin.axisY) - lo;
                    EXPECT_LT(seen[axisRow] + 30, seen[axisRow - 1]) << name;
                    EXPECT_LT(seen[axisRow] + 30, seen[axisRow + 1]) << name;
                }
            }
        }
}
