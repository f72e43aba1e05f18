/*
 * Supplies the structure readers with stream handling, line splitting, number parsing and uniform
 * messages. Two ways of treating a bad number run side by side: wholeNumber and its callers leave
 * NaN in the field and note the written text for the later check of the read, while readNumbers,
 * read_value_esd and read_coordinate return false and leave the decision to the caller. The
 * splitters share a per-thread separator table. WinStream is one global for the whole program, so
 * reads must not overlap. sites_full reports to the innermost SiteLimitScope of its thread, so a
 * scope must be made before the reading starts.
 */
#include "formats/reader_utils.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/read_checks.h"
#include "formats/skipped_lines.h"
#include "model/build/build_crystal.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/settings.h"
#include "model/core/shown_text.h"
#include "model/core/text_io.h"
#include "model/symmetry/operator_text.h"

FILE* WinStream = nullptr;
int controlID = 0;

FILE* open_for_reading(const std::string& path) {
    return open_text_file(path);
}

// Setting the pointer to null makes a second call do nothing, so a reader can call this on each of
// its exits without closing a stream twice.
void close_win_stream() {
    if (WinStream) close_text_file(WinStream);
    WinStream = nullptr;
}

// The line is emptied before the end-of-file test, so after false the caller holds an empty string
// and not the previous line.
bool read_whole_line(FILE* f, std::string& line) {
    line.clear();
    if (!f || !text_left(f)) return false;
    read_text_line(line, f);
    return true;
}

// The text is noted under the address of field, so pass the record's own field and not a temporary
// that is copied later.
bool wholeNumber(std::string_view word, float& field) {
    if (parse_float(word, field)) return true;
    field = std::nanf("");
    noteWrittenText(&field, std::string(word));
    return false;
}

// A bad word neither stops the loop nor lowers the count: "4.1 x 5" into three fields returns 3
// with the second one NaN. A result below the number of fields therefore means too few words, not
// damaged ones.
int wholeNumbers(std::string_view text, std::initializer_list<float*> fields) {
    std::vector<std::string_view> words;
    split_views(text, " \t\r\n", words);
    size_t n = 0;
    for (float* field : fields) {
        if (n == words.size()) break;
        if (field) wholeNumber(words[n], *field);
        ++n;
    }
    return (int)n;
}

std::string shownWord(std::string_view word) {
    return shownText(word);
}

// The fixed -1 lets a reader write "return refuseForField(...)". WinStream is not closed here, so
// the reader has to close it first.
int refuseForField(const char* what, std::string_view word, bool whole) {
    zkLog::Printf("The file is not read: its %s is not %s (%s).\n", what,
                  whole ? "a whole number" : "a number", shownWord(word).c_str());
    return -1;
}

void logSkippedForField(SkippedLines& skipped, const std::string& which, const char* what,
                        std::string_view word, bool whole) {
    if (!skipped.name()) return;
    zkLog::Printf("%s was skipped: its %s is not %s (%s).\n", which.c_str(), what,
                  whole ? "a whole number" : "a number", shownWord(word).c_str());
}

// Only a reason is noted, under the address of site.x; the site stays in the list with its values
// unchanged.
void skipSiteForField(ATOMTYPE& site, const char* what, std::string_view word, bool whole) {
    noteSkipReason(&site.x, std::string("its ") + what + " is not " +
                                (whole ? "a whole number" : "a number") + " (" + shownWord(word) +
                                ")");
}

