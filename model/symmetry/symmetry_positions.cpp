#include "model/symmetry/symmetry_positions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/symmetry/spacegroup_table.h"

namespace {

struct Centring {
    int count;  // added vectors
    double v[3][3];
};

Centring centringOf(const _CELLPARAM& cell) {
    const double h = 0.5, t1 = 1.0 / 3.0, t2 = 2.0 / 3.0;
    switch (std::toupper((unsigned char)cell.lattice)) {
        case 'A':
            return {1, {{0, h, h}}};
        case 'B':
            return {1, {{h, 0, h}}};
        case 'C':
            return {1, {{h, h, 0}}};
        case 'I':
            return {1, {{h, h, h}}};
        case 'F':
            return {3, {{0, h, h}, {h, 0, h}, {h, h, 0}}};
        case 'R':
            if (cell.setting == 1) return {2, {{t2, t1, t1}, {t1, t2, t2}}};
            return {0, {}};
        default:
            return {0, {}};
    }
}

void reportTooMany(int total) {
    const char* rule = "======================================================\n";
    zkLog::Printf("%sNumber of Symmetry Operation out of range\n nPos=%i\n MAX_SYMM_POS=%i\n%s",
                  rule, total, MAX_SYMMPOS, rule);
}

// One component text into row r of W (stored column by column) and t[r]. Terms are
// read with their signs in any order; characters that belong to no term (a point
// with no digit, as in "z.") are passed over. Texts of files are checked by their
// readers before they come here.
void parseComponent(const char* text, int r, _SYMMPOS& p) {
    p.W[r] = p.W[r + 3] = p.W[r + 6] = 0;
    double t = 0;
    int sign = 1;
    for (const char* s = text; *s;) {
        char c = (char)std::tolower((unsigned char)*s);
        if (c == '+' || c == '-') {
            sign = c == '-' ? -1 : 1;
            ++s;
        } else if (c == 'x' || c == 'y' || c == 'z') {
            p.W[r + 3 * (c - 'x')] = sign;
            sign = 1;
            ++s;
        } else if (std::isdigit((unsigned char)c) || c == '.') {
            char* end = nullptr;
            double value = std::strtod(s, &end);
            if (end == s) {
                ++s;
                continue;
            }
            s = end;
            if (*s == '/' && std::isdigit((unsigned char)s[1])) {
                double den = std::strtod(s + 1, &end);
                s = end;
                value = den != 0 ? value / den : 0;
            }
            t += sign * value;
            sign = 1;
        } else {
            ++s;
        }
    }
    t -= std::floor(t);
    if (t > 1 - 1e-6) t = 0;
    p.t[r] = t;
}

}  // namespace

void XYZ_to_Matrix(int centro, _CELLPARAM& cell, _SYMMPOS* pos, int& n) {
    if (n <= 0) {
        n = 0;
        return;
    }
    int listed = n;
    int total = listed * (centro == 1 ? 2 : 1) * (1 + centringOf(cell).count);
    if (listed > MAX_OPERATOR_TEXTS || total > MAX_SYMMPOS) {
        reportTooMany(total);
        n = 0;
        return;
    }
    if (centro == 1) {
        for (int i = listed - 1; i >= 0; --i) {
            _SYMMPOS& p = pos[2 * i];
            for (int r = 0; r < 3; ++r) parseComponent(sOperation[i][r], r, p);
            _SYMMPOS& q = pos[2 * i + 1];
            for (int k = 0; k < 9; ++k) q.W[k] = -p.W[k];
            for (int r = 0; r < 3; ++r) q.t[r] = p.t[r] != 0 ? 1 - p.t[r] : 0;
        }
        n = 2 * listed;
    } else {
        for (int i = 0; i < listed; ++i)
            for (int r = 0; r < 3; ++r) parseComponent(sOperation[i][r], r, pos[i]);
    }
    Check_Lattice_Type(cell, pos, n);
}

void Check_Lattice_Type(_CELLPARAM& cell, _SYMMPOS* pos, int& n) {
    if (n <= 0) {
        n = 0;
        return;
    }
    Centring c = centringOf(cell);
    int total = n * (1 + c.count);
    if (total > MAX_SYMMPOS) {
        reportTooMany(total);
        n = 0;
        return;
    }
    for (int b = 0; b < c.count; ++b) {
        for (int i = 0; i < n; ++i) {
            _SYMMPOS& q = pos[(b + 1) * n + i];
            q = pos[i];
            for (int r = 0; r < 3; ++r) q.t[r] += c.v[b][r];
        }
    }
    n = total;
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r)
            if (pos[i].t[r] > 0.999999) pos[i].t[r] -= 1;
}
