// The prices of the build estimate against builds timed in the program, from the build to
// its first picture (tests/bench/gui/build_prices_bench.py re-measures them and prints
// the rows of kTimed). Each price takes most of the estimate of one build, so that a
// price moved far from where it stood when the builds were timed shows in that build's
// row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/build/build_estimate.h"

namespace {

// A build with what the estimate counts in it (as the build made them), the seconds from
// the start of the build to its first picture, the rise of the resident set over them,
// and the estimate over those seconds and over those bytes when it was timed.
struct TimedBuild {
    const char* name;
    double atoms, bonds, polyhedra, ligands, faceVertices, cover;
    double seconds, bytes;
    double ratio, bytesRatio;
};

// Timed with tests/bench/gui/build_prices_bench.py bench_structure 6 (release build,
// llvmpipe, 1280 x 1024) on the shared 8-core machine at load averages of 45 to 58; the rows
// whose estimate the price of a view covered moves (1 ms before, 3.2 ms since the sites
// that nearly coincide were timed) and those sites' rows again with bench_structure 2, at
// load averages of 18 to 45 (17 December 2026).
// seconds: CPU seconds, which the load moves far less than the wall time: those of the
// main thread, plus those of the software GL's drawing threads shared over the 8 cores
// they draw on when the machine is idle; the least of six runs. bytes: the rise of the
// resident set from the read to the first picture, less that of the first row (the
// window's GL, which the estimate does not count); 0 where the drawing holds far more
// than the estimate counts (the map of hidden pixels of balls as large as the view, some
// 90 to 130 MB for any large picture of balls that cover the view many times, which the
// limits keep aside as the drawing's room, kDrawingRoom, rather than price per build).
//
// The estimate is not a fit to these builds: each price is the most its object was seen
// to cost, so the estimate lies above the CPU time where objects cost less than that (the
// fixed work, part of which is the display's; atoms without bonds; hulls of ligands in a
// line) and below it where the drawing is held up by the pixels it fills (long sticks)
// or by the many sides of balls far larger than the view. ratio and bytesRatio record
// where it stood.
const TimedBuild kTimed[] = {
    {"one cell of rock salt", 27, 0, 0, 0, 0, 2.1, 0.19, 0, 2.64, 0.00},
    {"rock salt over 40 cells, no bonds", 531441, 0, 0, 0, 0, 25.4, 0.68, 89967821, 4.52, 2.66},
    {"rock salt over 20 cells, Na-Cl to 6.4 A", 68921, 1225240, 0, 0, 0, 13.2, 9.91, 141872333,
     0.26, 0.85},
    {"lines of 3 ligands over 25 cells", 472776, 1242448, 410524, 3694716, 0, 204.2, 9.25,
     321807974, 1.00, 0.94},
    {"rock salt over 30 cells, octahedra", 226981, 669780, 102689, 3696804, 2464536, 19.3, 6.03,
     462946304, 1.12, 1.07},
    {"lines of 20 ligands over 20 cells", 229761, 1018101, 50799, 20319600, 0, 155.1, 4.26,
     188533965, 2.36, 0.94},
    {"forsterite over 12 cells, polyhedra", 54151, 116070, 21649, 641124, 436632, 16.9, 1.85,
     119118234, 0.92, 0.79},
    {"0.01 A cell over 6 cells, flat hulls", 559, 3888, 64, 25600, 1728, 559.0, 3.98, 0, 0.58,
     0.00},
    {"2000 atoms at one point", 2000, 0, 0, 0, 0, 2000.0, 3.19, 0, 2.17, 0.00},
    // Sites whose images nearly coincide, by the thousand within one cell
    // (scripts/gen_stacked_project.py): balls a hundredth of an A apart, each a good part of
    // the view. The price of a view covered is that of the first row, the most per view;
    // the others were not fitted.
    {"10,000 sites on a grid in a plane of forsterite", 30685, 130, 23, 748, 504, 1376.0, 4.74, 0,
     1.07, 0.00},
    {"20,000 sites on a grid in a plane of forsterite", 61429, 130, 23, 748, 504, 2754.7, 8.55, 0,
     1.12, 0.00},
    {"10,000 sites stacked in forsterite", 12249, 130, 23, 748, 504, 549.3, 1.85, 0, 1.25, 0.00},
    {"40,000 sites stacked in forsterite", 179073, 130, 23, 748, 504, 8030.4, 14.97, 0, 1.81, 0.00},
    {"2,500 sites on a grid in rock salt, F m -3 m", 22089, 23606, 4172, 103500, 68736, 1687.4,
     5.32, 0, 1.16, 0.00},
    {"10,000 sites on a grid in rock salt, F m -3 m", 89139, 28526, 5090, 137088, 89328, 6809.5,
     13.95, 0, 1.64, 0.00},
};

// The estimate of each timed build over its measure stays within this factor of the ratio
// recorded when it was timed: halving the price that takes the largest share of a
// build's estimate moves it further. The measure itself repeats less closely (the least
// of three runs differed by up to 1.2 times between the timings of this table made on
// 16 December 2026 at 07:35 and 08:06 UTC, commits 5eac9ca and 2f4a0fa, and by up to 1.5
// times between those of 04:59 and 07:20 UTC, e7c288f and 5484722, all on the shared
// 8-core machine under load), so a price changed on purpose is timed again with the
// benchmark, not fitted into this.
const double kRatioSpread = 1.15;
// The same for the memory.
const double kBytesRatioSpread = 1.15;
// Whatever the build and however loaded the machine it was timed on, the estimate lies
// within these factors of the seconds measured,
const double kAnyLow = 0.15, kAnyHigh = 6;
// and of the memory.
const double kBytesLow = 0.4, kBytesHigh = 3.5;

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

const TimedBuild& timed(const std::string& name) {
    for (const TimedBuild& t : kTimed)
        if (name == t.name) return t;
    ADD_FAILURE() << "no timed build " << name;
    return kTimed[0];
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

// Sites that nearly coincide by the thousand were estimated at 83 s for 13.7 s of work:
// the balls were priced for every candidate beyond the range, drawn or not, at a third of
// what a view covered by them costs. Now each such build, fitted or not, is estimated at
// its work or above, and at most twice it.
TEST(BuildPrices, CoincidingSitesAreEstimatedNearTheirWork) {
    int rows = 0;
    for (const TimedBuild& t : kTimed) {
        if (!std::strstr(t.name, " sites ")) continue;
        SCOPED_TRACE(t.name);
        ++rows;
        const double ratio = priced(t).seconds / t.seconds;
        EXPECT_GE(ratio, 1.0);
        EXPECT_LE(ratio, 2.0);
    }
    EXPECT_EQ(rows, 6);
}

TEST(BuildPrices, EachTimedBuildStandsWhereItWasTimed) {
    for (const TimedBuild& t : kTimed) {
        SCOPED_TRACE(t.name);
        const BuildCost cost = priced(t);
        EXPECT_GE(cost.seconds / t.seconds, t.ratio / kRatioSpread);
        EXPECT_LE(cost.seconds / t.seconds, t.ratio * kRatioSpread);
        if (t.bytes > 0) {
            EXPECT_GE(cost.bytes / t.bytes, t.bytesRatio / kBytesRatioSpread);
            EXPECT_LE(cost.bytes / t.bytes, t.bytesRatio * kBytesRatioSpread);
        }
    }
}

// Each price with the build whose estimate it takes the largest share of: a share large
// enough that, halved, it moves that estimate beyond kRatioSpread. The memory per atom is
// all of the memory of the rock salt without bonds.
TEST(BuildPrices, EachPriceTakesMostOfOneTimedBuild) {
    const struct {
        const char* price;
        const char* build;
        double (*part)(const TimedBuild&);
    } pins[] = {
        {"a build", "one cell of rock salt", [](const TimedBuild&) { return kSecondsPerBuild; }},
        {"an atom", "rock salt over 40 cells, no bonds",
         [](const TimedBuild& t) { return t.atoms * kSecondsPerAtom; }},
        {"a bond", "rock salt over 20 cells, Na-Cl to 6.4 A",
         [](const TimedBuild& t) { return t.bonds * kSecondsPerBond; }},
        {"a polyhedron", "lines of 3 ligands over 25 cells",
         [](const TimedBuild& t) { return t.polyhedra * kSecondsPerPolyhedron; }},
        {"a ligand squared", "lines of 20 ligands over 20 cells",
         [](const TimedBuild& t) { return t.ligands * kSecondsPerLigandSquare; }},
        {"a face vertex", "rock salt over 30 cells, octahedra",
         [](const TimedBuild& t) { return t.faceVertices * kSecondsPerFaceVertex; }},
        {"a view covered", "2000 atoms at one point",
         [](const TimedBuild& t) { return t.cover * kSecondsPerViewCovered; }},
    };
    for (const auto& pin : pins) {
        SCOPED_TRACE(pin.price);
        const TimedBuild& t = timed(pin.build);
        const double share = pin.part(t) / priced(t).seconds;
        EXPECT_LT(1 - share / 2, 1 / kRatioSpread) << pin.build;
    }
}
