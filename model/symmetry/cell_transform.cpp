/*
 * Applies an edited additional lattice setting to a phase, after testing the matrix. check_basis
 * classifies a matrix by its determinant, and apply_cell_transform uses it to reject singular
 * input before anything is written. The phase is then carried from the frame of the opening matrix
 * and old setting to that of the edited matrix and chosen origin.
 */
#include "model/symmetry/cell_transform.h"

#include <cmath>

#include "model/symmetry/cell_setting.h"
#include "model/math/matrix3d.h"
#include "model/core/crystal.h"
#include "model/symmetry/origin_shifts.h"
#include "model/symmetry/symmetry.h"

// The extern declarations in the header give these constants external linkage; a namespace-scope
// const would otherwise be local to this file.
const char* const MSG_SINGULAR_BASIS =
    "The determination of the matrix you have given is 0.\n\nChange the rotational matrix part.";
const char* const MSG_LEFT_HANDED_BASIS =
    "The matrix you have given changes the coordinate system from right- to left-handed "
    "one.\n\nAre you sure you want to continue?";
const char* const MSG_VOLUME_CHANGE =
    "The matrix you have given changes the unit cell volume.\n\nAre you sure you want to "
    "continue?";
const char* const MSG_NOT_LATTICE_BASIS =
    "The new basis vectors a', b', c' are not all lattice translations of the crystal, so "
    "the new cell would hold a different crystal.\n\nChange the rotational matrix part.";
const char* const MSG_WARNING_CAPTION = "Warning !";

BasisCheck check_basis(const Matrix4d& S) {
    double L[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) L[r][c] = S(r, c);
    // A singular matrix sets neither of the other flags, while a determinant of -2 sets both
    // left_handed and volume_changes.
    BasisCheck out;
    out.det = Matrix3d::Determinant(L);
    out.singular = std::fabs(out.det) < 1e-6;
    out.left_handed = !out.singular && out.det < 0;
    // A mirror of the axes (det -1) keeps the volume.
    out.volume_changes = !out.singular && std::fabs(std::fabs(out.det) - 1) >= 1e-6;
    return out;
}

TransformResult apply_cell_transform(Crystal& phase, const Matrix4d& opening, int origin_choice,
                                     bool transform_sites) {
    if (check_basis(opening).singular) return TRANSFORM_SINGULAR_OPENING;
    if (check_basis(phase.cell.P).singular) return TRANSFORM_SINGULAR;
    _CELLPARAM& cell = phase.cell;
    if (!Symmetry::BasisIsLatticeBasis(cell.number, cell.setting, phase.symmpos, phase.n_symmpos,
                                       cell.P))
        return TRANSFORM_NOT_LATTICE;
    int setting = cell.setting;
    if (has_second_origin_setting(cell.number) && (origin_choice == 1 || origin_choice == 2)) {
        // Reducing to 1 to 6 first makes the choice repeatable: setting 9 gives 3 for origin 1 and
        // stays 9 for origin 2.
        int axes = setting > 6 ? setting - 6 : setting;
        setting = origin_choice == 2 ? axes + 6 : axes;
    }
    // Built from the opening matrix, since cell.P already holds the edited one while the cell and
    // sites still refer to the old axes.
    Matrix4d from = setting_frame(cell.number, cell.setting, opening);
    Matrix4d to = setting_frame(cell.number, setting, cell.P);
    reexpress_phase(phase, from, to, transform_sites);
    cell.setting = setting;
    return TRANSFORM_DONE;
}
