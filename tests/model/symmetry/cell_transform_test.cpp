// The additional lattice setting: the basis test and OK of the transformation
// dialog, with the origin choice recorded and applied together with the setting.
#include "model/symmetry/cell_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "phase_builder.h"
#include "spacegroup_fixture.h"

namespace {

Matrix4d basis(const double (*P)[3], double px = 0, double py = 0, double pz = 0) {
    Matrix4d S;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) S(r, c) = P[r][c];
    S(0, 3) = px;
    S(1, 3) = py;
    S(2, 3) = pz;
    return S;
}

TEST(CheckBasis, QuestionsByDeterminant) {
    const struct {
        const char* name;
        double P[3][3];
        bool singular, left_handed, volume_changes;
    } cases[] = {
        {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false, false, false},
        {"permutation", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, false, false, false},
        {"singular", {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, true, false, false},
        {"mirror", {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false, true, true},
        {"doubled", {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BasisCheck k = check_basis(basis(c.P));
        EXPECT_EQ(k.singular, c.singular);
        EXPECT_EQ(k.left_handed, c.left_handed);
        EXPECT_EQ(k.volume_changes, c.volume_changes);
    }
}

const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST(ApplyCellTransform, IdentityOnlyFolds) {
    const float cell[6] = {5, 6, 7, 90, 100, 90};
    auto phase = makePhase(14, 1, cell);
    addSite(*phase, "O", 1.25f, -0.25f, 0.9999995f);
    Matrix4d opening = phase->cell.P;
    ASSERT_EQ(apply_cell_transform(*phase, opening, 0, true), TRANSFORM_DONE);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(phase->cell.params()[i], cell[i], 1e-4);
    EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.25f);
    EXPECT_FLOAT_EQ(phase->sites[0]->y, 0.75f);
    EXPECT_EQ(phase->sites[0]->z, 0);
}

TEST(ApplyCellTransform, FromTheOpeningMatrixToTheEditedOne) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    auto phase = makePhase(1, 1, cell);
    addSite(*phase, "O", 0.1f, 0.2f, 0.3f);
    const double doubled[3][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double swapped[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    // opened on the doubled cell (8, 5, 6), edited to axes (b, a, c) of the plain cell
    phase->cell.a = 8;
    phase->sites[0]->x = 0.05f;
    Matrix4d opening = basis(doubled);
    phase->cell.P = basis(swapped, 0.5, 0, 0);
    ASSERT_EQ(apply_cell_transform(*phase, opening, 0, true), TRANSFORM_DONE);
    EXPECT_NEAR(phase->cell.a, 5, 1e-5);
    EXPECT_NEAR(phase->cell.b, 4, 1e-5);
    // x' = S1^-1 S0 x: (0.05, 0.2, 0.3) -> (0.1, 0.2, 0.3) -> minus p (0.5, 0, 0), swapped
    EXPECT_NEAR(phase->sites[0]->x, 0.2, 1e-6);
    EXPECT_NEAR(phase->sites[0]->y, 0.6, 1e-6);
    EXPECT_NEAR(phase->sites[0]->z, 0.3, 1e-6);
}

TEST(ApplyCellTransform, RefusesSingularMatrices) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    const double flat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    for (bool openingSingular : {true, false}) {
        auto phase = makePhase(1, 1, cell);
        addSite(*phase, "O", 0.1f, 0.2f, 0.3f);
        Matrix4d opening = openingSingular ? basis(flat) : basis(kIdentity);
        if (!openingSingular) phase->cell.P = basis(flat);
        EXPECT_EQ(apply_cell_transform(*phase, opening, 0, true),
                  openingSingular ? TRANSFORM_SINGULAR_OPENING : TRANSFORM_SINGULAR);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(phase->cell.params()[i], cell[i]);
        EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.1f);
    }
    EXPECT_NE(std::string(MSG_SINGULAR_BASIS), "");
}

struct OriginCase {
    int number, setting, choice;
    bool sites;
    int want_setting;
    Point want;  // the site, from (0.1, 0.2, 0.3)
};

TEST(ApplyCellTransform, OriginChoiceMovesSitesAndSetsTheSettingTogether) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    const OriginCase cases[] = {
        {48, 1, 2, true, 7, {0.35, 0.45, 0.55}},      // adds 1/4 to each coordinate
        {48, 7, 1, true, 1, {0.85, 0.95, 0.05}},      // and back
        {48, 1, 1, true, 1, {0.1, 0.2, 0.3}},         // the choice in force
        {48, 1, 0, true, 1, {0.1, 0.2, 0.3}},         // no choice given
        {48, 1, 2, false, 7, {0.1, 0.2, 0.3}},        // sites not updated
        {70, 3, 2, true, 9, {-0.025, 0.075, 0.175}},  // axes (c, a, b): -1/8 each
        {50, 2, 2, true, 8, {0.35, 0.45, 0.3}},       // axes (b, a, -c)
        {62, 1, 2, true, 1, {0.1, 0.2, 0.3}},         // no second origin
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.number << " setting " << c.setting << " choice " << c.choice);
        auto phase = makePhase(c.number, c.setting, cell);
        addSite(*phase, "O", 0.1f, 0.2f, 0.3f);
        Matrix4d opening = phase->cell.P;
        ASSERT_EQ(apply_cell_transform(*phase, opening, c.choice, c.sites), TRANSFORM_DONE);
        EXPECT_EQ(phase->cell.setting, c.want_setting);
        EXPECT_NEAR(phase->sites[0]->x, fold1(c.want[0]), 1e-6);
        EXPECT_NEAR(phase->sites[0]->y, fold1(c.want[1]), 1e-6);
        EXPECT_NEAR(phase->sites[0]->z, fold1(c.want[2]), 1e-6);
    }
}

}  // namespace
