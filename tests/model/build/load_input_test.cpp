/*
 * Checks how input is completed before a build: old bond rules get a mode and flags, and sites
 * with no displacement get one. The rule test passes a mixed list through get_bond_search_mode and
 * reads the same records back. The displacement tests share one phase and site, set the phase's
 * unit switches, run check_iso_uniso_parameters and compare what it wrote into the site. Since
 * results stay in the site, a test that calls it again clears the value to be derived.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/core/fixed_text.h"
#include "model/build/load_pipeline.h"
#include "model/core/scene.h"

namespace {

_BONDSINI* rule(const char* a1, const char* a2, int mode) {
    _BONDSINI* r = new _BONDSINI{};
    copyText(r->A1, a1);
    copyText(r->A2, a2);
    r->mode = mode;
    r->dmax = 2;
    return r;
}

TEST(BondSearchMode, OldRulesGetModeAndFlags) {
    struct Case {
        const char *a1, *a2;
        // The expected mode follows the XX names: both give 2, the second alone 1, none 0. Only
        // the XX-XX pair gets poly 0.
        int mode, poly, beyond;
    } cases[] = {{"XX", "XX", 2, 0, 1}, {"Si", "XX", 1, 1, 1}, {"Si", "O", 0, 1, 1}};
    objVector<_BONDSINI> rules;
    for (const Case& c : cases) rules.push_back(rule(c.a1, c.a2, -1));
    // Treated like the others, Si with XX would become mode 1 with both flags 1, so the zeros set
    // here reveal any write.
    _BONDSINI* kept = rule("Si", "XX", 0);
    kept->poly = 0;
    kept->beyond = 0;
    rules.push_back(kept);
    get_bond_search_mode(rules);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rules[i]->mode, cases[i].mode) << i;
        EXPECT_EQ(rules[i]->poly, cases[i].poly) << i;
        EXPECT_EQ(rules[i]->beyond, cases[i].beyond) << i;
    }
    EXPECT_EQ(kept->mode, 0);  // rules with a mode are left alone
    EXPECT_EQ(kept->poly, 0);
    EXPECT_EQ(kept->beyond, 0);
}

// A cubic 5 A phase with one site.
class Displacement : public ::testing::Test {
  protected:
    Scene scene{1};
    Crystal& c = *scene.crystals[0];
    ATOMTYPE* site = new ATOMTYPE{};
    void SetUp() override {
        for (int k = 0; k < 3; ++k) (&c.cell.a)[k] = 5.0f;
        for (int k = 0; k < 6; ++k) c.u_beta[k] = 19.7392088 * 0.04;  // 2 pi^2 a*^2
        c.sites.push_back(site);
    }
};

TEST_F(Displacement, IsotropicOnlyZeroBecomesOne) {
    c.use_aniso = 0;
    site->biso = 0.0f;
    ATOMTYPE* small = new ATOMTYPE{};
    small->biso = 1e-7f;
    c.sites.push_back(small);
    check_iso_uniso_parameters(scene);
    EXPECT_EQ(site->biso, 1.0f);
    EXPECT_EQ(small->biso, 1e-7f);
}

// No displacement given is B = 1 A^2, in a phase that holds U as well.
TEST_F(Displacement, ZeroBecomesUnitBInThePhasesUnit) {
    const struct {
        int use_aniso, iso_type;
        float biso;
    } cases[] = {
        {0, 0, 1.0f}, {0, 1, (float)(1 / 78.956835)}, {1, 0, 1.0f}, {1, 1, (float)(1 / 78.956835)}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.use_aniso) + " " + std::to_string(k.iso_type));
        c.use_aniso = k.use_aniso;
        c.iso_type = k.iso_type;
        site->biso = 0;
        std::memset(site->aniso, 0, sizeof site->aniso);
        check_iso_uniso_parameters(scene);
        EXPECT_FLOAT_EQ(site->biso, k.biso);
    }
}

TEST_F(Displacement, MissingDiagonalGivesUnitB) {
    c.use_aniso = 1;
    // With one diagonal term zero the tensor is not averaged: two thirds of 0.78957 would give
    // 0.526, but 1 is expected.
    site->aniso[0] = site->aniso[1] = 0.01f;
    check_iso_uniso_parameters(scene);
    EXPECT_EQ(site->biso, 1.0f);
    EXPECT_EQ(site->aniso[2], 0.0f);
}

TEST_F(Displacement, EquivalentIsotropicFromTensor) {
    c.use_aniso = 1;
    site->aniso[0] = site->aniso[1] = site->aniso[2] = 0.01f;
    check_iso_uniso_parameters(scene);
    EXPECT_NEAR(site->biso, 0.78957, 1e-5);  // B = 8 pi^2 U

    // The tensor still holds 0.01, so clearing biso alone makes the call derive it again, this
    // time as U.
    site->biso = 0;
    c.iso_type = 1;
    check_iso_uniso_parameters(scene);
    EXPECT_NEAR(site->biso, 0.01, 1e-7);
}

TEST_F(Displacement, TensorFromIsotropic) {
    c.use_aniso = 1;
    site->biso = 0.78957f;
    check_iso_uniso_parameters(scene);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(site->aniso[k], 0.01, 1e-6);
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(site->aniso[k], 0.0, 1e-7);

    // As beta: B/4 a*^2.
    std::memset(site->aniso, 0, sizeof site->aniso);
    // biso is still 0.78957, or U = 0.01; times the u_beta factor 0.78957 that is 0.0078957 on the
    // diagonal.
    c.aniso_type = 1;
    check_iso_uniso_parameters(scene);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(site->aniso[k], 0.78957 / 4 * 0.04, 1e-7);
}

}  // namespace
