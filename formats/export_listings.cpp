// Plain listings of a phase, reachable only through export_data (indices 6 to 8).
#include <cctype>
#include <cstring>
#include <string>

#include "formats/exporters.h"
#include "model/core/crystal.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"

bool exportDATfile(FILE* f, const Scene& scene) {
    const Crystal& c = *scene.crystals[0];
    // run numbers the stretches of neighbouring sites with the same symbol, and inRun counts
    // within one. Si, Si, O, Si gives runs 1, 1, 2, 3 and names SI01, SI02, O01, SI01, so the
    // order of the sites matters.
    int run = 0, inRun = 0;
    const char* prev = nullptr;
    for (const ATOMTYPE* s : c.sites) {
        if (!prev || std::strcmp(prev, s->symbol) != 0) {
            ++run;
            inRun = 0;
        }
        ++inRun;
        prev = s->symbol;
        std::string up;
        for (const char* p = s->symbol; *p; ++p) up += (char)std::toupper((unsigned char)*p);
        char name[64];
        // From 100 on the symbol is cut to one letter, which keeps a two-letter element at four
        // characters: SI99 is followed by S100.
        if (inRun < 100)
            std::snprintf(name, sizeof name, "%s%.2i", up.c_str(), inRun);
        else
            std::snprintf(name, sizeof name, "%.1s%i", up.c_str(), inRun);
        double charge = !std::strcmp(s->symbol, "Si")  ? 2.4
                        : !std::strcmp(s->symbol, "O") ? -1.2
                                                       : 1.0;
        std::fprintf(f, "%-9s%i%6.1f%12.5f%10.5f%10.5f\n", name, run, charge, s->x, s->y, s->z);
    }
    return true;
}

bool exportTXTfile(FILE* f, const Scene& scene) {
    const Crystal& c = *scene.crystals[0];
    std::fprintf(f, "STRUC\n");
    int n = 0;
    for (const ATOMX* a : c.atoms) {
        // Atoms without flag 0x01 or with a site index out of range are skipped before the index
        // is used. n counts only the atoms written, so the numbering has no gaps.
        if (!(a->flags & 0x01) || a->site >= c.sites.size()) continue;
        const ATOMTYPE* s = c.sites[a->site];
        double p[3] = {a->x, a->y, a->z}, q[3];
        Matrix3d::Transform(const_cast<double(*)[3]>(c.xyz_to_c), p, q);
        std::fprintf(f, "%3i %2s %7s %7.4f %10.6f %10.6f %10.6f\n", ++n, s->symbol, s->label,
                     s->occ, q[0], q[1], q[2]);
        // The esds come from the site, while the coordinates above come from the atom. Width 33
        // ends the first esd below the first coordinate: 3+1+2+1+7+1+7+1+10 = 33.
        std::fprintf(f, "%33.6f %10.6f %10.6f\n", s->esd[0], s->esd[1], s->esd[2]);
    }
    std::fprintf(f, "  0 0 0 0 0 0 0\n");
    return true;
}

// Lists sites rather than drawn atoms, with cell and coordinates as the scene holds them; no cubic
// cell is made for a molecule here.
bool exportINfile(FILE* f, const Scene& scene) {
    const Crystal& c = *scene.crystals[0];
    std::fprintf(f, "%9.6f %9.6f %9.6f %9.6f %9.6f %9.6f\n", c.cell.a, c.cell.b, c.cell.c,
                 c.cell.alpha, c.cell.beta, c.cell.gamma);
    for (const ATOMTYPE* s : c.sites)
        std::fprintf(f, "%s %9.6f %9.6f %9.6f\n", s->symbol, s->x, s->y, s->z);
    std::fprintf(f, "end\n");
    return true;
}
