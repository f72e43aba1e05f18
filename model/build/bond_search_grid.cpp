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
#include "model/core/log.h"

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
    order.resize(n);
    kind.assign(n, 0);
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (size_t j = 0; j < items.size(); ++j) {
        if (!kept[j]) continue;
        const Item& it = items[j];
        uint32_t k = fill[it.cell]++;
        order[k] = k - first[it.cell];
        entries[k] = it.index;
        site[k] = it.site;
        xyz[3 * k] = it.xyz[0];
        xyz[3 * k + 1] = it.xyz[1];
        xyz[3 * k + 2] = it.xyz[2];
    }
}

void SearchGrid::SortByKind(const std::vector<uint16_t>& kindOfSite) {
    for (size_t k = 0; k < entries.size(); ++k) kind[k] = kindOfSite[site[k]];
    std::vector<uint32_t> perm;
    std::vector<int32_t> e;
    std::vector<uint32_t> st, ord;
    std::vector<float> p;
    std::vector<uint16_t> kd;
    for (size_t c = 0; c + 1 < first.size(); ++c) {
        const uint32_t b = first[c], n = first[c + 1] - b;
        if (n < 2 || std::is_sorted(kind.begin() + b, kind.begin() + b + n)) continue;
        perm.resize(n);
        for (uint32_t j = 0; j < n; ++j) perm[j] = b + j;
        std::stable_sort(perm.begin(), perm.end(),
                         [&](uint32_t x, uint32_t y) { return kind[x] < kind[y]; });
        e.resize(n), st.resize(n), ord.resize(n), p.resize(3 * (size_t)n), kd.resize(n);
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t from = perm[j];
            e[j] = entries[from], st[j] = site[from], ord[j] = order[from], kd[j] = kind[from];
            for (int ax = 0; ax < 3; ++ax) p[3 * j + ax] = xyz[3 * (size_t)from + ax];
        }
        for (uint32_t j = 0; j < n; ++j) {
            entries[b + j] = e[j], site[b + j] = st[j], order[b + j] = ord[j], kind[b + j] = kd[j];
            for (int ax = 0; ax < 3; ++ax) xyz[3 * ((size_t)b + j) + ax] = p[3 * j + ax];
        }
    }
}

namespace {
// Atoms are heard for a stop this often.
const size_t kAtomsBetweenStopChecks = 2048;

bool SiteNamedByRules(objVector<_BONDSINI>& rules, const char* symbol) {
    for (const _BONDSINI* r : rules)
        if (SameSymbol(r->A1, symbol) || SameSymbol(r->A2, symbol)) return true;
    return false;
}

// A search asked to stop: the candidates not pulled in go.
bool stopSearch(objVector<ATOMX>& outside) {
    for (ATOMX* B : outside)
        if (!(B->flags & 0x01)) delete B;
    outside.erase_all();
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
        const size_t kinds = filter.kinds();
        partners_.resize(kinds);
        for (size_t a = 0; a < kinds; ++a)
            for (size_t b = 0; b < kinds; ++b)
                if (filter.pairs((uint16_t)a, (uint16_t)b)) partners_[a].push_back((uint16_t)b);
    }

