/*
 * Finds the Hall symbol and group number for a space-group name. The name is first reduced to a
 * key without blanks, underscores or case, then searched by bisection, which needs kHallNames
 * sorted by key in byte order.
 */
#include "model/symmetry/spacegroup_hall_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>

std::string name_key(const std::string& name) {
    std::string k;
    for (char ch : name) {
        if (std::isspace((unsigned char)ch) || ch == '_') continue;
        k += (char)std::toupper((unsigned char)ch);
        // Older files write the screw axis 21 as 2(1).
        size_t n = k.size();
        // "P2(1)" loses "(" and then ")", leaving "P21".
        if (n >= 3 && k[n - 1] == ')' && k[n - 3] == '(' && std::isdigit((unsigned char)k[n - 2]))
            k.erase(n - 3, 1), k.erase(n - 2, 1);
    }
    return k;
}

bool hall_of_name(const std::string& name, std::string& hall, int& number) {
    std::string k = name_key(name);
    if (k.empty()) return false;
    const HallName* end = kHallNames + kHallNameCount;
    const HallName* at = std::lower_bound(
        kHallNames, end, k,
        [](const HallName& h, const std::string& s) { return s.compare(h.key) > 0; });
    // lower_bound stops at the first key not below k, which may be a different name.
    if (at == end || k != at->key) return false;
    hall = at->hall;
    number = at->number;
    return true;
}
