// The price of a vector export and the refusal of one beyond the limits: time and
// memory grow with the facets, planes cost as the square of the facets they cover,
// isosurface triangles and sections as the facets they cut, each estimate covers the
// exports measured, and the refusal says what the view draws, what it would cost and
// what to do instead.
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

// An isosurface of so many triangles among so many other facets.
VectorCost surface(double triangles, double others) {
    VectorCost c = counted(triangles + others, triangles, 0);
    c.shapes = triangles + others / 100;
    c.surface = triangles;
    return c;
}

// Section polygons on the faces of the range among so many other facets.
VectorCost sectioned(double polygons, double others) {
    VectorCost c = counted(polygons + others, 0, 0);
    c.sections = polygons;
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
        {"two cells of translucent polyhedra", polyhedra(5e5, 900), true, false},
        {"three cells of translucent polyhedra", polyhedra(9.7e5, 2700), true, false},
        {"four cells of translucent polyhedra", polyhedra(2e6, 6000), true, true},
        {"four cells of polyhedra in an EPS", polyhedra(2e6, 6000), false, false},
        {"a molecule in its isosurface", surface(1700, 3000), true, false},
        {"a surface of 7,000 triangles about large balls", surface(7000, 51000), true, false},
        {"a surface of 13,000 triangles", surface(13000, 25000), true, true},
        {"a surface of 20,000 triangles in an EPS", surface(20000, 30000), false, false},
        {"a surface of 30,000 triangles in an EPS", surface(30000, 30000), false, true},
        {"sections over many balls", sectioned(5e4, 2e5), true, false},
        {"sections over very many balls", sectioned(9e4, 4e5), true, true},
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

// Views exported by the benchmark (tests/bench/gui/structure_bench.cpp --vector, where the
// table and the runs stand): what the estimate counted, and the most CPU time and memory
// beyond the first picture measured on a loaded machine. Each estimate covers what was
// measured, and what took longer than 10 s is refused.
TEST(VectorCost, EstimatesCoverTheMeasuredExports) {
    struct Case {
        const char* what;
        VectorCost cost;
        bool pdf;
        double seconds, megabytes;
    } cases[] = {
        {"forsterite polyhedral 0..1", polyhedra(164816, 168), true, 1.24, 33},
        {"forsterite polyhedral 0..2", polyhedra(497728, 904), true, 2.81, 63},
        {"forsterite polyhedral 0..3", polyhedra(973712, 2696), true, 5.15, 150},
        {"forsterite polyhedral 0..4", polyhedra(1968448, 6024), true, 9.79, 316},
        {"forsterite polyhedral 0..5", polyhedra(3620496, 11368), true, 18.17, 601},
        {"forsterite polyhedral 0..6", polyhedra(4713152, 19208), true, 26.39, 797},
        {"forsterite polyhedral 0..2, EPS", polyhedra(497728, 904), false, 2.4, 72},
        {"forsterite polyhedral 0..4, EPS", polyhedra(1968448, 6024), false, 5.6, 202},
        {"forsterite polyhedral 0..6, EPS", polyhedra(4713152, 19208), false, 11.36, 528},
        {"forsterite ball-and-stick", counted(164144, 0, 0), true, 1.1, 37},
        {"forsterite ball-and-stick, EPS", counted(164144, 0, 0), false, 1.3, 34},
        {"forsterite space-filling", counted(199648, 0, 0), true, 1.73, 42},
        {"forsterite space-filling, EPS", counted(199648, 0, 0), false, 1.51, 41},
        {"Si Wannier function, one cell", surface(1224, 7618), true, 1.24, 38},
        {"Si Wannier function at 0.3", surface(3376, 7784), true, 2.55, 67},
        {"Si Wannier function, 0..2", surface(9792, 51208), true, 9.58, 253},
        {"Si Wannier function, 0..2, EPS", surface(9792, 51208), false, 3.66, 82},
        {"Si Wannier function, 0..3", surface(33048, 175122), true, 23.74, 872},
        {"Si Wannier function, 0..3, EPS", surface(33048, 175122), false, 9.08, 211},
        {"Si Wannier function at 3, 0..3", surface(4428, 173952), true, 3.97, 120},
        {"AlN density, 0..3", surface(45792, 82944), true, 17.67, 636},
        {"AlN density, 0..3, EPS", surface(45792, 82944), false, 6.71, 140},
        {"AlN density at 0.02, 0..2", surface(77568, 37904), true, 16.10, 407},
        {"graphene density, 0..3", surface(85104, 39748), true, 8.98, 284},
        {"AlN sections at 0.02, 0..4", sectioned(53312, 196608), true, 4.65, 90},
        {"AlN sections at 0.02, 0..4, EPS", sectioned(53312, 196608), false, 3.53, 86},
        {"graphene sections, 0..6", sectioned(56592, 104720), true, 3.13, 108},
    };
    for (Case& c : cases) {
        priceVectorCost(c.cost, c.pdf);
        EXPECT_GE(c.cost.seconds, c.seconds) << c.what;
        EXPECT_GE(c.cost.bytes, c.megabytes * 1e6) << c.what;
        if (c.seconds > 10) {
            EXPECT_NE(vectorCostRefusal(c.cost), "") << c.what;
        }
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
