// Text as a person can be shown it. Messages quote what files and names hold, and those
// may be in any encoding: a Latin-1 byte handed to the toolkit as UTF-8 empties the
// whole text, so a message about a file written by an older tool would show nothing.
#pragma once

#include <string>
#include <string_view>

// text as valid UTF-8: a byte that starts no valid UTF-8 character (a Latin-1 degree
// sign, a cut sequence, an encoded surrogate) becomes "\xB0", the stand-in the line
// readers put for a NUL (SUB, 0x1a) becomes "<NUL>", and other control characters than
// the line end and the tab become "\x07" (a NUL itself "<NUL>"). Valid text comes back unchanged.
std::string shownText(std::string_view text);
// Whether shownText would change text.
bool needsShowing(std::string_view text);
