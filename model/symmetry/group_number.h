// The international number of the group a set of symmetry operations is, whatever
// origin they are given at.
#pragma once

#include "model/core/records.h"

// The number of the setting of gemmi's table (spacegroup_hall_names.h) whose
// operations, with the origin moved by some multiple of 1/24 along each axis, are
// pos (all operations, modulo integer translations); 0 when none is.
int international_number(const _SYMMPOS* pos, int n);
// The same, and the shift s of that origin (fractions of the axes): the tabulated
// operations (W, t) with their origin moved to s are (W, t + s - W s), and a point x
// of pos's axes lies at x - s in the tabulated ones.
int international_number(const _SYMMPOS* pos, int n, double* shift);
// The same for operations at any origin, on the 24ths or not (-y+0.3,x+0.1,z): the
// origin is first moved by the part of a 24th that puts every translation on the 24ths,
// then matched as above; shift is the whole move.
int internationalNumberAtAnyOrigin(const _SYMMPOS* pos, int n, double* shift);
