// The one way the program takes a number from a file it is given: the whole word, or none.
#include "model/core/number_words.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal ("-0.25", "12", ".5", "3.") of at most `maxDigits` digits, which is
// its digits m over 10^k with both exact in a double: one division rounds it as
// strtod does. Null for any other form (an exponent, hex, inf, nan, blanks, more
// digits), which the caller gives to the C library. Files hold such plain numbers
// almost only, and strtod costs several times this. The text ends at lim.
inline const char* plain_decimal(const char* text, const char* lim, int maxDigits, uint64_t& m,
                                 int& decimals, bool& negative) {
    const char* s = text;
    negative = s < lim && *s == '-';
    if (s < lim && (*s == '-' || *s == '+')) ++s;
    m = 0;
    int digits = 0;
    decimals = 0;
    for (; s < lim && is_digit(*s); ++s, ++digits) m = m * 10 + (uint64_t)(*s - '0');
    if (s < lim && *s == '.') {
        ++s;
        const char* first = s;
        for (; s < lim && is_digit(*s); ++s) m = m * 10 + (uint64_t)(*s - '0');
        decimals = (int)(s - first);
        digits += decimals;
    }
    if (digits == 0 || digits > maxDigits) return nullptr;
    return s;
}

// Whether strtod would read text as a hexadecimal number ("0x1p-2"), which no
// structure file writes: such a text is no number.
bool isHexNumber(const char* text) {
    while (std::isspace((unsigned char)*text)) ++text;
    if (*text == '-' || *text == '+') ++text;
    return text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

}  // namespace

bool parseWhole(std::string_view token, long long& value) {
    const char* s = token.data();
    const char* lim = s + token.size();
    while (s < lim && (*s == ' ' || *s == '\t')) ++s;
    const bool negative = s < lim && *s == '-';
    if (s < lim && (*s == '-' || *s == '+')) ++s;
    if (s == lim) return false;
    unsigned long long v = 0;
    const unsigned long long limit = negative ? (unsigned long long)LLONG_MAX + 1 : LLONG_MAX;
    for (; s < lim; ++s) {
        // the whole token, also when it holds a NUL: digits only
        if (!is_digit(*s)) return false;
        const unsigned d = (unsigned)(*s - '0');
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    value = negative ? (long long)(0 - v) : (long long)v;
    return true;
}

bool parse_int(std::string_view token, int& value) {
    long long v;
    if (!parseWhole(token, v) || v < INT_MIN || v > INT_MAX) return false;
    value = (int)v;
    return true;
}

bool parse_float(std::string_view token, float& value) {
    double v;
    // a number no float holds ("1e39") would be taken as an infinity
    if (!parseDouble(token, v) || std::fabs(v) > FLT_MAX) return false;
    value = (float)v;
    return true;
}

bool parseDouble(std::string_view token, double& value) {
    if (token.empty()) return false;
    uint64_t m;
    int decimals;
    bool negative;
    const char* lim = token.data() + token.size();
    if (plain_decimal(token.data(), lim, 15, m, decimals, negative) == lim) {
        double v = (double)m / kPow10[decimals];
        value = negative ? -v : v;
        return true;
    }
    std::string text(token);
    if (isHexNumber(text.c_str())) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // the whole token, also when it holds a NUL
    if (end == text.c_str() || end != text.c_str() + text.size()) return false;
    // inf, nan and a number beyond the range of a double are no number a file means
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

bool parseFloatDouble(std::string_view token, double& value) {
    double v;
    if (!parseDouble(token, v) || std::fabs(v) > FLT_MAX) return false;
    value = v;
    return true;
}

bool readsAsNonFinite(std::string_view word) {
    if (word.empty() || isHexNumber(std::string(word).c_str())) return false;
    std::string text(word);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return end != text.c_str() && end == text.c_str() + text.size() && !(std::fabs(v) <= FLT_MAX);
}
