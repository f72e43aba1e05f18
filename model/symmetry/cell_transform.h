// Arithmetic of the additional lattice setting: the test of a basis matrix and the
// re-expression of a phase from the matrix it had to the matrix as edited, together
// with the origin choice of the orthorhombic groups that have two.
#pragma once

#include "model/math/matrix4d.h"

class Crystal;

// Message box texts (caption "Warning !") of the basis test.
extern const char* const MSG_SINGULAR_BASIS;
extern const char* const MSG_LEFT_HANDED_BASIS;
extern const char* const MSG_VOLUME_CHANGE;
extern const char* const MSG_NOT_LATTICE_BASIS;
extern const char* const MSG_WARNING_CAPTION;

// What the 3x3 part P of an additional lattice setting means for the cell, in the
// order the questions are asked: singular (|det P| < 1e-6, refuse), left_handed
// (det P < 0, ask), volume_changes (||det P| - 1| >= 1e-6, ask).
struct BasisCheck {
    double det;
    bool singular;
    bool left_handed;
    bool volume_changes;
};
BasisCheck check_basis(const Matrix4d& S);

// Result of apply_cell_transform.
enum TransformResult {
    TRANSFORM_DONE,
    TRANSFORM_SINGULAR_OPENING,  // the matrix the phase had (from a file) is singular
    TRANSFORM_SINGULAR,          // the edited matrix is singular
    TRANSFORM_NOT_LATTICE,       // a new basis vector is no lattice translation
};

// OK of the transformation dialog. `opening` is the additional lattice setting the
// phase had when the dialog opened; phase.cell.P holds the matrix as edited.
// origin_choice is 1 or 2 for a group with a second origin among settings 7 to 12
// (48, 50, 59, 68, 70), 0 to keep the current one. The cell goes from the opening
// matrix to the edited one; cell.setting takes the chosen origin (+6 or -6); with
// transform_sites the sites (and, when the anisotropic flag is 1, their tensors)
// follow the origin shift and the change of axes, folded into the cell. On a
// singular matrix, or one whose new basis vectors are not all translations of the
// lattice of phase.symmpos (the integer vectors alone when there are none), nothing
// is changed. A larger cell takes the old lattice points inside it as centring
// (Symmetry::CreateSymmetryOP), so the sites of the asymmetric unit need no copies.
// Whatever the result, cell.P is left as it is: the dialog's Cancel puts the opening
// matrix back.
TransformResult apply_cell_transform(Crystal& phase, const Matrix4d& opening, int origin_choice,
                                     bool transform_sites);
