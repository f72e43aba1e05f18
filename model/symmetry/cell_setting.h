// Changes of setting of a phase: the axes and origin each setting number stands
// for, and the cell, sites and displacement tensors re-expressed in new axes.
// A change of axes is a matrix P whose column j holds new basis vector j in the
// old axes: G' = P^T G P, x' = P^-1 x, beta' = P^-1 beta P^-T.
#pragma once

#include "model/math/matrix4d.h"

class Crystal;

// A fractional coordinate folded into [0, 1): x - floor(x), and exactly 0 within
// 1e-6 of 0 or 1.
float fold_coordinate(float x);

// Basis of setting s of a group relative to its setting 1, row by row (column j is
// new basis vector j in the axes of setting 1): the monoclinic cell choices and
// unique axes, the six orthorhombic axis settings (s and s + 6 alike), the
// rhombohedral axes of an R group; the identity for every other group and setting.
void setting_basis(int number, int setting, double B[3][3]);

// The affine map from a phase's fractional coordinates to those of its group's
// setting 1 at origin choice 1: x1 = T(v) B(s) P x, with B(s) as setting_basis, P
// the phase's additional lattice setting (cell.P, with its origin shift) and T(v)
// the shift to origin 1 when the setting stands for origin choice 2.
Matrix4d setting_frame(int number, int setting, const Matrix4d& P);

// Re-expresses the phase from the frame `from` to the frame `to` (both as
// setting_frame gives them). The cell goes through its metric tensor with the
// linear part M of from^-1 to; esds stay, except that a change of axes that only
// permutes them (with signs) permutes the esds with the parameters. With `sites`
// every site moves to x' = to^-1 from x, folded into the cell, and, when the phase's
// anisotropic flag is 1, its tensor to beta' = Q beta Q^T (Q = M^-1; U through beta,
// with the factors of the old and the new cell). phase.u_beta holds the factors of
// the new cell afterwards. Returns false, changing nothing, when either frame is
// singular (|det| < 1e-6).
bool reexpress_phase(Crystal& phase, const Matrix4d& from, const Matrix4d& to, bool sites);

// A new setting number within the phase's group (the full number, 7 to 12 for the
// second origin of the five orthorhombic groups that have one): the cell, and with
// update_sites also the sites and tensors, are re-expressed in the new axes and at
// the new origin, and cell.setting becomes new_setting. The additional lattice
// setting cell.P is kept. The same setting again only folds the coordinates. Returns
// false, changing nothing, for a setting the group does not have or a singular cell.P.
bool change_setting(Crystal& phase, int new_setting, bool update_sites);
