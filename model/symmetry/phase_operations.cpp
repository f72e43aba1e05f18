/*
 * Rebuilds a phase's symmetry operations in two steps: first the table's positions, then the
 * matrices made from them in the phase's axes.
 */
#include "model/symmetry/phase_operations.h"

#include "model/core/crystal.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry.h"

int generate_operations(Crystal& phase) {
    update_symmetry(phase.cell, phase.symmpos, phase.n_symmpos);
    Symmetry::CreateSymmetryOP(phase.cell.number, phase.cell.setting, phase.symmpos,
                               phase.n_symmpos, phase.cell.P, phase.symop);
    return (int)phase.symop.size();
}
