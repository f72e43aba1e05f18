/*
 * Works out which lattice parameters a group and setting tie together or hold fixed, and imposes
 * that on a cell. Two template cells with different free values are built, carried into the
 * phase's axes by the same matrix and read for equal lengths, equal angles and angles of 90 or
 * 120. What both show becomes the CellConstraints, which the two apply functions then use to
 * overwrite the dependent parameters and their esds.
 */
#include "model/symmetry/cell_constraints.h"

#include <cmath>

#include "model/symmetry/setting_numbers.h"
#include "model/symmetry/symmetry.h"

namespace {

// Free lengths and angles of the two template cells. A second, unrelated set of
// values tells a tie that the symmetry makes (it holds for both) from lengths that
// happen to be equal in one template in the new axes (a, a+b, c of an orthorhombic
// template 1, 1.58, 1.87 gives |a+b| = |c|).
struct FreeValues {
    // The length a is not listed because it is 1 in both templates; only equality between lengths
    // matters.
    float b, c, alpha, beta, gamma;
};

void templateCell(int number, int setting, const FreeValues& v, float* t) {
    float general[6] = {1, v.b, v.c, v.alpha, v.beta, v.gamma};
    for (int i = 0; i < 6; ++i) t[i] = general[i];
    int n = setting_count(number);
    switch (crystal_system_of(number)) {
        case 1:
            t[3] = 90;
            // The one free angle goes to beta in these settings and to gamma in the others; both
            // take v.beta.
            if ((n == 6 && setting <= 3) || (n == 2 && setting == 1)) {
                t[4] = v.beta;
                t[5] = 90;
            } else {
                t[4] = 90;
                t[5] = v.beta;
            }
            break;
        case 2:
            t[3] = t[4] = t[5] = 90;
            break;
        case 3:
            t[1] = 1;
            t[3] = t[4] = t[5] = 90;
            break;
        case 4:
        case 5:
            t[1] = 1;
            t[3] = t[4] = 90;
            t[5] = 120;
            break;
        case 6:
            t[1] = t[2] = 1;
            t[3] = t[4] = t[5] = 90;
            break;
        case 7:
            // Setting 1 has hexagonal axes; the others have rhombohedral axes, with three equal
            // edges and one shared free angle.
            if (setting == 1) {
                t[1] = 1;
                t[3] = t[4] = 90;
                t[5] = 120;
            } else {
                t[1] = t[2] = 1;
                t[3] = t[4] = t[5] = v.beta;
            }
            break;
        default:
            break;
    }
}

// What one template cell, transformed into the phase's axes, says.
struct TemplateReading {
    bool b_is_a, c_is_a, c_is_b, fixed[3], angles_tied;
};

TemplateReading readTemplate(const float* t, float tol) {
    TemplateReading r{};
    r.b_is_a = std::fabs(t[0] - t[1]) < tol;
    r.c_is_a = std::fabs(t[0] - t[2]) < tol;
    // When all three lengths agree, c follows a directly and this stays false.
    r.c_is_b = !r.c_is_a && std::fabs(t[1] - t[2]) < tol;
    for (int i = 0; i < 3; ++i) {
        double angle = t[3 + i];
        r.fixed[i] = std::fabs(angle - 90.0) < tol || std::fabs(angle - 120.0) < tol;
    }
    r.angles_tied = std::fabs(t[3] - t[4]) < tol && std::fabs(t[4] - t[5]) < tol;
    return r;
}

}  // namespace

CellConstraints make_cell_constraints(const _CELLPARAM& cell) {
    static const FreeValues kFirst = {std::sqrt(2.5f), std::sqrt(3.5f), 61, 71, 83};
    // With these values |a+b| = sqrt(2.618) = 1.618 while c = 1.649, so the chance equality in the
    // first template does not recur.
    static const FreeValues kSecond = {std::sqrt(1.61803f), std::sqrt(2.71828f), 67.3f, 76.9f,
                                       97.1f};
    CellConstraints k{};
    int setting = cell.setting;
    if (crystal_system_of(cell.number) == 2 && setting > 6) setting -= 6;
    float other[6];
    templateCell(cell.number, setting, kFirst, k.tmpl);
    templateCell(cell.number, setting, kSecond, other);
    Matrix4d P = cell.P;
    Symmetry::Transform_lattice_setting(k.tmpl, P);
    Symmetry::Transform_lattice_setting(other, P);
    // A tie or a fixed angle holds only when both templates show it.
    TemplateReading r = readTemplate(k.tmpl, 1e-6f), s = readTemplate(other, 1e-5f);
    k.b_is_a = r.b_is_a && s.b_is_a;
    k.c_is_a = r.c_is_a && s.c_is_a;
    k.c_is_b = !k.c_is_a && r.c_is_b && s.c_is_b;
    for (int i = 0; i < 3; ++i) k.fixed[i] = r.fixed[i] && s.fixed[i];
    k.angles_tied = r.angles_tied && s.angles_tied;
    return k;
}

void apply_fixed_angles(const CellConstraints& k, _CELLPARAM& cell) {
    float* p = cell.params();
    for (int i = 0; i < 3; ++i)
        if (k.fixed[i]) {
            // Only fixed angles are copied from the template; its other values are arbitrary, such
            // as 71 for beta.
            p[3 + i] = k.tmpl[3 + i];
            cell.esd[3 + i] = 0;
        }
    // Comes after the loop, so that a fixed alpha is already in place when it is copied.
    if (k.angles_tied) {
        cell.beta = cell.gamma = cell.alpha;
        cell.esd[4] = cell.esd[5] = cell.esd[3];
    }
}

void apply_cell_ties(const CellConstraints& k, _CELLPARAM& cell, const float* value,
                     const float* esd) {
    float* p = cell.params();
    auto take = [&](int i) {
        if (value) p[i] = value[i];
        if (esd) cell.esd[i] = esd[i];
    };
    // Copies within the cell, so it acts even when value or esd is null, and the source must be
    // settled first.
    auto follow = [&](int i, int from) {
        p[i] = p[from];
        cell.esd[i] = cell.esd[from];
    };
    // The parameters others may follow are taken first, and b is settled before c, which may
    // follow it. With b tied to a, an edit of a = 5, b = 6 leaves both at 5.
    take(0);
    take(3);
    if (k.b_is_a)
        follow(1, 0);
    else
        take(1);
    if (k.c_is_a)
        follow(2, 0);
    else if (k.c_is_b)
        follow(2, 1);
    else
        take(2);
    if (k.angles_tied) {
        follow(4, 3);
        follow(5, 3);
    } else {
        take(4);
        take(5);
    }
}
