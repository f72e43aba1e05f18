#include "formats/cell_from_group.h"

#include "model/core/log.h"
#include "model/symmetry/cell_constraints.h"

namespace {

const char* const kCellItems[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                   "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};

}  // namespace

void takeGroupCell(_CELLPARAM& cell, const std::string* unknown) {
    bool known[6];
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        known[i] = unknown[i].empty();
        any = any || !known[i];
    }
    if (!any) return;
    const CellConstraints k = make_cell_constraints(cell);
    float* p = cell.params();
    std::string symbol(cell.symbol);
    symbol.erase(symbol.find_last_not_of(' ') + 1);
    auto take = [&](int i, int from, float value) {
        const float before = p[i];  // 90 for an angle of ".", not a number for "?"
        p[i] = value;
        cell.esd[i] = from >= 0 ? cell.esd[from] : 0.0f;
        known[i] = true;
        if (value == before) return;  // a "." right angle where the group has one
        zkLog::Printf(
            "The file gives %s as '%s'; the symmetry of %s fixes it at %g, which is used.\n",
            kCellItems[i], unknown[i].c_str(), symbol.c_str(), (double)value);
    };
    // A length the file leaves open follows one it gives, whichever of a tied pair that is.
    auto tie = [&](bool tied, int i, int j) {
        if (!tied || known[i] == known[j]) return;
        if (known[i])
            take(j, i, p[i]);
        else
            take(i, j, p[j]);
    };
    for (int pass = 0; pass < 2; ++pass) {
        tie(k.b_is_a, 0, 1);
        tie(k.c_is_a, 0, 2);
        tie(k.c_is_b, 1, 2);
    }
    for (int i = 0; i < 3; ++i)
        if (!known[3 + i] && k.fixed[i]) take(3 + i, -1, k.tmpl[3 + i]);
    if (k.angles_tied) {
        int given = -1;
        for (int i = 3; i < 6 && given < 0; ++i)
            if (known[i]) given = i;
        for (int i = 3; i < 6 && given >= 0; ++i)
            if (!known[i]) take(i, given, p[given]);
    }
}