std::string_view trimmedField(std::string_view text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return std::string_view();
    const size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

bool fieldNumber(std::string_view text, float& field) {
    const std::string_view t = trimmedField(text);
    if (t.empty()) {
        field = 0;
        return true;
    }
    return wholeNumber(t, field);
}

std::string_view firstWord(std::string_view text) {
    const size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return std::string_view();
    const size_t e = text.find_first_of(" \t\r\n", b);
    return text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}

bool meantAsNumber(std::string_view word) {
    if (beginsAsNumber(word)) return true;
    std::string lower;
    // Eight characters are enough for the prefix tests below, and lowering them lets "NaN" and
    // "INF" match too. The symbol "In" is too short to match "inf".
    for (char c : word.substr(0, 8)) lower += (char)std::tolower((unsigned char)c);
    if (lower.rfind("inf", 0) == 0 || lower.rfind("nan", 0) == 0) return true;
    // U+FF10..U+FF19 in UTF-8
    for (size_t i = 0; i + 2 < word.size(); ++i)
        if (word[i] == '\xEF' && word[i + 1] == '\xBC' && (unsigned char)word[i + 2] >= 0x90 &&
            (unsigned char)word[i + 2] <= 0x99)
            return true;
    return false;
}

bool beginsAsNumber(std::string_view word) {
    return !word.empty() && ((word[0] >= '0' && word[0] <= '9') || word[0] == '+' ||
                             word[0] == '-' || word[0] == '.');
}

// On false, out may be partly written: "1 2 x" with count 3 stores 1 and 2 before the third word
// fails. When there are too few words nothing is written.
bool readNumbers(std::string_view text, int count, double* out) {
    std::vector<std::string_view> words;
    split_views(text, " \t\r\n", words);
    if ((int)words.size() < count) return false;
    for (int i = 0; i < count; ++i)
        if (!parseFloatDouble(words[(size_t)i], out[i])) return false;
    return true;
}

// With the set "(", "Al(1)" gives 2 but "Al1" gives 0, where strcspn would give the full length 3.
// An empty set or one of several characters behaves as in strcspn.
int strcspns(const char* str, const char* set) {
    if (set[0] != '\0' && set[1] == '\0' && !std::strchr(str, set[0])) return 0;
    return (int)std::strcspn(str, set);
}

// "PNMA" becomes "Pnma" because P is not in the list, but a leading letter gets no special
// treatment: "CMCM" becomes "cmcm".
int Up2Lo(char* text) {
    for (char* p = text; *p; ++p) {
        switch (*p) {
            case 'A':
            case 'B':
            case 'C':
            case 'D':
            case 'M':
            case 'N':
                *p = (char)(*p - 'A' + 'a');
                break;
            default:
                break;
        }
    }
    return 0;
}

// '#' counts only in the first column, so " # a" is not a comment. A line of dashes, or one with
// only non-ASCII characters, counts as blank.
int is_blank_or_comment(const char* line) {
    if (line[0] == '#') return 1;
    for (const char* p = line; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (c < 128 && std::isalnum(c)) return 0;
    }
    return 1;
}

void skip_lines(FILE* file, int count) {
    char buf[80];
    for (int i = 0; i < count; ++i) get_line(buf, sizeof buf, file);
}

// Made with new, so its owner must release it with delete.
_BONDSINI* new_default_bond_rule() {
    _BONDSINI* r = new _BONDSINI();
    r->mode = 2;
    r->poly = 0;
    r->beyond = 0;
    std::strcpy(r->A1, "XX");
    std::strcpy(r->A2, "XX");
    r->dmax = def_mol_bond;
    r->dmin = 0;
    return r;
}

float maxf(float a, float b, float c) {
    float m = a > b ? a : b;
    return m > c ? m : c;
}

float minf(float a, float b, float c) {
    float m = a < b ? a : b;
    return m < c ? m : c;
}

// value and esd are assigned only after the last test, so the caller's earlier values survive each
// failure.
bool read_value_esd(std::string_view text, float& value, float& esd) {
    // blanks may stand around the number, nothing else
    text = trimmedField(text);
    if (text.empty()) return false;
    // The esd is the whole text in the parentheses that end the word: digits alone.
    // "5.6402(3abc)", "0.1234(0x1A)" or "0.1234(-5)" is no value with its esd, nor is
    // an esd of more digits than any measurement gives.
    std::string_view number = text;
    long long digits = 0;
    const bool withEsd = text.back() == ')';
    if (withEsd) {
        // The search takes the first '(', so in "5.6(1)(2)" the inside is "1)(2", which the digit
        // test refuses.
        const size_t open = text.find('(');
        if (open == std::string_view::npos) return false;
        number = text.substr(0, open);
        const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
        if (inside.empty() || inside.find_first_not_of("0123456789") != std::string_view::npos ||
            !parseWhole(inside, digits))
            return false;
    }
    double v;
    // The range is tested while the value is still a double, because converting one beyond the
    // range of float is undefined.
    if (!parseDouble(number, v) || std::fabs(v) > FLT_MAX) return false;
    float e = 0;
    if (withEsd) {
        // The esd digits count in units of the value's last decimal place, that of the
        // mantissa scaled by the exponent: 1.25e-1(2) is 0.125 with esd 0.002.
        const size_t mark = number.find_first_of("eE");
        const std::string_view mantissa = number.substr(0, mark);
        const size_t dot = mantissa.find('.');
        // For "1.25" the size is 4 and the point stands at 1, which leaves 4 - 1 - 1 = 2 decimals.
        const size_t decimals = dot == std::string_view::npos ? 0 : mantissa.size() - dot - 1;
        long long exponent = 0;
        if (mark != std::string_view::npos) parseWhole(number.substr(mark + 1), exponent);
        // For "1.25e-1(2)" the 2 is divided by ten twice, giving 0.02, and then multiplied by
        // 10^-1, giving 0.002.
        double d = (double)digits;
        for (size_t i = 0; i < decimals; ++i) d /= 10.0;
        if (exponent != 0) d *= std::pow(10.0, (double)exponent);
        // Written as a negated test so that NaN is refused as well, which zero digits times an
        // infinite power of ten would give.
        if (!(d <= FLT_MAX)) return false;
        e = (float)d;
    }
    value = (float)v;
    esd = e;
    return true;
}

// A fraction takes no esd: in "1/3(1)" the part after the slash is not a number, so the text is
// refused. So is "1/2/3".
bool read_coordinate(std::string_view text, float& value, float& esd) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return read_value_esd(text, value, esd);
    // a fraction n/d: both parts whole numbers, as blanks may stand around it
    const std::string_view t = trimmedField(text);
    // The slash is looked up again because trimming shifts it: in " 2/3" it stands at 2, in the
    // trimmed text at 1.
    const size_t at = t.find('/');
    double n, d;
    if (!parseDouble(t.substr(0, at), n) || !parseDouble(t.substr(at + 1), d) || d == 0.0)
        return false;
    const double v = n / d;
    if (!(std::fabs(v) <= FLT_MAX)) return false;
    value = (float)v;
    esd = 0;
    return true;
}

