// The one reading of a symmetry operator's text (such as "-x+1/2, y, z-0.25"): the
// files' operators and the space-group table's are read by it, so that the operator
// that is checked is the one that is built.
#pragma once

#include <string>

#include "model/core/records.h"

// One component such as "-x+y+1/3", "1/2-z", "-1*x" or "2x": a sum of signed terms,
// each a letter x, y or z with an optional coefficient (a number or fraction, with
// or without '*'), or a number or fraction alone. Sets row `row` of pos.W (stored
// column by column) and pos.t[row], the translation folded into [0, 1). False on
// anything else (no letter, a bare sign, a coefficient that is no integer up to
// kMaxRotationEntry, a number in other than plain digits with an optional point, a
// number or translation of a million or more, whose fraction a double would not keep).
bool parseOperatorComponent(const std::string& text, int row, _SYMMPOS& pos);

// Three components separated by commas; blanks and quotes are passed over.
bool parseOperatorTriplet(const std::string& text, _SYMMPOS& pos);

// An operation as the log writes it, a triplet such as "-x+1/2, y, -z" (the writing of
// model/symmetry/symmetry.h).
std::string operationText(const _SYMMPOS& pos);
