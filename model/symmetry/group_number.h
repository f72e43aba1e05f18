// The international number of the group a set of symmetry operations is, whatever
// origin they are given at.
#pragma once

#include "model/core/records.h"

// The number of the setting of gemmi's table (spacegroup_hall_names.h) whose
// operations, with the origin moved by some multiple of 1/24 along each axis, are
// pos (all operations, modulo integer translations); 0 when none is.
int international_number(const _SYMMPOS* pos, int n);
