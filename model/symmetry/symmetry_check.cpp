/*
 * Filters a list of symmetry operations, tests whether the remaining ones form a group and whether
 * the cell agrees with their rotations, then applies the result to a phase. symmetryVerdict only
 * reports, while checkPhaseSymmetry writes to the log and changes the phase. Both the closure and
 * the cell are judged on the operations left after filtering, so one bad entry does not condemn
 * the rest.
 */
#include "model/symmetry/symmetry_check.h"

#include <algorithm>
#include <vector>

#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/symmetry/operator_check.h"
#include "model/symmetry/operator_text.h"

namespace {

// The rotation part of an operation as a triplet such as "-y,x-y,z".
std::string rotationText(const int* W) {
    std::string out;
    for (int r = 0; r < 3; ++r) {
        std::string row;
        for (int c = 0; c < 3; ++c) {
            // W is stored column by column. For "-y,x-y,z" row 0 takes its -1 from W[3], and row 1
            // takes 1 from W[1] and -1 from W[4].
            const int w = W[r + 3 * c];
            if (w == 0) continue;
            if (w < 0) row += '-';
            if (w > 0 && !row.empty()) row += '+';
            if (w > 1 || w < -1) row += std::to_string(w < 0 ? -w : w);
            row += "xyz"[c];
        }
        if (row.empty()) row = "0";
        out += (r ? "," : "") + row;
    }
    return out;
}

// m.op indexes the filtered list, so phase.symmpos must already hold that list when this runs.
void logMisfit(const Crystal& phase, const CellMisfit& m, const std::string& subject) {
    const _CELLPARAM& c = phase.cell;
    const float* t = m.turned;
    std::string symbol(c.symbol);
    // For an all-blank symbol find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    symbol.erase(symbol.find_last_not_of(' ') + 1);
    zkLog::Printf(
        "The cell of %s, a=%g b=%g c=%g alpha=%g beta=%g gamma=%g, contradicts the symmetry "
        "of %s: the operation %s turns it into a=%g b=%g c=%g alpha=%g beta=%g gamma=%g, "
        "beyond %g %% of each length, %g degree of each angle and three esds of each value. "
        "Distances and angles are those of the cell as %s gives it.\n",
        subject.c_str(), c.a, c.b, c.c, c.alpha, c.beta, c.gamma, symbol.c_str(),
        rotationText(phase.symmpos[m.op].W).c_str(), t[0], t[1], t[2], t[3], t[4], t[5],
        100 * kCellLengthRounding, kCellAngleRounding, subject.c_str());
}

bool cellInItsSetting(const _CELLPARAM& cell) {
    return cell.P.IsEdited() != 2;
}

}  // namespace

SymmetryVerdict symmetryVerdict(const _CELLPARAM& cell, const _SYMMPOS* ops, int n,
                                bool checkCell) {
    SymmetryVerdict out;
    std::vector<_SYMMPOS> kept;
    for (int i = 0; i < n; ++i) {
        if (isSymmetryOperation(ops[i]))
            kept.push_back(ops[i]);
        else if (out.faulty < 0)
            out.faulty = i;
    }
    out.closure = groupClosure(kept);
    // An open list leaves misfit at its default, because its operations are about to be given up
    // anyway.
    if (checkCell && out.closure != Closure::Open)
        out.misfit = cellMisfit(cell, kept.data(), (int)kept.size());
    return out;
}

bool checkPhaseSymmetry(Crystal& phase, const std::string& subject) {
    if (phase.n_symmpos <= 0) return true;
    std::vector<_SYMMPOS> kept;
    for (int i = 0; i < phase.n_symmpos; ++i) {
        const _SYMMPOS& p = phase.symmpos[i];
        if (isSymmetryOperation(p)) {
            kept.push_back(p);
            continue;
        }
        zkLog::Printf(
            "The symmetry operation %s of %s is no symmetry operation %s and is not used.\n",
            operationText(p).c_str(), subject.c_str(), operationFaultReason(p).c_str());
    }
    const bool dropped = kept.size() != (size_t)phase.n_symmpos;
    // The list is filtered already, so the verdict's faulty index says nothing here; dropped
    // carries that fact to the return value.
    const SymmetryVerdict verdict =
        symmetryVerdict(phase.cell, kept.data(), (int)kept.size(), cellInItsSetting(phase.cell));
    if (verdict.closure == Closure::Open) {
        const std::string bangs(52, '!');
        zkLog::Printf(
            "\n%s\nWarning!\nThe symmetry operations of %s form no space group; the structure "
            "is shown without its symmetry.\n%s\n",
            bangs.c_str(), subject.c_str(), bangs.c_str());
        // Number, setting, lattice and symbol change together with the operations, so the cell
        // names the group it is shown in. Its lengths and angles stay.
        _CELLPARAM& cell = phase.cell;
        cell.number = 1;
        cell.setting = 1;
        cell.lattice = 'P';
        copyText(cell.symbol, "P 1");
        _SYMMPOS identity{};
        // Steps of 4 hit the diagonal entries 0, 4 and 8.
        for (int k = 0; k < 9; k += 4) identity.W[k] = 1;
        phase.symmpos[0] = identity;
        phase.n_symmpos = 1;
        return false;
    }
    // This comes before logMisfit, which looks up the operation by its index in the shortened
    // list.
    if (dropped) {
        std::copy(kept.begin(), kept.end(), phase.symmpos);
        phase.n_symmpos = (int)kept.size();
    }
    if (!verdict.misfit.fits) logMisfit(phase, verdict.misfit, subject);
    return !dropped;
}
