// The element picker's periodic table: which symbol sits in which cell. Kept apart from
// the dialog so that what it offers can be checked against the element table.
#pragma once

// The main table, row by row, 18 columns; "" is an empty cell.
extern const char* const kPickerMain[7][18];
// The two rows below it (lanthanoids and actinoids), 15 buttons each, with their names.
extern const char* const kPickerRows[2][15];
extern const char* const kPickerRowNames[2];
