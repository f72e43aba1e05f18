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

// An isosurface of so many triangles among so many other facets, and the facets along
// the cuts its planes make in the balls and sticks it crosses and across the page.
VectorCost surface(double triangles, double others, double crossings = 0, double cuts = 0) {
    VectorCost c = counted(triangles + others, triangles, 0);
    c.shapes = triangles + others / 100;
    c.surface = triangles;
    c.surfaceCrossings = crossings;
    c.surfaceCuts = cuts;
    return c;
}

// The same with so many section polygons among the others.
VectorCost surfaceSections(double triangles, double sections, double others, double crossings,
                           double cuts) {
    VectorCost c = surface(triangles, others + sections, crossings, cuts);
    c.sections = sections;
    return c;
}

// Section polygons on the faces of the range among so many other facets.
VectorCost sectioned(double polygons, double others) {
    VectorCost c = counted(polygons + others, 0, 0);
    c.sections = polygons;
    return c;
}

// A view drawn in passes between lattice planes (regions of space).
VectorCost inPasses(VectorCost c, double regions) {
    c.passes = regions;
    return c;
}

// A view whose atoms show dot surfaces of so many points among its facets.
VectorCost dotted(double facets, double dots) {
    VectorCost c = counted(facets, 0, 0);
    c.dots = dots;
    return c;
}

// The same, its dots drawn after the model (a PDF without planes or translucency).
VectorCost dottedLast(double facets, double dots) {
    VectorCost c = dotted(facets, dots);
    c.lastDots = dots;
    return c;
}

