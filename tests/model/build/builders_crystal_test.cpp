/*
 * Checks how a crystal is built from sites, symmetry operations and a drawing range: folding into
 * the cell, merging of images that coincide, the order of atoms and bonds, snapping of special
 * positions, and input that cannot be built. Nearly all the build tests run Build1 and BuildLegacy
 * in turn on one Crystal, so the second also has to replace what the first left there. The two
 * agree on which atoms and bonds exist but may create them in a different order, which the tests
 * of order set out for each. LogCapture collects the messages; its text grows until a test clears
 * it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "builders_fixtures.h"

using namespace builders_test;

namespace {

// Names an atom without its coordinates: the site, the index of the operation, and the whole
// translation, in which the folding into the cell is included.
struct AtomKey {
    uint32_t site, symop;
    int t[3];
};

// The order counts, not just the set, because bonds refer to atoms by index. The ASSERT guards the
// indexing below; it leaves this helper only, and the calling test goes on.
void ExpectOrder(const Crystal& c, const std::vector<AtomKey>& want) {
    ASSERT_EQ(c.atoms.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        const ATOMX* a = c.atoms[k];
        EXPECT_EQ(a->site, want[k].site) << "atom " << k;
        EXPECT_EQ(a->symop, want[k].symop) << "atom " << k;
        EXPECT_EQ(a->t[0], want[k].t[0]) << "atom " << k;
        EXPECT_EQ(a->t[1], want[k].t[1]) << "atom " << k;
        EXPECT_EQ(a->t[2], want[k].t[2]) << "atom " << k;
    }
}

// Compares the order of the bonds and the direction of each: (0, 8) is not the same as (8, 0).
void ExpectBonds(const Crystal& c, const std::vector<std::pair<int, int>>& want) {
    ASSERT_EQ(c.bonds.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(c.bonds[k]->a, want[k].first) << "bond " << k;
        EXPECT_EQ(c.bonds[k]->b, want[k].second) << "bond " << k;
    }
}

// P -1 with one site at (1/2, 1/2, 1/2): the inversion image coincides after folding.
class CentredSite : public ::testing::Test {
  protected:
    void SetUp() override {
        SetCell(c, 5, 5, 5);
        c.symop.push_back(NewOp(kIdentity));
        c.symop.push_back(NewOp(kInversion));
        // The inversion takes 0.5 to -0.5, which folds back to 0.5, so both operations give the
        // same atom and one of them must be dropped.
        c.sites.push_back(NewSite("Na", 0.5f, 0.5f, 0.5f));
    }
    Crystal c;
};

TEST_F(CentredSite, OneAtomInTheUnitCell) {
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        ASSERT_EQ(c.atoms.size(), 1u);
        EXPECT_FLOAT_EQ(c.atoms[0]->x, 2.5f);
        EXPECT_EQ(c.atoms[0]->flags, 0x01);
        EXPECT_EQ(c.atoms[0]->poly_state, 255);
    }
}

TEST_F(CentredSite, TwentySevenAtomsOverMinusHalfToOneAndAHalf) {
    // Both ends of the range belong to it: along each axis the atoms lie at -0.5, 0.5 and 1.5, and
    // 3 x 3 x 3 = 27.
    SetRange(c, -0.5f, 1.5f, -0.5f, 1.5f, -0.5f, 1.5f);
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        ASSERT_EQ(c.atoms.size(), 27u);
        std::set<std::tuple<long, long, long>> seen;
        for (const ATOMX* a : c.atoms) {
            double f[3];
            Frac(c, a, f);
            for (double v : f)
                EXPECT_TRUE(std::fabs(v + 0.5) < 1e-6 || std::fabs(v - 0.5) < 1e-6 ||
                            std::fabs(v - 1.5) < 1e-6);
            // Doubled, the fractions are the whole numbers -1, 1 and 3, which makes exact keys; 27
            // different keys show that no atom was made twice.
            seen.insert({std::lround(f[0] * 2), std::lround(f[1] * 2), std::lround(f[2] * 2)});
        }
        EXPECT_EQ(seen.size(), 27u);
    }
}

// A special position given to four decimals: images of one site closer than 0.01 A
// are one atom, farther ones two.
TEST(CrystalBuilder, ImagesOfOneSiteWithinAHundredthOfAnAngstromAreOneAtom) {
    // The images lie at x and 1 - x, so they are (1 - 2x) times 10 A apart: 0.004 A for 0.4998 and
    // 0.007 A for 0.49965, one atom; 0.012 A for 0.4994 and 0.02 A for 0.499, two.
    struct Case {
        float x;
        size_t atoms;
    } cases[] = {{0.5f, 1}, {0.4998f, 1}, {0.49965f, 1}, {0.4994f, 2}, {0.499f, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        Crystal c;
        SetCell(c, 10, 10, 10);  // 0.0001 in x is 0.001 A
        c.symop.push_back(NewOp(kIdentity));
        c.symop.push_back(NewOp(kInversion));
        c.sites.push_back(NewSite("Na", k.x, 0.5f, 0.5f));
        for (auto build : {Build1, BuildLegacy}) {
            build(c, 0);
            EXPECT_EQ(c.atoms.size(), k.atoms);
        }
    }
}

// The range 0 to 1 includes both faces, so x = 0 is drawn again at x = 1. Which comes first is
// left open, hence min and max.
TEST(CrystalBuilder, SiteOnTheCellFaceGivesBothFaces) {
    Crystal c;
    SetCell(c, 5, 5, 5);
    c.symop.push_back(NewOp(kIdentity));
    c.sites.push_back(NewSite("Na", 0, 0.3f, 0.3f));
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        ASSERT_EQ(c.atoms.size(), 2u);
        double f0[3], f1[3];
        Frac(c, c.atoms[0], f0);
        Frac(c, c.atoms[1], f1);
        EXPECT_NEAR(std::min(f0[0], f1[0]), 0.0, 1e-7);
        EXPECT_NEAR(std::max(f0[0], f1[0]), 1.0, 1e-7);
    }
}

TEST(CrystalBuilder, FoldingIntoTheCell) {
    // The folded position is the coordinate plus the recorded translation.
    struct Case {
        float in;
        float out;
        int t;
    } cases[] = {
        {0.99999995f, 0.0f, -1}, {0.25f, 0.25f, 0},     {-0.25f, 0.75f, 1},
        {1.5f, 0.5f, -1},        {1e-7f, 0.0f, 0},      {-1e-7f, 0.0f, 0},
        {2.0f, 0.0f, -2},        {0.9999f, 0.9999f, 0}, {-2.9999999f, 0.0f, 3},
    };
    // A value that rounding left just beside a whole number goes to exactly 0, from below
    // (0.99999995, t = -1) as from above (1e-7, t = 0). Without this, -1e-7 would fold to almost
    // 1, the far face of the cell. 0.9999 is too far from 1 to be snapped and stays.
    for (const Case& k : cases) {
        ATOMX a;
        a.x = a.y = a.z = k.in;
        Check_FC_Range1(a);
        EXPECT_FLOAT_EQ(a.x, k.out) << k.in;
        EXPECT_EQ(a.t[0], k.t) << k.in;
        EXPECT_EQ(a.t[2], k.t) << k.in;
        EXPECT_NEAR(k.in + a.t[1], a.y, 1e-6) << k.in;
    }
}

// With folding, 1.25 becomes 0.25, -0.5 becomes 0.5 and 0.9999999 becomes 0, which is where the
// atom stands. A match deletes the atom, while without one it stays with the caller, so the
// matching call has to be the last to use it.
TEST(CrystalBuilder, DuplicateTestFoldsOnlyWhenAsked) {
    ATOMX* a = NewAtom(0.25f, 0.5f, 0);
    EXPECT_FALSE(CheckDuplicate(a, 1.25f, 0.5f, 0, false));
    EXPECT_FALSE(CheckDuplicate(a, 0.25f, 0.5f, 0.5f, true));
    EXPECT_TRUE(CheckDuplicate(a, 1.25f, -0.5f, 0.9999999f, true));  // a is deleted
}

TEST(CrystalBuilder, SymmetryEquivalentSiteMakesNoAtoms) {
    Crystal c;
    SetCell(c, 5, 5, 5);
    c.symop.push_back(NewOp(kIdentity));
    c.symop.push_back(NewOp(kInversion));
    c.sites.push_back(NewSite("O", 0.1f, 0.2f, 0.3f));
    c.sites.push_back(NewSite("O", 0.9f, 0.8f, 0.7f));  // the inversion image of the first
    // Values as an earlier build could have left them. The site makes no atoms now, so the build
    // has to clear them itself.
    c.sites[1]->flags = 0x04;
    c.sites[1]->max_bonds = 5;
    c.bond_rules.push_back(NewRule("O", "O", 0, 2.5f));
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        ASSERT_EQ(c.atoms.size(), 2u);
        for (const ATOMX* a : c.atoms) EXPECT_EQ(a->site, 0u);
        EXPECT_EQ(c.sites[1]->flags, 0);
        EXPECT_EQ(c.sites[1]->max_bonds, 0);
    }
}

// A mixed site (two elements at one position) and a site listed twice keep the
// rule that only the first is drawn; one log line per build names the others.
TEST(CrystalBuilder, SitesAtAnOccupiedPositionAreNamedInTheLog) {
    Crystal c;
    SetCell(c, 5, 5, 5);
    c.symop.push_back(NewOp(kIdentity));
    c.symop.push_back(NewOp(kInversion));
    c.sites.push_back(NewSite("Al", 0.1f, 0.2f, 0.3f, "Al1"));
    c.sites.push_back(NewSite("Nb", 0.1f, 0.2f, 0.3f, "Nb1"));
    c.sites.push_back(NewSite("O", 0.4f, 0.2f, 0.3f, "O1"));
    c.sites.push_back(NewSite("Al", 0.9f, 0.8f, 0.7f, "Al2"));  // the inversion image of Al1
    const std::string line =
        "Sites not drawn because another site occupies their position: Nb1 (at Al1), Al2 (at "
        "Al1)\n";
    LogCapture log;
    for (auto build : {Build1, BuildLegacy}) {
        // Cleared so that the text is that of one build and can be compared whole.
        log.text.clear();
        build(c, 0);
        EXPECT_EQ(log.text, line);
        ASSERT_EQ(c.atoms.size(), 4u);
        for (const ATOMX* a : c.atoms) EXPECT_TRUE(a->site == 0 || a->site == 2);
    }
    // Many of them: the line names twenty and counts the rest.
    for (int k = 0; k < 22; ++k) c.sites.push_back(NewSite("Nb", 0.4f, 0.2f, 0.3f, "Nb"));
    // 24 sites now share an occupied position: Nb1, Al2 and the 22 added at O1. Twenty are named,
    // which leaves 4 to count.
    log.text.clear();
    Build1(c, 0);
    EXPECT_EQ(std::count(log.text.begin(), log.text.end(), '\n'), 1);
    const std::string tail = "Nb (at O1), and 4 more\n";
    // A text shorter than the tail would make the unsigned difference below wrap around.
    ASSERT_GT(log.text.size(), tail.size());
    EXPECT_EQ(log.text.substr(log.text.size() - tail.size()), tail);
}

TEST(CrystalBuilder, WithoutRulesNoCandidatesBondsOrPolyhedra) {
    Crystal c;
    SetCell(c, 4, 4, 4);
    c.symop.push_back(NewOp(kIdentity));
    c.sites.push_back(NewSite("Ti", 0.5f, 0.5f, 0.5f));
    c.sites.push_back(NewSite("O", 0.5f, 0.5f, 0));
    SetRange(c, 0, 2, 0, 1, 0, 1);
    Build1(c);
    // Ti: x 0.5, 1.5; O: x 0.5, 1.5 and z 0, 1.
    EXPECT_EQ(c.atoms.size(), 6u);
    // 0x01 alone: the atoms are drawn, and no bond has marked them with 0x04.
    for (const ATOMX* a : c.atoms) EXPECT_EQ(a->flags, 0x01);
    EXPECT_TRUE(c.bonds.empty());
    EXPECT_TRUE(c.polyhedra.empty());
    const float want[6] = {0, 2, 0, 1, 0, 1};
    // The build reads the range and must leave it as it was set.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(c.boundary[k], want[k]);
}

TEST(CrystalBuilder, RebuildGivesTheSameAtoms) {
    Crystal c;
    SetCell(c, 6, 6, 6);
    c.symop.push_back(NewOp(kIdentity));
    c.symop.push_back(NewOp(kInversion));
    c.sites.push_back(NewSite("Si", 0.1f, 0.2f, 0.3f));
    c.sites.push_back(NewSite("O", 0.3f, 0.2f, 0.3f));
    c.bond_rules.push_back(NewRule("Si", "O", 0, 1.5f, 0, 1, 1));
    SetRange(c, -0.3f, 1.2f, 0, 1, 0, 1);
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        std::vector<std::tuple<float, float, float, uint32_t>> first;
        for (const ATOMX* a : c.atoms) first.emplace_back(a->x, a->y, a->z, a->site);
        size_t nb = c.bonds.size();
        // This build starts with the atoms and bonds of the first still in the Crystal, so any
        // that were not cleared would show as extra entries. Positions are compared exactly, in
        // order.
        build(c, 0);
        std::vector<std::tuple<float, float, float, uint32_t>> second;
        for (const ATOMX* a : c.atoms) second.emplace_back(a->x, a->y, a->z, a->site);
        EXPECT_EQ(first, second);
        EXPECT_EQ(c.bonds.size(), nb);
    }
}

// Two sites and two operations (P -1), a rule Na-Cl searching beyond the boundary
// and a molecule rule. Every atom inside has one partner 0.5 A away outside the
// range, which the bond search pulls in.
class CreationOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        SetCell(c, 10, 10, 10);
        c.symop.push_back(NewOp(kIdentity));
        c.symop.push_back(NewOp(kInversion));
        // Na lies at 0.2 A along x and the image of Cl at 0.97 - 1 = -0.03, that is -0.3 A: 0.5 A
        // apart and within both rules of 0.6 A. In the same way Cl at 9.7 A has its Na at 10.2 A,
        // beyond the other face.
        c.sites.push_back(NewSite("Na", 0.02f, 0.25f, 0.25f));
        c.sites.push_back(NewSite("Cl", 0.97f, 0.25f, 0.25f));
        c.bond_rules.push_back(NewRule("Na", "Cl", 0, 0.6f, 0, 0, 1));
        c.bond_rules.push_back(NewRule("XX", "XX", 0, 0.6f, 2, 0, 1));
        // Two cells along b, so that each image has two translations and the nesting of the loops
        // shows in the order of the atoms.
        SetRange(c, 0, 1, 0, 2, 0, 1);
    }
    Crystal c;
};

TEST_F(CreationOrder, CurrentBuilderSiteImageThenTranslations) {
    Build1(c);
    // The eight atoms inside come first, by site, then operation, then translation. The pulled
    // atoms follow in the order of the atoms that pull them, which gives the bonds k to k + 8.
    // From Na the pair rule does it; from Cl that rule is reversed and cannot pull, so the
    // molecule rule does.
    ExpectOrder(c, {
                       {0, 0, {0, 0, 0}},   // Na, identity, ty 0
                       {0, 0, {0, 1, 0}},   // Na, identity, ty 1
                       {0, 1, {1, 1, 1}},   // Na, inversion (folded by 1, 1, 1)
                       {0, 1, {1, 2, 1}},   //
                       {1, 0, {0, 0, 0}},   // Cl
                       {1, 0, {0, 1, 0}},   //
                       {1, 1, {1, 1, 1}},   //
                       {1, 1, {1, 2, 1}},   //
                       {1, 0, {-1, 0, 0}},  // pulled in by atom 0 (rule Na-Cl)
                       {1, 0, {-1, 1, 0}},  // by atom 1
                       {1, 1, {2, 1, 1}},   // by atom 2
                       {1, 1, {2, 2, 1}},   // by atom 3
                       {0, 0, {1, 0, 0}},   // by atom 4 (molecule rule)
                       {0, 0, {1, 1, 0}},   // by atom 5
                       {0, 1, {0, 1, 1}},   // by atom 6
                       {0, 1, {0, 2, 1}},   // by atom 7
                   });
    ExpectBonds(c, {{0, 8}, {1, 9}, {2, 10}, {3, 11}, {4, 12}, {5, 13}, {6, 14}, {7, 15}});
    // Pulled atoms carry the drawn flag like those inside the range.
    for (size_t k = 8; k < 16; ++k) EXPECT_EQ(c.atoms[k]->flags & 0x01, 0x01);
    // Na counts its Cl; Cl counts the Na by both rules (the first could not bond it).
    EXPECT_EQ(c.sites[0]->max_bonds, 1);
    EXPECT_EQ(c.sites[1]->max_bonds, 2);
    EXPECT_EQ(c.sites[0]->flags, 0x04);
}

TEST_F(CreationOrder, LegacyBuilderTranslationsThenImage) {
    BuildLegacy(c);
    // The same sixteen atoms as from Build1, with the two inner loops exchanged: for each
    // translation all operations are run through, so the inversion image is atom 1 here and atom 2
    // there. The pulled atoms follow the new order, and the bonds again run from k to k + 8.
    ExpectOrder(c, {
                       {0, 0, {0, 0, 0}},   // Na, ty 0, identity
                       {0, 1, {1, 1, 1}},   // Na, ty 0, inversion
                       {0, 0, {0, 1, 0}},   // Na, ty 1
                       {0, 1, {1, 2, 1}},   //
                       {1, 0, {0, 0, 0}},   // Cl
                       {1, 1, {1, 1, 1}},   //
                       {1, 0, {0, 1, 0}},   //
                       {1, 1, {1, 2, 1}},   //
                       {1, 0, {-1, 0, 0}},  // moved in for atom 0
                       {1, 1, {2, 1, 1}},   // for atom 1
                       {1, 0, {-1, 1, 0}},  // for atom 2
                       {1, 1, {2, 2, 1}},   // for atom 3
                       {0, 0, {1, 0, 0}},   // for atom 4
                       {0, 1, {0, 1, 1}},   // for atom 5
                       {0, 0, {1, 1, 0}},   // for atom 6
                       {0, 1, {0, 2, 1}},   // for atom 7
                   });
    ExpectBonds(c, {{0, 8}, {1, 9}, {2, 10}, {3, 11}, {4, 12}, {5, 13}, {6, 14}, {7, 15}});
    EXPECT_EQ(c.sites[0]->max_bonds, 1);
    EXPECT_EQ(c.sites[1]->max_bonds, 2);
}

// The current search appends the bonds of one atom in the order of the 27 cells
// (x outermost), the legacy one in the order of the partners' indices.
TEST(CrystalBuilder, BondOrderFollowsTheGridCellsInTheCurrentSearch) {
    Crystal c;
    SetCell(c, 20, 10, 10);  // two sub-cells along a
    c.symop.push_back(NewOp(kIdentity));
    // Along x the Si atom is at 10.4 A and its partners at 11.4 and 9.4 A, both 1 A away. The
    // sub-cells meet at 10 A, so the partner at 9.4 A is in the earlier one and is bonded first,
    // though its index is higher.
    c.sites.push_back(NewSite("Si", 0.52f, 0.5f, 0.5f));
    c.sites.push_back(NewSite("O", 0.57f, 0.5f, 0.5f));  // same cell as Si
    c.sites.push_back(NewSite("O", 0.47f, 0.5f, 0.5f));  // the cell before it along x
    c.bond_rules.push_back(NewRule("Si", "O", 0, 1.2f));
    Build1(c);
    ExpectBonds(c, {{0, 2}, {0, 1}});
    BuildLegacy(c);
    ExpectBonds(c, {{0, 1}, {0, 2}});
}

// A value within about 0.0001 of a twelfth becomes that fraction exactly: 0.33330 gives 1/3 and
// 0.08340 gives 1/12. Values near 1/4, 1/2 or 3/4 are left as given.
TEST(SpecialPositions, SnapsToTwelfthsExceptQuarters) {
    Crystal c;
    c.sites.push_back(NewSite("O", 0.33330f, 0.2501f, 0.99990f));
    c.sites.push_back(NewSite("O", 0.08340f, 0.66650f, 0.5001f));
    c.n_symmpos = 2;
    // Translations may be negative or above 1, and sign and whole part are kept: -0.6666 becomes
    // -2/3 and 1.3332 becomes 4/3. Here -0.0001 does become 0.
    const double t0[3] = {-0.6666, 0.3334, 0.74990};
    const double t1[3] = {1.3332, 0.1667, -0.0001};
    for (int k = 0; k < 3; ++k) c.symmpos[0].t[k] = t0[k], c.symmpos[1].t[k] = t1[k];
    // Elements 12 to 14 of the matrix P are snapped in the same way, with 0.2502 left alone as a
    // value near a quarter.
    c.cell.P.m[12] = 0.33331;
    c.cell.P.m[13] = -0.33331;
    c.cell.P.m[14] = 0.2502;
    CheckSpecialPosition(c.sites, c.cell.P, c.symmpos, c.n_symmpos);

    EXPECT_FLOAT_EQ(c.sites[0]->x, 1.0f / 3);
    EXPECT_FLOAT_EQ(c.sites[0]->y, 0.2501f);   // 1/4 is never snapped
    EXPECT_FLOAT_EQ(c.sites[0]->z, 0.99990f);  // nor are values near 1
    EXPECT_FLOAT_EQ(c.sites[1]->x, 1.0f / 12);
    EXPECT_FLOAT_EQ(c.sites[1]->y, 2.0f / 3);
    EXPECT_FLOAT_EQ(c.sites[1]->z, 0.5001f);
    EXPECT_DOUBLE_EQ(c.symmpos[0].t[0], -2.0 / 3);
    EXPECT_DOUBLE_EQ(c.symmpos[0].t[1], 1.0 / 3);
    EXPECT_DOUBLE_EQ(c.symmpos[0].t[2], 0.74990);
    EXPECT_DOUBLE_EQ(c.symmpos[1].t[0], 4.0 / 3);
    EXPECT_DOUBLE_EQ(c.symmpos[1].t[1], 2.0 / 12);
    EXPECT_DOUBLE_EQ(c.symmpos[1].t[2], 0.0);
    EXPECT_DOUBLE_EQ(c.cell.P.m[12], 1.0 / 3);
    EXPECT_DOUBLE_EQ(c.cell.P.m[13], -1.0 / 3);
    EXPECT_DOUBLE_EQ(c.cell.P.m[14], 0.2502);
}

// Input that cannot be built gives an empty model and, where the user should
// know why, a message; it never brings the program down.
class BadInput : public ::testing::Test {
  protected:
    // As it stands this input builds and bonds: Si and O are 1 A apart and the rule reaches 1.8 A.
    // Each test spoils one part of it, so what goes missing is due to that part.
    void SetUp() override {
        SetCell(c, 5, 5, 5);
        c.symop.push_back(NewOp(kIdentity));
        c.symop.push_back(NewOp(kInversion));
        c.sites.push_back(NewSite("Si", 0.1f, 0.2f, 0.3f));
        c.sites.push_back(NewSite("O", 0.3f, 0.2f, 0.3f));
        c.bond_rules.push_back(NewRule("Si", "O", 0, 1.8f, 0, 1, 1));
    }
    Crystal c;
    LogCapture log;
};

TEST_F(BadInput, UnusableSiteCoordinatesSkipTheSite) {
    // Besides NaN and infinity this holds finite values too large to fold: at 3e7 neighbouring
    // floats are 2 apart, so nothing is left of the position within a cell.
    const float bad[] = {NAN, INFINITY, 1e30f, -3e7f};
    for (float v : bad)
        for (auto build : {Build1, BuildLegacy}) {
            c.sites[0]->y = v;
            log.text.clear();
            build(c, 0);
            // The two atoms are the O site and its inversion image; one unusable site does not
            // stop the others from being built.
            EXPECT_EQ(c.atoms.size(), 2u) << v;  // the O site alone
            for (const ATOMX* a : c.atoms) EXPECT_EQ(a->site, 1u);
            EXPECT_NE(log.text.find("Site Si was not built"), std::string::npos);
        }
}

TEST_F(BadInput, EmptyRangeBuildsNothing) {
    // The range along x ends before it begins, so no atom can lie in it.
    SetRange(c, 1, 0, 0, 1, 0, 1);
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        EXPECT_TRUE(c.atoms.empty());
        EXPECT_TRUE(c.bonds.empty());
    }
}

TEST_F(BadInput, EnormousRangeIsRefusedWithAMessage) {
    // 200000 x 200000 cells of four atoms each would be 1.6e11 atoms, so the build has to refuse
    // before it makes any. The range stays as it was entered.
    SetRange(c, -1e5f, 1e5f, -1e5f, 1e5f, 0, 1);
    for (auto build : {Build1, BuildLegacy}) {
        log.text.clear();
        build(c, 0);
        EXPECT_TRUE(c.atoms.empty());
        EXPECT_NE(log.text.find("more than the limit of 4000000"), std::string::npos);
        EXPECT_EQ(c.boundary[0], -1e5f);
    }
}

TEST_F(BadInput, RangeThatIsNotANumberIsRefused) {
    // Comparisons with NaN are false, so a plain test for minimum above maximum would let this
    // range through.
    SetRange(c, 0, NAN, 0, 1, 0, 1e9f);
    for (auto build : {Build1, BuildLegacy}) {
        log.text.clear();
        build(c, 0);
        EXPECT_TRUE(c.atoms.empty());
        EXPECT_NE(log.text.find("drawing range"), std::string::npos);
    }
}

TEST_F(BadInput, RulesThatCannotBondMakeNoBonds) {
    // In turn: limits reversed; limits equal, which leave nothing since the lower one is
    // exclusive; NaN as the upper and as the lower limit, where no comparison holds; and both
    // below zero, where no distance lies. The atoms are built all the same.
    const float limits[][2] = {{2.0f, 1.0f}, {1.5f, 1.5f}, {0, NAN}, {NAN, 2.0f}, {-1, -0.5f}};
    for (auto& l : limits)
        for (auto build : {Build1, BuildLegacy}) {
            c.bond_rules[0]->dmin = l[0];
            c.bond_rules[0]->dmax = l[1];
            build(c, 0);
            EXPECT_FALSE(c.atoms.empty());
            EXPECT_TRUE(c.bonds.empty()) << l[0] << " " << l[1];
        }
}

TEST_F(BadInput, RuleWithoutUpperBoundStillBuilds) {
    // The search has to end with no longest bond to bound it, and the pair 1 A apart still bonds.
    c.bond_rules[0]->dmax = INFINITY;
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        EXPECT_FALSE(c.bonds.empty());
    }
}

// A site gives one atom per operation, and the identity is not implied: with an empty list there
// is nothing to apply, and the bond search meets a Crystal without atoms.
TEST(CrystalBuilder, PhaseWithoutOperationsHasNoAtoms) {
    Crystal c;
    SetCell(c, 5, 5, 5);
    c.sites.push_back(NewSite("Si", 0.1f, 0.2f, 0.3f));
    c.bond_rules.push_back(NewRule("Si", "O", 0, 1.8f));
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        EXPECT_TRUE(c.atoms.empty());
    }
}

}  // namespace
