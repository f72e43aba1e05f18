// Element-symbol comparisons and rule classes shared by the bond searches.
#pragma once

#include <cstring>

#include "model/core/records.h"

// Whole-string comparison of two element symbols held in fixed fields.
inline bool SameSymbol(const char* a, const char* b) {
    return std::strncmp(a, b, 3) == 0;
}

// Exactly "H" or "D".
inline bool IsHydrogen(const char* s) {
    return (s[0] == 'H' || s[0] == 'D') && s[1] == '\0';
}

// Class of a rule for the ordered pair of elements (A, B): 'x' molecule rule,
// 'o' A1 = A bonded to another element, 'n' between like elements, 'r' the rule
// matches in reverse order, 0 when the rule does not apply. "XX" is an ordinary
// symbol here; modes 1 and 2 give the wildcard effect.
inline char RuleClass(const _BONDSINI& r, const char* A, const char* B) {
    if (r.mode == 2) return 'x';
    bool a1IsA = SameSymbol(r.A1, A);
    bool a1IsB = SameSymbol(r.A1, B);
    if (a1IsA) {
        if (r.mode == 1) return a1IsB ? 'n' : 'o';
        if (r.mode == 0 && SameSymbol(r.A2, B)) return SameSymbol(r.A1, r.A2) ? 'n' : 'o';
        return 0;
    }
    if (a1IsB && (r.mode == 1 || SameSymbol(r.A2, A))) return 'r';
    return 0;
}

// Whether some rule can apply to a pair of these two elements.
inline bool AnyRuleApplies(objVector<_BONDSINI>& rules, const char* A, const char* B) {
    if (IsHydrogen(A) && IsHydrogen(B)) return false;
    for (const _BONDSINI* r : rules)
        if (RuleClass(*r, A, B)) return true;
    return false;
}
