/*
 * Checks the build of a molecule without symmetry: BuildCluster turns each site into one atom at
 * its own Cartesian position, then frames the atoms with a cubic cell. It returns a fit factor and
 * writes center and offset through its arguments. Connections given as pairs of site indices are
 * used up by the first build, which turns them into bonds and into rules; later builds find the
 * bonds by the rules alone. Several tests therefore build more than once on the same Crystal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "builders_fixtures.h"
#include "model/build/cluster_builder.h"

using namespace builders_test;

namespace {

class Cluster : public ::testing::Test {
  protected:
    float Build() {
        return BuildCluster(c.sites, c.atoms, c.clusters, c.bond_rules, c.bonds, c.cell, center,
                            offset, c.polyhedra, 0);
    }
    // The indices go in unchecked; BuildCluster has to cope with pairs that are repeated or out of
    // range.
    void Connect(unsigned i, unsigned j) { c.clusters.push_back(new unsigned[2]{i, j}); }
    Crystal c;
    float center[3] = {0, 0, 0}, offset[3] = {0, 0, 0};
};

TEST_F(Cluster, WaterMoleculeIsFramedByACube) {
    c.sites.push_back(NewSite("O", 0, 0, 0));
    c.sites.push_back(NewSite("H", 0.96f, 0, 0));
    c.sites.push_back(NewSite("H", -0.24f, 0.93f, 0));
    float fit = Build();
    EXPECT_NEAR(fit, 0.96225, 1e-5);
    EXPECT_NEAR(c.cell.a, 1.5, 1e-6);
    EXPECT_EQ(c.cell.a, c.cell.b);
    EXPECT_EQ(c.cell.a, c.cell.c);
    const double wantCenter[3] = {-0.36, -0.465, 0}, wantOffset[3] = {-0.39, -0.285, -0.75};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(center[k], wantCenter[k], 1e-6);
        EXPECT_NEAR(offset[k], wantOffset[k], 1e-6);
    }
    // Atoms keep the index and the coordinates of their sites. The shift to the middle is reported
    // in center and not applied to them.
    ASSERT_EQ(c.atoms.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(c.atoms[k]->site, k);
        EXPECT_EQ(c.atoms[k]->flags, 0x01);
        EXPECT_EQ(c.atoms[k]->x, c.sites[k]->x);
    }
    EXPECT_TRUE(c.bonds.empty());
}

TEST_F(Cluster, WithoutExtentACubeOfOneAngstrom) {
    float fit = Build();  // no sites
    EXPECT_EQ(fit, 1.0f);
    EXPECT_EQ(c.cell.a, 1.0f);
    EXPECT_TRUE(c.atoms.empty());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(center[k], 0.0f);

    // Two sites at one point also have no extent, so the edge stays 1 A. The offset is the point
    // less half an edge: 1 - 0.5 = 0.5 and 3 - 0.5 = 2.5.
    c.sites.push_back(NewSite("Fe", 1, 2, 3));
    c.sites.push_back(NewSite("Fe", 1, 2, 3));
    fit = Build();
    EXPECT_EQ(fit, 1.0f);
    EXPECT_EQ(c.cell.a, 1.0f);
    EXPECT_EQ(center[0], -1.0f);
    EXPECT_EQ(center[2], -3.0f);
    EXPECT_EQ(offset[0], 0.5f);  // the cube is centred on the atoms
    EXPECT_EQ(offset[2], 2.5f);
}

// The NaN site still makes an atom, so atom indices go on matching site indices and the bond is 0
// to 2. It must not enter the extents, or the cell and the fit would become NaN too.
TEST_F(Cluster, SitesThatAreNotNumbersDoNotBreakTheBuild) {
    c.sites.push_back(NewSite("C", 0, 0, 0));
    c.sites.push_back(NewSite("C", NAN, 0, 0));
    c.sites.push_back(NewSite("C", 1.5f, 0, 0));
    c.bond_rules.push_back(NewRule("XX", "XX", 0, 2.0f, 2, 0, 1));
    float fit = Build();
    EXPECT_TRUE(std::isfinite(fit));
    EXPECT_EQ(c.atoms.size(), 3u);
    ASSERT_EQ(c.bonds.size(), 1u);
    EXPECT_EQ(c.bonds[0]->a, 0);
    EXPECT_EQ(c.bonds[0]->b, 2);
}

// Methane-like fragment: C0 with H1 at 1.09 A and C2 at 1.54 A.
class Connections : public Cluster {
  protected:
    void SetUp() override {
        c.sites.push_back(NewSite("C", 0, 0, 0));
        c.sites.push_back(NewSite("H", 0, 0, 1.09f));
        c.sites.push_back(NewSite("C", 1.54f, 0, 0));
    }
};

TEST_F(Connections, BecomeBondsAndRules) {
    Connect(0, 1);
    Connect(0, 2);
    Build();
    ASSERT_EQ(c.bonds.size(), 2u);
    EXPECT_EQ(c.bonds[0]->a, 0);
    EXPECT_EQ(c.bonds[0]->b, 1);
    EXPECT_EQ(c.bonds[1]->b, 2);
    EXPECT_TRUE(c.clusters.empty());
    ASSERT_EQ(c.bond_rules.size(), 2u);
    // The rule takes its names from the two sites and its upper limit from their distance plus
    // 0.001 A, 1.09 to 1.091, so that rounding cannot lose the bond in a later search.
    const _BONDSINI* ch = c.bond_rules[0];
    EXPECT_STREQ(ch->A1, "C");
    EXPECT_STREQ(ch->A2, "H");
    EXPECT_NEAR(ch->dmax, 1.091, 1e-6);
    EXPECT_EQ(ch->dmin, 0);
    EXPECT_EQ(ch->mode, 0);
    EXPECT_EQ(ch->poly, 0);
    EXPECT_EQ(ch->beyond, 0);
    EXPECT_STREQ(c.bond_rules[1]->A2, "C");
    EXPECT_NEAR(c.bond_rules[1]->dmax, 1.541, 1e-6);
    EXPECT_TRUE(c.polyhedra.empty());
    // A later build finds the same bonds by the rules.
    Build();
    // No third bond appears: H1 and C2 are 1.89 A apart, beyond the 1.091 A of the C-H rule.
    ASSERT_EQ(c.bonds.size(), 2u);
    EXPECT_EQ(c.bonds[0]->b, 1);
    EXPECT_EQ(c.bonds[1]->b, 2);
}

// The same pair counts once in either order, and with three sites the indices 7 and 9 name
// nothing. One bond and one rule remain.
TEST_F(Connections, RepeatedOrInvalidConnectionsAreIgnored) {
    Connect(0, 1);
    Connect(1, 0);
    Connect(0, 1);
    Connect(0, 7);
    Connect(9, 1);
    Build();
    EXPECT_EQ(c.bonds.size(), 1u);
    EXPECT_EQ(c.bond_rules.size(), 1u);
}

// The C-C rule already bonds 0 to 2 at 1.54 A, so the connection given as (2, 0) adds nothing.
// Bonds found by rules come first in the list, those of connections after them.
TEST_F(Connections, PairBondedByARuleGetsNoSecondBond) {
    c.bond_rules.push_back(NewRule("C", "C", 0, 1.6f));
    Connect(2, 0);
    Connect(0, 1);
    Build();
    // C-C from the rule, C-H from its connection.
    ASSERT_EQ(c.bonds.size(), 2u);
    EXPECT_EQ(c.bonds[0]->a, 0);
    EXPECT_EQ(c.bonds[0]->b, 2);
    EXPECT_EQ(c.bonds[1]->b, 1);
    Build();
    EXPECT_EQ(c.bonds.size(), 2u);
}

TEST_F(Connections, RuleLengthsDoNotDriftOverRebuilds) {
    c.bond_rules.push_back(NewRule("C", "C", 0, 2.0f));  // the user's rule, long enough
    c.bond_rules.push_back(NewRule("C", "H", 0, 1.0f));  // too short for the connection
    c.bond_rules.push_back(NewRule("O", "H", 0, 1.2f));  // concerns no connection
    Connect(0, 1);
    Connect(0, 2);
    Build();
    EXPECT_EQ(c.bond_rules[0]->dmax, 2.0f);
    EXPECT_NEAR(c.bond_rules[1]->dmax, 1.091, 1e-6);  // raised, with the margin once
    EXPECT_EQ(c.bond_rules[2]->dmax, 1.2f);
    // Exact equality is meant: a margin of 0.001 A added again at each build would take 1.091 to
    // 1.094 after three.
    const float after[3] = {c.bond_rules[0]->dmax, c.bond_rules[1]->dmax, c.bond_rules[2]->dmax};
    for (int k = 0; k < 3; ++k) Build();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(c.bond_rules[k]->dmax, after[k]);
    EXPECT_EQ(c.bonds.size(), 2u);
}

}  // namespace
