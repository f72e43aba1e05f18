#include "model/symmetry/cell_constraints.h"

#include <cmath>

#include "model/symmetry/setting_numbers.h"
#include "model/symmetry/symmetry.h"

namespace {

void templateCell(int number, int setting, float* t) {
    const float r25 = std::sqrt(2.5f), r35 = std::sqrt(3.5f);
    float general[6] = {1, r25, r35, 61, 71, 83};
    for (int i = 0; i < 6; ++i) t[i] = general[i];
    int n = setting_count(number);
    switch (crystal_system_of(number)) {
        case 1:
            t[3] = 90;
            if ((n == 6 && setting <= 3) || (n == 2 && setting == 1)) {
                t[4] = 71;
                t[5] = 90;
            } else {
                t[4] = 90;
                t[5] = 71;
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
            if (setting == 1) {
                t[1] = 1;
                t[3] = t[4] = 90;
                t[5] = 120;
            } else {
                t[1] = t[2] = 1;
                t[3] = t[4] = t[5] = 71;
            }
            break;
        default:
            break;
    }
}

}  // namespace

CellConstraints make_cell_constraints(const _CELLPARAM& cell) {
    CellConstraints k{};
    int setting = cell.setting;
    if (crystal_system_of(cell.number) == 2 && setting > 6) setting -= 6;
    templateCell(cell.number, setting, k.tmpl);
    Matrix4d P = cell.P;
    Symmetry::Transform_lattice_setting(k.tmpl, P);
    const float* t = k.tmpl;
    k.b_is_a = std::fabs(t[0] - t[1]) < 1e-6f;
    k.c_is_a = std::fabs(t[0] - t[2]) < 1e-6f;
    k.c_is_b = !k.c_is_a && std::fabs(t[1] - t[2]) < 1e-6f;
    for (int i = 0; i < 3; ++i) {
        double angle = t[3 + i];
        k.fixed[i] = std::fabs(angle - 90.0) < 1e-6 || std::fabs(angle - 120.0) < 1e-6;
    }
    k.angles_tied = std::fabs(t[3] - t[4]) < 1e-6f && std::fabs(t[4] - t[5]) < 1e-6f;
    return k;
}

void apply_fixed_angles(const CellConstraints& k, _CELLPARAM& cell) {
    float* p = cell.params();
    for (int i = 0; i < 3; ++i)
        if (k.fixed[i]) {
            p[3 + i] = k.tmpl[3 + i];
            cell.esd[3 + i] = 0;
        }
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
    auto follow = [&](int i, int from) {
        p[i] = p[from];
        cell.esd[i] = cell.esd[from];
    };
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
