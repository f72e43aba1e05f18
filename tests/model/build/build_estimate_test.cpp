// The builder's estimate of a build against the build itself, and the refusal that
// names the estimate.
#include "model/build/build_estimate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/builders_fixtures.h"

using namespace builders_test;

namespace {
// Rock salt in P 1 (the eight sites of the conventional cell), Na-Cl bonds with or
// without octahedra.
void RockSalt(Crystal& c, bool rules, int poly) {
    SetCell(c, 5.64f, 5.64f, 5.64f);
    c.symop.push_back(NewOp(kIdentity));
    const float half[4][3] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
    for (const auto& p : half) {
        c.sites.push_back(NewSite("Na", p[0], p[1], p[2]));
        c.sites.push_back(NewSite("Cl", p[0] + 0.5f, p[1], p[2]));
    }
    if (rules) c.bond_rules.push_back(NewRule("Na", "Cl", 0, 3.0f, 0, poly, 0));
}
}  // namespace

// The estimate of bonds and polyhedra comes from a sample build: it must be near what
// the build of the whole range makes.
TEST(BuildEstimate, CountsWhatTheBuildMakes) {
    const struct {
        const char* name;
        bool rules;
        int poly;
        float cells;
    } cases[] = {
        {"no rules", false, 0, 6},
        {"bonds", true, 0, 6},
        {"bonds and octahedra", true, 1, 6},
        {"part of a cell", true, 1, 0.7f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Crystal c;
        RockSalt(c, k.rules, k.poly);
        SetRange(c, 0, k.cells, 0, k.cells, 0, k.cells);
        const BuildCost cost = EstimateBuildCost(c, c.boundary, 0);
        Build1(c);
        ASSERT_FALSE(c.atoms.empty());
        // Atoms as the builder counts them; bonds and polyhedra as deep inside the range,
        // which its faces lessen: never much less, at most twice as many.
        EXPECT_EQ(cost.atoms, (double)c.atoms.size());
        const double made[2] = {(double)c.bonds.size(), (double)c.polyhedra.size()};
        const double estimated[2] = {cost.bonds, cost.polyhedra};
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(estimated[k], 0.9 * made[k]) << k;
            EXPECT_LE(estimated[k], 2 * made[k] + 16) << k;
        }
        double vertices = 0;
        for (const POLYHEDRON* p : c.polyhedra)
            for (const PolyFace* f : p->faces) vertices += (double)f->vertices.size();
        EXPECT_GE(cost.faceVertices, 0.9 * vertices);
        EXPECT_LE(cost.faceVertices, 2 * vertices + 16 * 24);
        EXPECT_DOUBLE_EQ(cost.bytes, cost.atoms * kBytesPerAtom + cost.bonds * kBytesPerBond +
                                         cost.faceVertices * kBytesPerFaceVertex);
        EXPECT_DOUBLE_EQ(cost.seconds, cost.atoms * kSecondsPerAtom + cost.bonds * kSecondsPerBond +
                                           cost.faceVertices * kSecondsPerFaceVertex);
        // The sites are as before: the sample build works on copies.
        EXPECT_EQ(c.sites[0]->symbol, std::string("Na"));
    }
}

// A build is refused when it would take more than its share of the memory or more
// than a few seconds; the message names the estimate and the limit it passes.
TEST(BuildEstimate, RefusalNamesTheEstimateAndTheLimit) {
    const double GB = 1024.0 * 1024 * 1024;
    BuildCost cost;
    cost.atoms = 3.6e6;
    cost.bonds = 8.2e6;
    cost.polyhedra = 1.5e6;
    cost.bytes = 8.7 * GB;
    const struct {
        const char* name;
        double available, seconds;
        std::vector<const char*> pieces;  // empty: built
    } cases[] = {
        {"fits", 24 * GB, 5, {}},
        // all of it is available, but not all of it may be taken
        {"beyond the share of the memory",
         12 * GB,
         5,
         {"3.6 million atoms", "8.2 million bonds", "1.5 million polyhedra", "8.7 GB", "6.0 GB",
          "12.0 GB this machine has available"}},
        {"beyond a few seconds",
         24 * GB,
         54,
         {"3.6 million atoms", "8.7 GB", "54 s of work", "window would not answer"}},
        {"minutes", 24 * GB, 600, {"10 minutes of work"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        cost.seconds = k.seconds;
        const BuildLimits limits = BuildLimitsFor(k.available);
        EXPECT_DOUBLE_EQ(limits.bytes, kBuildMemoryShare * k.available);
        const std::string why = BuildCostRefusal(cost, limits);
        EXPECT_EQ(why.empty(), k.pieces.empty()) << why;
        for (const char* piece : k.pieces)
            EXPECT_NE(why.find(piece), std::string::npos) << piece << ": " << why;
    }
    const BuildLimits now = CurrentBuildLimits();
    EXPECT_GT(now.bytes, 0);
    EXPECT_LT(now.bytes, now.available);
}
