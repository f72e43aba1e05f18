// Builder of a finite cluster of atoms given in Cartesian coordinates.
#include "model/build/cluster_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "model/build/bond_search.h"
#include "model/build/bond_search_rules.h"
#include "model/core/fixed_text.h"

namespace {
// Turns a list of Cartesian sites into one atom per site, in the same order, fits a cube around
// them and joins them with bonds. Bonds come first from the rules, through SearchBonds, and then
// from listed index pairs, which are compared with the bonds already found so that no pair gets
// two. Pairs are compared by a key that puts the smaller index in the upper half, so (5, 2) and
// (2, 5) give the same one.
uint64_t PairKey(unsigned i, unsigned j) {
    if (i > j) std::swap(i, j);
    return ((uint64_t)i << 32) | j;
}
}  // namespace

float BuildCluster(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms,
                   aryVector<unsigned int*>& clusters, objVector<_BONDSINI>& rules,
                   objVector<_ATOMBONDS>& bonds, _CELLPARAM& cell, float* center, float* offset,
                   objVector<POLYHEDRON>& polyhedra, int hbond, bool* stopped) {
    // The bounds start inverted, so without sites lo stays above hi, extent stays 0 and the unit
    // cube below is used.
    float lo[3] = {100000.0f, 100000.0f, 100000.0f};
    float hi[3] = {-100000.0f, -100000.0f, -100000.0f};
    atoms.clear();
    atoms.reserve(sites.size());
    for (size_t i = 0; i < sites.size(); ++i) {
        ATOMTYPE* s = sites[i];
        s->max_bonds = 0;
        s->flags = 0;
        ATOMX* a = new ATOMX;
        a->x = s->x;
        a->y = s->y;
        a->z = s->z;
        a->site = (uint32_t)i;
        a->symop = 0;
        a->flags = 0x01;
        a->poly_state = 255;
        atoms.push_back(a);
        const float p[3] = {s->x, s->y, s->z};
        for (int ax = 0; ax < 3; ++ax) {
            if (p[ax] < lo[ax]) lo[ax] = p[ax];
            if (p[ax] > hi[ax]) hi[ax] = p[ax];
        }
    }
    float extent = 0;
    for (int ax = 0; ax < 3; ++ax) {
        center[ax] = -(lo[ax] + hi[ax]) * 0.5f;
        extent = std::max(extent, hi[ax] - lo[ax]);
    }
    float fit;
    if (extent > 0 && std::isfinite(extent)) {
        // The longest axis fills 0.8 of the edge. For x from 0 to 8, extent is 8 and the edge 10;
        // center is -4 and offset 4 - 5 = -1, leaving 1 A free at either end.
        cell.a = cell.b = cell.c = extent / 0.8f;
        for (int ax = 0; ax < 3; ++ax) offset[ax] = -center[ax] - (extent * 0.5f) / 0.8f;
        // Scales half the diagonal of a cube of edge `extent` to 1, so the atoms fit in whatever
        // way the model is turned.
        fit = (float)((2.0 / extent) / std::sqrt(3.0));
    } else {
        // No extent to fit (no sites, or all at one point): a cube of 1 A.
        for (int ax = 0; ax < 3; ++ax) {
            if (!std::isfinite(center[ax]) || lo[ax] > hi[ax]) center[ax] = 0;
            offset[ax] = -center[ax] - 0.5f;
        }
        cell.a = cell.b = cell.c = 1.0f;
        fit = 1.0f;
    }
    if (!SearchBonds(sites, atoms, nullptr, nullptr, nullptr, nullptr, rules, bonds, polyhedra,
                     hbond)) {
        // The listed pairs stay in `clusters` here, as only ApplyConnections empties it.
        if (stopped) *stopped = true;
        return fit;
    }
    ApplyConnections(rules, bonds, sites, atoms, clusters);
    return fit;
}

void ApplyConnections(objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds,
                      objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms,
                      aryVector<unsigned int*>& clusters) {
    if (clusters.empty()) return;
    std::unordered_set<uint64_t> bonded, listed;
    bonded.reserve(bonds.size() + clusters.size());
    for (const _ATOMBONDS* b : bonds) bonded.insert(PairKey((unsigned)b->a, (unsigned)b->b));
    // Runs parallel to `rules`: each rule appended below needs its own entry here.
    std::vector<bool> touched(rules.size(), false);

    for (unsigned int* c : clusters) {
        const unsigned i = c[0], j = c[1];
        if (i >= atoms.size() || j >= atoms.size()) continue;
        // Kept apart from `bonded`, because a pair the rules bonded must still reach the rule
        // check below.
        if (!listed.insert(PairKey(i, j)).second) continue;  // listed before, either order
        ATOMX* A = atoms[i];
        ATOMX* B = atoms[j];
        double dx = (double)B->x - A->x, dy = (double)B->y - A->y, dz = (double)B->z - A->z;
        double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A pair the rules bonded already keeps its one bond.
        if (bonded.insert(PairKey(i, j)).second) AddBond(bonds, (int)i, (int)j, A, B, d, 'x', 0);

        const char* si = sites[A->site]->symbol;
        const char* sj = sites[B->site]->symbol;
        size_t r = 0;
        for (; r < rules.size(); ++r) {
            const _BONDSINI* rule = rules[r];
            if ((SameSymbol(rule->A1, si) && SameSymbol(rule->A2, sj)) ||
                (SameSymbol(rule->A1, sj) && SameSymbol(rule->A2, si)))
                break;
        }
        if (r < rules.size()) {
            // Only the first matching rule is widened, and never narrowed. With dmax 1.6 and
            // listed pairs at 1.7 and 1.8, it ends at 1.8, then 1.801 with the margin.
            if (d > rules[r]->dmax) {
                rules[r]->dmax = (float)d;
                touched[r] = true;
            }
        } else {
            _BONDSINI* rule = new _BONDSINI;
            copyText(rule->A1, si);
            copyText(rule->A2, sj);
            rule->mode = 0;
            rule->poly = 0;
            rule->beyond = 0;
            rule->dmin = 0;
            rule->dmax = (float)d;
            rules.push_back(rule);
            touched.push_back(true);
        }
    }
    // A margin, once, so that later builds find these bonds again by the rules.
    for (size_t r = 0; r < rules.size(); ++r)
        if (touched[r]) rules[r]->dmax += 0.001f;
    // A further call then returns at once; the connections live on in the bonds and rules.
    clusters.clear();
    ReportBondLimit(bonds);
}
