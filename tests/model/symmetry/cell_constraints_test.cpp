// Ties and fixed angles of the lattice parameters, read off the template cell.
#include "model/symmetry/cell_constraints.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/symmetry/symmetry.h"
#include "spacegroup_fixture.h"

namespace {

// The space group to look up and the constraints expected from it. The ties concern lengths, fixed
// covers alpha, beta and gamma in that order, and angles_tied means the three angles share one
// value.
struct ConstraintCase {
    const char* name;
    int number, setting;
    // When the three lengths are equal, b and c both follow a and c_is_b stays false. It is set
    // when c follows b while a is independent.
    bool b_is_a, c_is_a, c_is_b;
    bool fixed[3];
    bool angles_tied;  // also when all three are fixed at 90
};

TEST(CellConstraints, BySystemAndSetting) {
    // The lookups read their tables through the program directory, so this has to be alive before
    // the first one; the old directory returns at the end of the scope.
    ProgramDir dir(shippedDataDir());
    // Fixed and tied are separate properties. The hexagonal rows fix all three angles but do not
    // tie them, since gamma differs from the others, while rhombohedral axes tie three angles that
    // remain free.
    const ConstraintCase cases[] = {
        {"triclinic", 2, 1, false, false, false, {false, false, false}, false},
        {"monoclinic b, choice 1", 14, 1, false, false, false, {true, false, true}, false},
        {"monoclinic b, choice 3", 14, 3, false, false, false, {true, false, true}, false},
        {"monoclinic c, choice 1", 14, 4, false, false, false, {true, true, false}, false},
        {"monoclinic c, choice 3", 14, 6, false, false, false, {true, true, false}, false},
        {"monoclinic two settings, b", 4, 1, false, false, false, {true, false, true}, false},
        {"monoclinic two settings, c", 4, 2, false, false, false, {true, true, false}, false},
        {"orthorhombic axes b a -c", 62, 2, false, false, false, {true, true, true}, true},
        {"orthorhombic origin 2", 48, 8, false, false, false, {true, true, true}, true},
        {"tetragonal", 142, 2, true, false, false, {true, true, true}, true},
        {"trigonal", 150, 1, true, false, false, {true, true, true}, false},
        {"hexagonal", 194, 1, true, false, false, {true, true, true}, false},
        {"rhombohedral, hexagonal axes", 166, 1, true, false, false, {true, true, true}, false},
        {"rhombohedral axes", 166, 2, true, true, false, {false, false, false}, true},
        {"cubic", 225, 1, true, true, false, {true, true, true}, true},
    };
    for (const ConstraintCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The lengths stay at the defaults 5, 6 and 7 even for cubic groups, so an expected tie
        // cannot come from the numbers in the cell. number and setting are assigned afterwards
        // because makeCell resets them to 0 and 1.
        _CELLPARAM cell = makeCell("");
        cell.number = c.number;
        cell.setting = c.setting;
        CellConstraints k = make_cell_constraints(cell);
        EXPECT_EQ(k.b_is_a, c.b_is_a);
        EXPECT_EQ(k.c_is_a, c.c_is_a);
        EXPECT_EQ(k.c_is_b, c.c_is_b);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(k.fixed[i], c.fixed[i]) << i;
        EXPECT_EQ(k.angles_tied, c.angles_tied);
    }
}

TEST(CellConstraints, FixedAnglesAreWrittenWithEsdZero) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("", 5, 5, 7, 88, 91, 119);
    cell.number = 150;
    for (float& e : cell.esd) e = 0.1f;
    // Group 150 has hexagonal axes, so 88, 91 and 119 are replaced by 90, 90 and 120. The esds of
    // the angles are cleared, while that of a keeps its 0.1.
    apply_fixed_angles(make_cell_constraints(cell), cell);
    EXPECT_FLOAT_EQ(cell.alpha, 90);
    EXPECT_FLOAT_EQ(cell.beta, 90);
    EXPECT_NEAR(cell.gamma, 120, 1e-4);
    EXPECT_EQ(cell.esd[3], 0);
    EXPECT_EQ(cell.esd[5], 0);
    EXPECT_FLOAT_EQ(cell.esd[0], 0.1f);
}

TEST(CellConstraints, CubicEditFollowsA) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("", 4, 4, 4);
    cell.number = 225;
    CellConstraints k = make_cell_constraints(cell);
    // The 9s for b and c contradict the symmetry and must be ignored: only the value and esd of a
    // count in a cubic cell.
    const float value[6] = {4.1f, 9, 9, 90, 90, 90};
    const float esd[6] = {0.01f, 0.5f, 0.5f, 0, 0, 0};
    apply_cell_ties(k, cell, value, esd);
    EXPECT_FLOAT_EQ(cell.b, 4.1f);
    EXPECT_FLOAT_EQ(cell.c, 4.1f);
    EXPECT_FLOAT_EQ(cell.esd[1], 0.01f);
    EXPECT_FLOAT_EQ(cell.esd[2], 0.01f);
    // without a commit the ties are still written
    cell.b = 7;
    // With null arrays the source is the cell itself: a is still 4.1 from the edit above, so the 7
    // just put into b is overwritten.
    apply_cell_ties(k, cell, nullptr, nullptr);
    EXPECT_FLOAT_EQ(cell.b, 4.1f);
}

