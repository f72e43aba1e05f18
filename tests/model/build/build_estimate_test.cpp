// The builder's estimate of a build against the build itself, and the refusal that
// names the estimate.
#include "model/build/build_estimate.h"

#include <gtest/gtest.h>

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
        EXPECT_DOUBLE_EQ(cost.bytes, cost.atoms * kBytesPerAtom + cost.bonds * kBytesPerBond +
                                         cost.polyhedra * kBytesPerPolyhedron);
        // The sites are as before: the sample build works on copies.
        EXPECT_EQ(c.sites[0]->symbol, std::string("Na"));
    }
}

TEST(BuildEstimate, RefusalNamesTheEstimateAndTheMemory) {
    BuildCost cost;
    cost.atoms = 3.6e6;
    cost.bonds = 8.2e6;
    cost.polyhedra = 1.5e6;
    cost.bytes = 8.7 * 1024.0 * 1024 * 1024;
    EXPECT_EQ(BuildCostRefusal(cost, 16.0 * 1024 * 1024 * 1024), "");
    const std::string why = BuildCostRefusal(cost, 6.0 * 1024 * 1024 * 1024);
    for (const char* piece : {"3.6 million atoms", "8.2 million bonds", "1.5 million polyhedra",
                              "8.7 GB", "6.0 GB available"})
        EXPECT_NE(why.find(piece), std::string::npos) << piece << ": " << why;
    EXPECT_GT(BuildMemoryBudget(), 0);
}