// An export measured: what the estimate counted, its CPU time and the memory beyond the
// first picture.
struct Measured {
    const char* what;
    VectorCost cost;
    bool pdf;
    double seconds, megabytes;
};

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
        {"two cells of translucent polyhedra", polyhedra(4.05e5, 900), true, false},
        {"three cells of translucent polyhedra", polyhedra(6.4e5, 2700), true, false},
        {"three cells of translucent polyhedra in an EPS", polyhedra(6.4e5, 2700), false, false},
        {"a plane drawn in passes over a cell", inPasses(counted(1.1e5, 1, 0), 2), true, false},
        {"four planes over two cells", inPasses(counted(4e5, 4, 0), 16), true, false},
        {"dot surfaces over two cells", dotted(1.05e6, 6.8e5), true, true},
        {"dot surfaces over two cells in an EPS", dotted(1.05e6, 6.8e5), false, false},
        {"four cells of translucent polyhedra", polyhedra(2e6, 6000), true, true},
        {"four cells of polyhedra in an EPS", polyhedra(2e6, 6000), false, false},
        {"a molecule in its isosurface", surface(1700, 3000, 2000, 5e4), true, false},
        {"a surface of 7,000 triangles through large balls", surface(7000, 51000, 20000, 1e6), true,
         false},
        {"a surface of 10,000 triangles through large balls", surface(10000, 51000, 35000, 2e6),
         true, false},
        {"a surface of 20,000 triangles through large balls", surface(20000, 100000, 75000, 6e6),
         true, true},
        {"a flat sheet of 30,000 triangles clear of the balls", surface(30000, 48000, 0, 3e6), true,
         false},
        {"a sheet of 90,000 triangles", surface(90000, 40000, 0, 5e6), true, true},
        {"a surface of 40,000 triangles in an EPS", surface(40000, 130000, 12000, 9e6), false,
         false},
        {"a surface of 35,000 triangles through large balls in an EPS",
         surface(35000, 170000, 130000, 1.3e7), false, true},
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
// table and the runs stand; tests/bench/gui/vector_views.sh runs the later ones): what the
// estimate counted, and the most CPU time and memory beyond the first picture measured on
// a loaded machine. Each estimate covers what was measured, and what took longer than
// 10 s is refused.
TEST(VectorCost, EstimatesCoverTheMeasuredExports) {
    Measured cases[] = {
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
        // drawn in passes between lattice planes, each region sorted on its own; thin
        // sticks in few facets; from the side (--tilt 20,30), which the count cannot tell
        // from a view down an axis; large pages not culled (load 9-15)
        {"forsterite ball-and-stick (111)", inPasses(counted(109367, 1, 0), 2), true, 1.15, 25},
        {"forsterite ball-and-stick (111), EPS", inPasses(counted(109367, 1, 0), 2), false, 1.34,
         21},
        {"forsterite ball-and-stick, three planes", inPasses(counted(109375, 0, 0), 8), true, 1.72,
         16},
        {"forsterite polyhedra (100)", inPasses(polyhedra(110037, 168), 2), true, 1.67, 23},
        {"forsterite space-filling, four planes, tilted", inPasses(counted(200054, 0, 0), 16), true,
         1.92, 30},
        {"forsterite space-filling, four planes, tilted, EPS", inPasses(counted(200054, 0, 0), 16),
         false, 1.11, 10},
        {"forsterite ball-and-stick 0..2, four planes, tilted", inPasses(counted(400886, 0, 0), 16),
         true, 2.10, 12},
        {"forsterite ball-and-stick 0..3 tilted", counted(623104, 0, 0), true, 2.79, 90},
        {"forsterite ball-and-stick 0..3 tilted, EPS", counted(623104, 0, 0), false, 2.12, 49},
        {"forsterite ball-and-stick 0..3 tilted, dashed cell", counted(623104, 0, 0), true, 2.30,
         90},
        {"forsterite ball-and-stick 0..3 tilted, dashed cell, EPS", counted(623104, 0, 0), false,
         2.83, 49},
        {"spinel ball-and-stick 0..3 tilted", counted(995220, 0, 0), true, 3.36, 180},
        {"spinel ball-and-stick 0..3 tilted, EPS", counted(995220, 0, 0), false, 2.30, 107},
        {"forsterite space-filling 0..3 tilted", counted(1077474, 0, 0), true, 3.44, 214},
        {"forsterite space-filling 0..3 tilted, EPS", counted(1077474, 0, 0), false, 4.07, 138},
        {"spinel space-filling 0..3 tilted", counted(1456380, 0, 0), true, 6.52, 337},
        {"spinel space-filling 0..3 tilted, EPS", counted(1456380, 0, 0), false, 4.52, 175},
        {"forsterite sticks 0..3 tilted", counted(231496, 0, 0), true, 1.94, 64},
        {"forsterite sticks 0..3 tilted, EPS", counted(231496, 0, 0), false, 1.32, 44},
        {"spinel sticks 0..3 tilted", counted(401976, 0, 0), true, 2.72, 108},
        {"spinel sticks 0..3 tilted, EPS", counted(401976, 0, 0), false, 2.27, 73},
        {"forsterite sticks 0..4", counted(449752, 0, 0), true, 2.85, 120},
        {"forsterite sticks 0..4, EPS", counted(449752, 0, 0), false, 2.31, 81},
        // the PDF read a block at a time and without the shadings that fills stand for
        // (load 7-12; the EPS and memory as before)
        {"forsterite polyhedra 0..1 tilted", polyhedra(109776, 168), true, 0.98, 38},
        {"forsterite polyhedra 0..3 tilted, EPS", polyhedra(633888, 2696), false, 2.80, 61},
        {"spinel polyhedra 0..2 tilted", polyhedra(363872, 792), true, 3.46, 117},
        {"spinel polyhedra 0..3 tilted, EPS", polyhedra(1007860, 3160), false, 4.12, 89},
        {"forsterite ball-and-stick 0..2, dot surfaces", dotted(1046414, 682704), true, 6.80, 233},
        {"forsterite ball-and-stick 0..2, dot surfaces, EPS", dotted(1046414, 682704), false, 3.88,
         133},
        // the finished PDF compressed at zlib's fastest level, on an idle machine (load
        // below 3), the most of several sides for polyhedra (--tilt 20,30, 45,45, 80,10,
        // 60,-35, 10,80); memory beyond the first picture as measured before, or now
        {"forsterite polyhedra 0..2 tilted", polyhedra(404480, 904), true, 2.17, 119},
        {"forsterite polyhedra 0..3 tilted", polyhedra(633888, 2696), true, 7.39, 353},
        {"forsterite polyhedra 0..4 tilted", polyhedra(1124448, 6024), true, 10.73, 740},
        {"spinel polyhedra 0..3 tilted", polyhedra(1007860, 3160), true, 6.89, 455},
        {"spinel polyhedra 0..4 tilted", polyhedra(2105184, 8120), true, 16.63, 1039},
        {"forsterite ball-and-stick 0..2 tilted, dot surfaces", dotted(1083568, 682704), true,
         21.14, 1224},
        {"forsterite ball-and-stick 0..3 tilted, dot surfaces", dotted(2376834, 1864368), true,
         39.87, 1709},
        {"forsterite ball-and-stick 0..3 tilted, dot surfaces, EPS", dotted(2376834, 1864368),
         false, 5.26, 366},
        {"forsterite sticks 0..3 tilted, dot surfaces", dotted(1985226, 1864368), true, 24.29,
         1526},
        {"forsterite sticks 0..3 tilted, dot surfaces, EPS", dotted(1985226, 1864368), false, 5.06,
         359},
        // dots drawn after the model, the one the screen shows at each pixel, at its
        // centre (idle; from 20/30 unless said)
        {"forsterite ball-and-stick 0..2, dots last", dottedLast(1083568, 682704), true, 4.51, 199},
        {"forsterite ball-and-stick 0..3 from 45/45, dots last", dottedLast(2484400, 1864368), true,
         7.49, 397},
        {"forsterite sticks 0..3, dots last", dottedLast(2095864, 1864368), true, 5.57, 404},
        {"forsterite wire 0..3, dots last", dottedLast(1866882, 1864368), true, 3.96, 236},
        {"forsterite ball-and-stick 0..4, dots last", dottedLast(5065104, 3964752), true, 8.28,
         527},
        {"forsterite sticks 0..4, dots last", dottedLast(4388360, 3964752), true, 7.64, 527},
        // parallel planes make one region more than the planes, and only regions that
        // reach the model are drawn (loaded machine, load 20-30); dot surfaces as EPS from
        // another side (--tilt 60,-35; idle)
        {"forsterite space-filling 0..3, (100) to (400) apart", inPasses(counted(1077510, 4, 0), 5),
         true, 3.72, 116},
        {"forsterite space-filling 0..3, (100) to (400) apart, EPS",
         inPasses(counted(1077510, 4, 0), 5), false, 4.12, 20},
        {"forsterite ball-and-stick, five planes crossing", inPasses(counted(109734, 5, 0), 18),
         true, 2.11, 24},
        {"forsterite ball-and-stick, five planes crossing, EPS",
         inPasses(counted(109734, 5, 0), 18), false, 2.02, 10},
        {"forsterite wire 0..3 from 60/-35, dot surfaces, EPS", dotted(1866882, 1864368), false,
         6.16, 346},
        {"forsterite sticks 0..3 from 60/-35, dot surfaces, EPS", dotted(2092376, 1864368), false,
         6.80, 364},
        // the same from 20/30 on a machine that ran one test beside it (load 2 of 8)
        {"forsterite sticks 0..3 tilted, dot surfaces, EPS, again", dotted(1985226, 1864368), false,
         7.57, 359},
    };
    for (Measured& c : cases) {
        priceVectorCost(c.cost, c.pdf);
        EXPECT_GE(c.cost.seconds, c.seconds) << c.what;
        EXPECT_GE(c.cost.bytes, c.megabytes * 1e6) << c.what;
        if (c.seconds > 10) {
            EXPECT_NE(vectorCostRefusal(c.cost), "") << c.what;
        }
    }
}

