// The values behind the General 2 and Bonds pages, without widgets: conversions, the
// slider, and the rule that a value reaches the Scene only when its control changed it.
#include <gtest/gtest.h>

#include <cstring>

#include "model/edit/property_values.h"
#include "model/core/scene.h"

namespace {

// The two conversions differ where the product has a fraction: 0.5 * 255 is 127.5, which rounds to
// 128 and truncates to 127.
TEST(PropertyValues, ColourAndMaterialConversions) {
    struct {
        float c;
        int rounded, truncated;
    } cases[] = {{0.0f, 0, 0},     {0.2f, 51, 51},   {0.4f, 102, 102},
                 {0.5f, 128, 127}, {0.6f, 153, 153}, {1.0f, 255, 255}};
    for (auto& t : cases) {
        EXPECT_EQ(colourToByte(t.c), t.rounded) << t.c;
        EXPECT_EQ(colourToByteTruncated(t.c), t.truncated) << t.c;
    }
    // Every k / 255 the pages write reads back as k, on both kinds of page.
    for (int k = 0; k <= 255; ++k) {
        EXPECT_EQ(colourToByte(byteToColour(k)), k);
        // Truncation is the delicate case: a k / 255 stored slightly low as a float must not come
        // back as k - 1.
        EXPECT_EQ(colourToByteTruncated(byteToColour(k)), k);
    }
    // The array is three groups of four, ambient, diffuse and specular, followed by shininess.
    // Each percentage comes from the first component of its group, so ambient is 20 whatever the
    // 0.3 and 0.4 beside it; 0.756 rounds to 76, and shininess 128 is 100 percent.
    const float m[13] = {0.2f, 0.3f, 0.4f, 1, 0.756f, 0, 0, 1, 0.995f, 0, 0, 1, 128};
    MaterialPercent p = materialPercent(m);
    EXPECT_EQ(p.ambient, 20);
    EXPECT_EQ(p.diffuse, 76);
    EXPECT_EQ(p.specular, 100);
    EXPECT_EQ(p.shininess, 100);
}

// Position p gives 1 + p / 100 from zero up and 1 / (1 - p / 100) below, so opposite positions are
// reciprocals: 50 gives 1.5 and -50 gives 1 / 1.5. The way back must round to the nearest step, or
// a page reopened could show its slider one off.
TEST(PropertyValues, SliderPositionsReopenWhereTheyWereSet) {
    for (int p = -80; p <= 80; ++p) EXPECT_EQ(perspectiveSliderPosition(perspectiveFactor(p)), p);
    EXPECT_FLOAT_EQ(perspectiveFactor(-80), 1 / 1.8f);
    EXPECT_FLOAT_EQ(perspectiveFactor(-50), 1 / 1.5f);
    EXPECT_EQ(perspectiveFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(perspectiveFactor(30), 1.3f);
    EXPECT_FLOAT_EQ(perspectiveFactor(80), 1.8f);
    EXPECT_EQ(perspectiveSliderPosition(1.0f), 0);
}

TEST(PropertyValues, Guards) {
    // With three choices the valid indices are 0 to 2; anything else becomes -1, meaning no
    // choice.
    EXPECT_EQ(guardedChoice(2, 3), 2);
    EXPECT_EQ(guardedChoice(3, 3), -1);
    EXPECT_EQ(guardedChoice(-1, 3), -1);
}

// A Scene with values that the pages cannot show exactly.
void odd(Scene& s) {
    // Components differ within each group and the alphas are not 1, so one percentage per group
    // cannot reproduce them. Shininess 77.7 shows as 61 percent, which would be stored as 78.08.
    const float mat[13] = {0.2f, 0.3f,   0.4f,   0.9f,   0.61f, 0.72f, 0.83f,
                           0.5f, 0.123f, 0.456f, 0.789f, 0.25f, 77.7f};
    std::memcpy(s.bond_mat, mat, sizeof mat);
    s.bond_color[0] = 0.201f;
    s.bond_radius = 0.123456789f;
    s.bond_line_width = 1.25f;
    s.bond_radius2 = 0.77f;
    s.bkgr_color[0] = 0.5f;
    s.fog_color[0] = 0.9f;
    s.ucel_color[1] = 0.333f;
    s.ucel_line_width = 1.25f;
    s.viewpoint = 1.2345f;
}

TEST(PropertyValues, UntouchedValuesGoBackBitForBit) {
    Scene s(1), before(1);
    odd(s);
    odd(before);
    BondCopies b = loadBonds(s);
    General2Copies g = loadGeneral2(s);
    // The working values still equal what was loaded, so nothing may be converted: red 0.201 shows
    // as 51, and 51 / 255 would store 0.2.
    writeBonds(b, s);
    writeGeneral2(g, s);
    EXPECT_EQ(std::memcmp(s.bond_mat, before.bond_mat, sizeof s.bond_mat), 0);
    EXPECT_EQ(std::memcmp(s.bond_color, before.bond_color, sizeof s.bond_color), 0);
    EXPECT_EQ(s.bond_radius, before.bond_radius);
    EXPECT_EQ(s.bond_line_width, before.bond_line_width);
    EXPECT_EQ(std::memcmp(s.bkgr_color, before.bkgr_color, sizeof s.bkgr_color), 0);
    EXPECT_EQ(std::memcmp(s.fog_color, before.fog_color, sizeof s.fog_color), 0);
    EXPECT_EQ(std::memcmp(s.ucel_color, before.ucel_color, sizeof s.ucel_color), 0);
    EXPECT_EQ(s.ucel_line_width, before.ucel_line_width);
    EXPECT_EQ(s.viewpoint, before.viewpoint);
}

TEST(PropertyValues, ChangedValuesAreWrittenAndCancelRestoresExactly) {
    Scene s(1), before(1);
    odd(s);
    odd(before);
    BondCopies b = loadBonds(s);
    // One percentage sets the three colour components at 8, 9 and 10 and skips the alpha at 11.
    b.working.mat.specular = 10;
    b.working.rgb[2] = 0;
    b.working.radius = 0.3f;
    writeBonds(b, s);
    EXPECT_FLOAT_EQ(s.bond_mat[8], 0.1f);
    EXPECT_FLOAT_EQ(s.bond_mat[10], 0.1f);
    EXPECT_EQ(s.bond_mat[11], 0.25f);  // alpha untouched
    EXPECT_EQ(s.bond_mat[0], 0.2f);    // ambient has no control: kept
    EXPECT_EQ(s.bond_mat[12], 77.7f);  // shininess not touched
    EXPECT_EQ(s.bond_color[2], 0.0f);
    EXPECT_EQ(s.bond_color[0], byteToColour(51));  // the colour row writes all three
    EXPECT_EQ(s.bond_radius, 0.3f);
    EXPECT_EQ(s.bond_radius2, 0.77f);
    b.working.mat.shininess = 50;
    // This writes the material alone, and 50 percent of 128 is 64.
    writeBondMaterial(b, s);
    EXPECT_FLOAT_EQ(s.bond_mat[12], 64.0f);
    // Restoring works from the opening values, so it does not matter how many writes came before.
    restoreBonds(b.opening, s);
    EXPECT_EQ(std::memcmp(s.bond_mat, before.bond_mat, sizeof s.bond_mat), 0);
    EXPECT_EQ(std::memcmp(s.bond_color, before.bond_color, sizeof s.bond_color), 0);
    EXPECT_EQ(s.bond_radius, before.bond_radius);

    General2Copies g = loadGeneral2(s);
    g.working.bkgr_rgb[0] = 255;
    g.working.ucel_line_width = 3.0f;
    writeGeneral2(g, s);
    EXPECT_EQ(s.bkgr_color[0], 1.0f);
    EXPECT_EQ(s.fog_color[0], 1.0f);  // distant objects fade to the new background
    EXPECT_EQ(s.ucel_line_width, 3.0f);
    restoreGeneral2(g.opening, s);
    EXPECT_EQ(s.bkgr_color[0], 0.5f);
    EXPECT_EQ(s.fog_color[0], 0.9f);  // its own opening value, not the background's
    EXPECT_EQ(s.ucel_line_width, 1.25f);
}

}  // namespace
