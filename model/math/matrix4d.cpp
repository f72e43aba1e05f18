/*
 * Handles affine transformations as 4x4 matrices stored by columns: element (row, column) is m[4 *
 * column + row], and the translation sits in m[12] to m[14]. Scale, Translate and Rotate each
 * build a matrix and multiply it in from the left through Mult, so a new step acts after those
 * already held, and their order matters: rotating after translating also turns the translation.
 * Determinant and Inverse count on a bottom row whose first three elements are zero.
 */
#include "model/math/matrix4d.h"

#include <cmath>
#include <cstring>

namespace {
typedef long double ext;

void mul4(const double* A, const double* B, double* out) {
    // A local result lets Mult and MultR name m as both factor and output.
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            ext s = 0;
            for (int k = 0; k < 4; ++k) s += (ext)A[4 * k + row] * B[4 * c + k];
            r[4 * c + row] = (double)s;
        }
    std::memcpy(out, r, sizeof r);
}

// Determinant of the 3x3 minor of a column-major 4x4 matrix without row p and column q.
double minor3(const double* m, int p, int q) {
    // Lists the rows and columns that remain: p = 1 leaves rows 0, 2 and 3.
    int rows[3], cols[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != p) rows[n++] = i;
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != q) cols[n++] = i;
    auto e = [&](int r, int c) -> ext { return m[4 * cols[c] + rows[r]]; };
    ext d = e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) -
            e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
            e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
    return (double)d;
}
}  // namespace

void Matrix4d::Initialize() {
    // The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void Matrix4d::Initialize(const double* src) {
    std::memcpy(m, src, sizeof m);
}

void Matrix4d::Initialize(double (*M)[3]) {
    // Sets the translation and bottom row, which the loop below leaves alone while it turns the
    // row-ordered M into column order.
    Initialize();
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) m[4 * k + i] = M[i][k];
}

double Matrix4d::Determinant() const {
    // Expansion along the bottom row: with zeros in its first three places only this term remains,
    // and the translation has no effect.
    return minor3(m, 3, 3) * m[15];
}

// Returns 2 when the rotation and scale part differs from the identity, 1 when only the
// translation (or m[15]) tips the sum over the limit, otherwise 0. The limit applies to the sum of
// squares: a shift of 0.002 gives 4e-6 and returns 1, one of 0.0005 gives 2.5e-7 and returns 0.
int Matrix4d::IsEdited() const {
    double sum = 0;
    for (int i = 0; i <= 10; ++i) {
        double d = m[i] - ((i % 5 == 0) ? 1.0 : 0.0);
        sum += d * d;
    }
    if (sum >= 1e-6) return 2;
    for (int i = 12; i <= 15; ++i) {
        double d = m[i] - (i == 15 ? 1.0 : 0.0);
        sum += d * d;
    }
    return sum >= 1e-6 ? 1 : 0;
}

void Matrix4d::Inverse() {
    double det = minor3(m, 3, 3) * m[15];
    double r[16];
    for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q) {
            // Signs alternate like a chessboard, so the minor for (0, 1) is negated. Storing it at
            // 4 * p + q also does the transposition an inverse needs.
            double cof = (((p + q) & 1) ? -1.0 : 1.0) * minor3(m, p, q);
            r[4 * p + q] = cof / det;  // element (row q, column p)
        }
    std::memcpy(m, r, sizeof m);
}

// this = B * this, so B acts on a point after the present matrix; in MultR it acts before.
void Matrix4d::Mult(const double* B) {
    mul4(B, m, m);
}
void Matrix4d::MultR(const double* B) {
    mul4(m, B, m);
}

void Matrix4d::Scale(double sx, double sy, double sz) {
    Matrix4d S;
    S.m[0] = sx;
    S.m[5] = sy;
    S.m[10] = sz;
    Mult(S.m);
}

void Matrix4d::Translate(double tx, double ty, double tz) {
    Matrix4d T;
    T.m[12] = tx;
    T.m[13] = ty;
    T.m[14] = tz;
    Mult(T.m);
}

// The angle is in radians and (x, y, z) must have unit length, as it is not normalised here. A
// quarter turn about z has c = 0, s = 1, v = 1, so the first column is (0, 1, 0) and the x axis
// goes to y.
void Matrix4d::Rotate(double angle, double x, double y, double z) {
    double c = std::cos(angle), s = std::sin(angle), v = 1.0 - c;
    double R[16] = {c + v * x * x,
                    v * x * y + z * s,
                    v * x * z - y * s,
                    0,
                    v * x * y - z * s,
                    c + v * y * y,
                    v * y * z + x * s,
                    0,
                    v * x * z + y * s,
                    v * y * z - x * s,
                    c + v * z * z,
                    0,
                    0,
                    0,
                    0,
                    1};
    Mult(R);
}

void Matrix4d::Transpose() {
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c) {
            double t = m[4 * c + r];
            m[4 * c + r] = m[4 * r + c];
            m[4 * r + c] = t;
        }
}

// Adds the translation but ignores the bottom row, so there is no division by w.
#define ZK_T4(M, a, b, c, out)                                                      \
    do {                                                                            \
        ext r0 = (ext)M[0] * (a) + (ext)M[4] * (b) + (ext)M[8] * (c) + (ext)M[12];  \
        ext r1 = (ext)M[1] * (a) + (ext)M[5] * (b) + (ext)M[9] * (c) + (ext)M[13];  \
        ext r2 = (ext)M[2] * (a) + (ext)M[6] * (b) + (ext)M[10] * (c) + (ext)M[14]; \
        out;                                                                        \
    } while (0)

void Matrix4d::Transform(const double* M, const double* in, double* out) {
    // results are reduced to single precision, as coordinates are stored
    ZK_T4(M, in[0], in[1], in[2], (out[0] = (float)r0, out[1] = (float)r1, out[2] = (float)r2));
}
void Matrix4d::Transform(const double* M, const float* in, float* out) {
    ZK_T4(M, in[0], in[1], in[2], (out[0] = (float)r0, out[1] = (float)r1, out[2] = (float)r2));
}
void Matrix4d::Transform(const double* M, float* p) {
    float c[3] = {p[0], p[1], p[2]};
    Transform(M, c, p);
}
// Results are cast to double here, without the reduction to float made by the overload for double
// arrays.
void Matrix4d::Transform(const double* M, Vector3d& in, Vector3d& out) {
    ZK_T4(M, in.x, in.y, in.z, (out.x = (double)r0, out.y = (double)r1, out.z = (double)r2));
}
void Matrix4d::Transform(const double* M, Vector3d& p) {
    Vector3d c = p;
    Transform(M, c, p);
}
void Matrix4d::Transform(const double* M, Vector3f& in, Vector3f& out) {
    ZK_T4(M, in.x, in.y, in.z, (out.x = (float)r0, out.y = (float)r1, out.z = (float)r2));
}
void Matrix4d::Transform(const double* M, Vector3f& p) {
    Vector3f c = p;
    Transform(M, c, p);
}
