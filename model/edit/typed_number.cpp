#include "model/edit/typed_number.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const double kTinyDivisor = 1.1920929e-7;

// strtod and scanf also read hexadecimal, "inf" and "nan"; nobody types those as a
// length, an index or a fraction. Digits, signs, points, exponents, the four operators
// and blanks are all a field reads.
bool plainCharacters(const std::string& text) {
    return text.find_first_not_of("0123456789.+-*/eE \t") == std::string::npos;
}

const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// A number filling the text (blanks around it allowed), or number, operator, number.
bool readExpression(const std::string& text, double* result) {
    const char* start = skipBlanks(text.c_str());
    char* end = nullptr;
    const double a = std::strtod(start, &end);
    if (end == start) return false;
    if (*skipBlanks(end) == '\0') {
        *result = a;
        return true;
    }
    const char op = *end;
    if (!std::strchr("/*+-", op)) return false;
    const char* second = skipBlanks(end + 1);
    const double b = std::strtod(second, &end);
    if (end == second || *skipBlanks(end) != '\0') return false;
    switch (op) {
        case '/':
            if (std::fabs(b) < kTinyDivisor) return false;
            *result = a / b;
            return true;
        case '*':
            *result = a * b;
            return true;
        case '+':
            *result = a + b;
            return true;
        default:
            *result = a - b;
            return true;
    }
}

// The digits typed in a single number's mantissa, leading zeros not counted ("0.0400"
// has 3, "1e11" has 1, "0" has 1).
int typedDigits(const std::string& text) {
    int digits = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e' || c == 'E') break;
        if (c < '0' || c > '9') continue;
        if (c != '0') leading = false;
        if (!leading) ++digits;
    }
    return digits > 0 ? digits : 1;
}

// A float keeps x as typed when both read the same at the typed number of significant
// digits, and at least down to the units: 0.1 does, 99999999999 (kept as 99999997952),
// 1e11 and 1.23456789 do not. The result of an expression has no typed digits; it is held
// to the 6 digits every float keeps.
bool floatKeeps(double x, int digits) {
    if (std::fabs(x) >= 1) digits = std::max(digits, (int)std::floor(std::log10(std::fabs(x))) + 1);
    char typed[80], kept[80];
    std::snprintf(typed, sizeof typed, "%.*e", digits - 1, x);
    std::snprintf(kept, sizeof kept, "%.*e", digits - 1, (double)(float)x);
    return std::strcmp(typed, kept) == 0;
}

std::string shortest(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", x);
    return buf;
}

}  // namespace

NumberField numberField(NumberKind kind) {
    switch (kind) {
        case NumberKind::Int:
            return {kind, (double)INT_MIN, (double)INT_MAX};
        case NumberKind::Float:
            return {kind, -(double)FLT_MAX, (double)FLT_MAX};
        default:
            return {kind, -DBL_MAX, DBL_MAX};
    }
}

NumberField numberField(NumberKind kind, double min, double max) {
    NumberField f = numberField(kind);
    f.min = std::fmax(f.min, min);
    f.max = std::fmin(f.max, max);
    return f;
}

bool singleNumberText(const std::string& text) {
    double x = 0;
    if (!plainCharacters(text) || !readExpression(text, &x)) return false;
    const char* start = skipBlanks(text.c_str());
    char* end = nullptr;
    std::strtod(start, &end);
    return *skipBlanks(end) == '\0';
}

std::string exactNumberText(double v, NumberKind kind) {
    char buf[64];
    if (kind == NumberKind::Int) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    const int most = kind == NumberKind::Double ? 17 : 9;
    for (int digits = 1; digits <= most; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        const double back = std::strtod(buf, nullptr);
        if (kind == NumberKind::Float ? (float)back == (float)v : back == v) break;
    }
    return buf;
}

WholeNumberVerdict judgeTypedNumber(const std::string& text, const NumberField& field,
                                    double* value) {
    double x = 0;
    if (!plainCharacters(text) || !readExpression(text, &x) || !std::isfinite(x))
        return WholeNumberVerdict::NoNumber;
    if (field.kind == NumberKind::Int && x != std::floor(x)) return WholeNumberVerdict::NotWhole;
    if (x < field.min || x > field.max) return WholeNumberVerdict::OutOfRange;
    if (field.kind == NumberKind::Float &&
        !floatKeeps(x, singleNumberText(text) ? typedDigits(text) : FLT_DIG))
        return WholeNumberVerdict::TooPrecise;
    if (value) *value = field.kind == NumberKind::Float ? (double)(float)x : x;
    return WholeNumberVerdict::Taken;
}

std::string typedNumberRefusal(const std::string& label, const std::string& text,
                               WholeNumberVerdict why, const NumberField& field,
                               const std::string& kept) {
    const bool whole = field.kind == NumberKind::Int;
    const NumberField own = numberField(field.kind);
    const bool ranged = field.min > own.min || field.max < own.max;
    const std::string range = shortest(field.min) + " to " + shortest(field.max);
    const std::string reason = verdictReason(why, range);
    if (reason.empty()) return std::string();
    std::string wanted = whole ? "a whole number" : "a number";
    if (why == WholeNumberVerdict::TooPrecise) wanted += " of at most 6 significant digits";
    if (ranged || why == WholeNumberVerdict::OutOfRange) wanted += " from " + range;
    const std::string head = label.empty() ? std::string() : label + ": ";
    return head + "\"" + text + "\" " + reason + ". Type " + wanted + "; the value stays " + kept +
           ".";
}
