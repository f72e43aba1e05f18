// The headless logic behind the Orientation, Boundary and Bonds dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/build/build_estimate.h"
#include "model/edit/bond_rules_edit.h"
#include "model/edit/boundary_apply.h"
#include "model/build/build_crystal.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/build/load_pipeline.h"
#include "model/core/log_capture.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/edit/view_orientation.h"
#include "tests/site_builder.h"

namespace {

struct Cell {
    double C[3][3], R[3][3];
    Cell(float a, float b, float c, float al, float be, float ga) {
        const float p[6] = {a, b, c, al, be, ga};
        Matrix3d::SetC_to_XYZ(C, p);
        Matrix3d::SetR_to_XYZ(R, p);
    }
};

// Rows of the rotation: screen right, up, towards the viewer.
void expectRows(const double m[16], const double rows[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[4 * k + r], rows[r][k], 1e-4) << r << "," << k;
}

TEST(ViewOrientation, CubicCellCases) {
    Cell cubic(4, 4, 4, 90, 90, 90);
    struct Case {
        Vector3d p, u;
        double rows[3][3];
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{1, 0, 0}, {0, 1, 0}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
        {{0, 0, 1}, {0, 0, 1}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},   // not perpendicular
        {{1, 0, 0}, {1, 0, 0}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},  // fallback rule 1
        {{0, 1, 0}, {0, 1, 0}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},   // fallback rule 2
        {{1, 1, 1},
         {1, 1, 1},
         {{-0.4082, -0.4082, 0.8165}, {0.7071, -0.7071, 0}, {0.5774, 0.5774, 0.5774}}},
        {{1, 1, 1},
         {1, -1, 0},
         {{-0.4082, -0.4082, 0.8165}, {0.7071, -0.7071, 0}, {0.5774, 0.5774, 0.5774}}},
        {{0, 0, 1}, {0, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},  // zero up: fallback
    };
    for (const Case& c : cases) {
        double m[16];
        ASSERT_TRUE(set_ortho_vector(kProjectAlongUVW, c.p, c.u, cubic.C, cubic.R, m));
        expectRows(m, c.rows);
    }
}

TEST(ViewOrientation, HugeAndTinyVectorsGiveTheDirectionsOfSmallOnes) {
    Cell cubic(4, 4, 4, 90, 90, 90);
    const double big = 1e300, tiny = 1e-300, top = 1.7e308;
    struct Case {
        Vector3d p, u, p1, u1;  // the vectors and the small ones along them
    } cases[] = {
        {{big, big, big}, {big, -big, 0}, {1, 1, 1}, {1, -1, 0}},
        {{tiny, tiny, tiny}, {tiny, -tiny, 0}, {1, 1, 1}, {1, -1, 0}},
        {{top, top, top}, {0, 0, top}, {1, 1, 1}, {0, 0, 1}},
        {{0, 0, -big}, {0, big, 0}, {0, 0, -1}, {0, 1, 0}},
    };
    for (int mode : {kProjectAlongUVW, kProjectAlongHKLNormal}) {
        for (const Case& c : cases) {
            double m[16], want[16];
            ASSERT_TRUE(set_ortho_vector(mode, c.p1, c.u1, cubic.C, cubic.R, want));
            ASSERT_TRUE(set_ortho_vector(mode, c.p, c.u, cubic.C, cubic.R, m)) << c.p.x;
            for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], want[i], 1e-12) << c.p.x << " " << i;
        }
    }
}

TEST(ViewOrientation, ZeroOrNonFiniteProjectionLeavesTheRotation) {
    Cell cubic(4, 4, 4, 90, 90, 90);
    double m[16];
    for (int i = 0; i < 16; ++i) m[i] = i;
    EXPECT_FALSE(set_ortho_vector(kProjectAlongUVW, {0, 0, 0}, {0, 1, 0}, cubic.C, cubic.R, m));
    EXPECT_FALSE(
        set_ortho_vector(kProjectAlongHKLNormal, {NAN, 0, 1}, {0, 1, 0}, cubic.C, cubic.R, m));
    EXPECT_FALSE(
        set_ortho_vector(kProjectAlongUVW, {INFINITY, 0, 1}, {0, 1, 0}, cubic.C, cubic.R, m));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i);
}

