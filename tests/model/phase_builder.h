// Small phases for the setting, symmetry-expansion and merge tests, and the orbits
// of points under their operations.
#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/symmetry/phase_operations.h"
#include "tests/site_builder.h"

using Point = std::array<double, 3>;

inline std::unique_ptr<Crystal> makePhase(int number, int setting, const float* cell) {
    auto phase = std::make_unique<Crystal>();
    phase->cell.number = number;
    phase->cell.setting = setting;
    for (int i = 0; i < 6; ++i) phase->cell.params()[i] = cell[i];
    return phase;
}

inline double fold1(double v) {
    v -= std::floor(v);
    return v > 1 - 1e-7 ? 0 : v;
}

// Images of p under the phase's operations (as they stand), folded, distinct.
inline std::vector<Point> orbitOf(const Crystal& phase, Point p) {
    std::vector<Point> out;
    for (const Matrix4d* op : phase.symop) {
        Point q;
        Matrix4d::Transform(op->m, p.data(), q.data());
        for (double& v : q) v = fold1(v);
        bool seen = false;
        for (const Point& o : out) {
            double d = 0;
            for (int i = 0; i < 3; ++i) {
                double e = std::fabs(o[i] - q[i]);
                d = std::fmax(d, std::fmin(e, 1 - e));
            }
            seen = seen || d < 1e-6;
        }
        if (!seen) out.push_back(q);
    }
    return out;
}

// Whether two point sets are equal modulo lattice translations, within tol.
inline bool sameModLattice(const std::vector<Point>& a, const std::vector<Point>& b,
                           double tol = 1e-5) {
    if (a.size() != b.size()) return false;
    for (const Point& p : a) {
        bool found = false;
        for (const Point& q : b) {
            double d = 0;
            for (int i = 0; i < 3; ++i) {
                double e = std::fabs(fold1(p[i] - q[i]));
                d = std::fmax(d, std::fmin(e, 1 - e));
            }
            found = found || d < tol;
        }
        if (!found) return false;
    }
    return true;
}
