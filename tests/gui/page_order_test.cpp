// The search that orders a vector page cut where its faces cross, on primitives laid out by
// hand (window x, y and depth, the depth growing away from the eye): what lies behind a face
// is painted before it and what lies in front after it, a shape across a face's plane is cut
// and its pieces painted on either side, faces of a surface are not cut by one another, the
// work grows with the primitives and not as their square, the count alone does the same work,
// and a small budget stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mainwin/export/export_budget.h"
#include "mainwin/export/page_order.h"

namespace {

PagePoint at(float x, float y, float z, float alpha = 1) {
    return {{x, y, z}, {0.5f, 0.5f, 0.5f, alpha}};
}

// A triangle of the page, its role and its alpha.
void triangle(PageSet& set, PagePoint a, PagePoint b, PagePoint c,
              PageRole role = PageRole::Plain) {
    const PagePoint p[3] = {a, b, c};
    set.add(p, 3, role, false);
}

// A face across the page at depth z (a square of two triangles from x0 to x1).
void face(PageSet& set, float x0, float x1, float z, PageRole role, float alpha = 0.5f) {
    triangle(set, at(x0, 0, z, alpha), at(x1, 0, z, alpha), at(x1, 100, z, alpha), role);
    triangle(set, at(x0, 0, z, alpha), at(x1, 100, z, alpha), at(x0, 100, z, alpha), role);
}

// The place in the order of the first piece painted of each primitive given, and of the
// last.
struct Places {
    std::vector<long> first, last;
};

Places placesOf(const PageSet& set, const std::vector<uint32_t>& order, size_t given) {
    Places p{std::vector<long>(given, -1), std::vector<long>(given, -1)};
    for (size_t k = 0; k < order.size(); ++k) {
        const uint32_t source = set.prims[order[k]].source;
        if (p.first[source] < 0) p.first[source] = (long)k;
        p.last[source] = (long)k;
    }
    return p;
}

bool ordered(PageSet& set, std::vector<uint32_t>& order, PageCount& count, double seconds = 60,
             double bytes = 1e9) {
    ExportBudget budget(seconds, bytes);
    return orderPage(set, &order, count, budget);
}

TEST(PageOrder, WhatLiesBehindAFaceIsPaintedBeforeItAndWhatLiesInFrontAfter) {
    for (PageRole role : {PageRole::Soft, PageRole::Hard}) {
        PageSet set;
        // a small triangle behind the face, one in front, the face between them; given
        // in the wrong order
        triangle(set, at(10, 10, 30), at(20, 10, 30), at(15, 20, 30));  // 0: in front
        face(set, 0, 100, 50, role);                                    // 1, 2
        triangle(set, at(60, 10, 80), at(70, 10, 80), at(65, 20, 80));  // 3: behind
        std::vector<uint32_t> order;
        PageCount count;
        ASSERT_TRUE(ordered(set, order, count));
        const Places p = placesOf(set, order, 4);
        EXPECT_LT(p.last[3], p.first[1]);
        EXPECT_LT(p.last[2], p.first[0]);
        EXPECT_EQ(count.cuts, 0);
        EXPECT_EQ(order.size(), 4u);
    }
}

// A ball's facet that reaches through a face is cut where it crosses it: the part behind is
// painted before the face, the part in front after it, and the two meet at the face.
TEST(PageOrder, AShapeAcrossAFaceIsCutAndPaintedOnEitherSide) {
    PageSet set;
    face(set, 0, 100, 50, PageRole::Soft);                          // 0, 1
    triangle(set, at(40, 40, 20), at(60, 40, 80), at(50, 60, 80));  // 2: across depth 50
    std::vector<uint32_t> order;
    PageCount count;
    ASSERT_TRUE(ordered(set, order, count));
    EXPECT_EQ(count.cuts, 1);
    std::vector<long> faces, pieces;
    for (size_t k = 0; k < order.size(); ++k)
        (set.prims[order[k]].source == 2 ? pieces : faces).push_back((long)k);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_LT(pieces[0], *std::min_element(faces.begin(), faces.end()));
    EXPECT_GT(pieces[1], *std::max_element(faces.begin(), faces.end()));
    // the far piece lies behind the face, the near one in front
    auto depth = [&](long k) {
        const PagePrim& q = set.prims[order[(size_t)k]];
        float lo = 1e9f, hi = -1e9f;
        for (int j = 0; j < q.count; ++j) {
            lo = std::min(lo, set.points[q.first + j].xyz[2]);
            hi = std::max(hi, set.points[q.first + j].xyz[2]);
        }
        return std::make_pair(lo, hi);
    };
    const float faceDepth = set.points[set.prims[0].first].xyz[2];
    EXPECT_GE(depth(pieces[0]).first, faceDepth - 0.01f);
    EXPECT_LE(depth(pieces[1]).second, faceDepth + 0.01f);
}

// Faces of a surface cross each other's planes without being cut: the window draws them
// whole, and their pieces would meet in seams. A hard face (a lattice plane, a section)
// cuts them.
TEST(PageOrder, SoftFacesAreCutOnlyByHardOnes) {
    struct Case {
        const char* what;
        PageRole crossing;
        double cuts;
    } cases[] = {{"a soft face across a soft one", PageRole::Soft, 0},
                 {"a hard face across a soft one", PageRole::Hard, 1}};
    for (const Case& c : cases) {
        PageSet set;
        // a tilted soft face, and a face along the page's depth crossing it
        triangle(set, at(0, 0, 20, 0.5f), at(100, 0, 80, 0.5f), at(50, 100, 50, 0.5f),
                 PageRole::Soft);
        triangle(set, at(50, -10, 0, 0.5f), at(50, 110, 0, 0.5f), at(50, 50, 100, 0.5f),
                 c.crossing);
        // and a ball's facet, so that the region must be parted
        triangle(set, at(20, 20, 10), at(30, 20, 10), at(25, 30, 10));
        std::vector<uint32_t> order;
        PageCount count;
        ASSERT_TRUE(ordered(set, order, count)) << c.what;
        // pieces of either soft face (the three given come first; pieces follow them)
        double softCut = 0;
        for (size_t k = 3; k < set.prims.size(); ++k)
            if (set.prims[set.prims[k].source].role == PageRole::Soft) softCut += 1;
        EXPECT_EQ(softCut > 0, c.cuts > 0) << c.what;
    }
}

// Plain shapes alone (balls, sticks, lines) sort by their mean depth as gl2ps sorts them,
// the farthest first, equals in the order given, and no piece is cut.
TEST(PageOrder, PlainShapesSortByDepthAlone) {
    PageSet set;
    const float depths[] = {40, 10, 70, 40, 20};
    for (float z : depths) triangle(set, at(0, 0, z), at(10, 0, z), at(5, 10, z));
    const PagePoint line[2] = {at(0, 0, 55), at(50, 50, 55)};
    set.add(line, 2, PageRole::Plain, false);
    std::vector<uint32_t> order;
    PageCount count;
    ASSERT_TRUE(ordered(set, order, count));
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 5, 0, 3, 4, 1}));
    EXPECT_EQ(count.cuts, 0);
}

