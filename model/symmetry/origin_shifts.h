// The space groups with two origin choices and the shift between them: one table
// for the setting change of the editor page and the origin choice of the cell
// transformation dialog.
#pragma once

struct OriginShift {
    int number;         // space-group number
    double v[3];        // x(origin 2) = x(origin 1) - v, in the axes of setting 1
    const char* text1;  // origin-choice texts of the orthorhombic groups, else null
    const char* text2;
};

const int N_TWO_ORIGIN_GROUPS = 24;
// Every group with a second origin in "spgra.dat", by increasing number.
extern const OriginShift two_origin_groups[N_TWO_ORIGIN_GROUPS];

// The table row of a group, or null when the group has one origin.
const OriginShift* find_origin_shift(int number);

// Whether the group is one of the orthorhombic groups 48, 50, 59, 68 and 70, whose
// second origin is setting 7 to 12 (the six axis settings plus 6).
bool has_second_origin_setting(int number);

// Origin choice (1 or 2) a phase's group and setting number stand for: 2 for
// settings 7-12 of the five orthorhombic groups and for setting 2 of the
// tetragonal and cubic groups of the table, else 1.
int origin_choice_of(int number, int setting);