// "Fe3+" gives "Fe". A token that starts with a digit gives an empty string, which the caller must
// expect.
std::string symbol_from_label(const char* token) {
    // Labels such as Al(1) carry their number in parentheses.
    size_t n = std::strcspn(token, "0123456789+-(");
    if (n > 3) n = 3;
    return std::string(token, n);
}

namespace {

// A table of the separators instead of a search of seps per character, kept for the
// next call with the same set: readers split line after line alike.
const bool* separator_table(const char* seps) {
    // The returned table belongs to the thread and is overwritten by the next call with another
    // set, so use it at once and do not keep the pointer.
    thread_local char lastSeps[16] = {};
    thread_local bool sep[256] = {};
    if (std::strncmp(seps, lastSeps, sizeof lastSeps) != 0 || !lastSeps[0]) {
        std::memset(sep, 0, sizeof sep);
        for (const char* p = seps; *p; ++p) sep[(unsigned char)*p] = true;
        // A set of 16 or more characters does not fit lastSeps with its ending NUL. Emptying
        // lastSeps then forces a rebuild on the next call, so a table is never matched to a
        // shortened set.
        if (std::strlen(seps) < sizeof lastSeps)
            std::strcpy(lastSeps, seps);
        else
            lastSeps[0] = '\0';
    }
    return sep;
}

}  // namespace

