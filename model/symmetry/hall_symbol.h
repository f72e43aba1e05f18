// Space-group operations from a Hall symbol (Hall 1981; International Tables B 1.4):
// lattice letter with an optional '-' for the inversion, matrix symbols such as 2ybc,
// 4vw, 3*, 2", -1n, and an optional origin shift in twelfths, "(0 0 1)".
#pragma once

#include <string>
#include <vector>

#include "model/core/records.h"

// All operations of the group the symbol generates, each once modulo integer
// translations, translations in [0, 1), the identity first. False (and out empty)
// when the text is not a Hall symbol or generates no finite group.
bool hall_to_positions(const std::string& hall, std::vector<_SYMMPOS>& out);
