/*
 * Splits a filter string into labelled pattern lists, and tests the last component of a path
 * against such patterns. Splitting works on views into the filter, copied into strings only when
 * an entry is stored. Matching tries the pattern as written, then in capitals, through one glob
 * routine that keeps no state between calls.
 */
#include "model/core/name_patterns.h"

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Empty parts are kept, so "a||b" gives three and an empty s gives one.
std::vector<std::string_view> split(std::string_view s, char at) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = s.find(at, start);
        parts.push_back(s.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Iterative glob with one step back to the last '*': linear enough for file names.
bool globMatches(std::string_view name, std::string_view pattern) {
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last '*' takes one more byte and matching resumes after it: for
            // "a.b.cif" and "*.cif" it grows from "a" to "a." to "a.b".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Only a to z change, so the bytes of accented letters pass through as they are.
std::string capitals(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return out;
}

}  // namespace

std::vector<FilterEntry> filterEntries(std::string_view filter) {
    std::vector<FilterEntry> entries;
    const std::vector<std::string_view> parts = split(filter, '|');
    // A last label without patterns is dropped: "A|*.a|B" gives one entry.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        FilterEntry e;
        e.label = std::string(parts[i]);
        for (std::string_view p : split(parts[i + 1], ';')) {
            p = trimmed(p);
            if (!p.empty()) e.patterns.emplace_back(p);
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

bool nameMatches(std::string_view path, std::string_view pattern) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return globMatches(name, pattern) || globMatches(name, capitals(pattern));
}

bool nameMatchesAny(std::string_view path, const std::vector<std::string>& patterns) {
    for (const std::string& p : patterns)
        if (nameMatches(path, p)) return true;
    return false;
}
