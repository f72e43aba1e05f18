/*
 * Tests typed crystal data against physical limits and words the refusals. The cell and site
 * checks stop at the first value that fails and return its message, an empty string meaning that
 * all passed, so the order of the tests decides which field is named. The group number goes
 * another way: parse_group_number only answers yes or no, and group_number_message words the
 * refusal from the same text. Apart from reading the element table, the functions keep no state.
 */
#include "model/edit/value_checks.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/core/elements.h"

namespace {

const char* const kCellNames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
const char* const kTensorNames[3] = {"11", "22", "33"};

// fmt must take one string and then one double, in that order; text beyond 255 characters is cut.
std::string format(const char* fmt, const char* name, double v) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, name, v);
    return buf;
}

// Whether the element table is loaded and holds the symbol, in any case ("fe" is
// Fe, as the display specs look it up; "XX" is the table's unknown element).
bool knownElement(const std::string& symbol) {
    if (dPar[0].symbol[0] == '\0') return true;  // no table to ask
    if (symbol.empty() || symbol.size() > 2) return false;
    for (const ElementRow& row : dPar) {
        // strnlen, because a symbol may fill its array without a terminating zero. An empty row
        // has length 0 and cannot match, since empty symbols were turned away above.
        size_t n = strnlen(row.symbol, sizeof row.symbol);
        bool same = n == symbol.size();
        for (size_t i = 0; same && i < n; ++i)
            same = std::tolower((unsigned char)row.symbol[i]) ==
                   std::tolower((unsigned char)symbol[i]);
        if (same) return true;
    }
    return false;
}

}  // namespace

bool parse_group_number(const std::string& text, int& number) {
    size_t i = 0, n = text.size();
    while (i < n && std::isspace((unsigned char)text[i])) ++i;
    size_t start = i;
    if (i < n && text[i] == '+') ++i;
    size_t digits = i;
    while (i < n && std::isdigit((unsigned char)text[i])) ++i;
    // At most three digits, which keeps atoi far from overflow: "007" gives 7, while "0062" is
    // refused for its length. A blank between sign and digits fails too. number is written only on
    // success.
    if (i == digits || i - digits > 3) return false;
    int v = std::atoi(text.c_str() + digits);
    while (i < n && std::isspace((unsigned char)text[i])) ++i;
    if (i != n || start == n) return false;
    if (v < 1 || v > 230) return false;
    number = v;
    return true;
}

std::string group_number_message(const std::string& text) {
    return "Space-group number: \"" + text +
           "\" is no group. Type a whole number from 1 to 230; the group, the setting and "
           "the cell stay as they were.";
}

std::string check_cell_values(const float* v, int edited) {
    // Finite values come first, since the cosines below need them.
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(v[i])) return format("%s = %g is not a number.", kCellNames[i], v[i]);
    for (int i = 0; i < 3; ++i)
        if (!(v[i] > 0))
            return format("%s = %g: a cell length must be greater than 0.", kCellNames[i], v[i]);
    for (int i = 3; i < 6; ++i)
        if (!(v[i] > 0 && v[i] < 180))
            return format("%s = %g: an angle must lie between 0 and 180 degrees.", kCellNames[i],
                          v[i]);
    const double rad = 3.141592653589793 / 180;
    double ca = std::cos(v[3] * rad), cb = std::cos(v[4] * rad), cg = std::cos(v[5] * rad);
    // The squared volume of the cell divided by (abc)^2. Angles of 90, 90, 90 give 1; 120, 120,
    // 120 give 1 - 0.75 - 0.25 = 0, a flat cell. The small threshold also turns away flat cells
    // that rounding leaves just above 0.
    double root = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
    if (!(root > 1e-8)) {
        // The failure belongs to all three angles together, so the message opens with the one just
        // typed, or with alpha when a length or nothing was edited.
        int k = edited >= 3 && edited < 6 ? edited : 3;
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "%s = %g: the angles alpha = %g, beta = %g, gamma = %g make no cell (each "
                      "must be less than the sum of the other two, and all three less than 360).",
                      kCellNames[k], v[k], v[3], v[4], v[5]);
        return buf;
    }
    return std::string();
}

std::string check_site_values(const ATOMTYPE& s, const std::string& element, int iso_type,
                              int use_aniso, int aniso_type) {
    if (!knownElement(element))
        return "Element: \"" + element + "\" is no symbol of the element table.";
    const double coords[3] = {s.x, s.y, s.z};
    const char* const xyz[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(coords[i])) return format("%s = %g is not a number.", xyz[i], coords[i]);
    // Written as a negated range so that NaN, which fails every comparison, is refused as well;
    // the isotropic test below does the same.
    if (!(s.occ > 0 && s.occ <= 1))
        return format("%s = %g: the occupancy must be greater than 0 and at most 1.", "g", s.occ);
    const double kB = 8 * 3.141592653589793 * 3.141592653589793;
    // MAX_U is a U, so for B it is scaled by 8 pi^2, about 78.96: the bound becomes about 394.78
    // instead of 5.
    double bound = iso_type == 0 ? MAX_U * kB : MAX_U;
    const char* isoName = iso_type == 0 ? "B" : "U";
    if (!(s.biso >= 0 && s.biso <= bound)) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "%s = %g: the isotropic displacement must lie between 0 and %g A^2.", isoName,
                      s.biso, bound);
        return buf;
    }
    if (use_aniso == 1) {
        // All six components must be finite, but only the three diagonal ones are range-checked
        // below, as off-diagonal ones may be negative.
        for (int i = 0; i < 6; ++i)
            if (!std::isfinite(s.aniso[i]))
                return format("Tensor component %s is not a number (%g).",
                              aniso_type ? "beta" : "U", s.aniso[i]);
        for (int i = 0; i < 3; ++i) {
            std::string name = std::string(aniso_type ? "beta" : "U") + kTensorNames[i];
            if (s.aniso[i] < 0)
                return format("%s = %g: a diagonal component must not be negative.", name.c_str(),
                              s.aniso[i]);
            // Only U has an upper bound here: the size of a beta depends on the cell as well,
            // which this function does not receive.
            if (!aniso_type && s.aniso[i] > MAX_U) {
                char buf[256];
                std::snprintf(buf, sizeof buf, "%s = %g: a displacement above %g A^2 is no atom.",
                              name.c_str(), s.aniso[i], MAX_U);
                return buf;
            }
        }
    }
    return std::string();
}
