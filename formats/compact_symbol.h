// Hermann-Mauguin symbols written without blanks, as crystal databases print them: the
// three direction parts after the lattice letter, each an axis ("-4", "6_3", "2(1)", "4/m",
// "4_2/n") or a glide or mirror letter.
#pragma once

#include <string>

// How a screw axis writes its subscript: AMCSD "4_2", MINCRYST "4(2)".
enum class ScrewMark { Underscore, Parentheses };

// "L p1 p2 p3" from the lattice letter and the compact parts, the subscript joined to its
// axis: 'P' and "42(1)m" give "P 4 21 m", 'P' and "4_2/mnm" give "P 42/m n m". A part that
// matches neither form is left empty and its text is looked at again for the next part.
std::string spacedSymbol(char lattice, const char* parts, ScrewMark mark);