    // Appends to `out`, in the order of the 27 cells (x outermost) and of the
    // entries within a cell as built, the entries around the atom i of `site` at p that
    // are worth testing: candidates, and atoms after i. Only the entries of the element
    // classes that some rule pairs with its own are looked at.
    void Gather(size_t i, uint32_t site, const float* p, std::vector<uint32_t>& out) const {
        int c[3];
        cellOf(p, c);
        const uint16_t kind = filter_.Kind(site);
        const std::vector<uint16_t>& partners = partners_[kind];
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const size_t cell =
                        (size_t)(c[2] + dz) * sxy_ + (size_t)(c[1] + dy) * sx_ + (c[0] + dx);
                    const uint32_t b = grid_.first[cell], e = grid_.first[cell + 1];
                    if (b == e) continue;
                    const size_t mark = out.size();
                    int runs = 0;
                    for (uint16_t partner : partners) {
                        uint32_t lo, hi;
                        run(b, e, partner, lo, hi);
                        const size_t before = out.size();
                        for (uint32_t k = lo; k < hi; ++k) {
                            int32_t entry = grid_.entries[k];
                            if (entry >= 0 && (size_t)entry <= i) continue;
                            if (filter_.MayBond(kind, partner, p, &grid_.xyz[3 * (size_t)k]))
                                out.push_back(k);
                        }
                        if (out.size() > before) ++runs;
                    }
                    // the entries of several classes back in the order they were built in
                    if (runs > 1)
                        std::sort(out.begin() + (long)mark, out.end(), [&](uint32_t x, uint32_t y) {
                            return grid_.order[x] < grid_.order[y];
                        });
                }
    }

    // The pair tests of a search over the grid: each entry against the entries of the
    // classes it pairs with in the 27 cells around its own.
    double PairTests() const {
        const size_t n = grid_.first.size() - 1;
        double tests = 0;
        for (size_t c = 0; c < n; ++c) {
            uint32_t b = grid_.first[c];
            const uint32_t e = grid_.first[c + 1];
            if (b == e || c < sxy_ + sx_ + 1 || c + sxy_ + sx_ + 1 >= n) continue;
            while (b < e) {
                const uint16_t kind = grid_.kind[b];
                uint32_t lo, hi;
                run(b, e, kind, lo, hi);
                const double here = (double)hi - lo;
                for (int dz = -1; dz <= 1; ++dz)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const size_t other =
                                c + (size_t)((long)dz * (long)sxy_ + (long)dy * (long)sx_ + dx);
                            const uint32_t ob = grid_.first[other], oe = grid_.first[other + 1];
                            if (ob == oe) continue;
                            for (uint16_t partner : partners_[kind]) {
                                uint32_t plo, phi;
                                run(ob, oe, partner, plo, phi);
                                tests += here * ((double)phi - plo);
                            }
                        }
                b = hi;
            }
        }
        return tests;
    }

  private:
    void cellOf(const float* p, int c[3]) const {
        float q[3] = {p[0], p[1], p[2]}, f[3];
        Matrix3d::Transform(xyz_to_c_, q, f);
        c[0] = CellOf(f[0], range_[0], counts_[0], counts_[3]);
        c[1] = CellOf(f[1], range_[2], counts_[1], counts_[4]);
        c[2] = CellOf(f[2], range_[4], counts_[2], counts_[5]);
    }
    // The entries of class `kind` among the cell's entries [b, e), which are ordered by
    // class.
    void run(uint32_t b, uint32_t e, uint16_t kind, uint32_t& lo, uint32_t& hi) const {
        const uint16_t* k = grid_.kind.data();
        if (k[b] == kind && k[e - 1] == kind) {  // most cells hold one class
            lo = b, hi = e;
            return;
        }
        lo = (uint32_t)(std::lower_bound(k + b, k + e, kind) - k);
        hi = (uint32_t)(std::upper_bound(k + lo, k + e, kind) - k);
    }

    SearchGrid& grid_;
    const float* range_;
    const int* counts_;
    double (*xyz_to_c_)[3];
    const PairFilter& filter_;
    size_t sx_, sxy_;
    std::vector<std::vector<uint16_t>> partners_;  // per class, the classes it pairs with
};
}  // namespace

bool SearchBonds1(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<ATOMX>& outside,
                  objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds, double (*xyz_to_c)[3],
                  objVector<POLYHEDRON>& polyhedra, SearchGrid& grid, const float* range,
                  const int* counts, int hbond) {
    bool anyMode = false;
    for (const _BONDSINI* r : rules)
        if (r->mode > 0) anyMode = true;
    const size_t nInside = atoms.size();
    const PairFilter filter(sites, rules);
    std::vector<uint16_t> kindOfSite(sites.size());
    for (size_t k = 0; k < sites.size(); ++k) kindOfSite[k] = filter.Kind((uint32_t)k);
    grid.SortByKind(kindOfSite);
    const Neighbourhood around(grid, range, counts, xyz_to_c, filter);

    const double tests = around.PairTests();
    if (SearchTooDense(tests, (double)grid.entries.size())) {
        for (ATOMX* B : outside) delete B;
        outside.erase_all();
        ReportSearchTooDense(tests);
        return true;
    }

    // The partners of the atoms inside, gathered in the order of the grid. Should
    // they grow beyond a few dozen per atom (rules far longer than the bonds), they
    // are gathered per atom while the search runs instead.
    std::vector<uint32_t> start(nInside + 1, 0), count(nInside, 0), lists;
    bool gathered = true;
    const size_t budget = 32 * nInside + 4096;
    for (uint32_t k = 0; k < grid.entries.size() && gathered; ++k) {
        if (k % kAtomsBetweenStopChecks == 0 && zkLog::StopAsked()) return stopSearch(outside);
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
        if (i % kAtomsBetweenStopChecks == 0 && zkLog::StopAsked()) return stopSearch(outside);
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
    return MakePolyhedra(sites, atoms, rules, polyhedra);
}
