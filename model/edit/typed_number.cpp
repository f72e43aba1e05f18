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

// The significant digits typed in a single number's mantissa: neither leading zeros nor
// the zeros that end its decimals count, for they name no other number ("0.0400" has 1,
// "0.27740000" 4, "10.2070000" 5, "1e11" 1, "100" 3, "0" 1).
int typedDigits(const std::string& text) {
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    size_t end = mantissa.size();
    if (mantissa.find('.') != std::string::npos) {
        const size_t last = mantissa.find_last_of("123456789.");
        end = last == std::string::npos ? 0 : last + 1;
    }
    int digits = 0;
    bool leading = true;
    for (size_t i = 0; i < end; ++i) {
        const char c = mantissa[i];
        if (c < '0' || c > '9') continue;
        if (c != '0') leading = false;
        if (!leading) ++digits;
    }
    return digits > 0 ? digits : 1;
}

// Whether x has no more than `decimals` decimals (a number read from its text: 0.1 has
// one, though its double is not exactly a tenth).
bool withinDecimals(double x, int decimals) {
    if (decimals < 0) return true;
    const double scaled = x * std::pow(10.0, decimals);
    return std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::fmax(1.0, std::fabs(scaled));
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

// What a float holds of the number a text names, to the digits that show the difference.
std::string heldText(const std::string& text) {
    double x = 0;
    if (!readExpression(text, &x)) return std::string();
    const double held = (double)(float)x;
    char buf[64];
    if (std::fabs(held) >= 1e9)
        std::snprintf(buf, sizeof buf, "%.0f", held);
    else
        std::snprintf(buf, sizeof buf, "%.9g", held);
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

NumberField numberField(NumberKind kind, double min, double max, int decimals) {
    NumberField f = numberField(kind);
    f.min = std::fmax(f.min, min);
    f.max = std::fmin(f.max, max);
    f.decimals = decimals;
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

std::string shownNumberText(double v, NumberKind kind, int decimals) {
    char buf[512];
    if (kind == NumberKind::Int || !std::isfinite(v)) {
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    if (decimals > 100) decimals = 100;
    // What the text must read back as: the float itself, or the double to 15 digits (a
    // computed 0.1 + 0.2 shows as 0.3). A double that is exactly a float came from one (a
    // drawing range kept as floats): it reads as that float, 0.1 and not 0.100000001490116.
    double target = v;
    if (kind == NumberKind::Double && std::fabs(v) <= FLT_MAX && (double)(float)v == v)
        kind = NumberKind::Float;
    if (kind == NumberKind::Double) {
        std::snprintf(buf, sizeof buf, "%.15g", v);
        target = std::strtod(buf, nullptr);
    }
    auto readsBack = [&](const char* text) {
        const double back = std::strtod(text, nullptr);
        return kind == NumberKind::Float ? (float)back == (float)v : back == target;
    };
    if (decimals < 0) {
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, target);
            if (readsBack(buf)) break;
        }
        return buf;
    }
    for (int d = decimals; d <= 100; ++d) {
        std::snprintf(buf, sizeof buf, "%.*f", d, target);
        if (readsBack(buf)) break;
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
    if (!withinDecimals(x, field.decimals)) return WholeNumberVerdict::TooManyDecimals;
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
    std::string reason = verdictReason(why, range);
    if (reason.empty()) return std::string();
    std::string wanted = whole ? "a whole number" : "a number";
    if (ranged || why == WholeNumberVerdict::OutOfRange) wanted += " from " + range;
    if (why == WholeNumberVerdict::TooPrecise) {
        // The rule as the field applies it: the number held must read as typed, at the
        // digits typed. Six digits always do; most of seven and a few of eight do too.
        const std::string held = heldText(text);
        if (!held.empty()) reason += " (it would hold " + held + ")";
        wanted += " the field holds as typed, as any of 6 significant digits is";
    }
    if (field.decimals >= 0 && !whole)
        wanted += field.decimals == 1
                      ? " with at most 1 decimal"
                      : " with at most " + std::to_string(field.decimals) + " decimals";
    const std::string head = label.empty() ? std::string() : label + ": ";
    return head + "\"" + text + "\" " + reason + ". Type " + wanted + "; the value stays " + kept +
           ".";
}
