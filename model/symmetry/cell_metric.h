// Whether a cell is one the symmetry operations can act in: every rotation of the group
// must carry the cell's edges onto edges of the same lengths and angles (W^T G W = G for
// the metric G and each rotation W in the fractional basis). Published cells are rounded,
// so lengths may differ by 0.1 % and angles by 0.1 degree beyond three of their esds; a
// cell outside that contradicts the group, and every distance across the axes the
// operations tie is then wrong.
#pragma once

#include "model/core/records.h"

struct CellMisfit {
    bool fits = true;
    int op = -1;        // the first operation that does not keep the cell
    float turned[6]{};  // the cell that operation makes of the edges
};

// The check over ops[0..n-1] for cell's a, b, c, alpha, beta, gamma and their esds.
CellMisfit cellMisfit(const _CELLPARAM& cell, const _SYMMPOS* ops, int n);
