/*
 * Turns typed fields into atom sites, shows sites as table text and sorts or rescales a list of
 * them. Text typed for a site is filtered and cut to length before fill_site stores it, and
 * site_cell_text reads it back by column. The first five of those columns are also the ones
 * SiteSort::click can sort by, through pairs of comparison functions, so the column numbers and
 * the order of both function tables must stay in step.
 */
#include "model/edit/site_list.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/symmetry/displacement_params.h"
#include "model/core/fixed_text.h"

ATOMTYPE new_site_buffer() {
    ATOMTYPE a;
    std::memset(&a, 0, sizeof a);
    // Full occupancy and a biso of 1 are the only starting values that are not zero.
    a.occ = 1.0f;
    a.biso = 1.0f;
    return a;
}

bool is_element_char(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_label_char(int c) {
    return c > ' ' && c < 127;
}

// Takes the first two letters wherever they stand and keeps their case: "Fe3+" gives "Fe", "O2-"
// gives "O", and a field without letters gives "XX".
std::string element_from_field(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (out.size() == 2) break;
        if (is_element_char((unsigned char)c)) out += c;
    }
    return out.empty() ? std::string("XX") : out;
}

// Drops blanks, control characters and bytes outside ASCII, then stops at six characters: "Fe 1"
// gives "Fe1". If nothing is left, the element serves as the label.
std::string label_from_field(const std::string& text, const std::string& element) {
    std::string out;
    for (char c : text) {
        if (out.size() == 6) break;
        if (is_label_char((unsigned char)c)) out += c;
    }
    return out.empty() ? element : out;
}

void fill_site(ATOMTYPE& site, const ATOMTYPE& buffer, const std::string& elementField,
               const std::string& labelField, bool keep_tensor) {
    float tensor[6];
    // Saved first because the assignment of the whole buffer overwrites the site's own tensor.
    // Without keep_tensor the site takes the buffer's.
    std::memcpy(tensor, site.aniso, sizeof tensor);
    site = buffer;
    if (keep_tensor) std::memcpy(site.aniso, tensor, sizeof tensor);
    std::string element = element_from_field(elementField);
    copyText(site.symbol, element);
    copyText(site.label, label_from_field(labelField, element));
}

std::string site_cell_text(const ATOMTYPE& s, int column) {
    char buf[64];
    switch (column) {
        case 0:
            // The length is bounded by the array, so a symbol that fills it without a closing zero
            // is still read correctly.
            return std::string(s.symbol, strnlen(s.symbol, sizeof s.symbol));
        case 1:
            return std::string(s.label, strnlen(s.label, sizeof s.label));
        case 2:
            // The width leaves room for a sign, so 0.25 and -0.25 both take nine characters and
            // their decimal points line up.
            std::snprintf(buf, sizeof buf, "%9.6f", s.x);
            break;
        case 3:
            std::snprintf(buf, sizeof buf, "%9.6f", s.y);
            break;
        case 4:
            std::snprintf(buf, sizeof buf, "%9.6f", s.z);
            break;
        case 5:
            std::snprintf(buf, sizeof buf, "%.2f", s.occ);
            break;
        case 6:
            std::snprintf(buf, sizeof buf, "%g", s.biso);
            break;
        default:
            return std::string();
    }
    return buf;
}

namespace {

const ATOMTYPE& A(void* p) {
    return *static_cast<const ATOMTYPE*>(p);
}

// Compares by byte value within each array's bounds: capitals come before small letters, and
// "Fe10" comes before "Fe2".
int textCompare(const char* a, size_t na, const char* b, size_t nb) {
    return std::strcmp(std::string(a, strnlen(a, na)).c_str(),
                       std::string(b, strnlen(b, nb)).c_str());
}

int symbCompare(void* a, void* b) {
    return textCompare(A(a).symbol, sizeof A(a).symbol, A(b).symbol, sizeof A(b).symbol);
}

int labelCompare(void* a, void* b) {
    return textCompare(A(a).label, sizeof A(a).label, A(b).label, sizeof A(b).label);
}

}  // namespace

// Ascending order accepts equal symbols and compare_symb2 rejects them, so exactly one of the two
// holds for any pair.
bool compare_symb1(void* a, void* b) {
    return symbCompare(a, b) <= 0;
}
bool compare_symb2(void* a, void* b) {
    return symbCompare(a, b) > 0;
}
bool compare_label1(void* a, void* b) {
    return labelCompare(a, b) <= 0;
}
bool compare_label2(void* a, void* b) {
    return labelCompare(a, b) > 0;
}
// Comparisons with NaN are false either way, as wanted.
bool compare_pos_x1(void* a, void* b) {
    return A(a).x <= A(b).x;
}
bool compare_pos_x2(void* a, void* b) {
    return A(a).x > A(b).x;
}
bool compare_pos_y1(void* a, void* b) {
    return A(a).y <= A(b).y;
}
bool compare_pos_y2(void* a, void* b) {
    return A(a).y > A(b).y;
}
bool compare_pos_z1(void* a, void* b) {
    return A(a).z <= A(b).z;
}
bool compare_pos_z2(void* a, void* b) {
    return A(a).z > A(b).z;
}

bool SiteSort::click(int col, objVector<ATOMTYPE>& sites) {
    static bool (*const ascendingBy[5])(void*, void*) = {
        compare_symb1, compare_label1, compare_pos_x1, compare_pos_y1, compare_pos_z1};
    static bool (*const descendingBy[5])(void*, void*) = {
        compare_symb2, compare_label2, compare_pos_x2, compare_pos_y2, compare_pos_z2};
    // Returning here leaves the remembered column and direction untouched, and keeps the last
    // index below from becoming -1 on an empty list.
    if (sites.empty() || col < 0 || col > 4) return false;
    // A click on the remembered column reverses the order; another column starts ascending. The
    // test has to come before column is overwritten.
    ascending = col == column ? !ascending : 1;
    column = (uint8_t)col;
    std::vector<void*> scratch(sites.size());
    MergeSort(sites.data(), scratch.data(), 0, (long)sites.size() - 1,
              ascending ? ascendingBy[col] : descendingBy[col]);
    return true;
}

// Direction 0 turns U into B = 8π²U, so 0.01 becomes about 0.79, and 1 turns it back. Only biso
// changes, and nothing records which form it holds, so a repeated call scales it again.
void update_iso_param(objVector<ATOMTYPE>& sites, int direction) {
    if (direction != 0 && direction != 1) return;
    for (ATOMTYPE* s : sites)
        s->biso = direction == 0 ? s->biso * EIGHT_PI_SQ : s->biso / EIGHT_PI_SQ;
}
