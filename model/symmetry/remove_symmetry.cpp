/*
 * Expands a phase to P 1 by putting the distinct images of each site in its place. Operations and
 * tensor coefficients are made first, then the old sites are set aside and the emptied list is
 * filled image by image. The cell is relabelled last, because the operations depend on its group
 * and setting.
 */
#include "model/symmetry/remove_symmetry.h"

#include <cmath>

#include "model/symmetry/cell_setting.h"
#include "model/core/crystal.h"
#include "model/symmetry/displacement_params.h"
#include "model/core/fixed_text.h"
#include "model/symmetry/phase_operations.h"
#include "model/symmetry/symmetry.h"

const char* const MSG_NO_OPERATIONS =
    "No symmetry operations could be made for this space group and setting.\n\n"
    "The sites are left as they are.";

namespace {

bool sameSpot(const ATOMTYPE& a, const ATOMTYPE& b) {
    return std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f &&
           std::fabs(a.z - b.z) < 1e-6f;
}

}  // namespace

bool remove_symmetry(Crystal& phase) {
    // Generating the operations writes to the cell even when it yields none, so a copy is needed
    // to undo that.
    _CELLPARAM saved = phase.cell;
    if (generate_operations(phase) == 0) {
        phase.cell = saved;
        return false;
    }
    Symmetry::Calc_U_Beta_trans_coefficients(phase.u_beta, phase.cell.params());
    objVector<ATOMTYPE> old;
    for (ATOMTYPE* s : phase.sites) old.push_back(s);
    phase.sites.erase_all();
    for (ATOMTYPE* a : old) {
        // Duplicates are sought from this index on, so two different sites sharing one position
        // both keep their images.
        size_t first = phase.sites.size();
        for (Matrix4d* op : phase.symop) {
            ATOMTYPE* b = new ATOMTYPE(*a);
            double in[3] = {a->x, a->y, a->z}, out[3];
            Matrix4d::Transform(op->m, in, out);
            b->x = fold_coordinate((float)out[0]);
            b->y = fold_coordinate((float)out[1]);
            b->z = fold_coordinate((float)out[2]);
            // The comparison comes after folding, so images a whole cell apart coincide.
            bool seen = false;
            for (size_t k = first; k < phase.sites.size() && !seen; ++k)
                seen = sameSpot(*phase.sites[k], *b);
            if (seen) {
                delete b;
                continue;
            }
            double R[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) R[r][c] = (*op)(r, c);
            transform_tensor(b->aniso, phase.aniso_type, R, phase.u_beta, phase.u_beta);
            phase.sites.push_back(b);
        }
    }
    old.clear();
    phase.cell.number = 1;
    phase.cell.setting = 1;
    copyText(phase.cell.symbol, "P 1");
    phase.cell.lattice = 'P';
    return true;
}