// Isosurfaces and sections are priced by what their planes cut: the balls and sticks a
// surface crosses and, in a PDF, the facets across the page. Each row holds the CPU time of
// the costliest of three sides (--tilt 0,0, 20,30 and 45,45) on an idle machine and the
// most memory beyond the first picture measured: tests/corpus/cube/si2_00001.cube (a
// Wannier function: lobes about large balls), AlN.tden.cube (a density) and the graphene
// density of tests/bench/make_graphene_chgcar.py. The estimate covers each and stays
// within about twice it, so that no surface is refused for a price far above its work;
// below 1.5 s the page's own price is most of the estimate.
TEST(VectorCost, SurfacesArePricedAtTheirCostliestSideAndWithinAboutTwiceIt) {
    Measured cases[] = {
        {"Si Wannier function, one cell", surfaceSections(1224, 130, 7872, 4436, 50633), true, 0.99,
         42},
        {"Si Wannier function at 0.3", surfaceSections(3376, 296, 7872, 7465, 163801), true, 1.37,
         67},
        {"Si Wannier function, 0..2", surfaceSections(9792, 520, 50176, 37806, 1719512), true, 6.20,
         253},
        {"Si Wannier function, 0..2, EPS", surfaceSections(9792, 520, 50176, 37806, 1719512), false,
         3.50, 121},
        {"Si Wannier function, 0..3", surfaceSections(33048, 1170, 168288, 129571, 12949546), true,
         22.72, 872},
        {"Si Wannier function, 0..3, EPS", surfaceSections(33048, 1170, 168288, 129571, 12949546),
         false, 5.89, 211},
        {"Si Wannier function at 3, 0..3", surface(4428, 168288, 11224, 1717640), true, 5.12, 207},
        {"AlN density, 0..2", surface(13568, 24960, 3547, 1167236), true, 3.52, 185},
        {"AlN density, 0..2, EPS", surface(13568, 24960, 3547, 1167236), false, 2.32, 88},
        {"AlN density, 0..3", surface(45792, 83328, 11972, 9426375), true, 11.47, 636},
        {"AlN density, 0..3, EPS", surface(45792, 83328, 11972, 9426375), false, 6.62, 243},
        {"AlN density at 0.02, 0..2", surfaceSections(77568, 13328, 24960, 78704, 6571345), true,
         15.36, 407},
        {"AlN sections at 0.02, 0..4", sectioned(53312, 196608), true, 6.13, 247},
        {"AlN sections at 0.02, 0..4, EPS", sectioned(53312, 196608), false, 5.28, 146},
        {"graphene density, 0..3", surfaceSections(86832, 14004, 25984, 0, 5340928), true, 8.66,
         340},
        {"graphene density, 3 x 3 cells", surfaceSections(28944, 9588, 38784, 0, 2774551), true,
         4.67, 215},
        {"graphene density, 3 x 3 cells, EPS", surfaceSections(28944, 9588, 38784, 0, 2774551),
         false, 5.07, 204},
        {"graphene density, 2 x 2 cells", surfaceSections(12864, 4752, 20352, 0, 816142), true,
         3.48, 120},
        {"graphene density, 2 x 2 cells, EPS", surfaceSections(12864, 4752, 20352, 0, 816142),
         false, 2.54, 106},
        {"graphene sections, 0..6", sectioned(56016, 105104), true, 2.96, 176},
        {"graphene sections, 0..6, EPS", sectioned(56016, 105104), false, 5.80, 212},
    };
    for (Measured& c : cases) {
        priceVectorCost(c.cost, c.pdf);
        EXPECT_GE(c.cost.seconds, c.seconds) << c.what;
        if (c.seconds > 1.5) {
            EXPECT_LE(c.cost.seconds, 2.3 * c.seconds) << c.what;
        }
        EXPECT_GE(c.cost.bytes, c.megabytes * 1e6) << c.what;
        if (c.seconds > kVectorSecondsLimit) {
            EXPECT_NE(vectorCostRefusal(c.cost), "") << c.what;
        }
    }
}

// The search for the dots drawn last holds a framebuffer, the depth read back and the
// point found at each pixel of the window: 0..2 cells of forsterite from the side in a
// 2560 x 1920 window took 278-359 MB beyond the first picture.
TEST(VectorCost, DotSearchIsPricedByTheWindow) {
    VectorCost small = dottedLast(1258844, 682704), large = small;
    small.searchPixels = 1024.0 * 768;
    large.searchPixels = 2560.0 * 1920;
    priceVectorCost(small, true);
    priceVectorCost(large, true);
    EXPECT_GE(large.bytes, 359e6);
    EXPECT_GT(large.bytes - small.bytes, 3e6 * 20);
    EXPECT_EQ(large.seconds, small.seconds);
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
