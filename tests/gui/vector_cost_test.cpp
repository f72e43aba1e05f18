// The price of a vector export and the refusal of one that cannot end within the bound an
// export keeps: time and memory grow with the facets, a page cut where its faces cross
// (isosurfaces, sections) with what the search that orders it counts, each estimate covers
// the exports measured and stays within about twice those of cut pages, no view measured
// under the limit is refused, and the refusal says what the view draws, what it would cost
// and what to do instead.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "mainwin/export/vector_cost.h"

namespace {

VectorCost counted(double facets, double translucent) {
    VectorCost c;
    c.shapes = facets / 100;
    c.facets = facets;
    c.translucent = translucent;
    return c;
}

// Translucent faces of polyhedra over the balls and faces behind them.
VectorCost polyhedra(double facets, double faces) {
    VectorCost c = counted(facets, faces);
    c.translucentFaces = faces;
    return c;
}

// A page cut where its faces cross, as the search that orders it counted it: the
// primitives the feedback gave, those handed to gl2ps, the runs of one kind among them, and
// the primitives tried against planes.
VectorCost searched(double primitives, double written, double runs, double tests) {
    VectorCost c = counted(primitives, 0);
    c.ordered = c.searched = true;
    c.primitives = primitives;
    c.written = written;
    c.runs = runs;
    c.tests = tests;
    return c;
}

// The same, not searched yet: what its facets certainly take.
VectorCost unsearched(double facets) {
    VectorCost c = counted(facets, 0);
    c.ordered = true;
    return c;
}

// A view drawn in passes between lattice planes (regions of space).
VectorCost inPasses(VectorCost c, double regions) {
    c.passes = regions;
    return c;
}

// A view whose atoms show dot surfaces of so many points among its facets.
VectorCost dotted(double facets, double dots) {
    VectorCost c = counted(facets, 0);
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

// Refused beforehand is only what the estimate shows would pass the bound an export keeps
// (1.5 times the limits) even at its lowest, the estimate over its spread: a view of an
// uncertain estimate is tried, and the bound stops it if it must.
TEST(VectorCost, RefusesOnlyWhatCannotFit) {
    struct Case {
        const char* what;
        VectorCost cost;
        bool pdf;
        bool refused;
    } cases[] = {
        {"a few balls", counted(2e4, 0), true, false},
        {"a cell of polyhedra", counted(2e5, 2e4), true, false},
        {"millions of facets", counted(5e6, 0), true, false},
        {"tens of millions of facets", counted(3e7, 0), true, true},
        {"tens of millions of facets in an EPS", counted(3e7, 0), false, true},
        {"many translucent pieces", counted(3e5, 2e6), true, false},
        {"very many translucent pieces", counted(3e6, 1e7), true, true},
        {"a cell of translucent polyhedra", polyhedra(1.6e5, 170), true, false},
        {"four cells of translucent polyhedra", polyhedra(2e6, 6000), true, false},
        {"eight cells of translucent polyhedra", polyhedra(1.6e7, 48000), true, true},
        {"four planes over two cells", inPasses(counted(4e5, 4), 16), true, false},
        {"dot surfaces over two cells", dotted(1.05e6, 6.8e5), true, false},
        {"a surface not searched yet", unsearched(2e5), true, false},
        {"a surface of tens of millions of facets, not searched yet", unsearched(3e7), true, true},
        {"a surface searched, cut into a million pieces", searched(4e5, 1e6, 8000, 2e7), true,
         false},
        {"a surface searched, cut into many small runs", searched(4e5, 1e6, 1e5, 2e7), true, true},
        {"a surface searched, in an EPS", searched(4e5, 1e6, 8000, 2e7), false, false},
    };
    for (Case& c : cases) {
        priceVectorCost(c.cost, c.pdf);
        const std::string why = vectorCostRefusal(c.cost);
        EXPECT_EQ(!why.empty(), c.refused)
            << c.what << ": " << c.cost.seconds << " s, " << c.cost.bytes / 1e6 << " MB";
    }
    // a search that passed the bound itself
    VectorCost stopped = unsearched(1e5);
    stopped.searchStopped = true;
    priceVectorCost(stopped, true);
    EXPECT_NE(vectorCostRefusal(stopped).find("alone took more than that"), std::string::npos)
        << vectorCostRefusal(stopped);
}

// Views exported by the benchmark (tests/bench/gui/structure_bench.cpp --vector, where the
// table and the runs stand; tests/bench/gui/vector_views.sh runs the later ones): what the
// estimate counted, and the most CPU time and memory beyond the first picture measured on
// a loaded machine. Each estimate covers what was measured, and what took less than 10 s
// is tried.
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
        {"forsterite ball-and-stick", counted(164144, 0), true, 1.1, 37},
        {"forsterite ball-and-stick, EPS", counted(164144, 0), false, 1.3, 34},
        {"forsterite space-filling", counted(199648, 0), true, 1.73, 42},
        {"forsterite space-filling, EPS", counted(199648, 0), false, 1.51, 41},
        // drawn in passes between lattice planes, each region sorted on its own; thin
        // sticks in few facets; from the side (--tilt 20,30), which the count cannot tell
        // from a view down an axis; large pages not culled (load 9-15)
        {"forsterite ball-and-stick (111)", inPasses(counted(109367, 1), 2), true, 1.15, 25},
        {"forsterite ball-and-stick (111), EPS", inPasses(counted(109367, 1), 2), false, 1.34, 21},
        {"forsterite ball-and-stick, three planes", inPasses(counted(109375, 0), 8), true, 1.72,
         16},
        {"forsterite polyhedra (100)", inPasses(polyhedra(110037, 168), 2), true, 1.67, 23},
        {"forsterite space-filling, four planes, tilted", inPasses(counted(200054, 0), 16), true,
         1.92, 30},
        {"forsterite space-filling, four planes, tilted, EPS", inPasses(counted(200054, 0), 16),
         false, 1.11, 10},
        {"forsterite ball-and-stick 0..2, four planes, tilted", inPasses(counted(400886, 0), 16),
         true, 2.10, 12},
        {"forsterite ball-and-stick 0..3 tilted", counted(623104, 0), true, 2.79, 90},
        {"forsterite ball-and-stick 0..3 tilted, EPS", counted(623104, 0), false, 2.12, 49},
        {"forsterite ball-and-stick 0..3 tilted, dashed cell", counted(623104, 0), true, 2.30, 90},
        {"forsterite ball-and-stick 0..3 tilted, dashed cell, EPS", counted(623104, 0), false, 2.83,
         49},
        {"spinel ball-and-stick 0..3 tilted", counted(995220, 0), true, 3.36, 180},
        {"spinel ball-and-stick 0..3 tilted, EPS", counted(995220, 0), false, 2.30, 107},
        {"forsterite space-filling 0..3 tilted", counted(1077474, 0), true, 3.44, 214},
        {"forsterite space-filling 0..3 tilted, EPS", counted(1077474, 0), false, 4.07, 138},
        {"spinel space-filling 0..3 tilted", counted(1456380, 0), true, 6.52, 337},
        {"spinel space-filling 0..3 tilted, EPS", counted(1456380, 0), false, 4.52, 175},
        {"forsterite sticks 0..3 tilted", counted(231496, 0), true, 1.94, 64},
        {"forsterite sticks 0..3 tilted, EPS", counted(231496, 0), false, 1.32, 44},
        {"spinel sticks 0..3 tilted", counted(401976, 0), true, 2.72, 108},
        {"spinel sticks 0..3 tilted, EPS", counted(401976, 0), false, 2.27, 73},
        {"forsterite sticks 0..4", counted(449752, 0), true, 2.85, 120},
        {"forsterite sticks 0..4, EPS", counted(449752, 0), false, 2.31, 81},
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
        {"forsterite space-filling 0..3, (100) to (400) apart", inPasses(counted(1077510, 4), 5),
         true, 3.72, 116},
        {"forsterite space-filling 0..3, (100) to (400) apart, EPS",
         inPasses(counted(1077510, 4), 5), false, 4.12, 20},
        {"forsterite ball-and-stick, five planes crossing", inPasses(counted(109734, 5), 18), true,
         2.11, 24},
        {"forsterite ball-and-stick, five planes crossing, EPS", inPasses(counted(109734, 5), 18),
         false, 2.02, 10},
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
        // what took less than the limit is tried (and written: the bound is half as much
        // again)
        if (c.seconds < kVectorSecondsLimit) {
            EXPECT_EQ(vectorCostRefusal(c.cost), "") << c.what;
        }
    }
}

