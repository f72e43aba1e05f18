#include "model/measure/precision.h"

#include <climits>
#include <cmath>

#include "model/math/matrix3d.h"

namespace {

const double kPi = 3.141592653589793;
const double kDeg = 180.0 / kPi;

using V3 = Vector3d;

V3 scaled(const Vector3f& p, float s) {
    return {(double)p.x * s, (double)p.y * s, (double)p.z * s};
}

// Variance of a quantity whose gradients with respect to the Cartesian positions
// of the n atoms are g[0..n-1]. Each atom's gradient is taken to its fractional
// coordinates through the cell matrix C and to its site's coordinates through W;
// atoms of one site add up before squaring, since their errors are one error.
// Site components without an esd add nothing (so a degenerate gradient of an atom
// without esds cannot spoil the sum).
double correlatedVariance(double (*C)[3], const EsdAtom* atoms, const V3* g, int n) {
    bool done[4] = {false, false, false, false};
    double v = 0;
    for (int i = 0; i < n; ++i) {
        if (done[i]) continue;
        double gs[3] = {0, 0, 0};
        for (int k = i; k < n; ++k) {
            if (k != i && (atoms[i].site == nullptr || atoms[k].site != atoms[i].site)) continue;
            done[k] = true;
            const double ge[3] = {g[k].x, g[k].y, g[k].z};
            double gf[3];
            for (int m = 0; m < 3; ++m) gf[m] = C[0][m] * ge[0] + C[1][m] * ge[1] + C[2][m] * ge[2];
            for (int j = 0; j < 3; ++j)
                gs[j] +=
                    gf[0] * atoms[k].W[0][j] + gf[1] * atoms[k].W[1][j] + gf[2] * atoms[k].W[2][j];
        }
        const Vector3f& e = atoms[i].esd;
        const double es[3] = {e.x, e.y, e.z};
        for (int j = 0; j < 3; ++j)
            if (es[j] != 0) v += gs[j] * gs[j] * es[j] * es[j];
    }
    return v;
}

EsdAtom independent(const Vector3f& p, const Vector3f& e) {
    EsdAtom a;
    a.pos = p;
    a.esd = e;
    return a;
}

double clampCos(double c) {
    return c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
}

}  // namespace

int getPrecision(double esd, int& digit, int maxDecimals) {
    static const struct {
        double below;
        int decimals;
        double factor;
    } rows[] = {{0.00015, 5, 100000.0},
                {0.0015, 4, 10000.0},
                {0.015, 3, 1000.0},
                {0.15, 2, 100.0},
                {1.0, 1, 10.0}};
    int decimals = 0;
    if (!std::isfinite(esd)) {
        digit = 0;
    } else if (esd < 0.000005) {
        decimals = 5;
        digit = 0;
    } else {
        double scaled = -1;
        for (const auto& r : rows)
            if (esd < r.below) {
                decimals = r.decimals;
                scaled = std::floor(esd * r.factor + 0.5);
                break;
            }
        if (scaled < 0) scaled = std::floor(esd + 0.5);
        digit = scaled >= (double)INT_MAX ? INT_MAX : (int)scaled;
    }
    if (decimals > maxDecimals) {
        digit = 0;
        return maxDecimals;
    }
    return decimals;
}

void calc_D2_esd2(const EsdAtom* atoms, float* cell, float* cellEsd, float scale, double& d2,
                  double& variance, const CellTies* ties) {
    double C[3][3], F[3][3];
    Matrix3d::SetC_to_XYZ(C, cell);
    Matrix3d::SetC_to_XYZ(F, cell);
    Matrix3d::Inverse(F);

    V3 r = scaled(atoms[0].pos, scale) - scaled(atoms[1].pos, scale);
    d2 = dot(r, r);
    variance = 0;
    if (d2 == 0) return;  // coincident atoms: no direction to propagate along
    double d = std::sqrt(d2);
    V3 u = (1.0 / d) * r;

    // Coordinates: d depends on atom 1 through +u and on atom 2 through -u.
    const V3 g[2] = {u, -1.0 * u};
    variance += correlatedVariance(C, atoms, g, 2);

    // Cell: d^2 = f.G.f with the metric tensor G of the cell and the fractional
    // difference f, so each parameter enters through dG/dp.
    const double rr[3] = {r.x, r.y, r.z};
    double f[3];
    for (int i = 0; i < 3; ++i) f[i] = F[i][0] * rr[0] + F[i][1] * rr[1] + F[i][2] * rr[2];
    double a = cell[0], b = cell[1], c = cell[2];
    double al = cell[3] / kDeg, be = cell[4] / kDeg, ga = cell[5] / kDeg;
    double ca = std::cos(al), cb = std::cos(be), cg = std::cos(ga);
    double dd2[6] = {
        2 * a * f[0] * f[0] + 2 * b * cg * f[0] * f[1] + 2 * c * cb * f[0] * f[2],
        2 * b * f[1] * f[1] + 2 * a * cg * f[0] * f[1] + 2 * c * ca * f[1] * f[2],
        2 * c * f[2] * f[2] + 2 * a * cb * f[0] * f[2] + 2 * b * ca * f[1] * f[2],
        -2 * b * c * std::sin(al) * f[1] * f[2],
        -2 * a * c * std::sin(be) * f[0] * f[2],
        -2 * a * b * std::sin(ga) * f[0] * f[1],
    };
    const CellTies untied;
    if (!ties) ties = &untied;
    for (int r = 0; r < 6; ++r) {
        if (ties->group[r] != r) continue;
        double g = 0, sigma = 0;
        for (int k = r; k < 6; ++k) {
            if (ties->group[k] != r) continue;
            g += ties->sign[k] * dd2[k] / (2 * d);
            double sk = k < 3 ? cellEsd[k] : cellEsd[k] / kDeg;  // angles per radian
            if (std::fabs(sk) > sigma) sigma = std::fabs(sk);
        }
        if (sigma == 0) continue;
        variance += g * g * sigma * sigma;
    }
}

