// The patterns of a file chooser's filter, matched on a name's bytes. The toolkit matches
// its patterns on the name it shows, and shows a name that is no UTF-8 as another text
// (a replacement character and " (invalid encoding)"): such a file would never be listed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FilterEntry {
    std::string label;
    std::vector<std::string> patterns;
};

// The entries of a filter written as the toolkit takes it: "label|patterns|label|patterns",
// the patterns of an entry split by ';' with blanks around them dropped.
std::vector<FilterEntry> filterEntries(std::string_view filter);

// Whether the last component of path matches pattern ('*' any run of bytes, '?' one byte,
// anything else itself), as the pattern is written or in capitals: the readers know an
// extension in either ("*.cif" matches "x.cif" and "X.CIF", not "x.Cif").
bool nameMatches(std::string_view path, std::string_view pattern);
bool nameMatchesAny(std::string_view path, const std::vector<std::string>& patterns);
