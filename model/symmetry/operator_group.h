// Lists of symmetry operations as files write them, held against one another modulo
// whole cells: whether a list is a group, the same group as another, or part of one.
// Translations count as equal within kSameTranslation (spacegroup_match.h), the digits
// files write (1/3 as 0.3333 or 0.333), as the match against the table of space groups
// counts them; every reader's list is judged by these, so that one list gets one verdict.
#pragma once

#include <vector>

#include "model/core/records.h"

// Translations equal modulo whole cells within kSameTranslation.
bool sameTranslation(const double* a, const double* b);

// Each operation of ops once: the first of those with its rotation and a translation
// equal to its own (x+1/3 written 0.3333 and 0.33333 is one operation).
std::vector<const _SYMMPOS*> eachOperationOnce(const std::vector<_SYMMPOS>& ops);

// Whether the operations can be those of a group at all: no two share a rotation and a
// translation that rounds to the same 24th but is not the same (x+1/97 beside x), and
// there are no more than any space group has (192, modulo whole cells).
bool operationsApart(const std::vector<_SYMMPOS>& ops);

enum class Closure {
    Open,     // a product of two operations is none of them
    Closed,   // every product is one of them, each translation as written
    Rounded,  // every product is one of them only with the rounding of the translations
              // its factors are made of allowed for (0.333 + 0.333 against 0.667)
};

// Whether every product of two operations is one of them (modulo whole cells). Each
// written translation may be off the group's by kSameTranslation, as the table match
// allows; a product (Wa, ta)(Wb, tb) = (Wa Wb, ta + Wa tb) carries the roundings of ta
// and tb, the latter through Wa, and is compared with a listed one that carries its own.
Closure groupClosure(const std::vector<_SYMMPOS>& ops);

// The same operations modulo whole cells (translations to the 24th).
bool sameGroup(const std::vector<_SYMMPOS>& a, const std::vector<_SYMMPOS>& b);

// Whether every operation of part is one of group's, modulo the lattice translations
// of group (a list may give one operation per centring coset).
bool partOfGroup(const std::vector<_SYMMPOS>& part, const std::vector<_SYMMPOS>& group);

// Whether each operation of ops is one of group's with its translation as written.
bool writtenAs(const std::vector<_SYMMPOS>& ops, const std::vector<_SYMMPOS>& group);

// ops with the centring vectors of the lattice letter added, when ops list none.
std::vector<_SYMMPOS> withCentring(const std::vector<_SYMMPOS>& ops, char letter);

// The letter of the centring vectors among ops ('P' when there are none or they make
// no lattice letter).
char centringLetter(const std::vector<_SYMMPOS>& ops);