// A line on a face (a polyhedron's edge, a plane's outline) is painted over it.
TEST(PageOrder, ALineInAFacesPlaneIsPaintedOverIt) {
    PageSet set;
    const PagePoint line[2] = {at(10, 10, 50), at(90, 90, 50)};
    set.add(line, 2, PageRole::Plain, false);
    face(set, 0, 100, 50, PageRole::Hard);
    std::vector<uint32_t> order;
    PageCount count;
    ASSERT_TRUE(ordered(set, order, count));
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(set.prims[order.back()].source, 0u);
}

// A surface of many small faces over as many balls' facets: the pieces grow with the
// primitives, not as their square (every facet cut by every face's plane made a page of a
// few thousand primitives run out of memory), and counting alone does the same search.
TEST(PageOrder, PiecesGrowWithThePrimitivesAndTheCountIsTheSameSearch) {
    double lastRatio = 0;
    for (int n : {10, 20, 40}) {
        PageSet set;
        // a wavy translucent sheet of 2 n^2 triangles over the page
        auto z = [](float x, float y) { return 50 + 10 * std::sin(x / 13) * std::cos(y / 17); };
        const float step = 400.0f / n;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const float x0 = i * step, y0 = j * step, x1 = x0 + step, y1 = y0 + step;
                triangle(set, at(x0, y0, z(x0, y0), 0.5f), at(x1, y0, z(x1, y0), 0.5f),
                         at(x1, y1, z(x1, y1), 0.5f), PageRole::Soft);
                triangle(set, at(x0, y0, z(x0, y0), 0.5f), at(x1, y1, z(x1, y1), 0.5f),
                         at(x0, y1, z(x0, y1), 0.5f), PageRole::Soft);
            }
        // balls through the sheet: small facets from depth 35 to 65
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const float x = (i + 0.3f) * step, y = (j + 0.6f) * step;
                const float d = step / 4;
                for (int k = 0; k < 4; ++k) {
                    const float zk = 35 + 10 * k;
                    triangle(set, at(x, y, zk), at(x + d, y, zk + 8), at(x, y + d, zk + 4));
                }
            }
        PageSet copy = set;
        std::vector<uint32_t> order;
        PageCount kept, counted;
        ASSERT_TRUE(ordered(set, order, kept));
        ExportBudget budget(60, 1e9);
        ASSERT_TRUE(orderPage(copy, nullptr, counted, budget));
        EXPECT_EQ(kept.pieces, counted.pieces) << n;
        EXPECT_EQ(kept.cuts, counted.cuts) << n;
        EXPECT_EQ(kept.tests, counted.tests) << n;
        EXPECT_EQ(kept.pieces, (double)order.size());
        const double ratio = kept.pieces / kept.primitives;
        std::printf("%d x %d: %.0f primitives, %.0f pieces, %.0f tests\n", n, n, kept.primitives,
                    kept.pieces, kept.tests);
        EXPECT_LT(ratio, 3) << n;
        EXPECT_LT(kept.tests / kept.primitives, 40 * std::log2(kept.primitives)) << n;
        if (lastRatio > 0) {
            EXPECT_LT(ratio, 1.5 * lastRatio) << n;
        }
        lastRatio = ratio;
    }
}

