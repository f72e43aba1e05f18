// The bond search of the current builder: every atom meets the atoms and the
// candidates of the 27 grid cells around it, each cell at least the longest rule
// length wide.
//
// The partners worth testing (those the pair filter passes) are gathered first,
// cell by cell through the grid, so that the grid is read in memory order; the
// tests then run in the order of the visiting atoms as before.
#include <algorithm>
#include <cmath>

#include "model/build/bond_search.h"
#include "model/build/bond_search_filter.h"
#include "model/build/bond_search_rules.h"
#include "model/math/matrix3d.h"
#include "model/build/polyhedra.h"

void SearchGrid::Build(size_t n_cells, const std::vector<Item>& items) {
    first.assign(n_cells + 1, 0);
    left_out.clear();
    std::vector<bool> kept(items.size(), false);
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        if (first[it.cell + 1] < kMaxCellAtoms) {
            ++first[it.cell + 1];
            kept[k] = true;
        } else {
            if (left_out.empty())
                for (int ax = 0; ax < 3; ++ax) left_out_at[ax] = it.xyz[ax];
            left_out.push_back(it.index);
        }
    }
    for (size_t c = 0; c < n_cells; ++c) first[c + 1] += first[c];
    const size_t n = first[n_cells];
    entries.resize(n);
    site.resize(n);
    xyz.resize(3 * n);
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (size_t j = 0; j < items.size(); ++j) {
        if (!kept[j]) continue;
        const Item& it = items[j];
        uint32_t k = fill[it.cell]++;
        entries[k] = it.index;
        site[k] = it.site;
        xyz[3 * k] = it.xyz[0];
        xyz[3 * k + 1] = it.xyz[1];
        xyz[3 * k + 2] = it.xyz[2];
    }
}

namespace {
bool SiteNamedByRules(objVector<_BONDSINI>& rules, const char* symbol) {
    for (const _BONDSINI* r : rules)
        if (SameSymbol(r->A1, symbol) || SameSymbol(r->A2, symbol)) return true;
    return false;
}

// Grid cell of a fractional coordinate. An atom generated just inside the search
// range may round into the empty border layer; it is kept on the grid so that its
// 27 neighbour cells exist.
int CellOf(float f, float min, int n, int g) {
    float v = std::ceil((f - min) * (float)n);
    if (!(v >= 1.0f)) return 1;
    if (v > (float)g) return g;
    return (int)v;
}

class Neighbourhood {
  public:
    Neighbourhood(SearchGrid& grid, const float* range, const int* counts, double (*xyz_to_c)[3],
                  const PairFilter& filter)
        : grid_(grid), range_(range), counts_(counts), xyz_to_c_(xyz_to_c), filter_(filter) {
        sx_ = (size_t)counts[3] + 2;
        sxy_ = sx_ * ((size_t)counts[4] + 2);
    }

    // Appends to `out`, in the order of the 27 cells (x outermost) and of the
    // entries within a cell, the entries around the atom i of `site` at p that are
    // worth testing: candidates, and atoms after i.
    void Gather(size_t i, uint32_t site, const float* p, std::vector<uint32_t>& out) const {
        float q[3] = {p[0], p[1], p[2]}, f[3];
        Matrix3d::Transform(xyz_to_c_, q, f);
        const int cx = CellOf(f[0], range_[0], counts_[0], counts_[3]);
        const int cy = CellOf(f[1], range_[2], counts_[1], counts_[4]);
        const int cz = CellOf(f[2], range_[4], counts_[2], counts_[5]);
        const uint16_t kind = filter_.Kind(site);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    size_t cell = (size_t)(cz + dz) * sxy_ + (size_t)(cy + dy) * sx_ + (cx + dx);
                    for (uint32_t k = grid_.first[cell]; k < grid_.first[cell + 1]; ++k) {
                        int32_t e = grid_.entries[k];
                        if (e >= 0 && (size_t)e <= i) continue;
                        if (filter_.MayBond(kind, filter_.Kind(grid_.site[k]), p,
                                            &grid_.xyz[3 * k]))
                            out.push_back(k);
                    }
                }
    }

    // The pair tests of a search over the grid: each entry against the entries of
    // the 27 cells around its own.
    double PairTests() const {
        const size_t n = grid_.first.size() - 1;
        double tests = 0;
        for (size_t c = 0; c < n; ++c) {
            const double here = (double)grid_.first[c + 1] - grid_.first[c];
            if (here == 0 || c < sxy_ + sx_ + 1 || c + sxy_ + sx_ + 1 >= n) continue;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dy = -1; dy <= 1; ++dy) {
                    const size_t row = c + (size_t)((long)dz * (long)sxy_ + (long)dy * (long)sx_);
                    tests += here * ((double)grid_.first[row + 2] - grid_.first[row - 1]);
                }
        }
        return tests;
    }

  private:
    SearchGrid& grid_;
    const float* range_;
    const int* counts_;
    double (*xyz_to_c_)[3];
    const PairFilter& filter_;
    size_t sx_, sxy_;
};
}  // namespace

