// The price of a vector export and the refusal of one beyond the limits: time and
// memory grow with the facets, planes cost as the square of the facets they cover,
// and the refusal says what the view draws, what it would cost and what to do instead.
#include <gtest/gtest.h>

#include <string>

#include "mainwin/export/vector_cost.h"

namespace {

VectorCost counted(double facets, double translucent, double planeShare) {
    VectorCost c;
    c.shapes = facets / 100;
    c.facets = facets;
    c.translucent = translucent;
    c.splitShare = planeShare;
    return c;
}

// Translucent faces of polyhedra over the balls and faces behind them.
VectorCost polyhedra(double facets, double faces) {
    VectorCost c = counted(facets, faces, 0);
    c.translucentFaces = faces;
    return c;
}

TEST(VectorCost, RefusesWhatWouldTakeLongOrMuchMemory) {
    struct Case {
        const char* what;
        VectorCost cost;
        bool pdf;
        bool refused;
    } cases[] = {
        {"a few balls", counted(2e4, 0, 0), true, false},
        {"a cell of polyhedra", counted(2e5, 2e4, 0), true, false},
        {"millions of facets", counted(5e6, 0, 0), true, true},
        {"millions of facets in an EPS", counted(5e6, 0, 0), false, true},
        {"a plane over a few facets", counted(2e4, 1, 0.2), true, false},
        {"a plane across many balls", counted(2e5, 1, 0.5), true, true},
        {"many translucent pieces", counted(3e5, 2e6, 0), true, true},
        {"a cell of translucent polyhedra", polyhedra(1.6e5, 170), true, false},
        {"two cells of translucent polyhedra", polyhedra(5e5, 900), true, true},
        {"four cells of translucent polyhedra", polyhedra(2e6, 6000), true, true},
        {"four cells of polyhedra in an EPS", polyhedra(2e6, 6000), false, false},
    };
    for (Case& c : cases) {
        priceVectorCost(c.cost, c.pdf);
        const std::string why = vectorCostRefusal(c.cost);
        EXPECT_EQ(!why.empty(), c.refused) << c.what << ": " << c.cost.seconds << " s";
        EXPECT_EQ(c.cost.seconds > kVectorSecondsLimit || c.cost.bytes > kVectorBytesLimit,
                  c.refused)
            << c.what;
    }
}

TEST(VectorCost, MoreFacetsCostMore) {
    for (bool pdf : {false, true}) {
        VectorCost small = counted(1e4, 1e3, 0.1), large = counted(1e5, 1e4, 0.1);
        priceVectorCost(small, pdf);
        priceVectorCost(large, pdf);
        EXPECT_LT(small.seconds, large.seconds);
        EXPECT_LT(small.bytes, large.bytes);
        EXPECT_LT(small.fileBytes, large.fileBytes);
    }
}

TEST(VectorCost, RefusalSaysWhyAndWhatToDoInstead) {
    VectorCost c = counted(6e6, 1.5e6, 0);
    priceVectorCost(c, true);
    const std::string why = vectorCostRefusal(c);
    ASSERT_FALSE(why.empty());
    for (const char* word : {"60000 shapes", "6.0 million facets", "1.5 million translucent",
                             "memory", "file of about", "Export a raster image", "any size"})
        EXPECT_NE(why.find(word), std::string::npos) << word << " in:\n" << why;
}

}  // namespace
