// Writers of the generated atoms in Cartesian coordinates: PDB, XYZ and Chem3D.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/exporters.h"
#include "formats/label_element.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"

namespace {

// "X" when the site names no element: a blank would shift every field after it.
std::string symbolOf(const Crystal& c, const ATOMX* a) {
    std::string e = a->site < c.sites.size() ? exportElement(*c.sites[a->site]) : std::string();
    return e.empty() ? std::string("X") : e;
}

// Partners of every atom, in bond-list order (the order the records list them).
std::vector<std::vector<int>> partnersByAtom(const Crystal& c) {
    std::vector<std::vector<int>> p(c.atoms.size());
    for (const _ATOMBONDS* b : c.bonds) {
        if (b->a < 0 || b->b < 0 || (size_t)b->a >= p.size() || (size_t)b->b >= p.size()) continue;
        p[b->a].push_back(b->b);
        p[b->b].push_back(b->a);
    }
    return p;
}

}  // namespace

bool exportPDBfile(FILE* f, const Scene& scene) {
    const Crystal& c = *scene.crystals[0];
    const float s = c.cell.scale;
    std::fprintf(f, "COMPND    %s\n", scene.title.c_str());
    std::fprintf(f, "COMPND   1Created by ZELK\n");
    for (size_t i = 0; i < c.atoms.size(); ++i) {
        const ATOMX* a = c.atoms[i];
        const std::string symbol = symbolOf(c, a);
        const char* sym = symbol.c_str();
        const ATOMTYPE* site = a->site < c.sites.size() ? c.sites[a->site] : nullptr;
        // the fill keeps x in column 31 for one- and two-letter symbols alike; every atom
        // belongs to residue 1 (columns 23-26), which PDB readers need
        int fill = std::max(1, 10 - (int)std::strlen(sym));
        std::fprintf(f, "%6s%5i %s%*c%4i    %8.3f%8.3f%8.3f%6.2f%6.2f%10c%2s\n", "HETATM",
                     (int)i + 1, sym, fill, ' ', 1, a->x * s, a->y * s, a->z * s,
                     site ? site->occ : 1.0f, site ? site->biso : 0.0f, ' ', sym);
    }
    std::vector<std::vector<int>> partners = partnersByAtom(c);
    for (size_t i = 0; i < partners.size(); ++i) {
        if (partners[i].empty()) continue;
        std::fprintf(f, "%6s%5i", "CONECT", (int)i + 1);
        for (int j : partners[i]) std::fprintf(f, "%5i", j + 1);
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "END\n");
    return true;
}

bool exportXYZfile(FILE* f, const Scene& scene, int hidden_flag) {
    const Crystal& c = *scene.crystals[0];
    const float s = c.cell.scale;
    int n = 0;
    for (const ATOMX* a : c.atoms)
        if (!hidden_flag || (a->flags & 0x01)) ++n;
    std::fprintf(f, "%i\n%s\n", n, scene.title.c_str());
    for (const ATOMX* a : c.atoms) {
        if (hidden_flag && !(a->flags & 0x01)) continue;
        std::fprintf(f, "%2s %10.5f %10.5f %10.5f\n", symbolOf(c, a).c_str(), a->x * s, a->y * s,
                     a->z * s);
    }
    return true;
}

bool exportCHEM3Dfile(FILE* f, const Scene& scene) {
    const Crystal& c = *scene.crystals[0];
    const float s = c.cell.scale;
    std::vector<std::vector<int>> partners = partnersByAtom(c);
    std::fprintf(f, "%i\n", (int)c.atoms.size());
    for (size_t i = 0; i < c.atoms.size(); ++i) {
        const ATOMX* a = c.atoms[i];
        std::fprintf(f, "%s\t%i\t%8.5f%10.5f%10.5f", symbolOf(c, a).c_str(), (int)i + 1, a->x * s,
                     a->y * s, a->z * s);
        for (int j : partners[i]) std::fprintf(f, "%5i", j + 1);
        std::fprintf(f, "\n");
    }
    return true;
}
