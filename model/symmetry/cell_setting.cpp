/*
 * Moves a crystal phase from one choice of axes and origin to another. change_setting checks the
 * new setting number and has setting_frame build an affine frame for the old and the new setting,
 * both leading to the same reference axes. reexpress_phase combines the two frames into one map
 * for the cell and the inverse map for the sites, then rewrites the phase in place. The setting
 * number is stored last, because the old frame is built from it and a failure must leave it alone.
 */
#include "model/symmetry/cell_setting.h"

#include <cmath>
#include <cstring>

#include "model/core/crystal.h"
#include "model/symmetry/displacement_params.h"
#include "model/symmetry/origin_shifts.h"
#include "model/symmetry/setting_numbers.h"
#include "model/symmetry/symmetry.h"

namespace {

void linearPart(const Matrix4d& A, double (*out)[3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = A(r, c);
}

bool singular(const Matrix4d& A) {
    double L[3][3];
    linearPart(A, L);
    return std::fabs(Matrix3d::Determinant(L)) < 1e-6;
}

// For a change of axes that maps every new axis onto one old axis (with a sign):
// the old axis of each new one, else false.
bool axisPermutation(const double (*M)[3], int* old_of_new) {
    for (int j = 0; j < 3; ++j) {
        int found = -1;
        for (int i = 0; i < 3; ++i) {
            double v = M[i][j];
            if (std::fabs(v) < 1e-9) continue;
            // A second non-zero entry, or one that is not 1 or -1, means the new axis mixes or
            // scales old axes, so no single old esd belongs to it.
            if (std::fabs(std::fabs(v) - 1) > 1e-9 || found >= 0) return false;
            found = i;
        }
        if (found < 0) return false;
        old_of_new[j] = found;
    }
    // Distinct old axes also keep the index 3 - p - q in permuteEsds between 0 and 2.
    return old_of_new[0] != old_of_new[1] && old_of_new[0] != old_of_new[2] &&
           old_of_new[1] != old_of_new[2];
}

void permuteEsds(float* esd, const int* old_of_new) {
    float old[6];
    std::memcpy(old, esd, sizeof old);
    for (int j = 0; j < 3; ++j) esd[j] = old[old_of_new[j]];
    // angle k lies between the two axes other than k
    for (int k = 0; k < 3; ++k) {
        // With old_of_new = {1, 2, 0} and k = 0, p is 2 and q is 0, which leaves axis 1: the new
        // alpha takes the esd of the old beta, old[4].
        int p = old_of_new[(k + 1) % 3], q = old_of_new[(k + 2) % 3];
        esd[3 + k] = old[3 + (3 - p - q)];
    }
}

}  // namespace

float fold_coordinate(float x) {
    float f = x - std::floor(x);
    // A tiny negative x such as -1e-9 rounds to exactly 1 in the subtraction above; it has to
    // become 0 to stay inside the half-open range.
    if (std::fabs(f) < 1e-6f || std::fabs(f - 1) < 1e-6f) f = 0;
    return f;
}

void setting_basis(int number, int setting, double B[3][3]) {
    static const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The early returns below rely on B already holding the identity.
    std::memcpy(B, kIdentity, sizeof kIdentity);
    using namespace Symmetry;
    switch (crystal_system_of(number)) {
        case 1:
            if (setting < 2) return;
            if (!has_six_monoclinic_settings(number)) {
                std::memcpy(B, Pm1_2, sizeof kIdentity);
            } else if (setting == 2) {
                std::memcpy(B, Pm1, sizeof kIdentity);
            } else if (setting == 3) {
                mult3(Pm1, Pm1, B);
            } else if (setting == 4) {
                std::memcpy(B, Pm1_2, sizeof kIdentity);
            } else {
                mult3(Pm1_2, Pm2, B);
                if (setting >= 6) mult3(B, Pm2, B);
            }
            return;
        case 2: {
            static const double(*const kPo[5])[3] = {Po1, Po2, Po3, Po4, Po5};
            // Settings 7 to 12 repeat the axes of 1 to 6, so 9 becomes 3 and picks Po2; the origin
            // they imply is added in setting_frame.
            int axes = setting > 6 ? setting - 6 : setting;
            if (axes >= 2 && axes <= 6) std::memcpy(B, kPo[axes - 2], sizeof kIdentity);
            return;
        }
        case 7:
            if (setting >= 2) std::memcpy(B, Pr1, sizeof kIdentity);
            return;
        default:
            return;
    }
}

Matrix4d setting_frame(int number, int setting, const Matrix4d& P) {
    double B[3][3];
    setting_basis(number, setting, B);
    Matrix4d A;
    A.Initialize(B);
    A.MultR(P);
    const OriginShift* shift = find_origin_shift(number);
    // Adding v to the translation column of B P equals multiplying by T(v) from the left, so the
    // shift is measured along the axes of setting 1.
    if (shift && origin_choice_of(number, setting) == 2)
        for (int r = 0; r < 3; ++r) A(r, 3) += shift->v[r];
    return A;
}

bool reexpress_phase(Crystal& phase, const Matrix4d& from, const Matrix4d& to, bool sites) {
    // Tested before the first write, so a false return leaves the phase untouched.
    if (singular(from) || singular(to)) return false;
    Matrix4d fromInv = from, toInv = to;
    fromInv.Inverse();
    toInv.Inverse();
    Matrix4d cellMap = fromInv;  // from^-1 to: the new axes in the old ones
    cellMap.MultR(to);
    Matrix4d siteMap = toInv;  // to^-1 from: old coordinates to new ones
    siteMap.MultR(from);

    double M[3][3], Q[3][3];
    linearPart(cellMap, M);
    linearPart(siteMap, Q);
    double kOld[6], kNew[6];
    // The old factors must be taken now, because Transform_lattice_setting overwrites the cell
    // parameters they depend on.
    Symmetry::Calc_U_Beta_trans_coefficients(kOld, phase.cell.params());
    Matrix3d Mc;
    Mc.Initialize(M);
    Symmetry::Transform_lattice_setting(phase.cell.params(), Mc);
    int old_of_new[3];
    if (axisPermutation(M, old_of_new)) permuteEsds(phase.cell.esd, old_of_new);
    Symmetry::Calc_U_Beta_trans_coefficients(kNew, phase.cell.params());
    std::memcpy(phase.u_beta, kNew, sizeof kNew);

    if (!sites) return true;
    for (size_t i = phase.sites.size(); i-- > 0;) {
        ATOMTYPE& s = *phase.sites[i];
        double in[3] = {s.x, s.y, s.z}, out[3];
        Matrix4d::Transform(siteMap.m, in, out);
        s.x = fold_coordinate((float)out[0]);
        s.y = fold_coordinate((float)out[1]);
        s.z = fold_coordinate((float)out[2]);
        // Only the linear part Q acts on a tensor; an origin shift does not change it.
        if (phase.use_aniso == 1) transform_tensor(s.aniso, phase.aniso_type, Q, kOld, kNew);
    }
    return true;
}

bool change_setting(Crystal& phase, int new_setting, bool update_sites) {
    _CELLPARAM& cell = phase.cell;
    if (!is_valid_setting(cell.number, new_setting)) return false;
    Matrix4d from = setting_frame(cell.number, cell.setting, cell.P);
    Matrix4d to = setting_frame(cell.number, new_setting, cell.P);
    if (!reexpress_phase(phase, from, to, update_sites)) return false;
    cell.setting = new_setting;
    return true;
}
