// Operations of the working setting, their text form, cell transforms, U/beta and
// displacement ellipsoids.
#include "model/symmetry/symmetry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "model/core/crystal.h"
#include "model/symmetry/spacegroup_table.h"
#include "spacegroup_fixture.h"
#include "tests/site_builder.h"

namespace {

// Checks the path from table positions to working operations and on to drawn atoms.
// CreateSymmetryOP turns positions into 4 x 4 matrices for a setting, and get_symmetry_string
// writes a matrix as text, which also lets the tests compare operations readably. Further tests
// change a cell to other axes and convert displacement parameters between U and beta. The
// ellipsoid tests share a fixture whose atoms refer by index to a site and to one of the phase's
// operations. The helper here joins a rotation and a translation into one matrix.
Matrix4d rows(const double (*W)[3], const double* t) {
    Matrix4d m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m(r, c) = W[r][c];
        m(r, 3) = t[r];
    }
    return m;
}

TEST(SymmetryString, Examples) {
    Matrix4d id;
    EXPECT_EQ(Symmetry::get_symmetry_string(id), "x, y, z");
    const double W[3][3] = {{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    const double t[3] = {0, 2.0 / 3.0, 0.1};
    Matrix4d op = rows(W, t);
    // The second form writes into a buffer of the caller, which must have SYMMETRY_STRING_LEN
    // characters.
    char out[Symmetry::SYMMETRY_STRING_LEN];
    Symmetry::get_symmetry_string(op, out);
    EXPECT_STREQ(out, "-x+y, -x+2/3, z+1/10");
    const double W2[3][3] = {{0, -1, 0}, {1, 0, 1}, {0, 0, -1}};
    const double t2[3] = {1, 5.0 / 12.0, 0.75};
    // The text does not fold translations: a shift of 1 is written as "+1". Folding is the work of
    // CreateSymmetryOP.
    EXPECT_EQ(Symmetry::get_symmetry_string(rows(W2, t2)), "-y+1, x+z+5/12, -z+3/4");
}

// Every coefficient is written; a translation is the fraction with the smallest
// denominator up to 48 within 1e-6, else a decimal.
TEST(SymmetryString, CoefficientsAndFractions) {
    // The cases stand on both sides of the limits: 1/48 is still a fraction, 1/49 becomes
    // 0.020408, and 0.5000004 is written 1/2 because it is only 4e-7 away. A coefficient that is
    // not whole is written as a decimal with a star.
    const struct {
        double W[3][3];
        double t[3];
        const char* text;
    } cases[] = {
        {{{1, 2, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0.5, 0.5}, "x+2y, -y+1/2, -z+1/2"},
        {{{-2, 0, 0}, {1, -2, 0}, {0, 3, 1}},
         {1.0 / 48, 7.0 / 24, 0.6},
         "-2x+1/48, x-2y+7/24, 3y+z+3/5"},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {0.123456789, 1.0 / 49, 0.5000004},
         "x+0.123457, y+0.020408, z+1/2"},
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {-0.25, 1, 0}, "x-1/4, y+1, z"},
        {{{0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, "0.500000*x, y, z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Symmetry::get_symmetry_string(rows(c.W, c.t)), c.text);
    }
}

TEST(CreateSymmetryOP, Pnma_in_setting_3_is_Pbnm) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("");
    cell.number = 62;
    cell.setting = 3;
    _SYMMPOS pos[MAX_SYMMPOS];
    int n = 0;
    update_symmetry(cell, pos, n);
    ASSERT_EQ(n, 8);
    objVector<Matrix4d> ops;
    // One operation is put in beforehand; a final size of 8 and not 9 shows that the list is
    // emptied first.
    ops.push_back(new Matrix4d);  // replaced
    // Left as the identity, so the change from P n m a to P b n m comes from the setting number
    // alone.
    Matrix4d P;
    Symmetry::CreateSymmetryOP(62, 3, pos, n, P, ops);
    ASSERT_EQ(ops.size(), 8u);
    EXPECT_EQ(Symmetry::get_symmetry_string(*ops[0]), "x, y, z");
    // A set compares the operations without regard to their order. Only the first place is fixed,
    // by the check above that it is the identity.
    std::set<std::string> got;
    for (const Matrix4d* op : ops) {
        got.insert(Symmetry::get_symmetry_string(*op));
        for (int r = 0; r < 3; ++r) {
            // The folding range is shifted slightly below zero, so that a value a rounding error
            // under 1 lands next to 0 and not at the far end of the cell.
            EXPECT_GE((*op)(r, 3), -1e-6);
            EXPECT_LT((*op)(r, 3), 1 - 1e-6);
        }
    }
    const std::set<std::string> pbnm = {
        "x, y, z",    "x+1/2, -y+1/2, -z", "-x, -y, z+1/2", "-x+1/2, y+1/2, -z+1/2",
        "-x, -y, -z", "-x+1/2, y+1/2, z",  "x, y, -z+1/2",  "x+1/2, -y+1/2, z+1/2"};
    EXPECT_EQ(got, pbnm);
}

TEST(CreateSymmetryOP, TranslationsAreFolded) {
    // Both sides of the fold are tried: -0.5 becomes 0.5, 4.25 and -3.75 become 0.25, and 1 - 5e-7
    // becomes -5e-7, still inside the range because it starts at -1e-6.
    _SYMMPOS pos[2] = {{{-0.5, 1 - 5e-7, 4.25}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
                       {{-3.75, 0.999999, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}}};
    objVector<Matrix4d> ops;
    Matrix4d P;
    Symmetry::CreateSymmetryOP(1, 1, pos, 2, P, ops);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_DOUBLE_EQ((*ops[0])(0, 3), 0.5);
    EXPECT_NEAR((*ops[0])(1, 3), -5e-7, 1e-15);
    EXPECT_DOUBLE_EQ((*ops[0])(2, 3), 0.25);
    EXPECT_DOUBLE_EQ((*ops[1])(0, 3), 0.25);
    EXPECT_NEAR((*ops[1])(1, 3), -1e-6, 1e-12);
}

TEST(CreateSymmetryOP, SettingMatrixWithOriginShift) {
    // x' = x - p: the inversion -x, -y, -z seen from p = (1/4, 0, 0) is -x+1/2, -y, -z.
    _SYMMPOS pos[1] = {{{0, 0, 0}, {-1, 0, 0, 0, -1, 0, 0, 0, -1}}};
    Matrix4d P;
    // The last column of P holds the origin shift p. Inversion gets the translation -2p = -1/2,
    // which folds to the +1/2 expected below.
    P(0, 3) = 0.25;
    objVector<Matrix4d> ops;
    Symmetry::CreateSymmetryOP(2, 1, pos, 1, P, ops);
    EXPECT_EQ(Symmetry::get_symmetry_string(*ops[0]), "-x+1/2, -y, -z");
}

TEST(CellTransform, IdentityAndAxisSwap) {
    float cell[6] = {5.1f, 6.2f, 7.3f, 81, 97, 112};
    // A second copy is needed because the transform overwrites the cell it is given; the first
    // stays as the reference.
    float same[6] = {5.1f, 6.2f, 7.3f, 81, 97, 112};
    Matrix3d I;
    Symmetry::Transform_lattice_setting(same, I);
    // Even the identity goes through a calculation in which float rounding shows, hence a
    // tolerance and not equality.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(same[i], cell[i], 2e-5) << i;
    double po1[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) po1[r][c] = Symmetry::Po1[r][c];
    Matrix4d P;
    P.Initialize(po1);
    float swapped[6] = {5.1f, 6.2f, 7.3f, 81, 97, 112};
    Symmetry::Transform_lattice_setting(swapped, P);
    // (b, a, -c): alpha' is the angle between a and -c, beta' between b and -c
    const float expect[6] = {6.2f, 5.1f, 7.3f, 180 - 97, 180 - 81, 112};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(swapped[i], expect[i], 2e-4) << i;
}

TEST(UBeta, CubicFactorsAndRoundTrip) {
    float cell[6] = {10, 10, 10, 90, 90, 90};
    double k[6];
    Symmetry::Calc_U_Beta_trans_coefficients(k, cell);
    // Each factor is 2 pi squared times two reciprocal lengths: 2 x 9.8696 / 100 = 0.197392 for a
    // = 10. In a cube all six are equal, so the order of the factors needs the monoclinic cell
    // below.
    for (double v : k) EXPECT_NEAR(v, 0.1973921, 1e-7);
    float mono[6] = {5, 7, 9, 90, 104, 90};
    Symmetry::Calc_U_Beta_trans_coefficients(k, mono);
    Matrix3d M;
    const double U[3][3] = {{0.01, 0.002, -0.003}, {0.002, 0.02, 0.001}, {-0.003, 0.001, 0.03}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) M.m[i][j] = U[i][j];
    Symmetry::U_Beta_trans(0, k, M);
    // Factor 3 belongs to the 12 element and factor 4 to the 13 element; the lower half of the
    // matrix must be scaled like the upper.
    EXPECT_NEAR(M.m[0][1], U[0][1] * k[3], 1e-15);
    EXPECT_NEAR(M.m[2][0], U[2][0] * k[4], 1e-15);
    // Mode 1 divides out what mode 0 multiplied in, so the pair must return the starting tensor,
    // using the same factors.
    Symmetry::U_Beta_trans(1, k, M);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(M.m[i][j], U[i][j], 1e-15);
}

// A cubic phase with a = 10 and one atom at the identity.
class Ellipsoid : public ::testing::Test {
  protected:
    Crystal phase;
    void SetUp() override {
        // The lengths must be set first, since the Cartesian matrix and the U/beta factors are
        // both computed from the cell and do not follow later changes.
        phase.cell.a = phase.cell.b = phase.cell.c = 10;
        Matrix3d::SetC_to_XYZ(phase.c_to_xyz, phase.cell.params());
        Symmetry::Calc_U_Beta_trans_coefficients(phase.u_beta, phase.cell.params());
        phase.aniso_type = 0;
        phase.use_aniso = 1;
        // Operation 0 is the identity; atoms point into this list by index.
        phase.symop.push_back(new Matrix4d);
    }
    // A site with these displacement parameters and one atom of it.
    void addAtomWithU(std::initializer_list<float> u) {
        ::addSite(phase, "O", "O", 0, 0, 0, u.begin());
        ATOMX* x = new ATOMX;
        // The index of the site just added, so this line has to come after addSite.
        x->site = (uint32_t)phase.sites.size() - 1;
        phase.atoms.push_back(x);
    }
    // out outᵀ is the Cartesian U tensor, whatever the order and signs of the axes.
    static void expectTensor(const Matrix4d& out, const double (*U)[3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double s = 0;
                for (int k = 0; k < 3; ++k) s += out(i, k) * out(j, k);
                EXPECT_NEAR(s, U[i][j], 2e-7) << i << j;
            }
    }
};

// The semi-axes are the square roots of the eigenvalues: 0.01 gives 0.1, 0.02 gives 0.141421 and
// 0.03 gives 0.173205. For a diagonal tensor they stay in the order of x, y and z.
TEST_F(Ellipsoid, DiagonalTensor) {
    addAtomWithU({0.01f, 0.02f, 0.03f, 0, 0, 0});
    Matrix4d out;
    Symmetry::Make_thermal_ellipse_matrix(out, phase, 0);
    EXPECT_NEAR(out(0, 0), 0.1, 1e-6);
    EXPECT_NEAR(out(1, 1), 0.141421, 1e-6);
    EXPECT_NEAR(out(2, 2), 0.173205, 1e-6);
    EXPECT_EQ(out(3, 3), 1);
}

TEST_F(Ellipsoid, RotatedTensorHasItsPrincipalAxes) {
    // The six values are ordered 11, 22, 33, 12, 13, 23, so the fourth couples x and y.
    addAtomWithU({0.03f, 0.01f, 0.02f, 0.01f, 0, 0});
    Matrix4d out;
    Symmetry::Make_thermal_ellipse_matrix(out, phase, 0);
    const double U[3][3] = {{0.03, 0.01, 0}, {0.01, 0.01, 0}, {0, 0, 0.02}};
    expectTensor(out, U);
    std::set<long> lengths;
    for (int c = 0; c < 3; ++c)
        lengths.insert(std::lround(1e5 * std::sqrt(out(0, c) * out(0, c) + out(1, c) * out(1, c) +
                                                   out(2, c) * out(2, c))));
    // The x-y block has eigenvalues 0.02 ± 0.0141421, that is 0.0341421 and 0.0058579. Their roots
    // are 0.18478 and 0.07654; the third axis is the root of 0.02. Lengths are scaled by 1e5 and
    // rounded so that a set can compare them in any order.
    EXPECT_EQ(lengths, (std::set<long>{18478, 7654, 14142}));
}

TEST_F(Ellipsoid, SymmetryOperationTurnsTheTensor) {
    addAtomWithU({0.01f, 0.02f, 0.03f, 0, 0, 0});
    Matrix4d* fourfold = new Matrix4d;  // -y, x, z
    (*fourfold)(0, 0) = (*fourfold)(1, 1) = 0;
    (*fourfold)(0, 1) = -1;
    (*fourfold)(1, 0) = 1;
    phase.symop.push_back(fourfold);
    // Operation 1 is the one just added. The quarter turn about z exchanges the values along x and
    // y, 0.01 and 0.02, and leaves 0.03 along z.
    phase.atoms[0]->symop = 1;
    Matrix4d out;
    Symmetry::Make_thermal_ellipse_matrix(out, phase, 0);
    const double U[3][3] = {{0.02, 0, 0}, {0, 0.01, 0}, {0, 0, 0.03}};
    expectTensor(out, U);
}

TEST_F(Ellipsoid, ZeroTensorGivesZeroMatrix) {
    addAtomWithU({0, 0, 0, 0, 0, 0});
    Matrix4d out;
    Symmetry::Make_thermal_ellipse_matrix(out, phase, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(out(r, c), 0);
    // A tensor of zeros means no displacement and is not reported among the sites that fail the
    // test of positive definiteness.
    EXPECT_TRUE(Symmetry::Non_positive_definite_sites(phase).empty());
}

TEST_F(Ellipsoid, NotPositiveDefiniteFallsBackToSphere) {
    addAtomWithU({0.01f, 0.02f, 0.03f, 0, 0, 0});
    // The x-y block has 0.01 on its diagonal and 0.02 beside it, giving 0.01 ± 0.02. All diagonal
    // values are positive, so looking at them alone would not reveal the negative eigenvalue.
    addAtomWithU({0.01f, 0.01f, 0.04f, 0.02f, 0, 0});  // eigenvalues 0.03, -0.01, 0.04
    addAtomWithU({-0.01f, 0.02f, 0.02f, 0, 0, 0});
    // spheres of the equivalent isotropic size: Ueq = 0.02 and 0.01
    const double radius[3] = {0, std::sqrt(0.02), 0.1};
    for (unsigned atom = 1; atom <= 2; ++atom) {
        Matrix4d out;
        Symmetry::Make_thermal_ellipse_matrix(out, phase, atom);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // The square root of a negative eigenvalue would give NaN, which must not reach
                // the matrix.
                EXPECT_FALSE(std::isnan(out(r, c)));
                EXPECT_NEAR(out(r, c), r == c ? radius[atom] : 0, 1e-6);
            }
    }
    // The result lists site indices in rising order; site 0 has a proper tensor and is absent.
    EXPECT_EQ(Symmetry::Non_positive_definite_sites(phase), (std::vector<int>{1, 2}));
}

TEST(Symmetry, FractionalCoordinates) {
    double M[3][3] = {{0.1, 0, 0}, {0, 0.2, 0}, {0, 0, 0.5}};
    Vector3f in(5, 1e-6f, -2), out;
    Symmetry::GetFractionalCoodinate(M, in, out);
    EXPECT_FLOAT_EQ(out.x, 0.5f);
    // The product is 1e-6 x 0.2 = 2e-7, yet exactly 0 is expected: tiny coordinates are set to
    // zero.
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_FLOAT_EQ(out.z, -1.0f);
}

}  // namespace
