#include "model/symmetry/symmetry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "model/core/crystal.h"
#include "model/symmetry/displacement_params.h"
#include "model/symmetry/operator_check.h"

namespace Symmetry {

const double Po1[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
const double Po2[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
const double Po3[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
const double Po4[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
const double Po5[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
const double Pm1[3][3] = {{-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
const double Pm1_2[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
const double Pm2[3][3] = {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}};
const double Pm3[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, -1}};
const double Pr1[3][3] = {{2.0 / 3.0, -1.0 / 3.0, -1.0 / 3.0},
                          {1.0 / 3.0, 1.0 / 3.0, -2.0 / 3.0},
                          {1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}};

}  // namespace Symmetry

namespace {

const double kPi = 3.141592653589793;
const double kTwoPiSq = 19.739208802178716;

void foldTranslation(double& v) {
    for (int k = 3; k >= 0; --k) {
        if (v < -k - 1e-6)
            v += 1;
        else if (v >= k + 1 - 1e-6)
            v -= 1;
    }
}

// Row-major 3x3 into the rotation block of a 4x4 matrix (no translation).
Matrix4d affine(const double (*M)[3]) {
    Matrix4d out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out(r, c) = M[r][c];
    return out;
}

bool allZero(const float* u) {
    for (int i = 0; i < 6; ++i)
        if (u[i] != 0) return false;
    return true;
}

// Sylvester's criterion. U and beta of one site are congruent, so either can be
// tested.
bool positiveDefinite(const float* u) {
    Matrix3d T;
    tensorMatrix(u, T);
    double m2 = T.m[0][0] * T.m[1][1] - T.m[0][1] * T.m[0][1];
    return T.m[0][0] > 0 && m2 > 0 && T.Determinant() > 0;
}

void transpose3(const double (*A)[3], double (*out)[3]) {
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = A[j][i];
    std::memcpy(out, r, sizeof r);
}

}  // namespace

float calc_uvol(_CELLPARAM& cell) {
    const double rad = 0.0174533;
    double ca = std::cos(cell.alpha * rad), cb = std::cos(cell.beta * rad),
           cg = std::cos(cell.gamma * rad);
    double root = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
    return (float)((double)cell.a * cell.b * cell.c * std::sqrt(root > 0 ? root : 0));
}

namespace Symmetry {

namespace {

// The working setting's basis in the axes of the positions: the orthorhombic axis
// setting of `setting` (groups 16-74) followed by P.
Matrix4d workingBasis(int number, int setting, const Matrix4d& P) {
    Matrix4d Q;
    if (number >= 16 && number <= 74) {
        static const double(*const kPo[5])[3] = {Po1, Po2, Po3, Po4, Po5};
        int axes = setting > 6 ? setting - 6 : setting;
        if (axes >= 2 && axes <= 6) Q = affine(kPo[axes - 2]);
    }
    Q.MultR(P);
    return Q;
}

bool nearInteger(double v, double tol) {
    return std::fabs(v - std::round(v)) < tol;
}

double fold01(double v) {
    v -= std::floor(v);
    return v > 1 - 1e-6 ? 0 : v;
}

bool sameOperation(const Matrix4d& a, const Matrix4d& b) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            if (std::fabs(a(r, c) - b(r, c)) > 1e-6) return false;
        double d = std::fabs(fold01(a(r, 3)) - fold01(b(r, 3)));
        if (std::fmin(d, 1 - d) > 1e-6) return false;
    }
    return true;
}

// The translations of the lattice of the positions' axes seen in the new axes
// (Qi n for integer n), folded, distinct; the zero translation first. A basis of
// larger volume needs them as centring: they are the old lattice points inside the
// new cell.
std::vector<std::array<double, 3>> latticePointsInCell(const Matrix4d& Q, const Matrix4d& Qi) {
    std::vector<std::array<double, 3>> out{{0, 0, 0}};
    // Bounded as a double: an entry beyond an int's range, or no number, is never
    // converted. A setting beyond the reach is refused before (operator_check.h).
    double reach = 0;
    for (int r = 0; r < 3; ++r) {
        double s = 0;
        for (int c = 0; c < 3; ++c) s += std::fabs(Q(r, c));
        if (!(s <= kMaxSettingReach)) s = kMaxSettingReach;
        reach = std::max(reach, std::ceil(s - 1e-9));
    }
    const int bound = (int)reach;
    for (int i = -bound; i <= bound; ++i)
        for (int j = -bound; j <= bound; ++j)
            for (int k = -bound; k <= bound; ++k) {
                std::array<double, 3> t;
                for (int r = 0; r < 3; ++r)
                    t[r] = fold01(Qi(r, 0) * i + Qi(r, 1) * j + Qi(r, 2) * k);
                bool seen = false;
                for (const auto& o : out) {
                    double d = 0;
                    for (int r = 0; r < 3; ++r) {
                        double e = std::fabs(o[r] - t[r]);
                        d = std::fmax(d, std::fmin(e, 1 - e));
                    }
                    seen = seen || d < 1e-6;
                }
                if (!seen) out.push_back(t);
            }
    return out;
}

}  // namespace

void CreateSymmetryOP(int number, int setting, _SYMMPOS* pos, int n, Matrix4d& P,
                      objVector<Matrix4d>& ops) {
    ops.clear();
    Matrix4d Q = workingBasis(number, setting, P);
    Matrix4d Qi = Q;
    Qi.Inverse();
    for (int j = 0; j < n; ++j) {
        Matrix4d* M = new Matrix4d;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) (*M)(r, c) = pos[j].W[3 * c + r];
            (*M)(r, 3) = pos[j].t[r];
        }
        M->Mult(Qi);
        M->MultR(Q);
        for (int r = 0; r < 3; ++r) foldTranslation((*M)(r, 3));
        ops.push_back(M);
    }
    bool integral = true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) integral = integral && nearInteger(Qi(r, c), 1e-9);
    if (integral) return;
    // A larger cell: every operation again with each lattice point inside the cell.
    std::vector<std::array<double, 3>> centring = latticePointsInCell(Q, Qi);
    size_t base = ops.size();
    // An operation is looked for among those of its own rotation only: a cell of many
    // lattice points makes as many operations per rotation, and all of them together
    // would be compared pairwise.
    std::map<std::array<long long, 9>, std::vector<size_t>> byRotation;
    auto rotationKey = [](const Matrix4d& M) {
        std::array<long long, 9> k;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) k[3 * r + c] = std::llround(M(r, c) * 1e6);
        return k;
    };
    for (size_t j = 0; j < base; ++j) byRotation[rotationKey(*ops[j])].push_back(j);
    for (size_t t = 1; t < centring.size(); ++t)
        for (size_t j = 0; j < base; ++j) {
            Matrix4d M = *ops[j];
            for (int r = 0; r < 3; ++r) {
                M(r, 3) += centring[t][r];
                foldTranslation(M(r, 3));
            }
            std::vector<size_t>& same = byRotation[rotationKey(M)];
            bool seen = false;
            for (size_t o = 0; o < same.size() && !seen; ++o)
                seen = sameOperation(*ops[same[o]], M);
            if (seen) continue;
            same.push_back(ops.size());
            ops.push_back(new Matrix4d(M));
        }
}

bool BasisIsLatticeBasis(int number, int setting, const _SYMMPOS* pos, int n, const Matrix4d& P) {
    Matrix4d Q = workingBasis(number, setting, P);
    for (int c = 0; c < 3; ++c) {
        bool found = false;
        // The lattice of the positions: integer vectors and the pure translations.
        for (int j = -1; j < n && !found; ++j) {
            const double zero[3] = {0, 0, 0};
            const double* t = zero;
            if (j >= 0) {
                bool identity = true;
                for (int k = 0; k < 9; ++k) identity = identity && pos[j].W[k] == (k % 4 == 0);
                if (!identity) continue;
                t = pos[j].t;
            }
            bool all = true;
            for (int r = 0; r < 3; ++r) all = all && nearInteger(Q(r, c) - t[r], 1e-6);
            found = all;
        }
        if (!found) return false;
    }
    return true;
}

namespace {

// A number as text: the fraction with the smallest denominator up to 48 that lies
// within 1e-6 of it (an integer when that denominator is 1), else a decimal. Other
// programs refuse decimals where a fraction is meant, and read n/d exactly.
std::string numberText(double v) {
    char buf[40];
    for (int d = 1; d <= 48; ++d) {
        double n = std::round(v * d);
        if (std::fabs(v - n / d) < 1e-6) {
            if (d == 1)
                std::snprintf(buf, sizeof buf, "%.0f", n);
            else
                std::snprintf(buf, sizeof buf, "%.0f/%d", n, d);
            return buf;
        }
    }
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

}  // namespace

std::string get_symmetry_string(const Matrix4d& op) {
    static const char kLetters[3] = {'x', 'y', 'z'};
    std::string out;
    for (int i = 0; i < 3; ++i) {
        std::string row;
        for (int c = 0; c < 3; ++c) {
            double w = op(i, c);
            if (std::fabs(w) < 1e-6) continue;
            row += w < 0 ? "-" : (row.empty() ? "" : "+");
            // Every coefficient but 1 is written: x+2y, -2x. A coefficient that is no
            // integer (a basis that is no lattice basis) stands as a decimal product.
            double k = std::fabs(w);
            char buf[40];
            if (std::fabs(k - std::round(k)) < 1e-6) {
                if (std::fabs(k - 1) >= 1e-6) {
                    std::snprintf(buf, sizeof buf, "%.0f", std::round(k));
                    row += buf;
                }
            } else {
                std::snprintf(buf, sizeof buf, "%.6f*", k);
                row += buf;
            }
            row += kLetters[c];
        }
        double t = op(i, 3);
        if (std::fabs(t) >= 1e-6) {
            row += t < 0 ? "-" : (row.empty() ? "" : "+");
            row += numberText(std::fabs(t));
        }
        if (row.empty()) row = "0";
        if (i) out += ", ";
        out += row;
    }
    return out;
}

void get_symmetry_string(Matrix4d& op, char* out) {
    std::string s = get_symmetry_string(static_cast<const Matrix4d&>(op));
    size_t len = s.size() < (size_t)SYMMETRY_STRING_LEN - 1 ? s.size() : SYMMETRY_STRING_LEN - 1;
    std::memcpy(out, s.data(), len);
    out[len] = '\0';
}

void GetFractionalCoodinate(double (*M)[3], Vector3f& in, Vector3f& out) {
    double v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = M[i][0] * in.x + M[i][1] * in.y + M[i][2] * in.z;
        if (std::fabs(v[i]) < 1e-6) v[i] = 0;
    }
    out.x = (float)v[0];
    out.y = (float)v[1];
    out.z = (float)v[2];
}

void Transform_lattice_setting(float* cell, Matrix3d& P) {
    double a = cell[0], b = cell[1], c = cell[2];
    double ca = std::cos(cell[3] * kPi / 180), cb = std::cos(cell[4] * kPi / 180),
           cg = std::cos(cell[5] * kPi / 180);
    double G[3][3] = {{a * a, a * b * cg, a * c * cb},
                      {a * b * cg, b * b, b * c * ca},
                      {a * c * cb, b * c * ca, c * c}};
    double Pt[3][3];
    transpose3(P.m, Pt);
    mult3(Pt, G, G);
    mult3(G, P.m, G);
    double a2 = std::sqrt(G[0][0]), b2 = std::sqrt(G[1][1]), c2 = std::sqrt(G[2][2]);
    cell[0] = (float)a2;
    cell[1] = (float)b2;
    cell[2] = (float)c2;
    cell[3] = (float)(std::acos(G[1][2] / (b2 * c2)) * 180 / kPi);
    cell[4] = (float)(std::acos(G[0][2] / (a2 * c2)) * 180 / kPi);
    cell[5] = (float)(std::acos(G[0][1] / (a2 * b2)) * 180 / kPi);
}

void Transform_lattice_setting(float* cell, Matrix4d& P) {
    Matrix3d R;
    R.Initialize(P.m);
    Transform_lattice_setting(cell, R);
}

void Calc_U_Beta_trans_coefficients(double* k, float* cell) {
    double a = cell[0], b = cell[1], c = cell[2];
    double al = cell[3] * kPi / 180, be = cell[4] * kPi / 180, ga = cell[5] * kPi / 180;
    double ca = std::cos(al), cb = std::cos(be), cg = std::cos(ga);
    double V = a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    double as = b * c * std::sin(al) / V, bs = a * c * std::sin(be) / V,
           cs = a * b * std::sin(ga) / V;
    k[0] = kTwoPiSq * as * as;
    k[1] = kTwoPiSq * bs * bs;
    k[2] = kTwoPiSq * cs * cs;
    k[3] = kTwoPiSq * as * bs;
    k[4] = kTwoPiSq * as * cs;
    k[5] = kTwoPiSq * bs * cs;
}

void U_Beta_trans(int toU, double* k, Matrix3d& M) {
    double f[3][3] = {{k[0], k[3], k[4]}, {k[3], k[1], k[5]}, {k[4], k[5], k[2]}};
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) {
            double v = toU ? M.m[i][j] / f[i][j] : M.m[i][j] * f[i][j];
            M.m[i][j] = M.m[j][i] = v;
        }
}

