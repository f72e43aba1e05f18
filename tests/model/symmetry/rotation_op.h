// Symmetry operations without translation written as their rotations, for the tests of
// what rotations do to a cell.
#pragma once

#include <initializer_list>

#include "model/core/records.h"

// The operation whose rotation is written row by row.
inline _SYMMPOS rotation(std::initializer_list<int> rows) {
    _SYMMPOS p{};
    int i = 0;
    for (int w : rows) {
        p.W[i / 3 + 3 * (i % 3)] = w;  // W(r, c) is kept at r + 3c
        ++i;
    }
    return p;
}