void SearchBonds1(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<ATOMX>& outside,
                  objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds, double (*xyz_to_c)[3],
                  objVector<POLYHEDRON>& polyhedra, SearchGrid& grid, const float* range,
                  const int* counts, int hbond) {
    bool anyMode = false;
    for (const _BONDSINI* r : rules)
        if (r->mode > 0) anyMode = true;
    const size_t nInside = atoms.size();
    const PairFilter filter(sites, rules);
    const Neighbourhood around(grid, range, counts, xyz_to_c, filter);

    const double tests = around.PairTests();
    if (SearchTooDense(tests, (double)grid.entries.size())) {
        for (ATOMX* B : outside) delete B;
        outside.erase_all();
        ReportSearchTooDense(tests);
        return;
    }

    // The partners of the atoms inside, gathered in the order of the grid. Should
    // they grow beyond a few dozen per atom (rules far longer than the bonds), they
    // are gathered per atom while the search runs instead.
    std::vector<uint32_t> start(nInside + 1, 0), count(nInside, 0), lists;
    bool gathered = true;
    const size_t budget = 32 * nInside + 4096;
    for (uint32_t k = 0; k < grid.entries.size() && gathered; ++k) {
        int32_t e = grid.entries[k];
        if (e < 0) continue;
        start[(size_t)e] = (uint32_t)lists.size();
        around.Gather((size_t)e, grid.site[k], &grid.xyz[3 * k], lists);
        count[(size_t)e] = (uint32_t)(lists.size() - start[(size_t)e]);
        gathered = lists.size() <= budget;
    }
    if (!gathered) std::vector<uint32_t>().swap(lists);

    // Atoms of overfull cells take no part (candidates among them are never pulled in).
    std::vector<bool> leftOut(nInside, false);
    for (int32_t e : grid.left_out)
        if (e >= 0) leftOut[(size_t)e] = true;

    std::vector<uint32_t> scratch;
    long previousSite = -1;
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (i < nInside && leftOut[i]) continue;
        ATOMX* A = atoms[i];
        const uint32_t s = A->site;
        ATOMTYPE* site = sites[s];
        int n = (int)A->neighbours.size();
        if (!anyMode && (long)s != previousSite) {
            previousSite = s;
            if (!SiteNamedByRules(rules, site->symbol)) {
                // No mode-0 rule names this element: skip its run of atoms.
                while (i + 1 < atoms.size() && atoms[i + 1]->site == s) ++i;
                continue;
            }
        }
        const uint32_t* list;
        size_t len;
        if (gathered && i < nInside) {
            list = lists.data() + start[i];
            len = count[i];
        } else {
            const float p[3] = {A->x, A->y, A->z};
            scratch.clear();
            around.Gather(i, s, p, scratch);
            list = scratch.data();
            len = scratch.size();
        }
        for (size_t m = 0; m < len; ++m) {
            const uint32_t k = list[m];
            const int32_t e = grid.entries[k];
            if (e < 0) {
                ATOMX* B = outside[(size_t)(-1 - (long)e)];
                unsigned iB = (unsigned)atoms.size();
                if (TestBondPair(rules, site->symbol, sites[B->site]->symbol, A, B, bonds,
                                 (unsigned)i, iB, (unsigned)nInside, &n, hbond) > 0) {
                    grid.entries[k] = (int32_t)iB;
                    atoms.push_back(B);
                    B->flags |= 0x01;
                }
            } else if ((size_t)e > i) {
                ATOMX* B = atoms[(size_t)e];
                TestBondPair(rules, site->symbol, sites[B->site]->symbol, A, B, bonds, (unsigned)i,
                             (unsigned)e, (unsigned)nInside, &n, hbond);
            }
        }
        if ((unsigned)n > (unsigned)site->max_bonds) site->max_bonds = n;
        if (A->flags & 0x04) site->flags |= 0x04;
    }

    // Candidates that were pulled in now belong to `atoms`.
    for (ATOMX* B : outside)
        if (!(B->flags & 0x01)) delete B;
    outside.erase_all();
    ReportLeftOut(grid.left_out.size(), grid.left_out_at);
    ReportBondLimit(bonds);
    MakePolyhedra(sites, atoms, rules, polyhedra);
}