// text must not be one of the strings in out, since these are overwritten while text is still
// being scanned.
void split_tokens(const std::string& text, const char* seps, std::vector<std::string>& out) {
    const bool* sep = separator_table(seps);
    const char* s = text.data();
    size_t i = 0, n = text.size(), k = 0;
    while (i < n) {
        while (i < n && sep[(unsigned char)s[i]]) ++i;
        size_t j = i;
        while (j < n && !sep[(unsigned char)s[j]]) ++j;
        if (j > i) {
            if (k == out.size()) out.emplace_back();
            out[k++].assign(s + i, j - i);
        }
        i = j;
    }
    // Drops what an earlier, longer line left behind: after five tokens, a line of three keeps
    // three.
    out.resize(k);
}

// The views point into text, so they become invalid once its buffer is changed or freed, as when
// the next line is read into the same string.
void split_views(std::string_view text, const char* seps, std::vector<std::string_view>& out) {
    const bool* sep = separator_table(seps);
    const char* s = text.data();
    size_t i = 0, n = text.size();
    out.clear();
    while (i < n) {
        while (i < n && sep[(unsigned char)s[i]]) ++i;
        size_t j = i;
        while (j < n && !sep[(unsigned char)s[j]]) ++j;
        if (j > i) out.emplace_back(s + i, j - i);
        i = j;
    }
}

std::vector<std::string> split_tokens(const std::string& text, const char* seps) {
    std::vector<std::string> out;
    split_tokens(text, seps, out);
    return out;
}

// fmt must hold exactly two int conversions, the count first and the limit second.
void log_limit_error(const char* fmt, int count, int max) {
    static const char* frame = "======================================================\n";
    zkLog::Printf("%s", frame);
    // fmt comes from the readers' fixed message table.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    zkLog::Printf(fmt, count, max);
#pragma GCC diagnostic pop
    zkLog::Printf("%s", frame);
}

void log_space_group_warning() {
    const std::string bangs(52, '!');
    zkLog::Printf("\n%s\n", bangs.c_str());
    zkLog::Printf("Warning!\n");
    zkLog::Printf("Change the space group name.\n");
    zkLog::Printf("Correct space group names are given in `Std. symbol`\n");
    zkLog::Printf("in the New or Edit Data Dialog Box.\n\n");
    zkLog::Printf("%s\n", bangs.c_str());
}

namespace {
thread_local SiteLimitScope* innermostSiteLimit = nullptr;
}  // namespace

// Scopes form a stack through outer_, so they must end in reverse order on the thread that made
// them, as local variables do.
SiteLimitScope::SiteLimitScope() : outer_(innermostSiteLimit) {
    innermostSiteLimit = this;
}

SiteLimitScope::~SiteLimitScope() {
    innermostSiteLimit = outer_;
}

// Call this before adding a site and stop at the first true, as each refusal logs its message
// again. Only the first limit marks the scope, and an outer scope is not told when an inner one is
// marked.
bool sites_full(const Crystal& phase) {
    if (phase.sites.size() >= (size_t)kMaxGeneratedAtoms) {
        if (innermostSiteLimit) innermostSiteLimit->exceeded_ = true;
        zkLog::Printf("This file has more than the %.1f million atoms that can be built.\n",
                      (double)kMaxGeneratedAtoms / 1e6);
        return true;
    }
    if (phase.sites.size() < (size_t)MAX_LIST_ENTRIES) return false;
    log_limit_error("Number of Atoms out of range\n nAtom=%i\n MAX_ATOMS_IN_ASYMM=%i\n",
                    MAX_LIST_ENTRIES, MAX_LIST_ENTRIES);
    return true;
}

bool parse_symop_triplet(const std::string& text, _SYMMPOS& pos) {
    return parseOperatorTriplet(text, pos);
}
