/*
 * Expands the operator texts of a space group into its full list of positions. XYZ_to_Matrix reads
 * the texts, adds inversion images and hands the list to Check_Lattice_Type, which appends the
 * centred copies and folds the translations. The count n goes in as the number of entries to start
 * from and comes out as the number made. Both functions check the final size before they write to
 * pos.
 */
#include "model/symmetry/symmetry_positions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/symmetry/operator_check.h"
#include "model/symmetry/operator_text.h"
#include "model/symmetry/spacegroup_table.h"

namespace {

// The zero vector is not counted, since the uncentred positions stand for it.
struct Centring {
    int count;  // added vectors
    double v[3][3];
};

Centring centringOf(const _CELLPARAM& cell) {
    const double h = 0.5, t1 = 1.0 / 3.0, t2 = 2.0 / 3.0;
    // Lower-case letters work too; the cast keeps a negative char from reaching toupper, where it
    // would be undefined.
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

// Operator i of the text table, read as every reader's check reads it; false, with
// a message naming it, when it is no symmetry operation, which is then not used.
bool readOperatorText(int i, _SYMMPOS& p) {
    // Reading stops at the first component that fails, so p may be half filled; the fault reason
    // is asked for only when all three were read.
    bool read = true;
    for (int r = 0; r < 3 && read; ++r) read = parseOperatorComponent(sOperation[i][r], r, p);
    if (read && isSymmetryOperation(p)) return true;
    zkLog::Printf(
        "The symmetry operator '%s, %s, %s' is no symmetry operation%s%s and is not used.\n",
        sOperation[i][0], sOperation[i][1], sOperation[i][2], read ? " " : "",
        read ? operationFaultReason(p).c_str() : "");
    return false;
}

}  // namespace

void XYZ_to_Matrix(int centro, _CELLPARAM& cell, _SYMMPOS* pos, int& n) {
    if (n <= 0) {
        n = 0;
        return;
    }
    int listed = n;
    // Counts every listed text, even those later left out, so it is an upper bound. 24 texts with
    // centro 1 and lattice F give 24 * 2 * 4 = 192.
    int total = listed * (centro == 1 ? 2 : 1) * (1 + centringOf(cell).count);
    if (listed > MAX_OPERATOR_TEXTS || total > MAX_SYMMPOS) {
        reportTooMany(total);
        n = 0;
        return;
    }
    std::vector<_SYMMPOS> read;
    read.reserve((size_t)listed);
    for (int i = 0; i < listed; ++i) {
        _SYMMPOS p{};
        if (readOperatorText(i, p)) read.push_back(p);
    }
    n = 0;
    for (const _SYMMPOS& p : read) {
        pos[n++] = p;
        if (centro != 1) continue;
        _SYMMPOS& q = pos[n++];
        for (int k = 0; k < 9; ++k) q.W[k] = -p.W[k];
        // Inversion turns t into -t, written as 1 - t to stay in the cell: 0.25 becomes 0.75. Zero
        // stays 0 instead of becoming 1.
        for (int r = 0; r < 3; ++r) q.t[r] = p.t[r] != 0 ? 1 - p.t[r] : 0;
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
    // Block b + 1 is a shifted copy of the first n positions, so n must keep its old value until
    // the loops end. With n = 4 the first vector fills entries 4 to 7.
    for (int b = 0; b < c.count; ++b) {
        for (int i = 0; i < n; ++i) {
            _SYMMPOS& q = pos[(b + 1) * n + i];
            q = pos[i];
            for (int r = 0; r < 3; ++r) q.t[r] += c.v[b][r];
        }
    }
    n = total;
    // One subtraction is enough for sums below 2, as 0.75 + 0.5 = 1.25 becomes 0.25. The limit
    // just under 1 also catches sums such as 1/3 + 2/3 that rounding may leave slightly short.
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < 3; ++r)
            if (pos[i].t[r] > 0.999999) pos[i].t[r] -= 1;
}