// A budget too small for the work stops it, says why, and lets go of the memory it held.
TEST(PageOrder, ASmallBudgetStopsTheSearch) {
    PageSet set;
    for (int i = 0; i < 2000; ++i) {
        const float x = (float)(i % 50) * 8, y = (float)(i / 50) * 8;
        triangle(set, at(x, y, 40 + i % 7, 0.5f), at(x + 8, y, 45, 0.5f), at(x, y + 8, 50, 0.5f),
                 PageRole::Soft);
        triangle(set, at(x + 2, y + 2, 30), at(x + 5, y + 2, 70), at(x + 2, y + 5, 60));
    }
    struct Case {
        const char* what;
        double seconds, bytes;
        BudgetStop stop;
    } cases[] = {{"no time", 0, 1e9, BudgetStop::Time},
                 {"no memory", 60, 1000, BudgetStop::Memory}};
    for (const Case& c : cases) {
        PageSet copy = set;
        std::vector<uint32_t> order;
        PageCount count;
        ExportBudget budget(c.seconds, c.bytes);
        EXPECT_FALSE(orderPage(copy, &order, count, budget)) << c.what;
        EXPECT_FALSE(count.complete) << c.what;
        EXPECT_EQ(budget.stopped(), c.stop) << c.what;
        EXPECT_EQ(budget.held(), 0) << c.what;
    }
}

}  // namespace
