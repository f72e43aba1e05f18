// Space groups from the data files of the program directory: "spgra.dat" (every
// group and setting with its symbol and listed positions) and "spgro.dat" (the six
// axis settings of the orthorhombic groups), and the operator texts read from them.
#pragma once

#include "model/core/records.h"

const int MAX_OPERATOR_TEXTS = 201;
const int OPERATOR_TEXT_LEN = 10;  // 9 characters and the terminator

// x', y' and z' texts of the positions last read from "spgra.dat" (or stored by a
// reader that takes operators from its file).
extern char sOperation[MAX_OPERATOR_TEXTS][3][OPERATOR_TEXT_LEN];

// 1 while the file being read asked for the second origin choice of an
// orthorhombic group; set by the structure readers.
extern int origID;

// The record of cell.number and its setting (for groups 16-74: origin choice 1 for
// settings 1-6, 2 for 7-12). Sets cell.symbol and cell.lattice; when n is 0 on entry
// also loads the operator texts and sets n. Returns the record's centrosymmetry
// flag; 0 with n unchanged when there is no such record or the file is missing.
int get_group_name_and_XYZ(_CELLPARAM& cell, int& n);

// The first record whose symbol holds the words of cell.symbol (blanks collapsed,
// P21/c read as P 21/c) in its full or its short form (the "1" axes left out:
// P 21/c for P 1 21/c 1), in the setting asked for (1: any). Sets
// cell.number and cell.setting; when n is 0 on entry also loads the operator texts
// and sets n. Returns the centrosymmetry flag of that record, 0 when none.
int get_group_number_and_XYZ(_CELLPARAM& cell, int& n);

// A non-standard orthorhombic symbol (blanks ignored) looked up in "spgro.dat":
// sets cell.lattice, cell.number and cell.setting (column + 6 origID). 0 when
// found, -1 when not.
int get_non_standart_ortho(_CELLPARAM& cell);

// n = 0, get_group_name_and_XYZ, then XYZ_to_Matrix with its flag.
void update_symmetry(_CELLPARAM& cell, _SYMMPOS* pos, int& n);
