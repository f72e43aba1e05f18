/*
 * Splits the text at its newlines, shortens each line that is too long, then breaks the result
 * into pieces. Shortening comes first, so the " ... " it inserts counts towards the width of the
 * pieces. Both steps cut by a table of character starts, not by bytes.
 */
#include "model/core/box_text.h"

#include <vector>

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Byte offsets at which the characters of s begin, and s.size() last.
std::vector<std::size_t> characterStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!isContinuation((unsigned char)s[i])) starts.push_back(i);
    // The closing entry makes at.size() - 1 the character count and lets a cut at the very end
    // index the table.
    starts.push_back(s.size());
    return starts;
}

std::string shortened(const std::string& line, std::size_t keep) {
    std::vector<std::size_t> at = characterStarts(line);
    const std::size_t n = at.size() - 1;
    if (n <= keep) return line;
    const std::size_t half = keep / 2;
    return line.substr(0, at[half]) + " ... " + line.substr(at[n - half]);
}

void appendBroken(const std::string& line, std::size_t width, std::string& out) {
    std::vector<std::size_t> at = characterStarts(line);
    std::size_t first = 0;  // index into at
    const std::size_t n = at.size() - 1;
    while (n - first > width) {
        std::size_t cut = first + width;
        // Looks back from the full width and cuts after the separator; at width 80 such a piece
        // holds 41 to 80 characters.
        for (std::size_t i = cut; i > first + width / 2; --i) {
            char c = line[at[i - 1]];
            if (c == '/' || c == ' ') {
                cut = i;
                break;
            }
        }
        out += line.substr(at[first], at[cut] - at[first]);
        out += '\n';
        first = cut;
    }
    out += line.substr(at[first]);
}

}  // namespace

std::string boxText(const std::string& text, std::size_t width, std::size_t keep) {
    // A width of 0 would keep the breaking loop from advancing.
    if (width == 0) width = 1;
    std::string out;
    std::size_t begin = 0;
    while (true) {
        std::size_t end = text.find('\n', begin);
        std::string line = text.substr(begin, end == std::string::npos ? end : end - begin);
        appendBroken(shortened(line, keep), width, out);
        if (end == std::string::npos) break;
        out += '\n';
        begin = end + 1;
    }
    return out;
}
