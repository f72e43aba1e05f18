/*
 * Checks the bond search from its smallest step up: the class a rule has for an ordered pair of
 * elements, whether TestBondPair makes a bond of two placed atoms, how AddBond records it, and
 * what whole builds make of it. TestBondPair answers 1 for a bond made, 0 when a rule applies to
 * the elements but no bond results, and -1 when no rule applies or both atoms are hydrogen. The
 * pair tests work on hand-made atoms and indices, without a cell. The boundary and molecule tests
 * run Build1 and then BuildLegacy on one Crystal and expect the same result of both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "builders_fixtures.h"
#include "model/build/bond_search_rules.h"

using namespace builders_test;

namespace {

// The class tells how the pair (a, b) lies to the rule: 'o' in the order written, 'r' reversed,
// 'n' like atoms, 'x' a molecule rule, 0 for a rule that does not apply. Mode 0 compares both
// names, mode 1 only the first and takes any partner, and mode 2 takes any pair whatever names it
// carries, so Si-O in mode 2 still covers Fe-Fe.
TEST(BondRules, ClassOfARuleForAnOrderedPair) {
    struct Case {
        int mode;
        const char *A1, *A2, *a, *b;
        char cls;
    } cases[] = {
        {2, "XX", "XX", "C", "O", 'x'},
        {2, "Si", "O", "Fe", "Fe", 'x'},
        {0, "Si", "O", "Si", "O", 'o'},
        {0, "Si", "O", "O", "Si", 'r'},
        {0, "O", "O", "O", "O", 'n'},
        {0, "Si", "O", "Si", "Si", 0},
        {0, "Si", "O", "O", "O", 0},
        {1, "Si", "XX", "Si", "O", 'o'},
        {1, "Si", "XX", "Si", "Si", 'n'},
        {1, "Si", "XX", "O", "Si", 'r'},
        {1, "Si", "XX", "O", "C", 0},
        {0, "Si", "XX", "Si", "O", 0},  // "XX" is literal in mode 0
        {0, "Si", "XX", "Si", "XX", 'o'},
        {0, "S", "Si", "Si", "S", 'r'},
    };
    for (const Case& k : cases) {
        _BONDSINI* r = NewRule(k.A1, k.A2, 0, 1, k.mode);
        EXPECT_EQ(RuleClass(*r, k.a, k.b), k.cls)
            << k.mode << " " << k.A1 << "-" << k.A2 << " for " << k.a << "," << k.b;
        // The rule was put in no list, so it is freed here.
        delete r;
    }
}

// Two atoms d apart along a direction and a list of rules.
class PairTest : public ::testing::Test {
  protected:
    // Makes a new pair, so flags and neighbour lists start empty; bonds and count carry over from
    // earlier calls. (ux, uy, uz) must have length 1 for d to be the distance.
    void Place(float d, float ux = 1, float uy = 0, float uz = 0) {
        A = NewAtom(0, 0, 0);
        B = NewAtom(d * ux, d * uy, d * uz);
        keepA.push_back(A);
        keepB.push_back(B);
    }
    // By default both atoms are inside the drawing range: indices 0 and 1 lie below nInside = 2.
    // An index of nInside or more places that atom outside.
    int Test(const char* sa, const char* sb, unsigned nInside = 2, unsigned iA = 0, unsigned iB = 1,
             int hbond = 0) {
        return TestBondPair(rules, sa, sb, A, B, bonds, iA, iB, nInside, &count, hbond);
    }
    objVector<_BONDSINI> rules;
    objVector<_ATOMBONDS> bonds;
    objVector<ATOMX> keepA, keepB;
    ATOMX *A = nullptr, *B = nullptr;
    int count = 0;
};

// The molecule rule reaches 2.0 A and would cover 0.74 A, so -1 comes from the elements alone; H-O
// at the same distance bonds. D counts as hydrogen here.
TEST_F(PairTest, NoBondBetweenHydrogenAtoms) {
    rules.push_back(NewRule("XX", "XX", 0, 2.0f, 2));
    Place(0.74f);
    EXPECT_EQ(Test("H", "H"), -1);
    EXPECT_EQ(Test("D", "H"), -1);
    EXPECT_TRUE(bonds.empty());
    EXPECT_EQ(Test("H", "O"), 1);
}

// A is the O atom with index 0 and B the Si atom with index 1. The rule names Si first, so the
// bond is stored as 1 to 0 and only the Si atom lists its partner, while flag 0x04 is set on both.
TEST_F(PairTest, ReverseMatchBondsFromTheFirstElement) {
    rules.push_back(NewRule("Si", "O", 0, 2.0f));
    Place(1.6f);
    EXPECT_EQ(Test("O", "Si"), 1);
    ASSERT_EQ(bonds.size(), 1u);
    EXPECT_EQ(bonds[0]->a, 1);  // the Si atom
    EXPECT_EQ(bonds[0]->b, 0);
    ASSERT_EQ(B->neighbours.size(), 1u);
    EXPECT_EQ(B->neighbours[0], A);
    EXPECT_TRUE(A->neighbours.empty());
    EXPECT_EQ(A->flags & 0x04, 0x04);
    EXPECT_EQ(B->flags & 0x04, 0x04);
}

// A rule that applies but does not reach leaves the pair to the rules after it. At 2.5 A, Si-O (to
// 1.7 A) fails and the molecule rule (to 3.0 A) bonds.
TEST_F(PairTest, FirstApplicableRuleDecides) {
    rules.push_back(NewRule("Si", "O", 0, 1.7f));
    rules.push_back(NewRule("Si", "Si", 0, 3.0f));
    rules.push_back(NewRule("XX", "XX", 0, 3.0f, 2));
    Place(2.5f);
    // Si-O does not reach; Si-Si does not apply; the molecule rule bonds.
    EXPECT_EQ(Test("Si", "O"), 1);
    EXPECT_EQ(count, 1);
    // Drops the molecule rule at index 2. Si-O then gives 0, as its rule applies but is too short,
    // and Fe-O gives -1, as neither remaining rule names that pair. The single bond still in the
    // list is the one made above.
    rules.remove(2, 3);
    Place(2.5f);
    EXPECT_EQ(Test("Si", "O"), 0);
    EXPECT_EQ(bonds.size(), 1u);
    EXPECT_EQ(Test("Fe", "O"), -1);
}

// The lower limit is exclusive and the upper one inclusive: with 1.5 to 2.0 A, exactly 1.5 is
// refused and exactly 2.0 bonds. A wrong length gives 0 rather than -1, because the rule does
// apply to the elements.
TEST_F(PairTest, LengthLimits) {
    rules.push_back(NewRule("Si", "O", 1.5f, 2.0f));
    struct Case {
        float d;
        int result;
    } cases[] = {{1.5f, 0}, {1.50001f, 1}, {2.0f, 1}, {2.00001f, 0}, {0.5f, 0}};
    for (const Case& k : cases) {
        Place(k.d);
        EXPECT_EQ(Test("Si", "O"), k.result) << k.d;
    }
}

TEST_F(PairTest, FullNeighbourListRefusesTheBondButCountsThePartner) {
    rules.push_back(NewRule("Si", "O", 0, 2.0f));
    Place(1.6f);
    objVector<ATOMX> others;
    // Fills A's list with 70 neighbours, enough for the next bond to be refused although the
    // length fits.
    for (int k = 0; k < 70; ++k) {
        others.push_back(NewAtom(0, 0, 1));
        A->neighbours.push_back(others.back());
    }
    EXPECT_EQ(Test("Si", "O"), 0);
    EXPECT_TRUE(bonds.empty());
    // The count follows the partners within reach, not the bonds made, so it rises even here. The
    // refusal must come before anything is changed: no bond, no new neighbour, no flag on B.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(A->neighbours.size(), 70u);
    EXPECT_EQ(B->flags, 0);
}

// Flag 0x04 on a bond marks a hydrogen bond. One O-H rule to 2.0 A covers both lengths: 0.98 A
// stays an ordinary bond, and 1.8 A gets 0x05 with the search on but plain 0x01 with it off.
TEST_F(PairTest, HydrogenBondsOnlyWhenTheSearchIsOn) {
    rules.push_back(NewRule("O", "H", 0, 2.0f));
    struct Case {
        float d;
        int hbond;
        int flags;
    } cases[] = {{0.98f, 1, 0x01}, {1.8f, 1, 0x05}, {0.98f, 0, 0x01}, {1.8f, 0, 0x01}};
    for (const Case& k : cases) {
        Place(k.d);
        // Emptied so that bonds[0] is the bond of this case.
        bonds.clear();
        ASSERT_EQ(Test("O", "H", 2, 0, 1, k.hbond), 1);
        EXPECT_EQ(bonds[0]->flags, k.flags) << k.d << " " << k.hbond;
    }
    // Not for bonds between other elements.
    rules.push_back(NewRule("O", "C", 0, 2.0f));
    Place(1.8f);
    bonds.clear();
    ASSERT_EQ(Test("O", "C", 2, 0, 1, 1), 1);
    EXPECT_EQ(bonds[0]->flags, 0x01);
}

// The angle is in degrees, between +z and the direction from the bond's first atom to its second:
// along +z gives 0, along -z 180, along x or y 90.
TEST_F(PairTest, BondAngleAgainstZ) {
    rules.push_back(NewRule("Si", "O", 0, 2.0f));
    struct Case {
        float ux, uy, uz;
        double angle;
    } cases[] = {{0, 0, 1, 0}, {0, 0, -1, 180}, {1, 0, 0, 90}, {0, 1, 0, 90}};
    for (const Case& k : cases) {
        Place(1.5f, k.ux, k.uy, k.uz);
        bonds.clear();
        ASSERT_EQ(Test("Si", "O"), 1);
        EXPECT_NEAR(bonds[0]->angle, k.angle, 1e-9);
    }
    // Class r runs from the Si atom: O above Si points down from Si.
    Place(1.5f, 0, 0, 1);
    bonds.clear();
    ASSERT_EQ(Test("O", "Si"), 1);
    EXPECT_NEAR(bonds[0]->angle, 180, 1e-9);
}

// B has index 3 with nInside = 2, so a bond would pull it into the drawing. That needs beyond = 1,
// and for a mode 0 rule also class 'o' and a first atom inside (index 0, not 5). A molecule rule
// with beyond = 1 pulls even from index 5, which lets it follow a molecule outwards.
TEST_F(PairTest, BeyondTheRangeOnlyWhereTheRuleAllows) {
    // iB >= nInside: B lies outside the drawing range.
    struct Case {
        int mode, beyond;
        const char *a, *b;
        unsigned iA;
        int result;
    } cases[] = {
        {0, 0, "Si", "O", 0, 0},  // beyond 0
        {0, 1, "Si", "O", 0, 1},  // class o from an atom inside
        {0, 1, "Si", "O", 5, 0},  // ... but not from one outside
        {0, 1, "O", "Si", 0, 0},  // class r never pulls
        {2, 1, "O", "Si", 5, 1},  // molecule rules pull from anywhere
        {2, 0, "O", "Si", 0, 0},
    };
    for (const Case& k : cases) {
        rules.clear();
        rules.push_back(NewRule("Si", "O", 0, 2.0f, k.mode, 1, k.beyond));
        Place(1.6f);
        EXPECT_EQ(Test(k.a, k.b, 2, k.iA, 3), k.result) << k.mode << k.beyond << k.a << k.iA;
    }
}

// Of two like atoms only one lists the other. 0x14 is 0x04 with 0x10 for the atom that lists, 0x24
// is 0x04 with 0x20 for the atom that is listed. The stored bond keeps the order of the call, 1 to
// 2, even where the second atom does the listing.
TEST(AddBond, LikeAtomsAreChainedInOneDirection) {
    objVector<_ATOMBONDS> bonds;
    objVector<ATOMX> atoms;
    for (int k = 0; k < 3; ++k) atoms.push_back(NewAtom(1.5f * k, 0, 0));
    ATOMX *A = atoms[0], *B = atoms[1], *C = atoms[2];
    ASSERT_EQ(AddBond(bonds, 0, 1, A, B, 1.5, 'n', 0), 1);
    EXPECT_EQ(A->flags, 0x14);
    EXPECT_EQ(B->flags, 0x24);
    // B is already listed by A, so C lists B.
    ASSERT_EQ(AddBond(bonds, 1, 2, B, C, 1.5, 'n', 0), 1);
    EXPECT_EQ(C->flags, 0x14);
    ASSERT_EQ(C->neighbours.size(), 1u);
    EXPECT_EQ(C->neighbours[0], B);
    EXPECT_TRUE(B->neighbours.empty());
    EXPECT_EQ(bonds[1]->a, 1);
    EXPECT_EQ(bonds[1]->b, 2);
    // Molecule bonds enter no list.
    ASSERT_EQ(AddBond(bonds, 0, 2, A, C, 3.0, 'x', 0), 1);
    EXPECT_EQ(A->neighbours.size(), 1u);
    EXPECT_EQ(C->neighbours.size(), 1u);
}

// A Si site near one face of the range with its O partner just outside it.
class BeyondBoundary : public ::testing::Test {
  protected:
    void SetUp() override {
        SetCell(c, 10, 10, 10);
        c.symop.push_back(NewOp(kIdentity));
        // In the 10 A cell the two sites are 9 A apart, but the O image at x = -0.05 is 1 A from
        // the Si atom, within the 1.2 A of the rules below.
        c.sites.push_back(NewSite("Si", 0.05f, 0.5f, 0.5f));
        c.sites.push_back(NewSite("O", 0.95f, 0.5f, 0.5f));
    }
    Crystal c;
};

// The O image is neither drawn nor bonded, yet both sites count one partner: max_bonds tells what
// a site has around it, not what is drawn. The site flag stays 0 because no bond was made.
TEST_F(BeyondBoundary, NoPullWithBeyondZeroButPartnersCount) {
    c.bond_rules.push_back(NewRule("Si", "O", 0, 1.2f, 0, 1, 0));
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        EXPECT_EQ(c.atoms.size(), 2u);
        EXPECT_TRUE(c.bonds.empty());
        EXPECT_EQ(c.sites[0]->max_bonds, 1);
        EXPECT_EQ(c.sites[1]->max_bonds, 1);
        EXPECT_EQ(c.sites[0]->flags, 0);
    }
}

// Si is named first, so it pulls its O image, 0.95 - 1 = -0.05. Seen from the O atom the rule is
// reversed, and a reversed rule pulls nothing.
TEST_F(BeyondBoundary, PullWithBeyondOne) {
    c.bond_rules.push_back(NewRule("Si", "O", 0, 1.2f, 0, 1, 1));
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        ASSERT_EQ(c.atoms.size(), 3u);  // the O at x = -0.05; the Si at 1.05 is not pulled
        EXPECT_EQ(c.atoms[2]->site, 1u);
        EXPECT_EQ(c.atoms[2]->t[0], -1);
        ASSERT_EQ(c.bonds.size(), 1u);
        EXPECT_EQ(c.bonds[0]->a, 0);
        EXPECT_EQ(c.bonds[0]->b, 2);
        EXPECT_EQ(c.sites[0]->flags, 0x04);
    }
}

TEST(MoleculeRule, CompletesAMoleculeCutByTheBoundary) {
    // A chain of four atoms 1 A apart along x, across the cell face at x = 1.
    Crystal c;
    // In A the sites lie at 8.5, 9.5, 0.5 and 1.5. The outermost atoms, at 11.5 and -1.5, are
    // reached only through atoms that were themselves pulled in. Each completed chain of four has
    // three bonds, six in all.
    SetCell(c, 10, 10, 10);
    c.symop.push_back(NewOp(kIdentity));
    const float xs[4] = {0.85f, 0.95f, 0.05f, 0.15f};
    for (float x : xs) c.sites.push_back(NewSite("C", x, 0.5f, 0.5f));
    c.bond_rules.push_back(NewRule("XX", "XX", 0, 1.1f, 2, 0, 1));
    for (auto build : {Build1, BuildLegacy}) {
        build(c, 0);
        // Both halves inside are completed outside: 1.05, 1.15, -0.05, -0.15.
        EXPECT_EQ(c.atoms.size(), 8u);
        EXPECT_EQ(c.bonds.size(), 6u);
        // Positions in tenths of an A, sorted, so the order in which the builders create atoms
        // does not matter.
        std::multiset<long> xsBuilt;
        for (const ATOMX* a : c.atoms) xsBuilt.insert(std::lround(a->x * 10));
        EXPECT_EQ(xsBuilt, (std::multiset<long>{-15, -5, 5, 15, 85, 95, 105, 115}));
    }
}

// The atoms stand at 0, 1, 2 and 3 A and the rule reaches 1.5 A, so atom 1 has partners 0 and 2.
// Starting at index 2 leaves out atom 0, which keeps a search over all atoms from making a pair
// twice.
TEST(SearchBondsFrom, CountsPartnersFromTheStartIndexOn) {
    objVector<ATOMTYPE> sites;
    sites.push_back(NewSite("C", 0, 0, 0));
    objVector<ATOMX> atoms;
    for (int k = 0; k < 4; ++k) atoms.push_back(NewAtom(1.0f * k, 0, 0));
    objVector<_BONDSINI> rules;
    rules.push_back(NewRule("XX", "XX", 0, 1.5f, 2, 0, 1));
    objVector<_ATOMBONDS> bonds;
    EXPECT_EQ(SearchBondsFrom(2, 1, sites, atoms, atoms[1], rules, bonds, 0), 1);
    ASSERT_EQ(bonds.size(), 1u);
    EXPECT_EQ(bonds[0]->a, 1);
    EXPECT_EQ(bonds[0]->b, 2);
}

}  // namespace
