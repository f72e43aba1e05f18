// Whether a cell is one the symmetry operations can act in: every rotation of the group
// must carry the cell's edges onto edges of the same lengths and angles (W^T G W = G for
// the metric G and each rotation W in the fractional basis). Each value of a published
// cell may be off by its rounding, 0.1 % of a length or 0.1 degree of an angle, and by
// three of its own esds; a cell outside that contradicts the group, and every distance
// across the axes the operations tie is then wrong. Each value a rotation makes of the
// cell is compared with the value it should equal, at the rounding and esds of the values
// it is made of: a = 4.000(1) beside b = 4.500(1) contradicts a four-fold axis whatever
// the esd of c.
#pragma once

#include "model/core/records.h"

// The rounding each value of a published cell is allowed beside three of its esds.
const double kCellLengthRounding = 1e-3;  // relative
const double kCellAngleRounding = 0.1;    // degrees

struct CellMisfit {
    bool fits = true;
    int op = -1;        // the first operation that does not keep the cell
    float turned[6]{};  // the cell that operation makes of the edges
};

// The check over ops[0..n-1] for cell's a, b, c, alpha, beta, gamma and their esds.
CellMisfit cellMisfit(const _CELLPARAM& cell, const _SYMMPOS* ops, int n);
