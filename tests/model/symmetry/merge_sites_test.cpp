// Merging sites that one operation maps onto each other.
#include "model/symmetry/merge_sites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "model/symmetry/cell_setting.h"
#include "phase_builder.h"
#include "spacegroup_fixture.h"

namespace {

// The merge as a test of all pairs: each first site against every later one, under
// every operation in turn (the rule of merge_duplicate_sites, taken literally).
std::vector<Point> MergedByAllPairs(const Crystal& phase, float t) {
    // A working copy of each site: the phase stays as it was, ready for the real merge to run on
    // it afterwards.
    struct Site {
        std::string symbol;
        float p[3];
        bool gone;
    };
    std::vector<Site> sites;
    for (const ATOMTYPE* s : phase.sites) sites.push_back({s->symbol, {s->x, s->y, s->z}, false});
    std::vector<Point> out;
    for (size_t i = 0; i < sites.size(); ++i) {
        if (sites[i].gone) continue;
        float a[3];
        for (int k = 0; k < 3; ++k) a[k] = fold_coordinate(sites[i].p[k]);
        // The mean starts from the folded first site. Later sites are compared with a, not with
        // this running sum, so a chain of close sites does not drift away from its first member.
        float sum[3] = {a[0], a[1], a[2]};
        int count = 1;
        for (size_t j = i + 1; j < sites.size(); ++j) {
            if (sites[j].gone || sites[j].symbol != sites[i].symbol) continue;
            // The first operation that brings the later site close enough settles it. The break
            // below keeps a site from being counted twice when several operations map it near the
            // same place.
            for (const Matrix4d* op : phase.symop) {
                const double in[3] = {sites[j].p[0], sites[j].p[1], sites[j].p[2]};
                double q[3];
                Matrix4d::Transform(op->m, in, q);
                float image[3];
                bool same = true;
                for (int k = 0; k < 3 && same; ++k) {
                    float v = fold_coordinate((float)q[k]);
                    // d is the distance inside the cell, across the distance to the copy one cell
                    // over. With a = 0.05, v = 0.9 and t = 0.2, d is 0.85 and across 0.15, so v
                    // becomes -0.1 and the mean -0.025. With a = 0.3, v = 0.6 and t = 0.4, across
                    // is 0.7 and v stays. A threshold of 0 would match nothing here, so this
                    // reference needs a positive t.
                    const float d = std::fabs(a[k] - v), across = std::fabs(d - 1);
                    if (across < t && across < d)
                        v += a[k] <= v ? -1.0f : 1.0f;
                    else if (!(d < t))
                        same = false;
                    image[k] = v;
                }
                if (!same) continue;
                for (int k = 0; k < 3; ++k) sum[k] += image[k];
                ++count;
                sites[j].gone = true;
                break;
            }
        }
        // The mean is not folded back into the cell, so a pair merged across the edge can end
        // slightly below 0.
        out.push_back({sum[0] / count, sum[1] / count, sum[2] / count});
    }
    return out;
}

struct Given {
    const char* symbol;
    float x, y, z;
};

struct MergeCase {
    const char* name;
    int number;
    // Threshold handed to the merge. The rows with 0 still expect sites 5e-7 apart to become one,
    // so 0 does not ask for exact equality.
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
            // The site just added is already counted, so size 1 means the first site. A merged
            // pair then has the mean esd (0.001 + 0.003) / 2 = 0.002, which neither site had
            // before.
            s->esd[0] = phase->sites.size() == 1 ? 0.001f : 0.003f;
        }
        ASSERT_TRUE(merge_duplicate_sites(*phase, c.t));
        ASSERT_EQ(phase->sites.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            // The tolerance is tighter than the shift being tested: in the close pair the mean
            // lies 2.5e-7 from either site, so keeping one site unchanged would fail.
            EXPECT_NEAR(phase->sites[i]->x, c.want[i][0], 2e-7) << i;
            EXPECT_NEAR(phase->sites[i]->y, c.want[i][1], 2e-7) << i;
            EXPECT_NEAR(phase->sites[i]->z, c.want[i][2], 2e-7) << i;
        }
        if (c.sites.size() == 2 && c.want.size() == 1) {  // esds averaged
            EXPECT_NEAR(phase->sites[0]->esd[0], 0.002f, 1e-9);
        }
    }
}

// Thousands of sites of a grid in P n m a, many of them images of one another, others a
// fraction of the threshold off, at the cell's faces too: the merge finds its sites by
// position and merges exactly the sites a test of all pairs merges, into the same means.
TEST(MergeSites, GridAsATestOfAllPairs) {
    ProgramDir dir(shippedDataDir());
    const float cell[6] = {10.2f, 5.98f, 4.76f, 90, 90, 90};
    for (float t : {1e-6f, 1e-4f, 0.02f}) {
        SCOPED_TRACE(t);
        auto phase = makePhase(62, 1, cell);
        std::mt19937 random(81);
        std::uniform_int_distribution<int> pick(0, 4);
        // Offsets on both sides of the threshold: 0 and 0.4 t are close enough, 0.4 t and -0.7 t
        // are 1.1 t apart and are not. Which sites merge therefore depends on which comes first.
        // The negative offset also puts sites of the first grid lines just below 0, where folding
        // takes them to the far face.
        const float off[5] = {0, 0.4f * t, -0.7f * t, 1.3f * t, 3e-7f};
        const int n = 16;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < 4; ++k)
                    addSite(*phase, k % 2 ? "O" : "Mg", "X", (float)i / n + off[pick(random)],
                            (float)j / n + off[pick(random)], (float)k / 4 + off[pick(random)]);
        // The reference walks phase.symop, so the operations must exist before it runs, and it
        // must run before the merge changes the sites.
        generate_operations(*phase);
        const std::vector<Point> want = MergedByAllPairs(*phase, t);
        ASSERT_TRUE(merge_duplicate_sites(*phase, t));
        ASSERT_EQ(phase->sites.size(), want.size());
        // At least a quarter of the 1024 sites has to go, leaving fewer than 768; otherwise two
        // results that merged next to nothing could agree and prove little.
        EXPECT_LT(want.size(), (size_t)(n * n * 4 * 3 / 4));  // many merged
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_FLOAT_EQ(phase->sites[i]->x, (float)want[i][0]) << i;
            EXPECT_FLOAT_EQ(phase->sites[i]->y, (float)want[i][1]) << i;
            EXPECT_FLOAT_EQ(phase->sites[i]->z, (float)want[i][2]) << i;
        }
    }
}

TEST(MergeSites, RefusesThresholdsOfHalfACellOrMore) {
    ProgramDir dir(shippedDataDir());
    const float cell[6] = {5, 6, 7, 90, 90, 90};
    // From half a cell on, nearly any two coordinates count as close, directly or across the edge.
    // NaN is listed because each ordered comparison with it is false, so a plain test for t >= 0.5
    // would let it pass.
    for (float t : {0.5f, 0.7f, 5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        auto phase = makePhase(1, 1, cell);
        addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f);
        // 0.7 from the first site inside the cell but 0.3 across the edge, so each numeric
        // threshold here would merge the two if it were accepted.
        addSite(*phase, "O", "O", 0.8f, 0.2f, 0.3f);
        EXPECT_FALSE(merge_duplicate_sites(*phase, t)) << t;
        ASSERT_EQ(phase->sites.size(), 2u);
        EXPECT_FLOAT_EQ(phase->sites[1]->x, 0.8f);
    }
    EXPECT_NE(std::string(MSG_THRESHOLD_TOO_LARGE), "");
}

}  // namespace
