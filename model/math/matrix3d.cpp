/*
 * Provides the 3x3 matrix arithmetic behind the conversion between fractional, reciprocal and
 * Cartesian coordinates. Sums of products are formed in long double and rounded once when stored.
 * Products and inverses are gathered in a local array before being copied out, which lets the
 * member functions work in place on m. The reciprocal matrix is derived from the cell matrix by
 * Inverse and Transpose, and Diagonalize is a chain of mult3 calls on m and V.
 */
#include "model/math/matrix3d.h"

#include <cmath>
#include <cstring>

namespace {
const double kPi = 3.141592653589793;
typedef long double ext;

void copy3(double (*dst)[3], double (*src)[3]) {
    std::memcpy(dst, src, 9 * sizeof(double));
}

}  // namespace

void mult3(const double (*A)[3], const double (*B)[3], double (*out)[3]) {
    // Mult and MultR pass m both as a factor and as out, so writing to out directly would change
    // elements still to be read.
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            ext s = 0;
            for (int k = 0; k < 3; ++k) s += (ext)A[i][k] * B[k][j];
            r[i][j] = (double)s;
        }
    copy3(out, r);
}

void Matrix3d::Initialize() {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = (i == j) ? 1.0 : 0.0;
}

void Matrix3d::Initialize(double (*src)[3]) {
    copy3(m, src);
}

void Matrix3d::Initialize(double* m4) {
    // The source runs down columns, so element (1, 2) comes from m4[9]; its translation and bottom
    // row are dropped.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = m4[4 * j + i];
}

double Matrix3d::Determinant(const double (*M)[3]) {
    ext d = (ext)M[0][0] * M[1][1] * M[2][2] + (ext)M[0][1] * M[1][2] * M[2][0] +
            (ext)M[0][2] * M[1][0] * M[2][1] - (ext)M[0][2] * M[1][1] * M[2][0] -
            (ext)M[0][1] * M[1][0] * M[2][2] - (ext)M[0][0] * M[1][2] * M[2][1];
    return (double)d;
}

double Matrix3d::Determinant() const {
    return Determinant(m);
}

void Matrix3d::Inverse(double (*M)[3]) {
    double det = Determinant(M);
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // cofactor of (j, i), giving the adjugate directly
            int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            // Taking the indices cyclically builds the cofactor sign in, so no factor of -1 is
            // needed. For i = 0, j = 1 this is M[2][1] * M[0][2] - M[2][2] * M[0][1], already
            // negated.
            ext cof = (ext)M[r0][c0] * M[r1][c1] - (ext)M[r0][c1] * M[r1][c0];
            r[i][j] = (double)(cof / det);
        }
    copy3(M, r);
}

void Matrix3d::Inverse() {
    Inverse(m);
}

void Matrix3d::Transpose(double (*M)[3]) {
    // Visits only the pairs above the diagonal; going over the full matrix would swap each pair
    // back.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            double t = M[i][j];
            M[i][j] = M[j][i];
            M[j][i] = t;
        }
}

void Matrix3d::Transpose() {
    Transpose(m);
}
void Matrix3d::Mult(double (*B)[3]) {
    mult3(B, m, m);
}
void Matrix3d::MultR(double (*B)[3]) {
    mult3(m, B, m);
}

// Works on this matrix in place, so the caller's values are replaced by the diagonal form. On the
// -1 return it is left as it was and V is the identity.
int Matrix3d::Diagonalize(Matrix3d& V) {
    const float symTol = 1e-6f;
    if ((float)std::fabs(m[0][1] - m[1][0]) >= symTol ||
        (float)std::fabs(m[0][2] - m[2][0]) >= symTol ||
        (float)std::fabs(m[1][2] - m[2][1]) >= symTol) {
        V.Initialize();
        return -1;
    }
    V.Initialize();
    // V accumulates the rotations R_k ... R_1; at the end its transpose holds the
    // eigenvectors in columns. Each rotation zeroes its pivot exactly (Rutishauser's
    // form), so the cap on rotations only guards against non-finite input.
    const int maxRotations = 1000;
    int rotations = 0;
    for (;;) {
        // The pivot (p, q) is the off-diagonal element of largest magnitude, looked up afresh for
        // each rotation because the previous one alters the others.
        int p = 0, q = 1;
        double big = std::fabs(m[0][1]);
        if (std::fabs(m[0][2]) > big) {
            big = std::fabs(m[0][2]);
            p = 0;
            q = 2;
        }
        if (std::fabs(m[1][2]) > big) {
            big = std::fabs(m[1][2]);
            p = 1;
            q = 2;
        }
        // The negated comparison also ends the loop on a NaN. The limit is absolute, so
        // off-diagonal elements below 1e-5 may remain whatever the scale of the matrix.
        if (!((float)big >= 1e-5f) || rotations >= maxRotations) break;
        // t is the tangent of the rotation angle, the smaller root of t * t + 2 * theta * t - 1 =
        // 0, so the turn is at most 45 degrees. For diagonal elements 2 and 2 with pivot 1, theta
        // is 0, t is 1, and the diagonal becomes 1 and 3.
        double theta = (m[q][q] - m[p][p]) / (2.0 * m[p][q]);
        double t = (theta >= 0) ? 1.0 / (theta + std::sqrt(theta * theta + 1.0))
                                : 1.0 / (theta - std::sqrt(theta * theta + 1.0));
        double c = 1.0 / std::sqrt(1.0 + t * t), s = t * c;
        // R = identity with R_pp = R_qq = c, R_pq = -s, R_qp = s; M' = R M R^T.
        double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        R[p][p] = c;
        R[q][q] = c;
        R[p][q] = -s;
        R[q][p] = s;
        // As m is symmetric, transposing R m gives m R^T, and multiplying by R again completes R m
        // R^T without forming R^T.
        mult3(R, m, m);
        Transpose(m);
        mult3(R, m, m);
        m[p][q] = m[q][p] = 0.0;  // exact by construction; drop the rounding residue
        mult3(R, V.m, V.m);
        ++rotations;
    }
    V.Transpose();
    return rotations;
}

