// The site list of the structure editor without its widgets: what the element and
// label fields may hold, how a site is filled from the edit fields, the row texts,
// the column comparators and the sort state, and the B/U conversion.
#pragma once

#include <cstdint>
#include <string>

#include "model/core/containers.h"
#include "model/core/records.h"

// The edit buffer of a new page: position 0, esds 0, occupancy 1, isotropic value 1,
// tensor 0, every other field zero.
ATOMTYPE new_site_buffer();

// Element symbol from the element field: its letters only, at most two; "XX" when
// none is left.
std::string element_from_field(const std::string& text);
// Label from the label field: printable ASCII without blanks, at most six
// characters (so that a project file's tokens stay whole); the element when none is
// left.
std::string label_from_field(const std::string& text, const std::string& element);
// Whether a typed character may stand in the element field or the label field.
bool is_element_char(int c);
bool is_label_char(int c);

// Fills site from the edit buffer and the two text fields. With keep_tensor the
// site's own tensor stays (its fields are disabled and hold stale values).
void fill_site(ATOMTYPE& site, const ATOMTYPE& buffer, const std::string& elementField,
               const std::string& labelField, bool keep_tensor);

// Text of one list cell: 0 element, 1 label, 2-4 x, y, z ("%9.6f"), 5 occupancy
// ("%.2f"), 6 isotropic value ("%g").
std::string site_cell_text(const ATOMTYPE& site, int column);
const int SITE_COLUMNS = 7;

// Whether row is an index into n sites.
inline bool is_site_row(long row, size_t n) {
    return row >= 0 && (size_t)row < n;
}

// Comparators over two ATOMTYPE pointers for MergeSort: those ending in 1 answer
// whether a may stand before b ascending (true on equal keys), those ending in 2
// descending (false on equal keys). Strings compare as strcmp; a coordinate that is
// not a number makes both of its pair false.
bool compare_symb1(void* a, void* b);
bool compare_symb2(void* a, void* b);
bool compare_label1(void* a, void* b);
bool compare_label2(void* a, void* b);
bool compare_pos_x1(void* a, void* b);
bool compare_pos_x2(void* a, void* b);
bool compare_pos_y1(void* a, void* b);
bool compare_pos_y2(void* a, void* b);
bool compare_pos_z1(void* a, void* b);
bool compare_pos_z2(void* a, void* b);

// The sort state of the list: a click on a column sorts by it, ascending first, a
// second click on the same column descending.
struct SiteSort {
    uint8_t column = 255;  // none yet
    uint8_t ascending = 1;

    // Sorts sites by column (0 element, 1 label, 2-4 x, y, z). Nothing, the state
    // kept, for an empty list or another column; returns whether it sorted.
    bool click(int column, objVector<ATOMTYPE>& sites);
};

// Isotropic values of every site: direction 0 multiplies by 8 pi^2 (U to B), 1
// divides (B to U), any other changes nothing.
void update_iso_param(objVector<ATOMTYPE>& sites, int direction);
