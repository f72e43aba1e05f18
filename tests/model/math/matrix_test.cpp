/*
 * Checks the 3x3 and 4x4 matrices and the vector functions against results that can be worked out
 * by hand. The cases are independent, and each builds its own small inputs. Together they pin the
 * storage conventions: 3x3 arrays are row by column and act on column vectors, while Matrix4d
 * holds sixteen numbers in a flat array with the translation at 12 to 14. Results on small
 * integers are mostly compared exactly; roots, trigonometry and iteration get a tolerance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/math/matrix3d.h"
#include "model/math/matrix4d.h"

namespace {

const double kPi = 3.141592653589793;

TEST(Matrix3d, CubicCellMatrices) {
    float cell[6] = {5, 5, 5, 90, 90, 90};
    double C[3][3], R[3][3];
    Matrix3d::SetC_to_XYZ(C, cell);
    Matrix3d::SetR_to_XYZ(R, cell);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(C[i][j], i == j ? 5.0 : 0.0, 1e-14);
            // The reciprocal lengths carry no factor of 2 pi: 1/5 = 0.2.
            EXPECT_NEAR(R[i][j], i == j ? 0.2 : 0.0, 1e-14);
        }
}

TEST(Matrix3d, HexagonalCellPutsBInTheXyPlane) {
    float cell[6] = {3, 3, 5, 90, 90, 120};
    double C[3][3];
    Matrix3d::SetC_to_XYZ(C, cell);
    // The columns of C are the cell axes, with a along x, so column 1 is b: 3 cos 120 = -1.5 and 3
    // sin 120 = 2.598.
    EXPECT_NEAR(C[0][1], -1.5, 1e-6);
    EXPECT_NEAR(C[1][1], 3 * std::sqrt(3.0) / 2, 1e-6);
    EXPECT_NEAR(C[2][1], 0, 1e-12);
    EXPECT_NEAR(C[2][2], 5, 1e-6);
    // the reciprocal matrix maps (h k l) to plane normals: a* is normal to b and c
    double R[3][3];
    Matrix3d::SetR_to_XYZ(R, cell);
    double dot = R[0][0] * C[0][1] + R[1][0] * C[1][1] + R[2][0] * C[2][1];
    EXPECT_NEAR(dot, 0, 1e-12);
}

TEST(Matrix3d, ImpossibleAnglesGiveNaN) {
    // Alpha and beta add up to 60, less than gamma, so no cell closes. The squared volume factor
    // is 1 - 0.75 - 0.75 = -0.5, and its root makes the height of c NaN.
    float cell[6] = {5, 5, 5, 30, 30, 90};
    double C[3][3];
    Matrix3d::SetC_to_XYZ(C, cell);
    EXPECT_TRUE(std::isnan(C[2][2]));
}

TEST(Matrix3d, InverseAndProducts) {
    double A[3][3] = {{2, 1, 0}, {0, 1, 3}, {1, 0, 1}};
    Matrix3d M;
    M.Initialize(A);
    EXPECT_NEAR(M.Determinant(), 5, 1e-12);
    M.Inverse();
    M.MultR(A);  // inverse * A = identity
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(M.m[i][j], i == j, 1e-12);
    float p[3] = {1, 2, 3};
    // The point is overwritten in place, so the rows must work on its old values: with p[0]
    // already 4, the last row would give 4 + 3 = 7 instead of 4.
    Matrix3d::Transform(A, p);
    EXPECT_FLOAT_EQ(p[0], 4);
    EXPECT_FLOAT_EQ(p[1], 11);
    EXPECT_FLOAT_EQ(p[2], 4);
}

TEST(Matrix3d, ProductIntoEitherOperand) {
    const double A[3][3] = {{2, 1, 0}, {0, 1, 3}, {1, 0, 1}};
    const double B[3][3] = {{1, 2, 3}, {0, 1, 0}, {-1, 0, 2}};
    const double AB[3][3] = {{2, 5, 6}, {-3, 1, 6}, {0, 2, 5}};
    double left[3][3], right[3][3];
    std::copy(&A[0][0], &A[0][0] + 9, &left[0][0]);
    std::copy(&B[0][0], &B[0][0] + 9, &right[0][0]);
    // The product must be formed before it is stored over an operand. Written entry by entry, row
    // 1 would start with -3 and its next entry would become -3 * 2 + 1 = -5 instead of 1.
    mult3(left, B, left);
    mult3(A, right, right);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(left[i][j], AB[i][j]) << i << j;
            EXPECT_EQ(right[i][j], AB[i][j]) << i << j;
        }
    EXPECT_EQ(Matrix3d::Determinant(AB), Matrix3d::Determinant(A) * Matrix3d::Determinant(B));
}

TEST(Vector3d, DifferenceDotCrossAndLength) {
    const Vector3d a(1, 2, 2), b(3, 0, 4);
    const Vector3d d = b - a, c = cross(a, b);
    EXPECT_EQ(d.x, 2);
    EXPECT_EQ(d.y, -2);
    EXPECT_EQ(d.z, 2);
    EXPECT_EQ(dot(a, b), 11);
    EXPECT_EQ(length(a), 3);
    EXPECT_EQ(dot(c, a), 0);
    EXPECT_EQ(dot(c, b), 0);
    // The signs fix the order of the operands: the opposite vector is also normal to a and b and
    // would pass the two checks above.
    EXPECT_EQ(c.x, 8);
    EXPECT_EQ(c.y, 2);
    EXPECT_EQ(c.z, -6);
    double u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    cross(u, v, u);  // into an operand
    EXPECT_EQ(u[2], 1);
    EXPECT_EQ(dot(u, u), 1);
}

TEST(Matrix3d, DiagonalizeConvergesToEigenpairs) {
    double A[3][3] = {{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};
    Matrix3d M, V;
    M.Initialize(A);
    int rotations = M.Diagonalize(V);
    EXPECT_GT(rotations, 0);
    EXPECT_LT(rotations, 20);
    // The eigenvalues are 3 - sqrt(3), 3 and 3 + sqrt(3). Only a copy is sorted, because ev[j]
    // must stay paired with column j of V.
    double ev[3] = {M.m[0][0], M.m[1][1], M.m[2][2]};
    double sorted[3] = {ev[0], ev[1], ev[2]};
    std::sort(sorted, sorted + 3);
    EXPECT_NEAR(sorted[0], 1.2679492, 1e-6);
    EXPECT_NEAR(sorted[1], 3.0, 1e-6);
    EXPECT_NEAR(sorted[2], 4.7320508, 1e-6);
    for (int j = 0; j < 3; ++j) {
        double v[3] = {V.m[0][j], V.m[1][j], V.m[2][j]};
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-9);
        for (int i = 0; i < 3; ++i) {
            double Av = A[i][0] * v[0] + A[i][1] * v[1] + A[i][2] * v[2];
            EXPECT_NEAR(Av, ev[j] * v[i], 1e-5);
        }
    }
}

TEST(Matrix3d, DiagonalizeDiagonalAndAsymmetricInputs) {
    double D[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    Matrix3d M, V;
    M.Initialize(D);
    EXPECT_EQ(M.Diagonalize(V), 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(V.m[i][j], i == j ? 1.0 : 0.0);

    double S[3][3] = {{1, 0.5, 0}, {0.50001, 2, 0}, {0, 0, 3}};
    M.Initialize(S);
    V.m[0][1] = 7;
    // A difference of 1e-5 across the diagonal already counts as asymmetric. The -1 keeps this
    // apart from 0, which means no rotation was needed.
    EXPECT_EQ(M.Diagonalize(V), -1);
    EXPECT_EQ(M.m[0][1], 0.5);  // untouched
    EXPECT_EQ(V.m[0][1], 0.0);  // reset to the identity
}

TEST(Matrix4d, RotateTranslateInverse) {
    Matrix4d R;
    R.Rotate(kPi / 2, 0, 0, 1);
    float p[3] = {1, 0, 0};
    Matrix4d::Transform(R.m, p);
    EXPECT_NEAR(p[0], 0, 1e-7);
    EXPECT_NEAR(p[1], 1, 1e-7);

    Matrix4d T;
    T.Translate(1, 2, 3);
    T.Inverse();
    EXPECT_DOUBLE_EQ(T.m[12], -1);
    EXPECT_DOUBLE_EQ(T.m[13], -2);
    EXPECT_DOUBLE_EQ(T.m[14], -3);

    Matrix4d A;
    A.Rotate(0.3, 0.6, 0.8, 0);
    A.Translate(0.5, -1, 2);
    Matrix4d B = A;
    B.Inverse();
    B.MultR(A);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(B.m[i], i % 5 == 0, 1e-12);
}

TEST(Matrix4d, IsEditedThresholds) {
    Matrix4d M;
    EXPECT_EQ(M.IsEdited(), 0);
    M.m[13] = 0.0005;
    EXPECT_EQ(M.IsEdited(), 0);
    M.m[13] = 0.002;
    EXPECT_EQ(M.IsEdited(), 1);
    M.m[1] = 0.01;
    // A changed rotation entry outranks the translation, which is still set here.
    EXPECT_EQ(M.IsEdited(), 2);
    Matrix4d N;
    N.m[11] = 5;  // not compared
    EXPECT_EQ(N.IsEdited(), 0);
}

TEST(Matrix4d, DoubleTransformStoresSinglePrecision) {
    Matrix4d M;
    M.m[12] = 0.1;
    double in[3] = {0, 0, 0}, out[3];
    Matrix4d::Transform(M.m, in, out);
    // The result passes through a float even with double arguments, so it is 0.1f widened and not
    // 0.1.
    EXPECT_EQ(out[0], (double)0.1f);
}

TEST(Matrix4d, InitializeFrom3x3IsRowMajor) {
    // The last entry is 10 because 9 would make the rows dependent and the determinant 0.
    double A[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    Matrix4d M;
    M.Initialize(A);
    EXPECT_EQ(M(0, 1), 2);
    EXPECT_EQ(M(1, 0), 4);
    EXPECT_NEAR(M.Determinant(), -3, 1e-12);
    Matrix3d B;
    B.Initialize(M.m);
    EXPECT_EQ(B.m[2][1], 8);
}

}  // namespace
