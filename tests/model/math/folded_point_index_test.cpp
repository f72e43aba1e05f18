// The index of folded points finds every point within its reach, at the edges of its boxes
// and across the cell faces too, and looks into few boxes whatever the count.
#include "model/math/folded_point_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

// Within the reach of each axis, across the cell faces too: what the index must find.
bool Near(const float* a, const float* b, const double* reach) {
    for (int ax = 0; ax < 3; ++ax) {
        const double d = std::fabs((double)a[ax] - b[ax]);
        if (!(std::min(d, 1.0 - d) <= reach[ax])) return false;
    }
    return true;
}

std::set<uint32_t> Found(const FoldedPointIndex& index, const float* q) {
    std::set<uint32_t> out;
    index.find(q, [&](uint32_t id) {
        out.insert(id);
        return false;
    });
    return out;
}

}  // namespace

TEST(FoldedPointIndex, FindsPointsAtBoxEdgesAndAcrossCellFaces) {
    const double reach[3] = {1e-6, 1e-6, 1e-6};
    FoldedPointIndex index(reach);
    ASSERT_GE(index.boxes(0), 1u << 12);              // boxes far narrower than the cell
    const float edge = 3.0f / (float)index.boxes(0);  // the edge between two boxes
    const struct {
        const char* name;
        float stored[3], asked[3];
        bool found;
    } cases[] = {
        {"the same point", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"on either side of a box edge",
         {edge - 4e-7f, 0.5f, 0.5f},
         {edge + 4e-7f, 0.5f, 0.5f},
         true},
        {"across the face at x = 0", {0.9999996f, 0.25f, 0.25f}, {3e-7f, 0.25f, 0.25f}, true},
        {"across the faces at a corner",
         {0.9999997f, 0.9999997f, 0.9999997f},
         {2e-7f, 2e-7f, 2e-7f},
         true},
        // farther points may be met as well (visit tests them), but not several boxes off
        {"boxes off on one axis", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5004f}, false},
        {"boxes off across a face", {0.9996f, 0.5f, 0.5f}, {0.0004f, 0.5f, 0.5f}, false},
    };
    uint32_t id = 0;
    for (const auto& c : cases) {
        index.clear();
        index.add(c.stored, id);
        EXPECT_EQ(Found(index, c.asked).count(id), c.found ? 1u : 0u) << c.name;
        EXPECT_EQ(Found(index, c.stored).count(id), 1u) << c.name;
        ++id;
    }
}

// Points crowded about the edges of the boxes and the faces of the cell, many of them on
// one another: each search finds every point within the reach, as a search of them all
// would, for several reaches (the site registry's 1e-6, and a hundredth of an A in cells
// of a few A).
TEST(FoldedPointIndex, FindsWhatASearchOfAllPointsFinds) {
    std::mt19937 random(81);
    for (double r : {1e-6, 2e-3, 0.03, 0.3}) {
        SCOPED_TRACE(r);
        const double reach[3] = {r, r, 2 * r};
        FoldedPointIndex index(reach);
        std::vector<std::vector<float>> points;
        std::uniform_int_distribution<uint32_t> box(0, index.boxes(0));
        std::uniform_real_distribution<double> jitter(-2.5 * r, 2.5 * r);
        auto coordinate = [&](int ax) {
            // at a box edge (0 and 1 among them), a little to either side, folded
            double v = (double)box(random) / index.boxes(ax) + jitter(random);
            v -= std::floor(v);
            float f = (float)v;
            return f < 1.0f ? f : 0.0f;
        };
        for (int k = 0; k < 2000; ++k) {
            std::vector<float> p = {coordinate(0), coordinate(1), coordinate(2)};
            index.add(p.data(), (uint32_t)points.size());
            points.push_back(p);
            if (k % 3 == 0) {  // one on top of it
                index.add(p.data(), (uint32_t)points.size());
                points.push_back(p);
            }
        }
        for (size_t q = 0; q < points.size(); q += 7) {
            const float asked[3] = {coordinate(0), coordinate(1), coordinate(2)};
            for (const float* a : {asked, (const float*)points[q].data()}) {
                const std::set<uint32_t> found = Found(index, a);
                for (size_t k = 0; k < points.size(); ++k) {
                    if (!Near(a, points[k].data(), reach)) continue;
                    EXPECT_EQ(found.count((uint32_t)k), 1u)
                        << a[0] << " " << a[1] << " " << a[2] << " point " << k;
                }
            }
        }
    }
}

// However many points the index holds, a search meets only those of a few boxes: a million
// points spread through the cell, each search meeting a handful.
TEST(FoldedPointIndex, ASearchMeetsOnlyTheNearPoints) {
    const double reach[3] = {1e-6, 1e-6, 1e-6};
    FoldedPointIndex index(reach);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(0.0f, 0.99999f);
    for (uint32_t k = 0; k < 1000000; ++k) {
        const float p[3] = {u(random), u(random), u(random)};
        index.add(p, k);
    }
    size_t met = 0;
    for (int q = 0; q < 1000; ++q) {
        const float p[3] = {u(random), u(random), u(random)};
        index.find(p, [&](uint32_t) {
            ++met;
            return false;
        });
    }
    EXPECT_LT(met, 50u);
    // visit ends the search when it says so
    const float p[3] = {0.25f, 0.25f, 0.25f};
    index.clear();
    for (uint32_t k = 0; k < 5; ++k) index.add(p, k);
    int calls = 0;
    EXPECT_TRUE(index.find(p, [&](uint32_t) { return ++calls == 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(index.size(), 5u);
}
