// The values behind the General 1 page: the intensities it shows, the depth-order rule of
// its fields, and that the Scene gets its own floats back wherever no control changed them.
#include <gtest/gtest.h>

#include <cstring>

#include "model/edit/general1_values.h"
#include "model/core/scene.h"

namespace {

TEST(General1Values, IntensitiesShowRoundedPercentages) {
    struct {
        float c;
        int percent;
    } cases[] = {{0.0f, 0},    {0.2f, 20},  {0.125f, 13}, {0.7f, 70},
                 {0.994f, 99}, {1.0f, 100}, {1.7f, 100},  {-0.3f, 0}};
    for (auto& t : cases) EXPECT_EQ(intensityPercent(t.c), t.percent) << t.c;
    for (int k = 0; k <= 100; ++k) EXPECT_EQ(intensityPercent(percentIntensity(k)), k);
}

TEST(General1Values, DepthFieldsKeepTheirOrder) {
    double v = 0;
    // Starting depth 4 over ending depth 3.5: the start becomes 3.4 (shown "3.4").
    ASSERT_TRUE(startDepthCorrection(4, 3.5f, &v));
    EXPECT_EQ((float)v, 3.4f);
    // Ending depth -1 under starting depth -0.5: the end becomes -0.4.
    ASSERT_TRUE(endDepthCorrection(-0.5f, -1, &v));
    EXPECT_EQ((float)v, -0.4f);
    // Equal or ordered depths stay.
    EXPECT_FALSE(startDepthCorrection(1, 1, &v));
    EXPECT_FALSE(endDepthCorrection(-0.5f, 3.5f, &v));
}

// Light colours that are not grey, and depths with more digits than "%g" shows.
void odd(Scene& s) {
    const float amb[4] = {0.2f, 0.3f, 0.4f, 1};
    const float dif[4] = {0.71f, 0.52f, 0.33f, 0.9f};
    std::memcpy(s.light_ambient, amb, sizeof amb);
    std::memcpy(s.light_diffuse, dif, sizeof dif);
    for (int i = 0; i < 16; ++i) s.light_rot[i] = i % 5 == 0 ? 1.0f : 0.0f;
    s.light_rot[1] = 1e-9f;  // a rotation with a float a double widening keeps exactly
    s.fog_start = -0.123456789f;
    s.fog_end = 2.987654321f;
    s.flags = 1;
}

bool sameLight(const Scene& a, const Scene& b) {
    return std::memcmp(a.light_ambient, b.light_ambient, sizeof a.light_ambient) == 0 &&
           std::memcmp(a.light_diffuse, b.light_diffuse, sizeof a.light_diffuse) == 0 &&
           std::memcmp(a.light_rot, b.light_rot, sizeof a.light_rot) == 0 &&
           std::memcmp(&a.fog_start, &b.fog_start, sizeof(float)) == 0 &&
           std::memcmp(&a.fog_end, &b.fog_end, sizeof(float)) == 0 && a.flags == b.flags;
}

TEST(General1Values, UntouchedValuesGoBackBitForBit) {
    Scene s(1), before(1);
    odd(s);
    odd(before);
    General1Copies c = loadGeneral1(s);
    EXPECT_EQ(c.working.ambient, 20);
    EXPECT_EQ(c.working.diffuse, 71);
    EXPECT_EQ(c.working.fog_flag, 0);
    EXPECT_EQ(c.working.fog_start, s.fog_start);  // the field shows it rounded, keeps it whole
    writeGeneral1(c, s);                          // OK without an edit
    EXPECT_TRUE(sameLight(s, before));

    // Every group edited and previewed, then Cancel: the opening floats, bit for bit.
    c.working.ambient = 50;
    c.working.diffuse = 10;
    c.working.fog_flag = 2;
    c.working.fog_start = 0;
    c.working.fog_end = 1;
    c.working.light_rot[0] = 0.5;
    writeGeneral1(c, s);
    EXPECT_FALSE(sameLight(s, before));
    restoreGeneral1(c.opening, s);
    EXPECT_TRUE(sameLight(s, before));
    EXPECT_EQ(s.light_ambient[1], 0.3f);
}

TEST(General1Values, AnEditWritesOnlyItsOwnValue) {
    Scene s(1), before(1);
    odd(s);
    odd(before);
    General1Copies c = loadGeneral1(s);

    // The ambient spin box stepped: only the ambient colour turns grey at its level.
    c.working.ambient = 35;
    writeGeneral1(c, s);
    EXPECT_EQ(s.light_ambient[0], 0.35f);
    EXPECT_EQ(s.light_ambient[1], 0.35f);
    EXPECT_EQ(s.light_ambient[2], 0.35f);
    EXPECT_EQ(s.light_ambient[3], 1.0f);
    EXPECT_EQ(std::memcmp(s.light_diffuse, before.light_diffuse, sizeof s.light_diffuse), 0);
    EXPECT_EQ(std::memcmp(s.light_rot, before.light_rot, sizeof s.light_rot), 0);
    EXPECT_EQ(s.fog_start, before.fog_start);

    // Stepped back to where it was: the Scene's own colour again.
    c.working.ambient = c.shown.ambient;
    writeGeneral1Lights(c, s);
    EXPECT_EQ(std::memcmp(s.light_ambient, before.light_ambient, sizeof s.light_ambient), 0);

    // Depth-cueing switched on keeps the other bits; one depth typed keeps the other.
    c.working.fog_flag = 2;
    c.working.fog_end = 1;
    writeGeneral1Fog(c, s);
    EXPECT_EQ(s.flags, 3);
    EXPECT_EQ(s.fog_end, 1.0f);
    EXPECT_EQ(s.fog_start, before.fog_start);

    // The ball turned: every element of the rotation as the nearest float.
    c.working.light_rot[0] = 0.1;
    c.working.light_rot[5] = 0.3;
    writeGeneral1Direction(c, s);
    EXPECT_EQ(s.light_rot[0], 0.1f);
    EXPECT_EQ(s.light_rot[5], 0.3f);
    EXPECT_EQ(s.light_rot[1], 1e-9f);
}

}  // namespace