TEST(ViewOrientation, HexagonalCellTableAfterApply) {
    Cell hex(3, 3, 5, 90, 90, 120);
    double m[16], uvw[3][3], hkl[3][3];
    ASSERT_TRUE(set_ortho_vector(kProjectAlongUVW, {1, 1, 0}, {0, 0, 1}, hex.C, hex.R, m));
    calc_vectors(m, hex.C, hex.R, uvw, hkl);
    const double want[3][3] = {{-0.7071, 0.7071, 0}, {0, 0, 1}, {0.7071, 0.7071, 0}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(uvw[r][k], want[r][k], 1e-4);
    // Up (0 1 0) is not perpendicular to [1 1 0]: the fixed fallback up direction.
    ASSERT_TRUE(set_ortho_vector(kProjectAlongUVW, {1, 1, 0}, {0, 1, 0}, hex.C, hex.R, m));
    EXPECT_NEAR(m[1], 0.8660, 1e-4);
    EXPECT_NEAR(m[5], -0.5, 1e-4);
    // Mode 1: row z of the (h k l) table is the plane normal, in either cell.
    ASSERT_TRUE(set_ortho_vector(kProjectAlongHKLNormal, {1, 0, 2}, {0, 0, 1}, hex.C, hex.R, m));
    calc_vectors(m, hex.C, hex.R, uvw, hkl);
    const double n = std::sqrt(5.0);
    EXPECT_NEAR(hkl[2][0], 1 / n, 1e-6);
    EXPECT_NEAR(hkl[2][1], 0, 1e-6);
    EXPECT_NEAR(hkl[2][2], 2 / n, 1e-6);
}

// Na and Cl at 0 and (1/2 1/2 1/2) of a P 1 cell, with a Na-Cl rule (4.88 A): a small crystal whose
// counts are easy to know.
class ToolScene : public ::testing::Test {
  protected:
    Scene scene{1};
    Crystal& c = *scene.crystals[0];
    zkLog::CaptureSink log;
    zkLog::ScopedSink scoped{&log};

    static void SetUpTestSuite() {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        ASSERT_EQ(loadDefPar(), 1);
    }
    void SetUp() override {
        scene.title = "NaCl";
        scene.type = 1;
        c.cell.a = c.cell.b = c.cell.c = 5.64f;
        c.n_symmpos = 1;
        std::memset(&c.symmpos[0], 0, sizeof c.symmpos[0]);
        c.symmpos[0].W[0] = c.symmpos[0].W[4] = c.symmpos[0].W[8] = 1;
        addSite(c, "Na", "Na", 0, 0, 0);
        addSite(c, "Cl", "Cl", 0.5f, 0.5f, 0.5f);
        c.bond_rules.push_back(new _BONDSINI(make_bond_rule(0, "Na", "Cl", 0, 5, false, false)));
        Load::load_data(2, scene, nullptr);
        scene.modified = 0;
    }
};

TEST_F(ToolScene, BoundaryEstimateMatchesTheBuildAndLimitsAreKept) {
    ASSERT_EQ(c.atoms.size(), 9u);  // Na at the 8 corners, Cl in the middle
    const float twice[6] = {0, 2, 0, 1, 0, 1};
    EXPECT_EQ(ApplyBoundary(scene, twice, nullptr), BoundaryResult::Applied);
    EXPECT_EQ(c.atoms.size(), 14u);  // 12 corners, 2 centres
    EXPECT_EQ(scene.modified, 1);

    const float huge[6] = {0, 1000, 0, 1000, 0, 1000};
    EXPECT_GT(judgePhaseBuild(c, scene.type, 0, huge).cost.generated, (double)kMaxGeneratedAtoms);
    EXPECT_EQ(ApplyBoundary(scene, huge, nullptr), BoundaryResult::TooLarge);
    EXPECT_EQ(c.boundary[1], 2.0f);
    EXPECT_EQ(c.atoms.size(), 14u);
    EXPECT_NE(log.errors.size(), 0u);

    const float inverted[6] = {1, 0, 0, 1, 0, 1};
    const float nan[6] = {0, NAN, 0, 1, 0, 1};
    EXPECT_EQ(ApplyBoundary(scene, inverted, nullptr), BoundaryResult::Invalid);
    EXPECT_EQ(ApplyBoundary(scene, nan, nullptr), BoundaryResult::Invalid);
    EXPECT_EQ(c.boundary[1], 2.0f);
    const float flat[6] = {0, 0, 0, 1, 0, 1};  // equal limits are a usable range
    EXPECT_EQ(ApplyBoundary(scene, flat, nullptr), BoundaryResult::Applied);
}

// A range within the atom limit whose build and drawing would keep the window from
// answering for long is refused with the estimate, and nothing changes (the display
// tests check the documents open beside it in a window).
TEST_F(ToolScene, BoundaryBeyondAFewSecondsIsRefusedAndNothingChanges) {
    const float wide[6] = {0, 120, 0, 120, 0, 120};  // 3.5 million atoms, 8 bonds each
    ASSERT_LT(judgePhaseBuild(c, scene.type, 0, wide).cost.generated, (double)kMaxGeneratedAtoms);
    const size_t atoms = c.atoms.size(), bonds = c.bonds.size();
    const unsigned rebuilds = scene.rebuilds;
    log.errors.clear();
    EXPECT_EQ(ApplyBoundary(scene, wide, nullptr), BoundaryResult::TooLarge);
    ASSERT_EQ(log.errors.size(), 1u);
    for (const char* piece : {"3.5 million atoms", "million bonds", "of work", "Narrow",
                              "The drawing range is left as it was."})
        EXPECT_NE(log.errors[0].find(piece), std::string::npos) << piece << ": " << log.errors[0];
    EXPECT_EQ(c.boundary[1], 1.0f);
    EXPECT_EQ(c.atoms.size(), atoms);
    EXPECT_EQ(c.bonds.size(), bonds);
    EXPECT_EQ(scene.modified, 0);
    EXPECT_EQ(scene.rebuilds, rebuilds);
}

// A range the Boundary dialog refuses is named with the reason, by the labels the dialog
// gives its fields.
TEST(BoundaryRefusal, NamesTheLimitAndWhy) {
    const struct {
        float range[6];
        const char* why;
    } cases[] = {
        {{0, 1, 0, 1, 0, 1}, ""},
        {{-1e6f, 1e6f, 0, 0, 0, 1}, ""},
        {{2, 1, 0, 1, 0, 1}, "x(min) = 2 is greater than x(max) = 1."},
        {{0, 1, 0, 1, 0.5f, -0.5f}, "z(min) = 0.5 is greater than z(max) = -0.5."},
        {{0, 1, 0, 2e6f, 0, 1}, "y(max) = 2e+06 lies beyond -1000000 to 1000000."},
        {{0, 1, 0, 1, -3e6f, -4e6f}, "z(min) = -3e+06 lies beyond -1000000 to 1000000."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boundaryRefusal(c.range), c.why);
        EXPECT_EQ(CheckBoundary(c.range), std::string(c.why).empty()) << c.why;
    }
}

TEST_F(ToolScene, BondRulesWriteOnlyTheFirstPhase) {
    Crystal* second = new Crystal;
    second->bond_rules.push_back(new _BONDSINI(make_bond_rule(2, "", "", 0, 1.5f, true, true)));
    scene.crystals.push_back(second);
    ASSERT_GT(c.bonds.size(), 0u);

    EXPECT_EQ(ApplyBondRules(scene, {}, 1, nullptr), BuildOutcome::built);
    EXPECT_EQ(c.bond_rules.size(), 0u);
    EXPECT_EQ(c.bonds.size(), 0u);
    EXPECT_EQ(scene.hbond_search, 1);
    ASSERT_EQ(second->bond_rules.size(), 1u);
    EXPECT_EQ(second->bond_rules[0]->mode, 2);

    ApplyBondRules(scene, {make_bond_rule(0, "Na", "Cl", 0, 5, true, false)}, 0, nullptr);
    EXPECT_GT(c.bonds.size(), 0u);
    EXPECT_EQ(scene.hbond_search, 0);
}

// Longer bond rules over a wide range would build many times the bonds: refused
// with the estimate before anything is torn down, the old rules and structure kept.
TEST_F(ToolScene, BondRulesBeyondAFewSecondsAreRefusedAndNothingChanges) {
    // 430,000 atoms, checked and not built here: within the limits with 4 bonds each,
    // beyond them with the bond list filled from 20 A rules.
    const float wide[6] = {0, 60, 0, 60, 0, 60};
    for (int i = 0; i < 6; ++i) c.boundary[i] = wide[i];
    ASSERT_TRUE(
        buildCostRefusal(estimateBuildCost(c, c.boundary, 0), currentBuildLimits()).empty());
    const size_t atoms = c.atoms.size(), bonds = c.bonds.size();
    log.errors.clear();
    EXPECT_EQ(
        ApplyBondRules(scene, {make_bond_rule(0, "Na", "Cl", 0, 20, false, false)}, 0, nullptr),
        BuildOutcome::refused);
    ASSERT_EQ(log.errors.size(), 1u);
    for (const char* piece : {"million bonds", "of work", "The bond rules are left as they were."})
        EXPECT_NE(log.errors[0].find(piece), std::string::npos) << piece << ": " << log.errors[0];
    ASSERT_EQ(c.bond_rules.size(), 1u);
    EXPECT_EQ(c.bond_rules[0]->dmax, 5.0f);
    EXPECT_EQ(c.atoms.size(), atoms);
    EXPECT_EQ(c.bonds.size(), bonds);
    EXPECT_EQ(scene.modified, 0);
}

// Lengths that can find no bond are refused with the field to type again and the reason.
TEST(BondRulesEdit, LengthsThatFindNoBondAreRefused) {
    const struct {
        float dmin, dmax;
        int field;  // -1: taken
        const char* start;
        const char* dminShown = "";  // the fields' texts; empty: not given
        const char* dmaxShown = "";
    } cases[] = {
        {0, 1.6f, -1, ""},
        {1.5f, 1.5f, -1, ""},
        {-5, 1.6f, 0, "Min. length: -5 Å is shorter than any bond."},
        {0, 0, 1, "Max. length: 0 Å leaves no length for a bond."},
        {0, -1, 1, "Max. length: -1 Å leaves no length for a bond."},
        {3, 1, 0, "Min. length: 3 Å is above the Max. length of 1 Å"},
        {2.25f, 2.2f, 0, "Min. length: 2.25 Å is above the Max. length of 2.2 Å"},
        // named as the fields show them
        {2.5f, 1.5f, 0, "Min. length: 2.50 Å is above the Max. length of 1.500 Å", "2.50", "1.500"},
        {0, 0, 1, "Max. length: 0.0 Å leaves no length", "0", "0.0"},
    };
    for (const auto& c : cases) {
        int field = -7;
        const std::string why =
            bondLengthsProblem(c.dmin, c.dmax, &field, c.dminShown, c.dmaxShown);
        if (c.field < 0) {
            EXPECT_EQ(why, "") << c.dmin << " " << c.dmax;
            continue;
        }
        EXPECT_EQ(why.rfind(c.start, 0), 0u) << why;
        EXPECT_EQ(field, c.field) << why;
    }
}

TEST(BondRulesEdit, SpeciesRulesAndCells) {
    Crystal c;
    for (const char* s : {"O", "Si", "O", "H", "Hg"}) {
        ATOMTYPE* a = new ATOMTYPE;
        std::memset(a, 0, sizeof *a);
        copyText(a->symbol, s);
        c.sites.push_back(a);
    }
    BondSpecies sp = bond_species(c);
    EXPECT_EQ(sp.symbols, (std::vector<std::string>{"O", "Si", "H", "Hg"}));
    EXPECT_TRUE(sp.hydrogen);
    c.sites.remove(3, 4);
    EXPECT_FALSE(bond_species(c).hydrogen);  // "Hg" is not hydrogen

    std::string cells[6];
    bond_rule_cells(make_bond_rule(1, "Si", "O", 0, 1.6f, true, false), cells);
    EXPECT_EQ(cells[0], "Si");
    EXPECT_EQ(cells[1], "XX");
    EXPECT_EQ(cells[2], "0.000");
    EXPECT_EQ(cells[3], "1.600");
    EXPECT_EQ(cells[4], "No");
    EXPECT_EQ(cells[5], "Yes");
    bond_rule_cells(make_bond_rule(2, "Si", "O", 3, 2, false, true), cells);
    EXPECT_EQ(cells[0] + cells[1], "XXXX");
    EXPECT_EQ(make_bond_rule(0, "Abc", "", 0, 1, 0, 0).A1, std::string("Ab"));
}

}  // namespace