// Isosurfaces and sections are cut where they cross (mainwin/export/page_order.h) and
// priced by what the search that orders them counts. Each row holds what the search counted
// and the CPU time and memory beyond the first picture measured
// (tests/bench/gui/vector_surfaces.sh, on a machine loaded by other work, load 25-40):
// tests/corpus/cube/si2_00001.cube (a Wannier function: lobes about large balls),
// AlN.tden.cube (a density, and its sections at 0.02) and the graphene density of
// tests/bench/make_graphene_chgcar.py (with its sections), over 2 to 4 cells, from three
// sides. The estimate is at least 0.7 times each and, above 1.5 s (below, the page's own
// price is most of it), at most 2.5 times it; none is refused.
TEST(VectorCost, SurfacesArePricedByTheirSearchWithinAboutTwiceTheirWork) {
    Measured cases[] = {
        {"Si Wannier function, 0..2 from 0/0", searched(34778, 54795, 1379, 1715399), true, 1.00,
         40},
        {"Si Wannier function, 0..2 from 0/0, EPS", searched(34778, 54729, 179, 1715399), false,
         0.91, 32},
        {"AlN density, 0..2 from 0/0", searched(25860, 30531, 214, 2115818), true, 0.36, 25},
        {"AlN density, 0..2 from 0/0, EPS", searched(25860, 30531, 191, 2115818), false, 0.39, 20},
        {"AlN density at 0.02, 0..2 from 0/0", searched(116580, 132668, 1412, 2281613), true, 1.53,
         94},
        {"AlN density at 0.02, 0..2 from 0/0, EPS", searched(116580, 132164, 729, 2281613), false,
         1.00, 90},
        {"graphene density, 0..3 from 0/0, EPS", searched(126760, 133950, 375, 1817622), false,
         0.99, 93},
        {"Si Wannier function, 0..2 from 20/30", searched(34806, 54397, 1686, 1794754), true, 0.75,
         44},
        {"Si Wannier function, 0..2 from 20/30, EPS", searched(34806, 54271, 311, 1794754), false,
         0.85, 32},
        {"AlN density, 0..2 from 20/30", searched(25868, 33877, 931, 2056163), true, 0.67, 32},
        {"AlN density, 0..2 from 20/30, EPS", searched(25868, 33877, 561, 2056163), false, 0.39,
         29},
        {"AlN density at 0.02, 0..2 from 20/30", searched(116588, 137896, 2073, 3393294), true,
         1.85, 94},
        {"AlN density at 0.02, 0..2 from 20/30, EPS", searched(116588, 136579, 735, 3393294), false,
         2.05, 91},
        {"graphene density, 3 x 3 cells from 20/30, EPS", searched(66930, 88020, 745, 1909660),
         false, 1.22, 52},
        {"graphene density, 0..3 from 20/30", searched(126770, 208202, 1332, 6618663), true, 1.52,
         134},
        {"graphene density, 0..3 from 20/30, EPS", searched(126770, 205184, 869, 6618663), false,
         1.59, 109},
        {"Si Wannier function, 0..2 from 45/45", searched(34788, 55193, 1754, 2031268), true, 1.10,
         43},
        {"Si Wannier function, 0..2 from 45/45, EPS", searched(34788, 55081, 575, 2031268), false,
         0.84, 33},
        {"AlN density, 0..2 from 45/45", searched(25870, 33880, 686, 1956340), true, 0.37, 29},
        {"AlN density, 0..2 from 45/45, EPS", searched(25870, 33880, 485, 1956340), false, 0.67,
         29},
        {"AlN density at 0.02, 0..2 from 45/45", searched(116590, 142016, 2852, 3599564), true,
         1.74, 95},
        {"AlN density at 0.02, 0..2 from 45/45, EPS", searched(116590, 140647, 973, 3599564), false,
         1.39, 92},
        {"graphene density, 3 x 3 cells from 45/45, EPS", searched(66937, 83385, 761, 1821347),
         false, 1.48, 51},
        {"graphene density, 0..3 from 45/45", searched(126758, 175172, 2478, 5108280), true, 2.08,
         117},
        {"graphene density, 0..3 from 45/45, EPS", searched(126758, 172446, 885, 5108280), false,
         3.00, 108},
        {"Si Wannier function, 0..3 from 20/30", searched(114561, 185689, 6632, 6275248), true,
         3.95, 151},
        {"Si Wannier function, 0..3 from 20/30, EPS", searched(114561, 185453, 451, 6275248), false,
         2.18, 80},
        {"AlN density, 0..3 from 20/30", searched(85491, 111700, 2948, 6220299), true, 2.15, 81},
        {"AlN density, 0..3 from 20/30, EPS", searched(85491, 111700, 549, 6220299), false, 1.73,
         55},
        {"AlN density at 0.02, 0..3 from 20/30", searched(361611, 435588, 8789, 11935904), true,
         7.24, 269},
        {"AlN density at 0.02, 0..3 from 20/30, EPS", searched(361611, 432430, 785, 11935904),
         false, 2.94, 174},
        {"graphene density, 0..4 from 20/30", searched(276368, 455046, 4374, 16195641), true, 5.19,
         210},
        {"graphene density, 0..4 from 20/30, EPS", searched(276368, 448073, 875, 16195641), false,
         3.04, 167},
        {"graphene sections, 0..6 from 20/30", searched(158395, 247717, 551, 2397076), true, 1.40,
         138},
        {"graphene sections, 0..6 from 20/30, EPS", searched(158395, 247717, 551, 2397076), false,
         1.68, 111},
        {"AlN sections at 0.02, 0..4 from 20/30", searched(199832, 202488, 503, 1349764), true,
         1.01, 71},
        {"AlN sections at 0.02, 0..4 from 20/30, EPS", searched(199832, 202488, 503, 1349764),
         false, 1.13, 66},
        {"Si Wannier function, 0..3 from 45/45", searched(114572, 185076, 6114, 6508765), true,
         2.76, 135},
        {"Si Wannier function, 0..3 from 45/45, EPS", searched(114572, 184805, 459, 6508765), false,
         2.42, 83},
        {"AlN density, 0..3 from 45/45", searched(85463, 114782, 3091, 6283363), true, 2.09, 83},
        {"AlN density, 0..3 from 45/45, EPS", searched(85463, 114782, 593, 6283363), false, 1.53,
         60},
        {"AlN density at 0.02, 0..3 from 45/45", searched(361583, 444099, 11670, 12389502), true,
         7.49, 313},
        {"AlN density at 0.02, 0..3 from 45/45, EPS", searched(361583, 441075, 903, 12389502),
         false, 3.84, 177},
        {"graphene density, 0..4 from 45/45", searched(276346, 390828, 8088, 14682464), true, 5.09,
         237},
        {"graphene density, 0..4 from 45/45, EPS", searched(276346, 383647, 819, 14682464), false,
         2.38, 160},
        {"graphene sections, 0..6 from 45/45", searched(159529, 236425, 575, 2453572), true, 1.35,
         116},
        {"graphene sections, 0..6 from 45/45, EPS", searched(159529, 236425, 575, 2453572), false,
         1.20, 108},
        {"AlN sections at 0.02, 0..4 from 45/45", searched(199860, 201472, 513, 925004), true, 1.34,
         88},
        {"AlN sections at 0.02, 0..4 from 45/45, EPS", searched(199860, 201472, 513, 925004), false,
         1.70, 66},
    };
    for (Measured& c : cases) {
        priceVectorCost(c.cost, c.pdf);
        EXPECT_GE(c.cost.seconds, 0.7 * c.seconds) << c.what;
        if (c.seconds > 1.5) {
            EXPECT_LE(c.cost.seconds, 2.5 * c.seconds) << c.what;
        }
        EXPECT_GE(c.cost.bytes, c.megabytes * 1e6) << c.what;
        EXPECT_EQ(vectorCostRefusal(c.cost), "") << c.what;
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
        VectorCost small = counted(1e4, 1e3), large = counted(1e5, 1e4);
        VectorCost smallCut = searched(1e4, 2e4, 100, 1e5),
                   largeCut = searched(1e5, 2e5, 1000, 1e6);
        for (VectorCost* c : {&small, &large, &smallCut, &largeCut}) priceVectorCost(*c, pdf);
        for (auto pair : {std::make_pair(small, large), std::make_pair(smallCut, largeCut)}) {
            EXPECT_LT(pair.first.seconds, pair.second.seconds);
            EXPECT_LT(pair.first.bytes, pair.second.bytes);
            EXPECT_LT(pair.first.fileBytes, pair.second.fileBytes);
        }
    }
}

