/*
 * Splits a written space group name into symbol and setting, then turns the pair into symmetry
 * operations. readGroupName sets at most one of origin and axes. groupNameOperations joins that
 * one to the symbol again after a colon, looks up the Hall symbol under the joined name and
 * expands it into ops.
 */
#include "formats/group_name.h"

#include <cctype>

#include "formats/reader_utils.h"
#include "model/core/log.h"
#include "model/symmetry/hall_symbol.h"
#include "model/symmetry/spacegroup_hall_names.h"

namespace {

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

GroupName readGroupName(const std::string& value) {
    std::string v;
    for (char ch : value)
        if (ch != '\'' && ch != '"') v += ch;
    std::string suffix;
    const size_t colon = v.find(':');
    if (colon != std::string::npos) {
        suffix = trimmed(v.substr(colon + 1));
        v.erase(colon);
    } else {
        // Asking for two words keeps a lone "R" as the symbol. "R -3 m HR" is cut to "R -3 m" with
        // the suffix H.
        const std::vector<std::string> w = split_tokens(v, " \t");
        // "HR" and "RH" (as some databases write it): hexagonal axes.
        if (w.size() > 1 && (w.back() == "S" || w.back() == "Z" || w.back() == "H" ||
                             w.back() == "R" || w.back() == "HR" || w.back() == "RH")) {
            suffix = w.back().size() == 2 ? "H" : w.back();
            v.erase(v.rfind(w.back()));
        }
    }
    GroupName out;
    out.symbol = trimmed(v);
    const char s = suffix.empty() ? 0 : (char)std::toupper((unsigned char)suffix[0]);
    if (s == '1' || s == 'S') out.origin = '1';
    if (s == '2' || s == 'Z') out.origin = '2';
    if (s == 'H' || s == 'R') out.axes = s;
    return out;
}

bool groupNameOperations(const GroupName& name, const _CELLPARAM& cell,
                         std::vector<_SYMMPOS>& ops) {
    ops.clear();
    std::string suffix;
    if (name.origin) suffix = std::string(":") + name.origin;
    if (name.axes) suffix = std::string(":") + name.axes;
    const std::string& symbol = name.symbol;
    // The comparison is exact: edges 5, 5, 5 with angles 60, 60, 60 add ":R", while edges 5, 5,
    // 5.001 leave the name as it is.
    if (suffix.empty() && !symbol.empty() && (symbol[0] == 'R' || symbol[0] == 'r') &&
        cell.a == cell.b && cell.b == cell.c && cell.alpha == cell.beta &&
        cell.beta == cell.gamma && cell.alpha != 90)
        suffix = ":R";
    std::string hall;
    int number = 0;
    // The name with its suffix is tried first, so that the setting counts where the table has it;
    // a suffix the table lacks is dropped rather than failing the name.
    if (!(hall_of_name(symbol + suffix, hall, number) || hall_of_name(symbol, hall, number)))
        return false;
    return hall_to_positions(hall, ops);
}

void logGroupNotUnderstood(const std::string& written, const std::string& instead) {
    zkLog::Printf("The space group '%s' of the file is not understood; %s.\n", written.c_str(),
                  instead.c_str());
}
