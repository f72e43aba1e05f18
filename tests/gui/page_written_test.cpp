// What a pass of a vector page put in order writes: an opaque face cut into pieces painted
// whole where its farthest piece goes, translucent triangles moved back to the run before
// them past what they do not come near (and only that), and a page sorted as gl2ps sorts it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mainwin/export/export_budget.h"
#include "mainwin/export/page_written.h"

namespace {

PagePoint at(float x, float y, float z, float alpha = 1) {
    return {{x, y, z}, {0.2f, 0.4f, 0.6f, alpha}};
}

void triangle(PageSet& set, PagePoint a, PagePoint b, PagePoint c,
              PageRole role = PageRole::Plain) {
    const PagePoint p[3] = {a, b, c};
    set.add(p, 3, role, false);
}

// The same place on the page (the search rescales the depth).
bool same(const PagePoint& a, const PagePoint& b) {
    for (int k = 0; k < 2; ++k)
        if (std::fabs(a.xyz[k] - b.xyz[k]) > 1e-4f) return false;
    return true;
}

// An opaque facet reaching through a translucent face is cut in two; written, its far piece
// is the whole facet (the near piece painted over it, the face between), so that nothing
// shows along the cut.
TEST(PageWritten, ACutOpaqueFacetIsPaintedWholeWhereItsFarPieceGoes) {
    for (bool translucentFacet : {false, true}) {
        PageSet set;
        triangle(set, at(0, 0, 50, 0.5f), at(100, 0, 50, 0.5f), at(50, 100, 50, 0.5f),
                 PageRole::Soft);
        const float alpha = translucentFacet ? 0.5f : 1;
        triangle(set, at(40, 20, 20, alpha), at(60, 20, 80, alpha), at(50, 40, 80, alpha));
        const PageSet given = set;
        std::vector<uint32_t> order;
        PageCount count;
        ExportBudget budget(60, 1e9);
        ASSERT_TRUE(orderPage(set, &order, count, budget));
        ASSERT_EQ(count.cuts, 1);
        std::vector<WrittenPrim> list;
        writtenInOrder(set, order, WrittenWay(), list);
        // the far piece first, then the face, then the near piece (a quad: two triangles)
        ASSERT_GE(list.size(), 3u);
        const PagePoint* facet = &given.points[given.prims[1].first];
        bool whole = true;
        for (int k = 0; k < 3; ++k) whole = whole && same(list[0].p[k], facet[k]);
        EXPECT_EQ(whole, !translucentFacet) << (translucentFacet ? "translucent" : "opaque");
    }
}

// Translucent triangles written apart from the run of translucent triangles before them,
// with opaque ones between, are moved back to that run when nothing between comes near
// them on the page, so that gl2ps writes the run as one shading (whose triangles meet
// without seams); one that lies over an opaque one between stays after it.
TEST(PageWritten, TranslucentTrianglesJoinTheRunBeforeThemPastWhatTheyDoNotCover) {
    PageSet set;
    // back to front: a translucent one at the left, an opaque one at the right, a
    // translucent one at the left again, an opaque one at the left, a translucent one over it
    triangle(set, at(0, 0, 90, 0.5f), at(20, 0, 90, 0.5f), at(0, 20, 90, 0.5f));    // 0
    triangle(set, at(200, 0, 80), at(220, 0, 80), at(200, 20, 80));                 // 1
    triangle(set, at(0, 30, 70, 0.5f), at(20, 30, 70, 0.5f), at(0, 50, 70, 0.5f));  // 2
    triangle(set, at(0, 0, 60), at(30, 0, 60), at(0, 30, 60));                      // 3
    triangle(set, at(5, 5, 50, 0.5f), at(25, 5, 50, 0.5f), at(5, 25, 50, 0.5f));    // 4
    for (uint32_t i = 0; i < 5; ++i) set.points[set.prims[i].first].rgba[0] = (float)i;
    const std::vector<uint32_t> order{0, 1, 2, 3, 4};
    std::vector<WrittenPrim> list;
    WrittenWay way;
    way.joinTranslucent = true;
    writtenInOrder(set, order, way, list);
    ASSERT_EQ(list.size(), 5u);
    std::vector<int> got;
    for (const WrittenPrim& w : list) got.push_back((int)w.p[0].rgba[0]);
    // 2 joins 0 past 1 (far from it); 3, covering 0 and 2, stays after them; 4 lies over 3
    EXPECT_EQ(got, (std::vector<int>{1, 0, 2, 3, 4}));
}

// gl2ps paints a run of translucent triangles as one shading, each point in the colour and
// alpha of the last triangle there: a triangle that covers one of the run before it starts
// a run of its own, parted from that one by a stroke of no length; one that only shares an
// edge with the run joins it (so that no seam shows along the edge).
TEST(PageWritten, TranslucentTrianglesThatCoverOneAnotherArePaintedInRunsApart) {
    struct Case {
        const char* what;
        float second[3][2];
        bool parted;
    } cases[] = {{"over the first", {{5, 5}, {25, 5}, {5, 25}}, true},
                 {"beside it, along their common edge", {{20, 0}, {20, 20}, {0, 20}}, false}};
    for (const Case& c : cases) {
        PageSet set;
        triangle(set, at(0, 0, 60, 0.5f), at(20, 0, 60, 0.5f), at(0, 20, 60, 0.5f));
        triangle(set, at(c.second[0][0], c.second[0][1], 50, 0.5f),
                 at(c.second[1][0], c.second[1][1], 50, 0.5f),
                 at(c.second[2][0], c.second[2][1], 50, 0.5f));
        const std::vector<uint32_t> order{0, 1};
        std::vector<WrittenPrim> list;
        WrittenWay way;
        way.joinTranslucent = true;
        writtenInOrder(set, order, way, list);
        ASSERT_EQ(list.size(), c.parted ? 3u : 2u) << c.what;
        EXPECT_EQ(list[0].count, 3) << c.what;
        if (c.parted) {
            EXPECT_EQ(list[1].count, 2) << c.what;
            EXPECT_TRUE(same(list[1].p[0], list[1].p[1])) << c.what << ": a stroke of no length";
        }
        EXPECT_EQ(list.back().count, 3) << c.what;
    }
}

// A page sorted by depth alone as gl2ps sorts it: the mean depth over the page rescaled,
// the faces pushed back by the polygon offset, equals in the order given.
TEST(PageWritten, APageSortsAsGl2psSortsIt) {
    std::vector<WrittenPrim> list(4);
    const float depths[4] = {0.3f, 0.5f, 0.3f, 0.3001f};
    for (size_t i = 0; i < 4; ++i) {
        WrittenPrim& w = list[i];
        w.count = 3;
        w.p[0] = at(0, 0, depths[i]), w.p[1] = at(10, 0, depths[i]), w.p[2] = at(0, 10, depths[i]);
        w.p[0].rgba[0] = (float)i;
    }
    list[2].offset = true;  // a face pushed back behind its equal
    sortAsGl2ps(list, 1, 1);
    std::vector<int> got;
    for (const WrittenPrim& w : list) got.push_back((int)w.p[0].rgba[0]);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 0}));
}

}  // namespace