TEST(VectorCost, RefusalSaysWhyAndWhatToDoInstead) {
    VectorCost c = counted(6e6, 1.5e6);
    priceVectorCost(c, true);
    const std::string why = vectorCostRefusal(c);
    ASSERT_FALSE(why.empty());
    for (const char* word : {"60000 shapes", "6.0 million facets", "1.5 million translucent",
                             "memory", "file of about", "stops once it has taken 15 s or 1.5 GB",
                             "Export a raster image", "any size", "fewer cells"})
        EXPECT_NE(why.find(word), std::string::npos) << word << " in:\n" << why;
}

// The message names the kind of shape that takes most of the work and what makes fewer of
// it; where none takes most, it points to fewer cells, planes or a simpler model.
TEST(VectorCost, TheMessageNamesWhatTakesMostOfTheWork) {
    auto of = [](double VectorCost::*kind, double n, double others) {
        VectorCost c = counted(n + others, 0);
        c.*kind = n;
        return c;
    };
    VectorCost faces = polyhedra(2e6, 2e4);
    faces.faceFacets = 8e4;
    VectorCost cut = searched(4e5, 2e6, 8000, 2e7);
    cut.pieces = 3e6, cut.planeFacets = 10, cut.surface = 2e5;
    VectorCost even = of(&VectorCost::ballFacets, 1e6, 0);
    even.stickFacets = 1e6;
    const struct {
        const char* what;
        VectorCost cost;
        const char *most, *fewer;
    } cases[] = {
        {"finely cut balls", of(&VectorCost::ballFacets, 3.6e6, 2e5), "the balls' 3.6 million",
         "fewer cells, or a model without balls"},
        {"long sticks", of(&VectorCost::stickFacets, 1e6, 1e5), "the sticks' 1.0 million",
         "fewer cells, or fewer bonds"},
        {"translucent polyhedra, few facets of many", faces, "the polyhedra's 80000",
         "fewer cells, or opaque polyhedra"},
        {"a surface cut by planes", cut, "the lattice planes' 10 facets",
         "fewer cells, or fewer lattice planes"},
        {"dot surfaces", dotted(1.05e6, 6.8e5), "the dot surfaces' 680000 points",
         "fewer cells, or no dot surfaces"},
        {"balls and sticks alike", even, nullptr, "fewer cells, no lattice planes"},
    };
    for (auto c : cases) {
        priceVectorCost(c.cost, true);
        const std::string shapes = vectorCostShapes(c.cost);
        if (c.most)
            EXPECT_NE(shapes.find(std::string("Most of the work is ") + c.most), std::string::npos)
                << c.what << ": " << shapes;
        else
            EXPECT_EQ(shapes.find("Most"), std::string::npos) << c.what << ": " << shapes;
        EXPECT_EQ(vectorCostFewer(c.cost).find(c.fewer), 0u)
            << c.what << ": " << vectorCostFewer(c.cost);
    }
}

}  // namespace