TEST(CellConstraints, RhombohedralAnglesFollowAlpha) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("", 5, 5, 5, 60, 60, 60);
    cell.number = 166;
    cell.setting = 2;
    CellConstraints k = make_cell_constraints(cell);
    // In the rhombohedral setting a and alpha are the two free parameters. The 1s and 10s stand in
    // dependent places and must not reach the cell.
    const float value[6] = {5.2f, 1, 1, 61.5f, 10, 10};
    const float esd[6] = {0.01f, 0, 0, 0.02f, 0, 0};
    apply_cell_ties(k, cell, value, esd);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(cell.params()[i], 5.2f);
    for (int i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(cell.params()[i], 61.5f);
    // The esd follows its parent too: gamma takes alpha's 0.02, not the 0 given in its own place.
    EXPECT_FLOAT_EQ(cell.esd[5], 0.02f);
}

TEST(CellConstraints, FreeParametersComeFromTheEdit) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("", 5, 6, 7, 90, 100, 90);
    cell.number = 14;
    const float value[6] = {5.5f, 6.5f, 7.5f, 90, 101, 90};
    const float esd[6] = {0.1f, 0.2f, 0.3f, 0, 0.4f, 0};
    apply_cell_ties(make_cell_constraints(cell), cell, value, esd);
    // Setting 1 of group 14 leaves a, b, c and beta free. Alpha and gamma are fixed, but the edit
    // already gives them 90 with esd 0, so comparing all six is valid.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(cell.params()[i], value[i]) << i;
        EXPECT_FLOAT_EQ(cell.esd[i], esd[i]) << i;
    }
}

// The face-centred cubic cell described by its primitive rhombohedral cell.
TEST(CellConstraints, FollowTheAdditionalLatticeSetting) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("", 4, 4, 4);
    cell.number = 225;
    // The columns of P are the new axes in terms of the old ones, here (b+c)/2, (a+c)/2 and
    // (a+b)/2.
    const double P[3][3] = {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) cell.P(r, c) = P[r][c];
    CellConstraints k = make_cell_constraints(cell);
    // The template has a unit cubic edge, not the cell's 4, so a new axis is sqrt(0.25 + 0.25) =
    // 0.707 long. Two of them have the dot product 0.25, and 0.25 / 0.5 is the cosine of 60
    // degrees.
    EXPECT_NEAR(k.tmpl[0], std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(k.tmpl[3], 60, 1e-4);
    EXPECT_TRUE(k.b_is_a);
    EXPECT_TRUE(k.c_is_a);
    EXPECT_TRUE(k.angles_tied);
    // The angles are 60 in this template but count as tied, not fixed.
    for (bool f : k.fixed) EXPECT_FALSE(f);
}

}  // namespace

namespace {

// New axes whose lengths come out equal in the template by chance tie nothing; those
// the symmetry makes equal stay tied.
TEST(CellConstraints, TiesComeFromTheSymmetryNotFromEqualLengths) {
    ProgramDir dir(shippedDataDir());
    const struct {
        const char* name;
        int number;
        // The new axes are the columns, not the rows: in the first case the second column (1, 1,
        // 0) is a+b.
        double P[3][3];
        // a+b and a-b in an orthorhombic cell have the same length sqrt(a^2 + b^2) for any a and
        // b, so they stay tied. In the cubic case with a doubled, b and c remain equal to each
        // other but not to a, which gives c_is_b alone.
        bool b_is_a, c_is_a, c_is_b;
        bool fixed[3];
    } cases[] = {
        {"orthorhombic a, a+b, c",
         62,
         {{1, 1, 0}, {0, 1, 0}, {0, 0, 1}},
         false,
         false,
         false,
         {true, true, false}},
        {"orthorhombic a+b, a-b, c",
         62,
         {{1, 1, 0}, {1, -1, 0}, {0, 0, 1}},
         true,
         false,
         false,
         {true, true, false}},
        {"monoclinic a+c, b, c",
         14,
         {{1, 0, 0}, {0, 1, 0}, {1, 0, 1}},
         false,
         false,
         false,
         {true, false, true}},
        {"tetragonal c, a, b",
         139,
         {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
         false,
         false,
         true,
         {true, true, true}},
        {"cubic 2a, b, c",
         225,
         {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         false,
         false,
         true,
         {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _CELLPARAM cell = makeCell("");
        cell.number = c.number;
        // P has to be complete before the constraints are made, since they describe the
        // transformed axes and not those of the tabulated setting.
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 3; ++j) cell.P(r, j) = c.P[r][j];
        CellConstraints k = make_cell_constraints(cell);
        EXPECT_EQ(k.b_is_a, c.b_is_a);
        EXPECT_EQ(k.c_is_a, c.c_is_a);
        EXPECT_EQ(k.c_is_b, c.c_is_b);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(k.fixed[i], c.fixed[i]) << i;
    }
}

// Forsterite in the axes a, a+b, c keeps its c.
TEST(CellConstraints, ShearedForsteriteKeepsItsC) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("", 10.19f, 5.98f, 4.756f);
    cell.number = 62;
    const double P[3][3] = {{1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 3; ++j) cell.P(r, j) = P[r][j];
    // Turns the lengths and angles given for the original axes into those of the new ones, in
    // place. It has to come before the constraints are applied, because these refer to the new
    // axes.
    Symmetry::Transform_lattice_setting(cell.params(), cell.P);
    CellConstraints k = make_cell_constraints(cell);
    apply_fixed_angles(k, cell);
    // No edit is passed, so the ties are enforced on the transformed values themselves. A wrong
    // tie of c to a would overwrite 4.756 with 10.19.
    apply_cell_ties(k, cell, nullptr, nullptr);
    // The new b is the diagonal a+b of a right-angled face, sqrt(10.19^2 + 5.98^2) = 11.815, and
    // must not be pulled to the length of a.
    EXPECT_NEAR(cell.b, std::hypot(10.19, 5.98), 1e-3);
    EXPECT_NEAR(cell.c, 4.756, 1e-5);
}

}  // namespace
