// The element symbol of a site label as the CSD and AMCSD files write them.
#pragma once

#include <string>
#include <string_view>

#include "model/core/records.h"

// Leading digits and small letters are skipped; the next character is the first
// letter of the symbol, and the one after it (or after a '(') the second unless
// it is a digit, a capital or the end: C12 -> C, Cl3 -> Cl, 2H1 -> H, O(1) -> O.
void elementFromLabel(ATOMTYPE& site, const char* label);

// The element symbol an export writes for a site: its own when it is one word starting
// with a letter, without quotes, else its label's (a project may hold a site without a
// symbol); empty when neither names one.
std::string exportElement(const ATOMTYPE& site);

// Whether a word written as an element symbol names an element: the whole word (no digit,
// sign or other character after the letters, "C0abc" or "Cab" none), in any case; D and
// T for the hydrogens, and the elements past the element table.
bool isElementSymbol(std::string_view word);

// The one rule for a word a file gives as an element rather than as a label: an element
// symbol, or one written as an ion, the symbol followed by a charge (O2-, Fe3+, Na+, O-2),
// as structure files name their species. "C0abc" and "Si1" are none. Every reader of
// element words asks it (through checkElementWord where a site is refused for the word),
// so that no reader takes a word for an element it does not spell.
bool isElementOrIon(std::string_view word);

// The rule for the element word of a site: true when word is one; otherwise the site is
// left without coordinates, to be skipped in its place by the check of the read and named
// with the word ("its element symbol is not an element (C0abc)"). The reader copies the
// symbol as its format says.
bool checkElementWord(ATOMTYPE& site, std::string_view word);
