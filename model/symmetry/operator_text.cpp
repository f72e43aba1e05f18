/*
 * Turns operator text into integer rotation rows and fractional translations, and turns an
 * operation back into text. A triplet is split at its commas, and each part is read term by term
 * into one row of a scratch operation. The caller's operation is assigned only when all three rows
 * were accepted. A component likewise writes its row only after its last check, so a false result
 * leaves the target as it was.
 */
#include "model/symmetry/operator_text.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "model/symmetry/operator_check.h"
#include "model/symmetry/symmetry.h"

namespace {

// Plain digits with an optional point ("5", "0.25", ".5", "5."): no exponent, no hex,
// no inf or nan, which no operator is written with, and below kMaxOperatorNumber. Advances i
// past it.
bool readNumber(const std::string& s, size_t& i, double& value) {
    size_t start = i, digits = 0;
    double v = 0, scale = 1;
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (std::isdigit((unsigned char)c)) {
            ++digits;
            if (point) {
                scale /= 10;
                v += (c - '0') * scale;
            } else {
                v = v * 10 + (c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone "." gets here without a digit: the index goes back to where it started and value is
    // not set.
    if (digits == 0) {
        i = start;
        return false;
    }
    value = v;
    return v < kMaxOperatorNumber;
}

}  // namespace

bool parseOperatorComponent(const std::string& comp, int row, _SYMMPOS& pos) {
    double coef[3] = {0, 0, 0};
    double t = 0;
    size_t i = 0;
    const size_t n = comp.size();
    bool any = false;
    int terms = 0;
    if (n == 0) return false;
    while (i < n) {
        double sign = 1;
        size_t signs = 0;
        while (i < n && (comp[i] == '+' || comp[i] == '-')) {
            if (comp[i] == '-') sign = -sign;
            ++i;
            ++signs;
        }
        // "x+-y" and "--x" are no terms of an operator.
        if (signs > 1 || i >= n) return false;
        // From the second term on a sign is required, so "xy" and "2x3" are refused.
        if (signs == 0 && terms > 0) return false;
        ++terms;
        double num = 1;
        bool hasNum = false;
        if (std::isdigit((unsigned char)comp[i]) || comp[i] == '.') {
            if (!readNumber(comp, i, num)) return false;
            hasNum = true;
            if (i < n && comp[i] == '/') {
                ++i;
                double d = 0;
                if (!readNumber(comp, i, d) || d == 0) return false;
                num /= d;
            }
            if (i < n && comp[i] == '*') {
                ++i;
                if (i >= n || !std::strchr("xyzXYZ", comp[i])) return false;
            }
        }
        if (i < n) {
            const char c = (char)std::tolower((unsigned char)comp[i]);
            if (c == 'x' || c == 'y' || c == 'z') {
                // Terms in the same letter add up: "x+x" gives 2 and "x-x" gives 0.
                coef[c - 'x'] += sign * num;
                ++i;
                any = true;
                continue;
            }
        }
        if (!hasNum) return false;
        t += sign * num;
        if (!(std::fabs(t) < kMaxOperatorNumber)) return false;
        // A bare number must be followed by a sign or the end: "1/2-z" goes on, "1/2a" is refused.
        if (i < n && comp[i] != '+' && comp[i] != '-') return false;
    }
    if (!any || !std::isfinite(t)) return false;
    int W[3];
    for (int c = 0; c < 3; ++c) {
        const double r = std::round(coef[c]);
        // The first test is negated so that a NaN, which an infinite coefficient gives here, is
        // refused as well. "0.5x" rounds to 1, is off by 0.5 and fails.
        if (!(std::fabs(r - coef[c]) <= 1e-6) || std::fabs(r) > kMaxRotationEntry) return false;
        W[c] = (int)r;
    }
    for (int c = 0; c < 3; ++c) pos.W[row + 3 * c] = W[c];
    // Folds by whole cells: -0.25 has the floor -1 and becomes 0.75.
    t -= std::floor(t);
    // A tiny negative sum such as -1e-9 folds to just below 1; it counts as 0.
    if (t > 0.999999) t = 0;
    pos.t[row] = t;
    return true;
}

bool parseOperatorTriplet(const std::string& text, _SYMMPOS& pos) {
    std::string parts[3];
    int k = 0;
    for (char c : text) {
        if (std::isspace((unsigned char)c) || c == '\'' || c == '"') continue;
        if (c == ',') {
            // Refused at the third comma, before k could index past parts[2].
            if (++k > 2) return false;
            continue;
        }
        parts[k] += c;
    }
    if (k != 2) return false;
    _SYMMPOS p{};
    for (int r = 0; r < 3; ++r)
        if (!parseOperatorComponent(parts[r], r, p)) return false;
    pos = p;
    return true;
}

std::string operationText(const _SYMMPOS& pos) {
    Matrix4d m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m(r, c) = pos.W[r + 3 * c];
        m(r, 3) = pos.t[r];
    }
    return Symmetry::get_symmetry_string(m);
}
