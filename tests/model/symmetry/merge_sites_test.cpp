// Merging sites that one operation maps onto each other.
#include "model/symmetry/merge_sites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "phase_builder.h"
#include "spacegroup_fixture.h"

namespace {

struct Given {
    const char* symbol;
    float x, y, z;
};

struct MergeCase {
    const char* name;
    int number;
    float t;
    std::vector<Given> sites;
    std::vector<Point> want;
};

TEST(MergeSites, Cases) {
    ProgramDir dir(shippedDataDir());
    const float cell[6] = {5, 6, 7, 90, 90, 90};
    const MergeCase cases[] = {
        {"close pair",
         1,
         0,
         {{"O", 0.1f, 0.2f, 0.3f}, {"O", 0.1000005f, 0.2f, 0.3f}},
         {{0.10000025, 0.2, 0.3}}},
        {"other element",
         1,
         0,
         {{"O", 0.1f, 0.2f, 0.3f}, {"Si", 0.1f, 0.2f, 0.3f}},
         {{0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}}},
        {"folded to 0 first",
         1,
         0,
         {{"O", 0, 0.5f, 0.5f}, {"O", 0.9999995f, 0.5f, 0.5f}},
         {{0, 0.5, 0.5}}},
        {"across the edge",
         1,
         1e-4f,
         {{"O", 0.00001f, 0.5f, 0.5f}, {"O", 0.99997f, 0.5f, 0.5f}},
         {{-0.00001, 0.5, 0.5}}},
        {"inversion image",
         2,
         0,
         {{"O", 0.1f, 0.2f, 0.3f}, {"O", 0.9f, 0.8f, 0.7f}},
         {{0.1, 0.2, 0.3}}},
        {"nearer image across",
         1,
         0.2f,
         {{"O", 0.05f, 0.5f, 0.5f}, {"O", 0.9f, 0.5f, 0.5f}},
         {{-0.025, 0.5, 0.5}}},
        {"nearer image within",
         1,
         0.4f,
         {{"O", 0.3f, 0.5f, 0.5f}, {"O", 0.6f, 0.5f, 0.5f}},
         {{0.45, 0.5, 0.5}}},
        {"order of first occurrence",
         1,
         0,
         {{"O", 0.7f, 0.1f, 0.1f}, {"Si", 0.2f, 0.2f, 0.2f}, {"O", 0.7f, 0.1f, 0.1f}},
         {{0.7, 0.1, 0.1}, {0.2, 0.2, 0.2}}},
        {"empty", 1, 0, {}, {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto phase = makePhase(c.number, 1, cell);
        for (const Given& g : c.sites) {
            ATOMTYPE* s = addSite(*phase, g.symbol, g.symbol, g.x, g.y, g.z);
            s->esd[0] = phase->sites.size() == 1 ? 0.001f : 0.003f;
        }
        ASSERT_TRUE(merge_duplicate_sites(*phase, c.t));
        ASSERT_EQ(phase->sites.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_NEAR(phase->sites[i]->x, c.want[i][0], 2e-7) << i;
            EXPECT_NEAR(phase->sites[i]->y, c.want[i][1], 2e-7) << i;
            EXPECT_NEAR(phase->sites[i]->z, c.want[i][2], 2e-7) << i;
        }
        if (c.sites.size() == 2 && c.want.size() == 1) {  // esds averaged
            EXPECT_NEAR(phase->sites[0]->esd[0], 0.002f, 1e-9);
        }
    }
}

TEST(MergeSites, RefusesThresholdsOfHalfACellOrMore) {
    ProgramDir dir(shippedDataDir());
    const float cell[6] = {5, 6, 7, 90, 90, 90};
    for (float t : {0.5f, 0.7f, 5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        auto phase = makePhase(1, 1, cell);
        addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f);
        addSite(*phase, "O", "O", 0.8f, 0.2f, 0.3f);
        EXPECT_FALSE(merge_duplicate_sites(*phase, t)) << t;
        ASSERT_EQ(phase->sites.size(), 2u);
        EXPECT_FLOAT_EQ(phase->sites[1]->x, 0.8f);
    }
    EXPECT_NE(std::string(MSG_THRESHOLD_TOO_LARGE), "");
}

}  // namespace
