// Space-group and setting numbers as the structure editor uses them: the crystal
// system of a group, the settings it has, the check of numbers read from files and
// the setting a phase takes when its group changes.
#pragma once

#include "model/core/records.h"

// System index of a group number: 0 triclinic (and anything below 3), 1 monoclinic,
// 2 orthorhombic, 3 tetragonal, 4 trigonal, 5 hexagonal, 6 cubic, 7 the trigonal
// groups with an R lattice (146, 148, 155, 160, 161, 166, 167).
int crystal_system_of(int number);

// Monoclinic groups whose settings are the three cell choices for unique axes b
// and c (5, 7, 8, 9, 12 to 15); the other monoclinic groups have two settings.
bool has_six_monoclinic_settings(int number);

// Settings the editor offers for a group, counted without the +6 of the second
// origin: 1 + the other settings of the name table when that is loaded (the six
// axis settings for orthorhombic groups), else the count "spgra.dat" is generated
// with. 0 for a number outside 1 to 230.
int setting_count(int number);

// Whether a setting number exists for a group: 1 to setting_count, and for the
// orthorhombic groups with a second origin also 7 to 12.
bool is_valid_setting(int number, int setting);

// Checks the group and setting of a cell read from a file. When either is outside
// the table the cell becomes group 1, setting 1, "P 1", lattice P, a line says so
// in the log, and the result is false.
bool validate_group_setting(_CELLPARAM& cell);

// Setting a phase takes when its group becomes `number`: 7 (axis setting 1 of the
// second origin) when the old setting was above 6 and the new group has a second
// origin among settings 7 to 12, else 1.
int setting_for_new_group(int number, int old_setting);

// Position (1 to setting_count) at which the setting list shows a setting number:
// the second origin's 7 to 12 of the five orthorhombic groups show as 1 to 6.
int setting_choice_of(int number, int setting);

// The setting number a position of the setting list stands for in a phase whose
// setting is `current`: the offset of the second origin is kept.
int setting_from_choice(int number, int current, int choice);
