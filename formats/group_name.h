// The H-M name of a space group as a structure file writes it, with the setting its
// suffix or last word gives ("R 3 2:H", "F d -3 m :2", "P n m a S", "R -3 m HR"), read
// as the CIF reader reads it, so that every reader that is given a name (a CIF, a
// CrystalMaker SPGR line, a project's symbol) understands the same names and says the
// same of one it does not.
#pragma once

#include <string>
#include <vector>

#include "model/core/records.h"

struct GroupName {
    std::string symbol;  // without quotes and suffix
    char origin = 0;     // '1' or '2' when the suffix names the origin choice
    char axes = 0;       // 'H' or 'R' when it names the axes of an R group
};

// The name of value: a suffix after ':' ("1", "2", "H", "R", "S", "Z"), or a last word S
// (origin 1), Z (origin 2), H, R, HR or RH (hexagonal axes); quotes are passed over.
GroupName readGroupName(const std::string& value);

// The operations of the setting the name calls, each once, the identity first; an R name
// without its axes is read in those of cell (rhombohedral axes where its edges and angles
// are equal and the angles not 90). False, and ops empty, for a name the table of names
// does not hold.
bool groupNameOperations(const GroupName& name, const _CELLPARAM& cell, std::vector<_SYMMPOS>& ops);

// The word for a name of the file that no table holds: "The space group 'Q 9' of the
// file is not understood; " followed by instead, what is built in its place ("the
// symmetry operators of the file are used").
void logGroupNotUnderstood(const std::string& written, const std::string& instead);
