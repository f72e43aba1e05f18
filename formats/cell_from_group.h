// Cell values a file leaves open ("." or "?") that the space group fixes.
#pragma once

#include <string>

#include "model/core/records.h"

// unknown[k] is the text the file gave for a, b, c, alpha, beta, gamma (k = 0 to 5) when
// it gave no value ("." or "?"), else empty. Where the symmetry operations ops[0..n-1]
// fix such a value (a right or 120-degree angle, a length or angle tied to one the file
// gives), that value is taken with a line in the log; the others are left as the reader
// set them. The ties are the operations' own, whether or not a table record holds them.
void takeGroupCell(_CELLPARAM& cell, const std::string* unknown, const _SYMMPOS* ops, int n);
