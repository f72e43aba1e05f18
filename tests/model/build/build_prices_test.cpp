// The prices of the build estimate against builds timed in the program, from the build to
// its first picture (tests/bench/gui/build_prices_bench.py re-measures them). Each build
// is one where a single kind of object takes most of the estimate, so that a price far
// from what its objects cost shows in that build's row.
#include <gtest/gtest.h>

#include <string>

#include "model/build/build_estimate.h"

namespace {

// A build with what the estimate counts in it (as the build made them), the seconds from
// the start of the build to its first picture and the rise of the resident set over them.
struct TimedBuild {
    const char* name;
    double atoms, bonds, polyhedra, ligands, faceVertices, cover;
    double seconds, bytes;
};

// Timed with tests/bench/gui/build_prices_bench.py (release build, llvmpipe, 1280 x 1024)
// on the shared 8-core machine at a load average of 60 to 70, where the software GL drew
// on about one core: the builds whose drawing is most of their work (bonds, polyhedra)
// took 3 to 4 times what an idle machine takes. bytes: the rise of the resident set from
// the read to the first picture, less that of the first row (the window's GL, which the
// estimate does not count); 0 where the drawing holds far more than the estimate counts
// (the map of hidden pixels of balls as large as the view).
const TimedBuild kTimed[] = {
    {"one cell of rock salt", 27, 0, 0, 0, 0, 2.1, 0.55, 0},
    {"rock salt over 40 cells, no bonds", 531441, 0, 0, 0, 0, 25.4, 3.65, 94581555},
    {"rock salt over 30 cells, Na-Cl to 3 A", 226981, 669780, 0, 0, 0, 19.3, 11.37, 130023424},
    {"forsterite over 12 cells, polyhedra", 54151, 116070, 21649, 641124, 436632, 16.9, 5.79,
     151519232},
    {"0.01 A cell over 6 cells, flat hulls", 559, 3888, 64, 25600, 1728, 559.0, 1.86, 0},
    {"2000 atoms at one point", 2000, 0, 0, 0, 0, 2000.0, 4.05, 0},
};

// The builds whose time is mostly the program's own work, not the drawing that the load
// of the machine slowed: the fixed work of a first picture, atoms, balls as large as the
// view. Their estimate lies within these factors of the time measured.
const char* const kOwnWork[] = {"one cell of rock salt", "rock salt over 40 cells, no bonds",
                                "2000 atoms at one point"};
const double kOwnWorkLow = 0.55, kOwnWorkHigh = 2;
// Every build: the estimate lies within these factors of the time measured, even where
// the load of the machine slowed the drawing most.
const double kAnyLow = 0.2, kAnyHigh = 2;
// And of the memory measured.
const double kBytesLow = 0.6, kBytesHigh = 3;

BuildCost priced(const TimedBuild& t) {
    BuildCost cost;
    cost.atoms = cost.generated = t.atoms;
    cost.bonds = t.bonds;
    cost.polyhedra = t.polyhedra;
    cost.ligands = t.ligands;
    cost.faceVertices = t.faceVertices;
    cost.cover = t.cover;
    priceBuildCost(cost);
    return cost;
}

}  // namespace

TEST(BuildPrices, EachTimedBuildIsEstimatedWithinAFactorOfItsMeasure) {
    for (const TimedBuild& t : kTimed) {
        SCOPED_TRACE(t.name);
        const BuildCost cost = priced(t);
        EXPECT_GE(cost.seconds, kAnyLow * t.seconds);
        EXPECT_LE(cost.seconds, kAnyHigh * t.seconds);
        if (t.bytes > 0) {
            EXPECT_GE(cost.bytes, kBytesLow * t.bytes);
            EXPECT_LE(cost.bytes, kBytesHigh * t.bytes);
        }
    }
}

// The fixed work of a first picture, an atom and a view covered by a ball are each most
// of one build's estimate: a price far from what was measured shows there.
TEST(BuildPrices, TheProgramsOwnWorkIsEstimatedCloser) {
    for (const char* name : kOwnWork) {
        SCOPED_TRACE(name);
        const TimedBuild* t = nullptr;
        for (const TimedBuild& k : kTimed)
            if (std::string(k.name) == name) t = &k;
        ASSERT_NE(t, nullptr);
        const BuildCost cost = priced(*t);
        EXPECT_GE(cost.seconds, kOwnWorkLow * t->seconds);
        EXPECT_LE(cost.seconds, kOwnWorkHigh * t->seconds);
    }
}