void calc_D2_esd2(Vector3f& p1, Vector3f& p2, Vector3f& e1, Vector3f& e2, float* cell,
                  float* cellEsd, float scale, double& d2, double& variance) {
    const EsdAtom atoms[2] = {independent(p1, e1), independent(p2, e2)};
    calc_D2_esd2(atoms, cell, cellEsd, scale, d2, variance);
}

void calc_angle_esd2(const EsdAtom* atoms, float* cell, float scale, double& angle, double& esd) {
    double M[3][3];
    Matrix3d::SetC_to_XYZ(M, cell);
    V3 b = scaled(atoms[1].pos, scale);
    V3 u = scaled(atoms[0].pos, scale) - b, v = scaled(atoms[2].pos, scale) - b;
    double lu = length(u), lv = length(v);
    V3 uh = (1.0 / lu) * u, vh = (1.0 / lv) * v;
    double c = clampCos(dot(uh, vh));
    angle = std::acos(c) * kDeg;

    // Gradient of the angle (radians) with respect to each position.
    double s = std::sqrt(1.0 - c * c);
    V3 gA = (1.0 / (lu * s)) * (c * uh - vh);
    V3 gC = (1.0 / (lv * s)) * (c * vh - uh);
    V3 gB = -1.0 * (gA + gC);
    const V3 g[3] = {gA, gB, gC};
    esd = std::sqrt(correlatedVariance(M, atoms, g, 3)) * kDeg;
}

void calc_angle_esd2(Vector3f A, Vector3f B, Vector3f C, Vector3f eA, Vector3f eB, Vector3f eC,
                     float* cell, float* /*cellEsd*/, float scale, double& angle, double& esd) {
    const EsdAtom atoms[3] = {independent(A, eA), independent(B, eB), independent(C, eC)};
    calc_angle_esd2(atoms, cell, scale, angle, esd);
}

void calc_tors_esd2(const EsdAtom* atoms, float* cell, float scale, double& angle, double& esd) {
    double M[3][3];
    Matrix3d::SetC_to_XYZ(M, cell);
    V3 a = scaled(atoms[0].pos, scale), b = scaled(atoms[1].pos, scale);
    V3 c = scaled(atoms[2].pos, scale), d = scaled(atoms[3].pos, scale);
    V3 F = a - b, G = b - c, H = d - c;
    V3 m = cross(F, G), n = cross(H, G);
    double m2 = dot(m, m), n2 = dot(n, n), lg = length(G);
    angle = std::acos(clampCos(dot(m, n) / std::sqrt(m2 * n2))) * kDeg;

    // Gradient of the signed dihedral angle (radians); the unsigned angle has the
    // same gradient up to sign, which the variance does not see.
    double fg = dot(F, G) / (m2 * lg), hg = dot(H, G) / (n2 * lg);
    V3 gA = (-lg / m2) * m;
    V3 gD = (lg / n2) * n;
    V3 gB = (lg / m2) * m + fg * m - hg * n;
    V3 gC = hg * n - fg * m - (lg / n2) * n;
    const V3 g[4] = {gA, gB, gC, gD};
    esd = std::sqrt(correlatedVariance(M, atoms, g, 4)) * kDeg;
}

void calc_tors_esd2(Vector3f A, Vector3f B, Vector3f C, Vector3f D, Vector3f eA, Vector3f eB,
                    Vector3f eC, Vector3f eD, float* cell, float* /*cellEsd*/, float scale,
                    double& angle, double& esd) {
    const EsdAtom atoms[4] = {independent(A, eA), independent(B, eB), independent(C, eC),
                              independent(D, eD)};
    calc_tors_esd2(atoms, cell, scale, angle, esd);
}
