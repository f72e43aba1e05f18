/*
 * Checks how standard deviations (esds) are rounded for display and how they propagate from site
 * coordinates and cell parameters into distances, angles and torsions. Positions go in as
 * Cartesian vectors while their esds stay fractional, so the cell is needed to bring the two
 * together. Simple cells are checked against hand-derived numbers, and a monoclinic cell against
 * the spread of randomly perturbed geometries. The distance routine returns a squared distance and
 * the variance of the distance itself; the angle and torsion routines return degrees and an esd in
 * degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/math/matrix3d.h"
#include "model/measure/precision.h"

namespace {

const double kPi = 3.141592653589793;

// The return value is the number of decimals, and digit is the esd in units of the last one:
// 0.00234 gives 3 and 2, as in x.xxx(2). Where one digit would round to 1, two are kept, so
// 0.00149 gives 4 and 15, while 0.00016 rounds to 2 and keeps one. The decimals are capped at
// maxDecimals, where a small esd can end as 0.
TEST(Precision, DecimalsAndDigitTable) {
    struct Case {
        double esd;
        int maxDecimals, decimals, digit;
    } cases[] = {
        {0, 5, 5, 0},       {0.00234, 5, 3, 2}, {0.0012, 5, 4, 12},   {0.00149, 5, 4, 15},
        {0.00016, 5, 4, 2}, {0.16, 4, 1, 2},    {2.6, 5, 0, 3},       {0.00005, 4, 4, 0},
        {0.00005, 5, 5, 5}, {0.9, 5, 1, 9},     {0.0000049, 4, 4, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, so a call that leaves digit unset fails.
        int digit = -1;
        EXPECT_EQ(getPrecision(c.esd, digit, c.maxDecimals), c.decimals) << c.esd;
        EXPECT_EQ(digit, c.digit) << c.esd;
    }
}

TEST(Precision, NonFiniteAndHugeEsdsGiveDefinedDigits) {
    int digit = -1;
    EXPECT_EQ(getPrecision(std::nan(""), digit, 4), 0);
    EXPECT_EQ(digit, 0);
    EXPECT_EQ(getPrecision(INFINITY, digit, 4), 0);
    EXPECT_EQ(digit, 0);
    // 1e30 does not fit in an int, and converting it directly would be undefined. The exact digit
    // is left open, but it must stay positive so the esd does not read as zero or negative.
    EXPECT_EQ(getPrecision(1e30, digit, 5), 0);
    EXPECT_GT(digit, 0);
}

// Cartesian position of a fractional one, through the program's cell matrix.
Vector3f cart(double (*C)[3], double x, double y, double z) {
    double f[3] = {x, y, z}, r[3];
    Matrix3d::Transform(C, f, r);
    return Vector3f((float)r[0], (float)r[1], (float)r[2]);
}

TEST(Precision, CubicDistanceWithCellEsd) {
    float cell[6] = {10, 10, 10, 90, 90, 90};
    float esd[6] = {0.001f, 0, 0, 0, 0, 0};
    Vector3f p1(0, 0, 0), p2(2, 0, 0), e(1e-4f, 1e-4f, 1e-4f);
    double d2, var;
    calc_D2_esd2(p1, p2, e, e, cell, esd, 1.0f, d2, var);
    EXPECT_NEAR(d2, 4.0, 1e-12);
    // A site esd of 1e-4 on a 10 A axis is 1e-3 A, so the two atoms add 2e-6. The cell adds (0.2 *
    // 0.001)^2 = 4e-8, since the atoms are 0.2 of a apart.
    EXPECT_NEAR(var, 2.04e-6, 1e-10);
}

TEST(Precision, DistanceEsdComesFromEitherSource) {
    float cell[6] = {10, 10, 10, 90, 90, 90};
    float noCellEsd[6] = {0, 0, 0, 0, 0, 0};
    float onlyA[6] = {0.001f, 0, 0, 0, 0, 0};
    Vector3f p1(0, 0, 0), p2(2, 0, 0), e(1e-4f, 1e-4f, 1e-4f), zero(0, 0, 0);
    double d2, var;
    // Site esds in a cell given without esds still give an esd.
    calc_D2_esd2(p1, p2, e, e, cell, noCellEsd, 1.0f, d2, var);
    EXPECT_NEAR(var, 2e-6, 1e-12);
    // A cell esd alone is enough.
    calc_D2_esd2(p1, p2, zero, zero, cell, onlyA, 1.0f, d2, var);
    EXPECT_NEAR(var, 4e-8, 1e-12);  // (x sigma(a))^2 with x = 0.2
    // No esd anywhere: none, even for coincident atoms.
    calc_D2_esd2(p1, p2, zero, zero, cell, noCellEsd, 1.0f, d2, var);
    EXPECT_EQ(var, 0);
    // Both sources carry esds here, but a zero distance has no bond direction to differentiate
    // along, so the variance is expected to be exactly 0.
    calc_D2_esd2(p1, p1, e, e, cell, onlyA, 1.0f, d2, var);
    EXPECT_EQ(d2, 0);
    EXPECT_EQ(var, 0);
}

TEST(Precision, RightAngleEsdIsInDegrees) {
    float cell[6] = {10, 10, 10, 90, 90, 90};
    Vector3f e(0.001f, 0.001f, 0.001f);
    double angle, esd;
    // A null cell esd is accepted and stands for a cell without esds.
    calc_angle_esd2(Vector3f(2, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 2, 0), e, e, e, cell, nullptr,
                    1.0f, angle, esd);
    EXPECT_NEAR(angle, 90.0, 1e-9);
    // Each end moves the angle by 0.01 / 2 = 0.005 rad, and the apex does so along x and along y.
    // Four such terms add in quadrature to 0.01 rad, about 0.573 degrees.
    EXPECT_NEAR(esd, 0.01 * 180 / kPi, 1e-6);  // 0.01 rad from 0.01 A on 2 A bonds
}

TEST(Precision, AngleIsSymmetricInItsEnds) {
    float cell[6] = {5.1f, 6.3f, 7.2f, 90, 103.5f, 90};
    Vector3f A(1.1f, 0.4f, 2.2f), B(0.3f, 1.7f, 1.9f), C(-0.8f, 2.1f, 3.0f);
    // The esds differ between atoms and axes, so pairing one with the wrong atom in either order
    // would show up as a difference.
    Vector3f eA(0.001f, 0.002f, 0.0005f), eB(0.0007f, 0.0003f, 0.001f),
        eC(0.0002f, 0.0011f, 0.0009f);
    double a1, s1, a2, s2;
    calc_angle_esd2(A, B, C, eA, eB, eC, cell, nullptr, 1.0f, a1, s1);
    calc_angle_esd2(C, B, A, eC, eB, eA, cell, nullptr, 1.0f, a2, s2);
    EXPECT_NEAR(a1, a2, 1e-9);
    EXPECT_NEAR(s1, s2, 1e-12);
    EXPECT_GT(s1, 0);
}

TEST(Precision, PlanarTorsionsAreZeroAndHalfTurnNeverNegative) {
    float cell[6] = {10, 10, 10, 90, 90, 90};
    Vector3f e(0, 0, 0);
    double angle, esd;
    Vector3f A(0, 1, 0), B(0, 0, 0), C(1, 0, 0);
    // A and D lie on the same side of the B-C axis, which defines 0. The slope of acos is
    // unbounded there, yet zero input esds must still give exactly 0.
    calc_tors_esd2(A, B, C, Vector3f(1, 1, 0), e, e, e, e, cell, nullptr, 1.0f, angle, esd);
    EXPECT_NEAR(angle, 0.0, 1e-6);
    EXPECT_EQ(esd, 0);
    // D on the opposite side gives a half turn, which has to be reported as +180 and not -180.
    calc_tors_esd2(A, B, C, Vector3f(1, -1, 0), e, e, e, e, cell, nullptr, 1.0f, angle, esd);
    EXPECT_NEAR(angle, 180.0, 1e-6);
    // Mirror images give the same unsigned angle.
    double plus, minus;
    calc_tors_esd2(A, B, C, Vector3f(1, 0.5f, 0.5f), e, e, e, e, cell, nullptr, 1.0f, plus, esd);
    calc_tors_esd2(A, B, C, Vector3f(1, 0.5f, -0.5f), e, e, e, e, cell, nullptr, 1.0f, minus, esd);
    EXPECT_NEAR(plus, 45.0, 1e-5);
    EXPECT_NEAR(minus, 45.0, 1e-5);
}

// Monte Carlo check of the propagation in a monoclinic cell: the site coordinates
// (fractional, independent) and, for the distance, the cell parameters are drawn
// from normal distributions with the given esds; the sample deviation of the
// measured quantity is compared with the propagated esd.
class MonteCarlo : public ::testing::Test {
  protected:
    double cell[6] = {5.1, 6.3, 7.2, 90, 103.5, 90};
    double cellEsd[6] = {0.002, 0.003, 0.004, 0, 0.05, 0};
    double frac[4][3] = {
        {0.12, 0.23, 0.34}, {0.31, 0.18, 0.45}, {0.40, 0.38, 0.30}, {0.55, 0.41, 0.52}};
    // One row per atom, in fractions of the cell edges: 0.0010 along a is about 0.005 A.
    double fesd[4][3] = {{0.0010, 0.0008, 0.0006},
                         {0.0005, 0.0012, 0.0007},
                         {0.0009, 0.0004, 0.0011},
                         {0.0006, 0.0010, 0.0005}};
    // The fixed seed makes the draws repeatable, and since gtest builds a new fixture per test,
    // the order of the tests does not change them.
    std::mt19937 rng{12345};
    // The relative error of a sample deviation is about 1 / sqrt(2 * 20000) = 0.5 %, a tenth of
    // the 5 % tolerance used below.
    static const int kSamples = 20000;

    // Orthogonalisation of a double-precision cell (a along x, b in the xy plane).
    static void toCart(const double* c, const double* f, double* r) {
        double ca = std::cos(c[3] * kPi / 180), cb = std::cos(c[4] * kPi / 180);
        double cg = std::cos(c[5] * kPi / 180), sg = std::sin(c[5] * kPi / 180);
        // Direction cosines of the c axis. They are worked out here and not taken from Matrix3d,
        // so an error in the program's own cell matrix cannot cancel out of the comparison.
        double cx = cb, cy = (ca - cb * cg) / sg, cz = std::sqrt(1 - cx * cx - cy * cy);
        r[0] = c[0] * f[0] + c[1] * cg * f[1] + c[2] * cx * f[2];
        r[1] = c[1] * sg * f[1] + c[2] * cy * f[2];
        r[2] = c[2] * cz * f[2];
    }
    double gauss(double sigma) { return std::normal_distribution<double>(0, sigma)(rng); }

    // Sample deviation of fn over perturbed coordinates (and the cell when asked).
    template <class Fn>
    double sampleDeviation(bool perturbCell, Fn fn) {
        double sum = 0, sum2 = 0;
        for (int s = 0; s < kSamples; ++s) {
            double c[6], r[4][3];
            // One cell is drawn per sample and shared by the four atoms, so a cell error shifts
            // them together as it would in a real structure.
            for (int k = 0; k < 6; ++k) c[k] = cell[k] + (perturbCell ? gauss(cellEsd[k]) : 0);
            for (int i = 0; i < 4; ++i) {
                double f[3];
                for (int j = 0; j < 3; ++j) f[j] = frac[i][j] + gauss(fesd[i][j]);
                toCart(c, f, r[i]);
            }
            double v = fn(r);
            sum += v;
            sum2 += v * v;
        }
        double mean = sum / kSamples;
        return std::sqrt(sum2 / kSamples - mean * mean);
    }

    float fcell[6], fcellEsd[6];
    Vector3f pos[4], esd[4];
    // Converts the inputs to the float types the routines take. Positions become Cartesian, but
    // the esds must stay fractional.
    void SetUp() override {
        for (int k = 0; k < 6; ++k) {
            fcell[k] = (float)cell[k];
            fcellEsd[k] = (float)cellEsd[k];
        }
        double C[3][3];
        Matrix3d::SetC_to_XYZ(C, fcell);
        for (int i = 0; i < 4; ++i) {
            pos[i] = cart(C, frac[i][0], frac[i][1], frac[i][2]);
            esd[i] = Vector3f((float)fesd[i][0], (float)fesd[i][1], (float)fesd[i][2]);
        }
    }

    static double len(const double* a, const double* b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    }
    static void diff(const double* a, const double* b, double* d) {
        for (int j = 0; j < 3; ++j) d[j] = a[j] - b[j];
    }
    static void crossp(const double* a, const double* b, double* c) {
        c[0] = a[1] * b[2] - a[2] * b[1];
        c[1] = a[2] * b[0] - a[0] * b[2];
        c[2] = a[0] * b[1] - a[1] * b[0];
    }
    static double dotp(const double* a, const double* b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    }
};

TEST_F(MonteCarlo, Distance) {
    double d2, var;
    calc_D2_esd2(pos[0], pos[1], esd[0], esd[1], fcell, fcellEsd, 1.0f, d2, var);
    double mc = sampleDeviation(true, [](double(*r)[3]) { return len(r[0], r[1]); });
    // var is a variance, so its root is what compares with the sampled deviation.
    EXPECT_NEAR(std::sqrt(var) / mc, 1.0, 0.05) << std::sqrt(var) << " vs " << mc;
}

TEST_F(MonteCarlo, BondAngle) {
    double angle, sd;
    calc_angle_esd2(pos[0], pos[1], pos[2], esd[0], esd[1], esd[2], fcell, fcellEsd, 1.0f, angle,
                    sd);
    // The cell is held fixed in the sampling although fcellEsd was passed above, so agreement
    // requires that the cell esds add little or nothing to sd.
    double mc = sampleDeviation(false, [](double(*r)[3]) {
        double u[3], v[3];
        diff(r[0], r[1], u);
        diff(r[2], r[1], v);
        return std::acos(dotp(u, v) / std::sqrt(dotp(u, u) * dotp(v, v))) * 180 / kPi;
    });
    EXPECT_NEAR(sd / mc, 1.0, 0.05) << sd << " vs " << mc;
}

TEST_F(MonteCarlo, TorsionAngle) {
    double angle, sd;
    calc_tors_esd2(pos[0], pos[1], pos[2], pos[3], esd[0], esd[1], esd[2], esd[3], fcell, fcellEsd,
                   1.0f, angle, sd);
    double mc = sampleDeviation(false, [](double(*r)[3]) {
        double f[3], g[3], h[3], p[3], q[3];
        diff(r[0], r[1], f);
        diff(r[2], r[1], g);
        diff(r[1], r[2], h);
        double k[3];
        diff(r[3], r[2], k);
        // p and q are the normals of the planes 0-1-2 and 1-2-3. The middle bond enters q
        // reversed, so the angle between the normals is 0 when the end atoms are on the same side.
        crossp(f, g, p);
        crossp(h, k, q);
        return std::acos(dotp(p, q) / std::sqrt(dotp(p, p) * dotp(q, q))) * 180 / kPi;
    });
    // The torsion is unsigned, so samples crossing 0 or 180 would be folded back and their spread
    // would fall below the propagated esd.
    EXPECT_GT(angle, 10.0);  // well away from the folds at 0 and 180
    EXPECT_LT(angle, 170.0);
    EXPECT_NEAR(sd / mc, 1.0, 0.05) << sd << " vs " << mc;
}

}  // namespace
