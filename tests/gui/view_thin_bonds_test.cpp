// Bonds thinner than a pixel: alike whatever their direction and wherever their
// axis falls between the pixel centres.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// One bond of the given radius in pixels, 3 A (150 pixels) long, between two balls
// too small to show, along the window's x or y axis; its axis `offset` pixels off a
// row (column) of pixel centres.
std::unique_ptr<Scene> oneBond(float radiusPx, bool alongY, float offset) {
    auto s = emptyCellScene();
    Crystal& c = *s->crystals[0];
    s->bond_style = 0;
    s->bond_radius = radiusPx / 10;  // 0.2 x bond_radius A, 50 pixels to the A
    addColouredSite(c, "A", "Na", 0.2f, 0.3f, 0.9f, 0.01f);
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

struct Look {
    int widest = 0, narrowest = 1 << 30;  // pixels across, over the columns along it
    std::vector<int> greys;               // the darkest grey of each column
    int median() {
        std::sort(greys.begin(), greys.end());
        return greys.empty() ? 255 : greys[greys.size() / 2];
    }
};

// The pixels across the middle 2 A of the bond, column by column (row by row when
// it runs along y), that are not the white background.
Look lookOf(const Shot& shot, bool alongY) {
    Look look;
    auto grey = [&](int x, int yUp) {
        const unsigned char* p = &shot.rgb[((size_t)yUp * kWidth + x) * 3];
        return (p[0] + p[1] + p[2]) / 3;
    };
    const int mid = alongY ? kWidth / 2 : kHeight / 2;  // the bond lies on the pixels after
    for (int k = 0; k < 100; ++k) {
        const int along = (alongY ? kHeight : kWidth) / 2 - 50 + k;
        int pixels = 0, darkest = 255;
        for (int o = -4; o <= 4; ++o) {
            const int g = alongY ? grey(mid + o, along) : grey(along, mid + o);
            if (g < 250) ++pixels, darkest = std::min(darkest, g);
        }
        look.widest = std::max(look.widest, pixels);
        look.narrowest = std::min(look.narrowest, pixels);
        look.greys.push_back(darkest);
    }
    return look;
}

}  // namespace

TEST(ViewThinBonds, AlikeInEitherDirectionAtAnyOffsetFromThePixelCentres) {
    ZK_REQUIRE_DISPLAY();
    if (!View::get().canvas->impostorsAvailable()) GTEST_SKIP() << "no shaded sticks in this GL";
    for (float radius : {0.15f, 0.3f, 0.45f, 0.75f}) {
        // as many pixels as the most pixel centres the tube can cover in a column
        const int across = radius < 0.5f ? 1 : 2;
        int lightest = 0, darkest = 255;
        for (int alongY = 0; alongY < 2; ++alongY)
            for (float offset : {0.0f, 0.25f, 0.5f}) {
                auto s = oneBond(radius, alongY, offset);
                View::get().show(s.get());
                Look look = lookOf(View::get().render(), alongY);
                const int grey = look.median();
                std::printf("radius %.2f px along %c offset %.2f: %d..%d pixels across, grey %d\n",
                            radius, alongY ? 'y' : 'x', offset, look.narrowest, look.widest, grey);
                // never fewer (a gap, or a thin line) and never more (a heavy line)
                EXPECT_EQ(look.narrowest, across) << radius << " " << alongY << " " << offset;
                EXPECT_EQ(look.widest, across) << radius << " " << alongY << " " << offset;
                lightest = std::max(lightest, grey);
                darkest = std::min(darkest, grey);
                View::get().clear();
            }
        // neither the highlight nor the dark rim picked out by the pixel grid
        EXPECT_LE(lightest - darkest, 3) << radius;
        EXPECT_LT(lightest, 200) << radius;  // and plainly seen on white
    }
}
