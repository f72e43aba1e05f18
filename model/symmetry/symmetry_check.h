// The check that ends every path that gives a phase its symmetry operations (each
// structure reader, the project reader with the grid it names, the structure editor):
// each operation is a symmetry operation (operator_check.h), together they are a group
// (operator_group.h), and the cell is one their rotations keep (cell_metric.h). The
// readers that take lists from files decide between the list and the group the file
// names before this; whatever they decide, no phase is built past this check with
// operations that are no group, and a cell its operations do not keep is said.
#pragma once

#include <string>

#include "model/core/records.h"
#include "model/symmetry/cell_metric.h"
#include "model/symmetry/operator_group.h"

class Crystal;

struct SymmetryVerdict {
    int faulty = -1;                    // the first operation that is none, -1 when each is one
    Closure closure = Closure::Closed;  // of the operations that are symmetry operations
    CellMisfit misfit;                  // the cell against the rotations (fits when unchecked)
};

// The verdict on ops[0..n-1] in cell; checkCell false leaves the cell unchecked (a cell
// given in an additional setting the operations are not in).
SymmetryVerdict symmetryVerdict(const _CELLPARAM& cell, const _SYMMPOS* ops, int n, bool checkCell);

// Checks phase's operations as symmetryVerdict does, the cell unless it is in an
// additional setting. Operations that are none are dropped and named; operations that
// make no group give way to the identity (the structure shown without its symmetry),
// said; a cell that contradicts them is said, the phase keeps it. subject names where
// the phase comes from in the messages ("the file (x.cif)", "the edited structure").
// True when the operations were kept as they came.
bool checkPhaseSymmetry(Crystal& phase, const std::string& subject);
