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
// A file name as a file chooser can propose it: valid UTF-8 stays as it is, a byte that
// starts no UTF-8 character is read as Latin-1 (the encoding older systems wrote names in:
// "na\xEFve" becomes "naïve"), and a control character or a byte of 0x80 to 0x9F (no
// Latin-1 letter) becomes '_'. The chooser refuses a name that is no UTF-8.
std::string nameAsText(std::string_view bytes);
