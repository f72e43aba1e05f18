// Ties and fixed angles of the lattice parameters of a phase. They are read off a
// template cell of the crystal system (distinct values for every free parameter)
// transformed into the phase's axes, so one rule serves every setting and any
// additional lattice setting.
#pragma once

#include "model/core/records.h"

struct CellConstraints {
    float tmpl[6];     // the template cell a, b, c, alpha, beta, gamma in the phase's axes
    bool b_is_a;       // b and its esd follow a
    bool c_is_a;       // c and its esd follow a
    bool c_is_b;       // c and its esd follow b (only when c does not follow a)
    bool fixed[3];     // alpha, beta, gamma held at the template angle (90 or 120), esd 0
    bool angles_tied;  // beta and gamma and their esds follow alpha
};

// Constraints of the cell's group, setting (the axis setting for orthorhombic
// settings 7 to 12) and additional lattice setting cell.P (its 3x3 part).
CellConstraints make_cell_constraints(const _CELLPARAM& cell);

// Writes the fixed angles (esd 0) and, when the angles are tied, beta and gamma and
// their esds from alpha into the cell: what a change of group or setting does to
// the cell at once.
void apply_fixed_angles(const CellConstraints& k, _CELLPARAM& cell);

// Takes edited lattice parameters into the cell under the constraints. value and
// esd are a, b, c, alpha, beta, gamma (either may be null: nothing is committed
// then). a and alpha always come from the edit; b, c, beta and gamma come from it
// unless tied; a tied parameter and its esd are copied from the one it follows.
// Fixed angles are not written here (their fields hold the fixed values).
void apply_cell_ties(const CellConstraints& k, _CELLPARAM& cell, const float* value,
                     const float* esd);
