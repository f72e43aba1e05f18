// The legacy bond search, used by the legacy crystal builder and the cluster
// builder. Pairs of generated atoms are visited in ascending order of both
// indices; only pairs that some rule can bond (closer than the longest rule
// length) are looked at, through a grid of cells at least that wide, so that a
// molecule of 10^5 atoms is searched in time proportional to its size.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/bond_search.h"
#include "model/bond_search_filter.h"
#include "model/bond_search_rules.h"
#include "model/matrix3d.h"
#include "model/polyhedra.h"

namespace {

// Cells over the atoms [0, n), at least the longest rule length wide, with a copy
// of each atom's site and position in cell order.
class PairCells {
  public:
    // False when some rule has no upper bound (every pair must then be visited).
    bool Build(objVector<ATOMX>& atoms, size_t n, const PairFilter& filter) {
        const double reach = filter.reach();
        if (reach == HUGE_VAL) return false;
        filter_ = &filter;
        double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (size_t k = 0; k < n; ++k) {
            if (!Finite(atoms[k])) continue;
            const float p[3] = {atoms[k]->x, atoms[k]->y, atoms[k]->z};
            for (int ax = 0; ax < 3; ++ax) {
                lo[ax] = std::min(lo[ax], (double)p[ax]);
                hi[ax] = std::max(hi[ax], (double)p[ax]);
            }
        }
        // A margin keeps every pair within reach in neighbouring cells despite rounding.
        const double width = std::max(reach, 0.0) * 1.001;
        const double maxCells = 2.0 * (double)n + 8.0;
        for (int ax = 0; ax < 3; ++ax) {
            lo_[ax] = lo[ax];
            double extent = hi[ax] > lo[ax] ? hi[ax] - lo[ax] : 0.0;
            double cells = width > 0 ? std::floor(extent / width) : (extent > 0 ? maxCells : 1);
            n_[ax] = (long)std::clamp(cells, 1.0, maxCells);
        }
        while ((double)n_[0] * n_[1] * n_[2] > maxCells) {
            int ax = (n_[0] >= n_[1] && n_[0] >= n_[2]) ? 0 : (n_[1] >= n_[2] ? 1 : 2);
            n_[ax] = (n_[ax] + 1) / 2;
        }
        for (int ax = 0; ax < 3; ++ax) {
            double extent = hi[ax] > lo[ax] ? hi[ax] - lo[ax] : 0.0;
            scale_[ax] = extent > 0 ? (double)n_[ax] / extent : 0.0;
        }
        const size_t nCells = (size_t)(n_[0] * n_[1] * n_[2]);
        first_.assign(nCells + 1, 0);
        cellOf_.assign(n, -1);
        for (size_t k = 0; k < n; ++k)
            if (Finite(atoms[k])) {
                cellOf_[k] = (long)Cell(atoms[k]);
                ++first_[(size_t)cellOf_[k] + 1];
            }
        for (size_t c = 0; c < nCells; ++c) first_[c + 1] += first_[c];
        entries_.resize(first_[nCells]);
        site_.resize(entries_.size());
        xyz_.resize(3 * entries_.size());
        std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
        for (size_t k = 0; k < n; ++k)
            if (cellOf_[k] >= 0) {
                uint32_t e = fill[(size_t)cellOf_[k]]++;
                entries_[e] = (uint32_t)k;
                site_[e] = atoms[k]->site;
                xyz_[3 * e] = atoms[k]->x;
                xyz_[3 * e + 1] = atoms[k]->y;
                xyz_[3 * e + 2] = atoms[k]->z;
            }
        return true;
    }

    // Appends the atoms after the one at entry e that the filter passes, in
    // ascending order.
    void Partners(uint32_t e, std::vector<uint32_t>& out) const {
        Partners(e, cellOf_[entries_[e]], out);
    }
    void Partners(uint32_t e, long c, std::vector<uint32_t>& out) const {
        const size_t from = out.size();
        const uint32_t a = entries_[e];
        const float* p = &xyz_[3 * e];
        long ix = c % n_[0], iy = (c / n_[0]) % n_[1], iz = c / (n_[0] * n_[1]);
        for (long z = std::max(0L, iz - 1); z <= std::min(n_[2] - 1, iz + 1); ++z)
            for (long y = std::max(0L, iy - 1); y <= std::min(n_[1] - 1, iy + 1); ++y)
                for (long x = std::max(0L, ix - 1); x <= std::min(n_[0] - 1, ix + 1); ++x) {
                    size_t cell = (size_t)((z * n_[1] + y) * n_[0] + x);
                    for (uint32_t k = first_[cell]; k < first_[cell + 1]; ++k)
                        if (entries_[k] > a &&
                            filter_->MayBond(site_[e], site_[k], PairDistance(p, &xyz_[3 * k])))
                            out.push_back(entries_[k]);
                }
        std::sort(out.begin() + (long)from, out.end());
    }

