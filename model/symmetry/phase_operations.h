// The symmetry operations of a phase generated afresh from the space-group table.
#pragma once

class Crystal;

// Reloads the phase's symmetry positions for cell.number and cell.setting from
// "spgra.dat" (which also writes cell.symbol and cell.lattice from the record) and
// replaces phase.symop by one operation per position in the phase's axes (setting
// and cell.P). Returns the number of operations: 0 when the table is missing or has
// no record for the group and setting.
int generate_operations(Crystal& phase);
