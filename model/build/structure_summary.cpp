/*
 * Writes a text summary of the scene's first phase to the log: title, symmetry, cell, volume and
 * sites, then a warning about displacement tensors that cannot be drawn as ellipsoids. load_data
 * calls it after the missing displacement parameters are filled in, so the table shows the values
 * in use. An Apply skips it.
 */
#include "model/build/structure_summary.h"

#include <string>
#include <vector>

#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/symmetry/symmetry.h"

namespace {

// Orthorhombic groups whose settings 7 to 12 are those of origin choice 2.
bool hasTwoOrigins(int number) {
    return number == 48 || number == 50 || number == 59 || number == 68 || number == 70;
}

// From this many sites on only their number is printed; 999 sites still get the full table.
const int kSiteTableLimit = 1000;

// Thermal ellipsoids of these sites cannot be drawn; the view shows them as spheres.
void warnNonPositiveDefinite(const Crystal& c) {
    // Tensors are not in use in this phase, so there is nothing to check.
    if (!c.use_aniso) return;
    std::vector<int> bad = Symmetry::Non_positive_definite_sites(c);
    if (bad.empty()) return;
    const std::string bang(66, '!');
    zkLog::Printf("%s\n", bang.c_str());
    zkLog::Printf("Displacement tensors not positive definite (drawn as spheres):\n");
    // Each index is checked against the site list before its label is read.
    for (int i : bad)
        if (i >= 0 && (size_t)i < c.sites.size()) zkLog::Printf("  %s\n", c.sites[i]->label);
    zkLog::Printf("%s\n\n", bang.c_str());
}

}  // namespace

namespace Load {

void print_out_result(Scene& scene) {
    if (scene.crystals.empty()) return;
    Crystal& c = *scene.crystals[0];
    _CELLPARAM& cell = c.cell;
    const std::string rule(66, '=');

    zkLog::Printf("%s\n", rule.c_str());
    zkLog::Printf("Title               %s\n", scene.title.c_str());
    // Grid dimensions have a meaning only when the phase carries density.
    if (c.density)
        zkLog::Printf("Dimensions           %i %i %i\n", c.grid[0], c.grid[1], c.grid[2]);
    zkLog::Printf("\n");
    zkLog::Printf("Lattice type        %c\n", cell.lattice);
    zkLog::Printf("Space group name    %s\n", cell.symbol);
    zkLog::Printf("Space group number  %i\n", cell.number);
    if (hasTwoOrigins(cell.number)) {
        // Stored settings 7 to 12 are printed as 1 to 6 of the second origin: 8 appears as "2
        // (origin 2)".
        if (cell.setting > 6)
            zkLog::Printf("Setting number      %i (origin 2)\n", cell.setting - 6);
        else
            zkLog::Printf("Setting number      %i (origin 1)\n", cell.setting);
    } else {
        zkLog::Printf("Setting number      %i\n", cell.setting);
    }

    zkLog::Printf("\n");
    zkLog::Printf("Lattice parameters\n");
    zkLog::Printf("\n");
    zkLog::Printf("%4s %8s %8s %11s %7s %9s\n", "a", "b", "c", "alpha", "beta", "gamma");
    zkLog::Printf("%8.5f %8.5f %8.5f %8.4f %8.4f %8.4f\n", cell.a, cell.b, cell.c, cell.alpha,
                  cell.beta, cell.gamma);
    zkLog::Printf("\n");
    zkLog::Printf("Unit-cell volume = %f\n", calc_uvol(cell));
    zkLog::Printf("\n");
    zkLog::Printf("Structure parameters\n");
    zkLog::Printf("\n");

    if (c.sites.size() >= (size_t)kSiteTableLimit) {
        zkLog::Printf("Number of atoms in asymmetric unit=%i\n", (int)c.sites.size());
    } else {
        // The last column holds biso as stored, without conversion, so its heading must follow
        // iso_type.
        zkLog::Printf("%22s %10s %10s %10s %10s\n", "x", "y", "z", "g",
                      c.iso_type == 1 ? " U" : " B");
        // Raised before printing, so the rows are numbered from 1.
        int i = 0;
        // The precision in %3.3s and %6.6s cuts long text to keep the columns aligned, and also
        // ends the read of a symbol that fills its field without a terminator.
        for (const ATOMTYPE* s : c.sites)
            zkLog::Printf("%4i %3.3s %6.6s %10.5f %10.5f %10.5f %8.3f %8.3f\n", ++i, s->symbol,
                          s->label, s->x, s->y, s->z, s->occ, s->biso);
    }
    zkLog::Printf("%s\n", rule.c_str());
    zkLog::Printf("\n");
    // Comes after the closing rule, so the warning stands as a block of its own below the summary.
    warnNonPositiveDefinite(c);
}

}  // namespace Load
