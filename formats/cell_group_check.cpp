/*
 * Tests a phase's cell against its symmetry operations and, on a misfit, logs the contradicting
 * operation, written as a triplet, beside the cell it produces.
 */
#include "formats/cell_group_check.h"

#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/symmetry/cell_metric.h"

namespace {

// The rotation part of an operation as a triplet such as "-y,x-y,z".
std::string rotationText(const int* W) {
    std::string out;
    for (int r = 0; r < 3; ++r) {
        std::string row;
        for (int c = 0; c < 3; ++c) {
            // W is held column by column, so the -1 of "-y" in the first row of "-y,x-y,z" is
            // W[3], not W[1].
            const int w = W[r + 3 * c];
            if (w == 0) continue;
            if (w < 0) row += '-';
            // A plus only joins terms: the row 1, -1, 0 gives "x-y", without a leading sign.
            if (w > 0 && !row.empty()) row += '+';
            if (w > 1 || w < -1) row += std::to_string(w < 0 ? -w : w);
            row += "xyz"[c];
        }
        if (row.empty()) row = "0";
        out += (r ? "," : "") + row;
    }
    return out;
}

}  // namespace

bool logCellAgainstGroup(const Crystal& phase, const std::string& path) {
    const CellMisfit m = cellMisfit(phase.cell, phase.symmpos, phase.n_symmpos);
    if (m.fits) return true;
    const _CELLPARAM& c = phase.cell;
    const float* t = m.turned;
    std::string symbol(c.symbol);
    // With a symbol of blanks only, npos + 1 wraps to 0 and the whole text is erased.
    symbol.erase(symbol.find_last_not_of(' ') + 1);
    zkLog::Printf(
        "The cell of the file (%s), a=%g b=%g c=%g alpha=%g beta=%g gamma=%g, contradicts the "
        "symmetry of %s: the operation %s turns it into a=%g b=%g c=%g alpha=%g beta=%g "
        "gamma=%g, beyond %g %% of each length, %g degree of each angle and three esds of "
        "each value. Distances and angles are those of the cell as the file gives it.\n",
        path.c_str(), c.a, c.b, c.c, c.alpha, c.beta, c.gamma, symbol.c_str(),
        rotationText(phase.symmpos[m.op].W).c_str(), t[0], t[1], t[2], t[3], t[4], t[5],
        100 * kCellLengthRounding, kCellAngleRounding);
    return false;
}