void Make_thermal_ellipse_matrix(Matrix4d& out, Crystal& phase, unsigned atom) {
    out.Initialize();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out(r, c) = 0;
    if (atom >= phase.atoms.size()) return;
    const ATOMX& x = *phase.atoms[atom];
    if (x.site >= phase.sites.size()) return;
    const ATOMTYPE& site = *phase.sites[x.site];

    Matrix3d B;
    tensorMatrix(site.aniso, B);
    if (phase.aniso_type == 0) U_Beta_trans(0, phase.u_beta, B);
    double S[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, T[3][3];
    if (x.symop < phase.symop.size()) {
        const Matrix4d& op = *phase.symop[x.symop];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) S[r][c] = op(r, c);
    }
    mult3(S, B.m, B.m);
    transpose3(S, T);
    mult3(B.m, T, B.m);
    mult3(phase.c_to_xyz, B.m, B.m);
    transpose3(phase.c_to_xyz, T);
    mult3(B.m, T, B.m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) B.m[r][c] /= kTwoPiSq;

    if (!positiveDefinite(site.aniso)) {
        // Drawn as a sphere of the equivalent isotropic displacement instead of an
        // ellipsoid with imaginary axes.
        double ueq = (B.m[0][0] + B.m[1][1] + B.m[2][2]) / 3;
        double r = ueq > 0 ? std::sqrt(ueq) : 0;
        for (int i = 0; i < 3; ++i) out(i, i) = r;
        return;
    }
    Matrix3d V;
    B.Diagonalize(V);
    for (int c = 0; c < 3; ++c) {
        double l = B.m[c][c];
        double s = l > 0 ? std::sqrt(l) : 0;
        for (int r = 0; r < 3; ++r) out(r, c) = V.m[r][c] * s;
    }
}

std::vector<int> Non_positive_definite_sites(const Crystal& phase) {
    std::vector<int> out;
    for (size_t i = 0; i < phase.sites.size(); ++i) {
        const float* u = phase.sites[i]->aniso;
        if (!allZero(u) && !positiveDefinite(u)) out.push_back((int)i);
    }
    return out;
}

}  // namespace Symmetry
