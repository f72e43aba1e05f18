// Esds of measurements between symmetry images of sites: images of one site carry
// one error, moved by their operations. Checked against a Monte Carlo that draws the
// sites' coordinates (not the atoms') and the cell, and applies the operations.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/math/matrix3d.h"
#include "model/measure/precision.h"

namespace {

const double kPi = 3.141592653589793;

struct Op {
    double W[3][3];
    double w[3];
};
const Op kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}};
const Op kInversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}};
const Op kThreeFold = {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}, {0, 0, 0}};    // -y, x-y, z
const Op kThreeFold2 = {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {0, 0, 0}};   // -x+y, -x, z
const Op kMinusThree = {{{0, 1, 0}, {-1, 1, 0}, {0, 0, -1}}, {0, 0, 0}};   // y, -x+y, -z
const Op kMinusThree2 = {{{1, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {0, 0, 0}};  // x-y, x, -z

struct Site {
    double f[3], e[3];
};
struct Atom {
    int site;
    const Op* op;
    int t[3];
};
// Two atoms: a distance; three: the angle at the middle one; four: a torsion.
struct Case {
    const char* name;
    bool hexagonal;  // else triclinic
    double cellEsd[6];
    std::vector<Site> sites;
    std::vector<Atom> atoms;
    double exact;  // the esd when it is known in closed form, else negative
    int equalTo;   // a case related by symmetry, whose esd must be the same, or -1
};

const double kTriclinic[6] = {2.4473, 5.112, 6.034, 84.2, 95.7, 101.3};
const double kHexagonal[6] = {7.512, 7.512, 5.208, 90, 90, 120};
const Site kN1 = {{0.163, 0.346, 0.485}, {0.004, 0.004, 0.002}};
const Site kO1 = {{0.312, 0.118, 0.231}, {0.003, 0.001, 0.002}};
const Site kSi1 = {{0.174, 0.301, 0.402}, {0.0008, 0.0015, 0.0011}};
const Op *I = &kIdentity, *Inv = &kInversion, *R = &kThreeFold, *R2 = &kThreeFold2;

// The translate along a: the coordinate errors cancel, only sigma(a) is left. An
// inversion pair: the errors add. The rest: images under the three-fold axis of
// the first measurement of each kind, which must have the same esd. The axis ties
// b to a (one parameter, one error), and so the translates along a and a + b.
// clang-format off
const Case kCases[] = {
    {"translate", false, {0.001, 0, 0, 0, 0, 0}, {kN1},
     {{0, I, {0, 0, 0}}, {0, I, {1, 0, 0}}}, 0.001, -1},
    {"inversion pair", false, {0.001, 0.002, 0.002, 0.02, 0.03, 0.02}, {kN1},
     {{0, I, {0, 0, 0}}, {0, Inv, {0, 1, 1}}}, -1, -1},
    {"angle at an inverted site", false, {}, {kN1, kSi1},
     {{0, I, {0, 0, 0}}, {1, Inv, {0, 1, 1}}, {0, I, {1, 0, 0}}}, -1, -1},
    {"three-fold distance", true, {0.002, 0.002, 0.003, 0, 0, 0}, {kO1},
     {{0, I, {0, 0, 0}}, {0, R, {1, 0, 0}}}, -1, -1},
    {"its image", true, {0.002, 0.002, 0.003, 0, 0, 0}, {kO1},
     {{0, R, {0, 0, 0}}, {0, R2, {0, 1, 0}}}, -1, 3},
    {"translate along a", true, {0.002, 0.002, 0.003, 0, 0, 0}, {kO1},
     {{0, I, {0, 0, 0}}, {0, I, {1, 0, 0}}}, 0.002, -1},
    {"translate along a + b", true, {0.002, 0.002, 0.003, 0, 0, 0}, {kO1},
     {{0, I, {0, 0, 0}}, {0, I, {1, 1, 0}}}, 0.002, 5},
    {"three-fold angle", true, {}, {kO1, kSi1},
     {{0, I, {0, 0, 0}}, {1, I, {0, 0, 0}}, {0, R, {1, 0, 0}}}, -1, -1},
    {"its image", true, {}, {kO1, kSi1},
     {{0, R, {0, 0, 0}}, {1, R, {0, 0, 0}}, {0, R2, {0, 1, 0}}}, -1, 7},
    {"three-fold torsion", true, {}, {kO1, kSi1},
     {{0, I, {0, 0, 0}}, {1, I, {0, 0, 0}}, {1, R, {1, 0, 0}}, {0, &kMinusThree, {0, 0, 1}}},
     -1, -1},
    {"its image", true, {}, {kO1, kSi1},
     {{0, R, {0, 0, 0}}, {1, R, {0, 0, 0}}, {1, R2, {0, 1, 0}}, {0, &kMinusThree2, {0, 0, 1}}},
     -1, 9},
};
// clang-format on

// Cartesian position of a fractional one in a double-precision cell, in the
// orientation of the program's cell matrix (a along x, b in the xy plane).
void toCart(const double* c, const double* f, double* r) {
    double ca = std::cos(c[3] * kPi / 180), cb = std::cos(c[4] * kPi / 180);
    double cg = std::cos(c[5] * kPi / 180), sg = std::sin(c[5] * kPi / 180);
    double cx = cb, cy = (ca - cb * cg) / sg, cz = std::sqrt(1 - cx * cx - cy * cy);
    r[0] = c[0] * f[0] + c[1] * cg * f[1] + c[2] * cx * f[2];
    r[1] = c[1] * sg * f[1] + c[2] * cy * f[2];
    r[2] = c[2] * cz * f[2];
}

void atomFrac(const Atom& a, const double* site, double* f) {
    for (int i = 0; i < 3; ++i)
        f[i] = a.op->W[i][0] * site[0] + a.op->W[i][1] * site[1] + a.op->W[i][2] * site[2] +
               a.op->w[i] + a.t[i];
}

double sub3(const double* a, const double* b, int i) {
    return a[i] - b[i];
}
double dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
void cross3(const double* a, const double* b, double* c) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}
double angleOf(const double* u, const double* v) {
    return std::acos(dot3(u, v) / std::sqrt(dot3(u, u) * dot3(v, v))) * 180 / kPi;
}

// Distance, angle or torsion of Cartesian positions r[0..n-1].
double measure(const double (*r)[3], size_t n) {
    double u[3], v[3], w[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = sub3(r[0], r[1], i);
        if (n > 2) v[i] = sub3(r[2], r[1], i);
        if (n > 3) w[i] = sub3(r[3], r[2], i);
    }
    if (n == 2) return std::sqrt(dot3(u, u));
    if (n == 3) return angleOf(u, v);
    double p[3], q[3], minusV[3] = {-v[0], -v[1], -v[2]};
    cross3(u, v, p);
    cross3(minusV, w, q);
    return angleOf(p, q);
}

TEST(PrecisionSymmetry, ImagesOfOneSiteShareTheirError) {
    std::vector<double> esds;
    std::mt19937 rng(2024);
    auto gauss = [&](double s) { return std::normal_distribution<double>(0, s)(rng); };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t n = c.atoms.size();
        const double* cell0 = c.hexagonal ? kHexagonal : kTriclinic;
        float fcell[6], fesd[6];
        for (int k = 0; k < 6; ++k) {
            fcell[k] = (float)cell0[k];
            fesd[k] = (float)c.cellEsd[k];
        }
        double C[3][3];
        Matrix3d::SetC_to_XYZ(C, fcell);
        EsdAtom atoms[4];
        for (size_t i = 0; i < n; ++i) {
            const Atom& a = c.atoms[i];
            const Site& s = c.sites[(size_t)a.site];
            double f[3], r[3];
            atomFrac(a, s.f, f);
            Matrix3d::Transform(C, f, r);
            atoms[i].pos = Vector3f((float)r[0], (float)r[1], (float)r[2]);
            atoms[i].esd = Vector3f((float)s.e[0], (float)s.e[1], (float)s.e[2]);
            atoms[i].site = &s;
            for (int p = 0; p < 3; ++p)
                for (int q = 0; q < 3; ++q) atoms[i].W[p][q] = a.op->W[p][q];
        }
        double value, esd;
        if (n == 2) {
            double d2;
            CellTies ties;
            if (c.hexagonal) {  // b is a, and beta alpha
                ties.group[1] = 0;
                ties.group[4] = 3;
            }
            calc_D2_esd2(atoms, fcell, fesd, 1.0f, d2, esd, &ties);
            esd = std::sqrt(esd);
        } else if (n == 3) {
            calc_angle_esd2(atoms, fcell, 1.0f, value, esd);
        } else {
            calc_tors_esd2(atoms, fcell, 1.0f, value, esd);
            EXPECT_GT(value, 10.0);  // away from the folds at 0 and 180
            EXPECT_LT(value, 170.0);
        }
        esds.push_back(esd);

        // Angles take no cell esd, so only distances draw the cell.
        const int kSamples = 20000;
        double sum = 0, sum2 = 0;
        for (int k = 0; k < kSamples; ++k) {
            double cell[6], site[3][3], r[4][3];
            for (int p = 0; p < 6; ++p) cell[p] = cell0[p] + (n == 2 ? gauss(c.cellEsd[p]) : 0);
            if (c.hexagonal) cell[1] = cell[0];  // one parameter
            for (size_t s = 0; s < c.sites.size(); ++s)
                for (int j = 0; j < 3; ++j) site[s][j] = c.sites[s].f[j] + gauss(c.sites[s].e[j]);
            for (size_t i = 0; i < n; ++i) {
                double f[3];
                atomFrac(c.atoms[i], site[c.atoms[i].site], f);
                toCart(cell, f, r[i]);
            }
            double m = measure(r, n);
            sum += m;
            sum2 += m * m;
        }
        double mean = sum / kSamples, mc = std::sqrt(sum2 / kSamples - mean * mean);
        EXPECT_NEAR(esd / mc, 1.0, 0.05) << esd << " vs " << mc;
        if (c.exact >= 0) {
            EXPECT_NEAR(esd, c.exact, 1e-7);
        }
        if (c.equalTo >= 0) {
            EXPECT_NEAR(esd, esds[(size_t)c.equalTo], 1e-6 * esd);
        }
    }
}

}  // namespace