    // Appends the partners of atom a (none when its position is not finite).
    void PartnersOf(size_t a, std::vector<uint32_t>& out) const {
        if (cellOf_[a] < 0) return;
        const long c = cellOf_[a];
        for (uint32_t e = first_[(size_t)c]; e < first_[(size_t)c + 1]; ++e)
            if (entries_[e] == a) return Partners(e, out);
    }

    // The partners of every atom, gathered in the order of the cells; false when
    // they grow beyond `budget`.
    bool GatherAll(size_t n, size_t budget, std::vector<uint32_t>& start,
                   std::vector<uint32_t>& count, std::vector<uint32_t>& lists) const {
        start.assign(n, 0);
        count.assign(n, 0);
        for (size_t c = 0; c + 1 < first_.size(); ++c)
            for (uint32_t e = first_[c]; e < first_[c + 1]; ++e) {
                const uint32_t a = entries_[e];
                start[a] = (uint32_t)lists.size();
                Partners(e, (long)c, lists);
                count[a] = (uint32_t)(lists.size() - start[a]);
                if (lists.size() > budget) return false;
            }
        return true;
    }

  private:
    static bool Finite(const ATOMX* p) {
        return std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z);
    }
    long Index(double v, int ax) const {
        long i = (long)((v - lo_[ax]) * scale_[ax]);
        return std::clamp(i, 0L, n_[ax] - 1);
    }
    long Cell(const ATOMX* p) const {
        return (Index(p->z, 2) * n_[1] + Index(p->y, 1)) * n_[0] + Index(p->x, 0);
    }

    const PairFilter* filter_ = nullptr;
    double lo_[3] = {0, 0, 0}, scale_[3] = {0, 0, 0};
    long n_[3] = {1, 1, 1};
    std::vector<uint32_t> first_, entries_, site_;
    std::vector<float> xyz_;
    std::vector<long> cellOf_;
};

// Atoms of each site stand together, in site order.
bool GroupedBySite(objVector<ATOMX>& atoms, size_t nSites) {
    for (size_t k = 0; k < atoms.size(); ++k) {
        if (atoms[k]->site >= nSites) return false;
        if (k > 0 && atoms[k]->site < atoms[k - 1]->site) return false;
    }
    return true;
}

bool SiteConcerned(objVector<_BONDSINI>& rules, const char* symbol) {
    for (const _BONDSINI* r : rules)
        if (r->mode == 1 || r->mode == 2 || SameSymbol(r->A1, symbol) || SameSymbol(r->A2, symbol))
            return true;
    return false;
}

// Tests the candidates of one list against atom A (index iA); the bonded ones are
// moved to `atoms`, each first searched against the atoms from `from` on. A
// negative test ends the list when `stopOnNone`. Returns false when it ended so.
bool PullFromList(objVector<ATOMX>& list, const char* symA, const char* symB, ATOMX* A, unsigned iA,
                  unsigned nInside, unsigned from, int* count, bool addCounts, bool stopOnNone,
                  objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<_BONDSINI>& rules,
                  objVector<_ATOMBONDS>& bonds, int hbond) {
    for (size_t k = 0; k < list.size();) {
        ATOMX* B = list[k];
        unsigned iB = (unsigned)atoms.size();
        int r = TestBondPair(rules, symA, symB, A, B, bonds, iA, iB, nInside, count, hbond);
        if (r < 0 && stopOnNone) return false;
        if (r > 0) {
            int more = SearchBondsFrom(from, iB, sites, atoms, B, rules, bonds, hbond);
            if (addCounts) *count += more;
            atoms.push_back(B);
            list.erase(k, k + 1);
        } else {
            ++k;
        }
    }
    return true;
}
}  // namespace

