// The one way the program takes a number from a file it is given (a structure, project or
// grid file, or the settings file): the whole word, or none.
#pragma once

#include <string_view>

// Hexadecimal, inf, nan, digit groups ("1_000", "1,000"), full-width digits, "1e", "1e+",
// "+-3", ".", "12abc", "1.2.3", a NUL inside and a number beyond the range are none.
//
// Parses a whole token as a decimal integer (blanks may lead); false when it is not
// one or lies beyond the range of a long long.
bool parseWhole(std::string_view token, long long& value);
// The same within the range of an int.
bool parse_int(std::string_view token, int& value);
// Parses a whole token as a number; false when it is not one, or is one no float
// holds ("1e39").
bool parse_float(std::string_view token, float& value);
// The same in double precision; a number beyond the range of a double is none.
bool parseDouble(std::string_view token, double& value);
// The same for a number a float holds, in double precision: for a value that is
// worked on in double before it is kept as a float (a coordinate turned fractional).
bool parseFloatDouble(std::string_view token, double& value);
// Whether word is wholly a number that no float holds: inf, nan, 1e400. A reader that
// keeps such a site (as NaN) lets the check of the read name it by its label.
bool readsAsNonFinite(std::string_view word);
