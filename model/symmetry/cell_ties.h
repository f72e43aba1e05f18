// Cell parameters that the symmetry operations make equal. A rotation that takes
// one cell axis onto another (a three-fold axis takes a onto b in a hexagonal
// cell) forces their lengths, and the angles between such axes, to be equal: they
// are one refined parameter with one error, not independent ones.
#pragma once

#include "model/core/containers.h"
#include "model/math/matrix4d.h"

// Over a, b, c, alpha, beta, gamma: group[k] is the first parameter of k's group,
// sign[k] is +1 when k moves with it and -1 when it moves against it (an angle
// tied to the supplement of another).
struct CellTies {
    int group[6] = {0, 1, 2, 3, 4, 5};
    int sign[6] = {1, 1, 1, 1, 1, 1};
};

// The ties that the rotation parts of the operations impose.
CellTies FindCellTies(const objVector<Matrix4d>& ops);
