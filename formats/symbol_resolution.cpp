/*
 * Fills a phase's symmetry positions from its cell, by symbol first and by space-group number as
 * the fallback. A position count of zero is how failure shows, so both routes clear or overwrite
 * the count before anything relies on it.
 */
#include "formats/symbol_resolution.h"

#include <cstring>

#include "model/core/crystal.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry_positions.h"

bool positionsFromSymbol(Crystal& phase) {
    // An empty symbol would be found in every record.
    if (!std::strpbrk(phase.cell.symbol, "ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        phase.n_symmpos = 0;
        return false;
    }
    int n = 0;
    int centro = get_group_number_and_XYZ(phase.cell, n);
    phase.n_symmpos = n;
    if (n > 0) XYZ_to_Matrix(centro, phase.cell, phase.symmpos, phase.n_symmpos);
    return phase.n_symmpos > 0;
}

void positionsFromNumber(Crystal& phase) {
    phase.n_symmpos = 0;
    // A number outside 1 to 230 leaves the phase with no positions.
    if (phase.cell.number < 1 || phase.cell.number > 230) return;
    update_symmetry(phase.cell, phase.symmpos, phase.n_symmpos);
}

void resolveSymbolWithFallback(Crystal& phase, bool onlyWhenOrthoFound) {
    origID = 0;
    if (positionsFromSymbol(phase)) return;
    int found = get_non_standart_ortho(phase.cell);
    if (found == 0 || !onlyWhenOrthoFound) positionsFromNumber(phase);
}
