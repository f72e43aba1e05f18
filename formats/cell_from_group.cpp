#include "formats/cell_from_group.h"

#include "model/core/log.h"
#include "model/symmetry/group_metric.h"

namespace {

const char* const kCellItems[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                   "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};

}  // namespace

void takeGroupCell(_CELLPARAM& cell, const std::string* unknown, const _SYMMPOS* ops, int n) {
    bool known[6];
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        known[i] = unknown[i].empty();
        any = any || !known[i];
    }
    if (!any) return;
    const GroupMetric m = groupMetric(ops, n);
    float* p = cell.params();
    std::string symbol(cell.symbol);
    symbol.erase(symbol.find_last_not_of(' ') + 1);
    // Operators of no named group are named as such.
    const std::string group = symbol.empty() || symbol == "?"
                                  ? "the symmetry operators of the file fix"
                                  : "the symmetry of " + symbol + " fixes";
    // Parameter i takes value (and the esd of from times ratio, none without from).
    auto take = [&](int i, int from, double value, double ratio) {
        const float before = p[i];  // 90 for an angle of ".", not a number for "?"
        p[i] = (float)value;
        cell.esd[i] = from >= 0 ? (float)(cell.esd[from] * ratio) : 0.0f;
        known[i] = true;
        if (p[i] == before) return;  // a "." right angle where the group has one
        zkLog::Printf("The file gives %s as '%s'; %s it at %g, which is used.\n", kCellItems[i],
                      unknown[i].c_str(), group.c_str(), (double)p[i]);
    };
    // A value the file leaves open follows one it gives, whichever of a tied pair that
    // is; i = ratio * j.
    auto tie = [&](int i, int j, double ratio) {
        if (j < 0 || known[i] == known[j]) return;
        if (known[j])
            take(i, j, p[j] * ratio, ratio);
        else
            take(j, i, p[i] / ratio, 1 / ratio);
    };
    // Every tie names the first of its values, so a second pass reaches the third value
    // of a tied trio through the first.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 3; ++i) {
            tie(i, m.lengthFollows[i], m.lengthRatio[i]);
            tie(3 + i, m.angleFollows[i] < 0 ? -1 : 3 + m.angleFollows[i], 1);
        }
    for (int i = 0; i < 3; ++i)
        if (!known[3 + i] && m.angleFixed[i]) take(3 + i, -1, m.fixedAngle[i], 1);
}