void SearchBonds(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<ATOMX>* near,
                 objVector<ATOMX>* far, float* range, double (*xyz_to_c)[3],
                 objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds,
                 objVector<POLYHEDRON>& polyhedra, int hbond) {
    bonds.clear();
    polyhedra.clear();
    if (rules.empty()) return;

    const size_t nSites = sites.size();
    const size_t N = atoms.size();
    std::vector<size_t> start(nSites, 0), end(nSites, 0);
    std::vector<bool> seen(nSites, false);
    for (size_t k = 0; k < N; ++k) {
        uint32_t s = atoms[k]->site;
        if (s >= nSites) continue;
        if (!seen[s]) start[s] = k;
        seen[s] = true;
        end[s] = k + 1;
    }

    // Pairs that no rule can bond are passed over (the test would change nothing);
    // the others are tested in the same order as by a scan of all pairs. They are
    // gathered through cells in memory order first, unless far too many.
    const PairFilter filter(sites, rules);
    PairCells cells;
    const bool useCells = GroupedBySite(atoms, nSites) && cells.Build(atoms, N, filter);
    std::vector<uint32_t> first, length, lists;
    const bool gathered = useCells && cells.GatherAll(N, 32 * N + 4096, first, length, lists);
    if (!gathered) std::vector<uint32_t>().swap(lists);
    // The partners' element symbols, read once per tested pair, kept side by side.
    std::vector<std::array<char, 4>> symbols(nSites);
    for (size_t i = 0; i < nSites; ++i) std::memcpy(symbols[i].data(), sites[i]->symbol, 4);
    std::vector<uint32_t> partners;
    int scratch = 0;

    // Pass 1: the pairs among the given atoms, and per atom the candidates it pulls in.
    for (size_t i = 0; i < nSites; ++i) {
        const char* symI = sites[i]->symbol;
        if (!SiteConcerned(rules, symI)) continue;
        for (size_t a = start[i]; a < end[i]; ++a) {
            ATOMX* A = atoms[a];
            if (gathered) {
                for (size_t m = first[a]; m < first[a] + length[a]; ++m) {
                    const uint32_t b = lists[m];
                    TestBondPair(rules, symI, symbols[atoms[b]->site].data(), A, atoms[b], bonds,
                                 (unsigned)a, b, (unsigned)N, &scratch, hbond);
                }
            } else if (useCells) {
                partners.clear();
                cells.PartnersOf(a, partners);
                for (uint32_t b : partners)
                    TestBondPair(rules, symI, sites[atoms[b]->site]->symbol, A, atoms[b], bonds,
                                 (unsigned)a, b, (unsigned)N, &scratch, hbond);
            } else {
                for (size_t j = i; j < nSites; ++j)
                    for (size_t b = std::max(start[j], a + 1); b < end[j]; ++b)
                        if (TestBondPair(rules, symI, sites[j]->symbol, A, atoms[b], bonds,
                                         (unsigned)a, (unsigned)b, (unsigned)N, &scratch,
                                         hbond) < 0)
                            break;
            }
            if (!near) continue;
            SearchBondsFrom((unsigned)N, (unsigned)a, sites, atoms, A, rules, bonds, hbond);
            int count = (int)A->neighbours.size();
            for (size_t j = 0; j < nSites; ++j)
                PullFromList(near[j], symI, sites[j]->symbol, A, (unsigned)a, (unsigned)N,
                             (unsigned)N, &count, true, true, sites, atoms, rules, bonds, hbond);
            if (count > sites[i]->max_bonds) sites[i]->max_bonds = count;
            if (A->flags & 0x04) sites[i]->flags |= 0x04;
        }
    }

    // Pass 2: the atoms pulled in (also those pulled in here) complete molecules.
    if (near) {
        for (size_t c = N; c < atoms.size(); ++c) {
            ATOMX* C = atoms[c];
            const char* symC = sites[C->site]->symbol;
            float p[3] = {C->x, C->y, C->z}, f[3];
            Matrix3d::Transform(xyz_to_c, p, f);
            bool core = true;
            for (int ax = 0; ax < 3; ++ax)
                if (!(range[2 * ax] + 0.5f <= f[ax] && f[ax] < range[2 * ax + 1] - 0.5f))
                    core = false;
            for (size_t j = 0; j < nSites; ++j) {
                const char* symJ = sites[j]->symbol;
                if (!PullFromList(near[j], symC, symJ, C, (unsigned)c, (unsigned)N, (unsigned)c + 1,
                                  &scratch, false, true, sites, atoms, rules, bonds, hbond))
                    continue;
                if (far && !core)
                    PullFromList(far[j], symC, symJ, C, (unsigned)c, (unsigned)N, (unsigned)c + 1,
                                 &scratch, false, false, sites, atoms, rules, bonds, hbond);
            }
        }
    }
    ReportBondLimit(bonds);
    MakePolyhedra(sites, atoms, rules, polyhedra);
}