// r0 to r2 are complete before the assignments in out run, so input and output may be the same
// object, as the one-argument overloads rely on. The assignments are passed in parentheses so that
// their commas do not split the macro argument.
#define ZK_T3(M, a, b, c, out)                                                 \
    do {                                                                       \
        ext r0 = (ext)M[0][0] * (a) + (ext)M[0][1] * (b) + (ext)M[0][2] * (c); \
        ext r1 = (ext)M[1][0] * (a) + (ext)M[1][1] * (b) + (ext)M[1][2] * (c); \
        ext r2 = (ext)M[2][0] * (a) + (ext)M[2][1] * (b) + (ext)M[2][2] * (c); \
        out;                                                                   \
    } while (0)

void Matrix3d::Transform(double (*M)[3], float* in, float* out) {
    ZK_T3(M, in[0], in[1], in[2], (out[0] = (float)r0, out[1] = (float)r1, out[2] = (float)r2));
}
void Matrix3d::Transform(double (*M)[3], float* p) {
    Transform(M, p, p);
}
void Matrix3d::Transform(double (*M)[3], double* in, double* out) {
    ZK_T3(M, in[0], in[1], in[2], (out[0] = (double)r0, out[1] = (double)r1, out[2] = (double)r2));
}
void Matrix3d::Transform(double (*M)[3], Vector3d& in, Vector3d& out) {
    ZK_T3(M, in.x, in.y, in.z, (out.x = (double)r0, out.y = (double)r1, out.z = (double)r2));
}
void Matrix3d::Transform(double (*M)[3], Vector3d& p) {
    Transform(M, p, p);
}
void Matrix3d::Transform(double (*M)[3], Vector3f& in, Vector3f& out) {
    ZK_T3(M, in.x, in.y, in.z, (out.x = (float)r0, out.y = (float)r1, out.z = (float)r2));
}
void Matrix3d::Transform(double (*M)[3], Vector3f& p) {
    Transform(M, p, p);
}

// Angles are in degrees. The sines of beta and gamma are divisors below, so neither angle may be 0
// or 180.
void Matrix3d::SetC_to_XYZ(double (*M)[3], const float* cell) {
    double a = cell[0], b = cell[1], c = cell[2];
    double ca = std::cos(cell[3] * kPi / 180.0), cb = std::cos(cell[4] * kPi / 180.0),
           cg = std::cos(cell[5] * kPi / 180.0);
    double sb = std::sin(cell[4] * kPi / 180.0), sg = std::sin(cell[5] * kPi / 180.0);
    M[0][0] = a;
    M[0][1] = b * cg;
    M[0][2] = c * cb;
    M[1][0] = 0;
    M[1][1] = b * sg;
    M[1][2] = -c * sb * (cb * cg - ca) / (sb * sg);
    M[2][0] = 0;
    M[2][1] = 0;
    // The height of c above the ab plane. For alpha = beta = 90 and gamma = 120 the root is
    // sqrt(0.75) = 0.866, equal to sin(gamma), so the height is c.
    M[2][2] = c * std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg) / sg;
}

void Matrix3d::SetR_to_XYZ(double (*M)[3], const float* cell) {
    SetC_to_XYZ(M, cell);
    // The rows of the inverse are the reciprocal vectors, without a factor of 2 pi; transposing
    // makes them columns. A right-angled cell of 5, 8, 10 gives the diagonal 0.2, 0.125, 0.1.
    Inverse(M);
    Transpose(M);
}
