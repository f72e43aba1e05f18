/*
 * Cuts three direction parts in turn off the front of the compact text and joins them with blanks
 * after the lattice letter; text left after the third is dropped.
 */
#include "formats/compact_symbol.h"

#include <cstring>

std::string spacedSymbol(char lattice, const char* p, ScrewMark mark) {
    std::string out(1, lattice);
    for (int k = 0; k < 3; ++k) {
        const char* start = p;
        std::string s;
        // strchr also matches the terminating zero, so *p is tested first to keep p from stepping
        // past the end.
        if (*p && std::strchr("abcmnd", *p)) {
            s = *p++;
        } else {
            if (*p == '-') {
                s = "-";
                ++p;
            }
            if (*p && std::strchr("12346", *p)) {
                s += *p++;
                if (mark == ScrewMark::Underscore && *p == '_' && p[1]) {
                    s += p[1];
                    p += 2;
                } else if (mark == ScrewMark::Parentheses && *p == '(' && p[1] && p[2] == ')') {
                    s += p[1];
                    p += 3;
                }
                if (*p == '/' && p[1]) {
                    s += '/';
                    s += p[1];
                    p += 2;
                }
            } else {
                // With p back at start, the later parts fail on the same character: "4x" gives "P
                // 4" and two trailing blanks.
                s.clear();
                p = start;
            }
        }
        out += ' ';
        out += s;
    }
    return out;
}
