// The legacy bond search, used by the legacy crystal builder and the cluster
// builder. Pairs of generated atoms are visited in ascending order of both
// indices; only pairs that some rule can bond (closer than the longest rule
// length) are looked at, through a grid of cells at least that wide, so that a
// molecule of 10^5 atoms is searched in time proportional to its size.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "model/build/bond_search.h"
#include "model/build/bond_search_filter.h"
#include "model/build/bond_search_rules.h"
#include "model/math/matrix3d.h"
#include "model/build/polyhedra.h"
#include "model/core/log.h"

namespace {

// Atoms are heard for a stop this often.
const size_t kAtomsBetweenStopChecks = 2048;

// Position and site of an atom, copied once from the atom records, which may lie
// anywhere in memory, for the passes that need nothing else.
struct AtomPoint {
    float xyz[3];
    uint32_t site;
};

// Cells over the atoms [0, n), at least the longest rule length wide, with a copy
// of each atom's position and filter kind in cell order: the neighbours of an atom
// are then tested in a few contiguous runs of memory, whatever the atom order.
class PairCells {
  public:
    // False when some rule has no upper bound (every pair must then be visited).
    bool Build(const std::vector<AtomPoint>& atoms, const PairFilter& filter) {
        const size_t n = atoms.size();
        const double reach = filter.reach();
        if (reach == HUGE_VAL || n >= kNone / 2) return false;
        filter_ = &filter;
        double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (size_t k = 0; k < n; ++k) {
            if (!Finite(atoms[k].xyz)) continue;
            const float* p = atoms[k].xyz;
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
        // entryOf_ holds each atom's cell until the cells are filled.
        const size_t nCells = (size_t)(n_[0] * n_[1] * n_[2]);
        first_.assign(nCells + 1, 0);
        entryOf_.assign(n, kNone);
        // An atom beyond its cell's kMaxCellAtoms is left out, as one without a position.
        for (size_t k = 0; k < n; ++k)
            if (Finite(atoms[k].xyz)) {
                const uint32_t cell = (uint32_t)Cell(atoms[k].xyz);
                if (first_[cell + 1] < kMaxCellAtoms) {
                    entryOf_[k] = cell;
                    ++first_[cell + 1];
                } else if (leftOut_++ == 0) {
                    std::copy(atoms[k].xyz, atoms[k].xyz + 3, leftOutAt_);
                }
            }
        for (size_t c = 0; c < nCells; ++c) first_[c + 1] += first_[c];
        entries_.resize(first_[nCells]);
        std::vector<uint32_t> fill(first_.begin(), first_.end() - 1);
        for (size_t k = 0; k < n; ++k)
            if (entryOf_[k] != kNone) {
                const float* p = atoms[k].xyz;
                entryOf_[k] = fill[entryOf_[k]]++;
                entries_[entryOf_[k]] = {
                    {p[0], p[1], p[2]}, (uint32_t)k, filter.Kind(atoms[k].site)};
            }
        return true;
    }

    // The pair tests of a search over the cells: each entry against the entries of
    // the 27 cells around its own.
    double PairTests() const {
        double tests = 0;
        for (long c = 0; c + 1 < (long)first_.size(); ++c) {
            const double here = (double)first_[c + 1] - first_[c];
            if (here == 0) continue;
            long ix = c % n_[0], iy = (c / n_[0]) % n_[1], iz = c / (n_[0] * n_[1]);
            const long x0 = std::max(0L, ix - 1), x1 = std::min(n_[0] - 1, ix + 1);
            for (long z = std::max(0L, iz - 1); z <= std::min(n_[2] - 1, iz + 1); ++z)
                for (long y = std::max(0L, iy - 1); y <= std::min(n_[1] - 1, iy + 1); ++y) {
                    const size_t row = (size_t)((z * n_[1] + y) * n_[0]);
                    tests += here * ((double)first_[row + x1 + 1] - first_[row + x0]);
                }
        }
        return tests;
    }

    // Atoms left out of crowded cells, and the position of the first.
    size_t leftOut() const { return leftOut_; }
    const float* leftOutAt() const { return leftOutAt_; }

    // Appends the partners of atom a (none when its position is not finite).
    void PartnersOf(size_t a, std::vector<uint32_t>& out) const {
        const uint32_t e = entryOf_[a];
        if (e != kNone) Partners(e, Cell(entries_[e].xyz), out);
    }

    // Gathers the partners of every atom, cell by cell; false when they grow
    // beyond `budget`.
    bool GatherAll(size_t budget) {
        begin_.assign(entries_.size() + 1, 0);
        for (size_t c = 0; c + 1 < first_.size(); ++c)
            for (uint32_t e = first_[c]; e < first_[c + 1]; ++e) {
                begin_[e] = (uint32_t)lists_.size();
                Partners(e, (long)c, lists_);
                if (lists_.size() > budget) {
                    std::vector<uint32_t>().swap(lists_);
                    return false;
                }
            }
        begin_[entries_.size()] = (uint32_t)lists_.size();
        return true;
    }
    // The gathered partners of atom a.
    void Gathered(size_t a, const uint32_t*& from, const uint32_t*& to) const {
        const uint32_t e = entryOf_[a];
        from = to = lists_.data();
        if (e == kNone) return;
        from += begin_[e];
        to += begin_[e + 1];
    }

  private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Entry {
        float xyz[3];
        uint32_t atom;
        uint16_t kind;
    };

    // Appends the atoms after the one at entry e, in cell c, that the filter
    // passes, in ascending order.
    void Partners(uint32_t e, long c, std::vector<uint32_t>& out) const {
        const size_t from = out.size();
        const Entry& A = entries_[e];
        long ix = c % n_[0], iy = (c / n_[0]) % n_[1], iz = c / (n_[0] * n_[1]);
        for (long z = std::max(0L, iz - 1); z <= std::min(n_[2] - 1, iz + 1); ++z)
            for (long y = std::max(0L, iy - 1); y <= std::min(n_[1] - 1, iy + 1); ++y)
                for (long x = std::max(0L, ix - 1); x <= std::min(n_[0] - 1, ix + 1); ++x) {
                    size_t cell = (size_t)((z * n_[1] + y) * n_[0] + x);
                    for (uint32_t k = first_[cell]; k < first_[cell + 1]; ++k) {
                        const Entry& B = entries_[k];
                        if (B.atom > A.atom && filter_->MayBond(A.kind, B.kind, A.xyz, B.xyz))
                            out.push_back(B.atom);
                    }
                }
        std::sort(out.begin() + (long)from, out.end());
    }

    static bool Finite(const float* p) {
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    }
    long Index(double v, int ax) const {
        long i = (long)((v - lo_[ax]) * scale_[ax]);
        return std::clamp(i, 0L, n_[ax] - 1);
    }
    long Cell(const float* p) const {
        return (Index(p[2], 2) * n_[1] + Index(p[1], 1)) * n_[0] + Index(p[0], 0);
    }

    const PairFilter* filter_ = nullptr;
    size_t leftOut_ = 0;
    float leftOutAt_[3] = {0, 0, 0};
    double lo_[3] = {0, 0, 0}, scale_[3] = {0, 0, 0};
    long n_[3] = {1, 1, 1};
    std::vector<uint32_t> first_;  // cell c holds entries_[first_[c] .. first_[c + 1])
    std::vector<Entry> entries_;
    std::vector<uint32_t> entryOf_;  // per atom
    std::vector<uint32_t> begin_,
        lists_;  // partners of entry e: lists_[begin_[e] .. begin_[e + 1])
};

// The gathered partners handed out atom by atom in ascending order, each with its
// record and element symbol. These are looked up ahead for a block of atoms, one
// kind of read at a time: the partners lie anywhere in memory, and the reads of a
// block then overlap instead of each one stalling a pair test in turn.
class PartnerRecords {
  public:
    struct Partner {
        ATOMX* atom;
        const char* symbol;
        uint32_t index;
    };
    PartnerRecords(objVector<ATOMX>& atoms, const std::vector<std::array<char, 4>>& symbols,
                   const PairCells& cells, size_t n)
        : atoms_(atoms), symbols_(symbols), cells_(cells), n_(n) {}

    // The partners of atom a, which is beyond the atoms asked for before.
    void Of(size_t a, const Partner*& begin, const Partner*& end) {
        if (a >= to_) LookUp(a);
        begin = buffer_.data() + offset_[a - from_];
        end = buffer_.data() + offset_[a - from_ + 1];
    }

  private:
    // The records of the partners of the atoms from a on, a few hundred at most.
    void LookUp(size_t a) {
        const size_t kPartners = 256;
        buffer_.clear();
        offset_.clear();
        from_ = a;
        for (to_ = a; to_ < n_ && (to_ == a || buffer_.size() < kPartners); ++to_) {
            offset_.push_back((uint32_t)buffer_.size());
            const uint32_t *b, *bEnd;
            for (cells_.Gathered(to_, b, bEnd); b != bEnd; ++b)
                buffer_.push_back({nullptr, nullptr, *b});
        }
        offset_.push_back((uint32_t)buffer_.size());
        for (Partner& p : buffer_) p.atom = atoms_[p.index];
        for (Partner& p : buffer_) p.symbol = symbols_[p.atom->site].data();
    }

    objVector<ATOMX>& atoms_;
    const std::vector<std::array<char, 4>>& symbols_;
    const PairCells& cells_;
    const size_t n_;
    std::vector<Partner> buffer_;
    std::vector<uint32_t> offset_;
    size_t from_ = 0, to_ = 0;
};

// Atoms of each site stand together, in site order.
bool GroupedBySite(const std::vector<AtomPoint>& atoms, size_t nSites) {
    for (size_t k = 0; k < atoms.size(); ++k) {
        if (atoms[k].site >= nSites) return false;
        if (k > 0 && atoms[k].site < atoms[k - 1].site) return false;
    }
    return true;
}

bool SiteConcerned(objVector<_BONDSINI>& rules, const char* symbol) {
    for (const _BONDSINI* r : rules)
        if (r->mode == 1 || r->mode == 2 || SameSymbol(r->A1, symbol) || SameSymbol(r->A2, symbol))
            return true;
    return false;
}

// SiteConcerned for every site, decided once per distinct symbol field.
std::vector<bool> ConcernedSites(objVector<_BONDSINI>& rules,
                                 const std::vector<std::array<char, 4>>& symbols) {
    std::map<std::array<char, 4>, bool> known;
    std::vector<bool> concerned(symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i) {
        auto it = known.find(symbols[i]);
        if (it == known.end())
            it = known.emplace(symbols[i], SiteConcerned(rules, symbols[i].data())).first;
        concerned[i] = it->second;
    }
    return concerned;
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

// Cells at least the longest rule length wide over points added as they come (the
// candidates beyond the range, the atoms pulled in), so that an atom meets only the
// points a rule can bond it to. A point whose position is not a number is not added: no
// distance to it qualifies. Cells are hashed, their numbers wrapping far out: a point of
// a far cell met by mistake is only tested, and fails the test.
class ReachCells {
  public:
    explicit ReachCells(double reach) : width_(std::max(reach * 1.001, 1e-4)) {}
    void add(const float* p, uint32_t id) {
        int64_t c[3];
        if (cellOf(p, c)) cells_[key(c[0], c[1], c[2])].push_back(id);
    }
    // Appends the points of the 27 cells about p.
    void around(const float* p, std::vector<uint32_t>& out) const {
        int64_t c[3];
        if (!cellOf(p, c)) return;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = cells_.find(key(c[0] + dx, c[1] + dy, c[2] + dz));
                    if (it != cells_.end())
                        out.insert(out.end(), it->second.begin(), it->second.end());
                }
    }

  private:
    bool cellOf(const float* p, int64_t c[3]) const {
        for (int ax = 0; ax < 3; ++ax) {
            const double v = std::floor((double)p[ax] / width_);
            if (!(std::fabs(v) < 1e15)) return false;
            c[ax] = (int64_t)v;
        }
        return true;
    }
    static uint64_t key(int64_t x, int64_t y, int64_t z) {
        const uint64_t m = (1u << 21) - 1;
        return (((uint64_t)x & m) << 42) | (((uint64_t)y & m) << 21) | ((uint64_t)z & m);
    }
    double width_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

// The candidates beyond the range and the atoms pulled in, found by position: what the
// search of the lists of candidates (and of the atoms pulled in) tests, in the same order
// as a scan of them, without meeting those out of reach, which the tests would leave as
// they are. Without a bound to the rules' lengths the scans stand.
class PulledIn {
  public:
    PulledIn(const PairFilter& filter, objVector<ATOMX>* near, objVector<ATOMX>* far, size_t nSites)
        : near_(near),
          far_(far),
          pulled_(filter.reach()),
          nearCells_(filter.reach()),
          farCells_(filter.reach()) {
        usable_ = std::isfinite(filter.reach());
        if (!usable_ || !near) return;
        index(near, nSites, nearCells_, nearAt_);
        if (far) index(far, nSites, farCells_, farAt_);
    }
    bool usable() const { return usable_; }

    // SearchBondsFrom(start, iA, ..., A, ...), among the atoms pulled in.
    int searchFrom(unsigned start, unsigned iA, objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms,
                   ATOMX* A, objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds, int hbond) {
        std::vector<uint32_t> ids;
        const float p[3] = {A->x, A->y, A->z};
        pulled_.around(p, ids);
        std::sort(ids.begin(), ids.end());
        int count = 0;
        const char* symA = sites[A->site]->symbol;
        for (uint32_t j : ids)
            if (j >= start && j < atoms.size())
                TestBondPair(rules, symA, sites[atoms[j]->site]->symbol, A, atoms[j], bonds, iA, j,
                             start, &count, hbond);
        return count;
    }

    // The lists of candidates of every site against atom A (index iA), site by site, the
    // near list of a site before its far list (when `withFar`), as PullFromList takes them:
    // the bonded candidates are moved to `atoms`, each first searched against the atoms
    // pulled in from `from` on; their counts are added to *count when `addCounts`.
    void pullFor(ATOMX* A, unsigned iA, unsigned nInside, unsigned from, int* count, bool addCounts,
                 bool withFar, objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms,
                 objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds, int hbond) {
        const float p[3] = {A->x, A->y, A->z};
        std::vector<Entry> met;
        std::vector<uint32_t> ids;
        nearCells_.around(p, ids);
        for (uint32_t id : ids) met.push_back({nearAt_[id].site, 0, nearAt_[id].place});
        if (withFar && far_) {
            ids.clear();
            farCells_.around(p, ids);
            for (uint32_t id : ids) met.push_back({farAt_[id].site, 1, farAt_[id].place});
        }
        std::sort(met.begin(), met.end());
        const char* symA = sites[A->site]->symbol;
        for (size_t m = 0; m < met.size();) {
            const uint32_t site = met[m].site;
            const char* symB = sites[site]->symbol;
            // A list of an element no rule pairs with A's ends at its first test.
            if (!AnyRuleApplies(rules, symA, symB)) {
                while (m < met.size() && met[m].site == site) ++m;
                continue;
            }
            for (; m < met.size() && met[m].site == site; ++m) {
                objVector<ATOMX>& list = met[m].far ? far_[site] : near_[site];
                ATOMX* B = list[met[m].place];
                if (!B) continue;  // pulled in before
                const unsigned iB = (unsigned)atoms.size();
                if (TestBondPair(rules, symA, symB, A, B, bonds, iA, iB, nInside, count, hbond) >
                    0) {
                    const int more = searchFrom(from, iB, sites, atoms, B, rules, bonds, hbond);
                    if (addCounts) *count += more;
                    atoms.push_back(B);
                    const float q[3] = {B->x, B->y, B->z};
                    pulled_.add(q, iB);
                    list[met[m].place] = nullptr;
                }
            }
        }
    }

    // The candidates pulled in leave their lists, which delete those left.
    void close(size_t nSites) {
        if (!usable_) return;
        for (size_t j = 0; j < nSites; ++j) {
            dropTaken(near_[j]);
            if (far_) dropTaken(far_[j]);
        }
    }

  private:
    struct At {
        uint32_t site, place;
    };
    struct Entry {
        uint32_t site, far, place;
        bool operator<(const Entry& o) const {
            if (site != o.site) return site < o.site;
            if (far != o.far) return far < o.far;
            return place < o.place;
        }
    };
    static void index(objVector<ATOMX>* lists, size_t nSites, ReachCells& cells,
                      std::vector<At>& at) {
        for (size_t j = 0; j < nSites; ++j)
            for (size_t k = 0; k < lists[j].size(); ++k) {
                const ATOMX* B = lists[j][k];
                const float p[3] = {B->x, B->y, B->z};
                cells.add(p, (uint32_t)at.size());
                at.push_back({(uint32_t)j, (uint32_t)k});
            }
    }
    static void dropTaken(objVector<ATOMX>& list) {
        size_t kept = 0;
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k]) list[kept++] = list[k];
        list.erase(kept, list.size());
    }

    objVector<ATOMX>* near_;
    objVector<ATOMX>* far_;
    bool usable_ = false;
    ReachCells pulled_, nearCells_, farCells_;
    std::vector<At> nearAt_, farAt_;
};
}  // namespace

bool SearchBonds(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<ATOMX>* near,
                 objVector<ATOMX>* far, float* range, double (*xyz_to_c)[3],
                 objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds,
                 objVector<POLYHEDRON>& polyhedra, int hbond) {
    bonds.clear();
    polyhedra.clear();
    if (rules.empty()) return true;

    const size_t nSites = sites.size();
    const size_t N = atoms.size();
    std::vector<AtomPoint> points(N);
    for (size_t k = 0; k < N; ++k)
        points[k] = {{atoms[k]->x, atoms[k]->y, atoms[k]->z}, atoms[k]->site};
    std::vector<size_t> start(nSites, 0), end(nSites, 0);
    std::vector<bool> seen(nSites, false);
    for (size_t k = 0; k < N; ++k) {
        uint32_t s = points[k].site;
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
    const bool useCells = GroupedBySite(points, nSites) && cells.Build(points, filter);
    std::vector<AtomPoint>().swap(points);
    const double tests = useCells ? cells.PairTests() : 0.5 * (double)N * (double)N;
    if (SearchTooDense(tests, (double)N)) {
        ReportSearchTooDense(tests);
        return true;
    }
    const bool gathered = useCells && cells.GatherAll(32 * N + 4096);
    // The element symbols, read once per tested pair, kept side by side.
    std::vector<std::array<char, 4>> symbols(nSites);
    for (size_t i = 0; i < nSites; ++i) std::memcpy(symbols[i].data(), sites[i]->symbol, 4);
    const std::vector<bool> concerned = ConcernedSites(rules, symbols);
    PartnerRecords records(atoms, symbols, cells, N);
    std::vector<uint32_t> partners;
    int scratch = 0;
    size_t visited = 0;
    // The candidates, and the atoms pulled in, found by position.
    PulledIn pulledIn(filter, near, far, near ? nSites : 0);

    // Pass 1: the pairs among the given atoms, and per atom the candidates it pulls in.
    for (size_t i = 0; i < nSites; ++i) {
        const char* symI = sites[i]->symbol;
        if (!concerned[i]) continue;
        for (size_t a = start[i]; a < end[i]; ++a) {
            if (++visited % kAtomsBetweenStopChecks == 0 && zkLog::StopAsked()) return false;
            ATOMX* A = atoms[a];
            if (gathered) {
                const PartnerRecords::Partner *p, *pEnd;
                for (records.Of(a, p, pEnd); p != pEnd; ++p)
                    TestBondPair(rules, symI, p->symbol, A, p->atom, bonds, (unsigned)a, p->index,
                                 (unsigned)N, &scratch, hbond);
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
            int count;
            if (pulledIn.usable()) {
                pulledIn.searchFrom((unsigned)N, (unsigned)a, sites, atoms, A, rules, bonds, hbond);
                count = (int)A->neighbours.size();
                pulledIn.pullFor(A, (unsigned)a, (unsigned)N, (unsigned)N, &count, true, false,
                                 sites, atoms, rules, bonds, hbond);
            } else {
                SearchBondsFrom((unsigned)N, (unsigned)a, sites, atoms, A, rules, bonds, hbond);
                count = (int)A->neighbours.size();
                for (size_t j = 0; j < nSites; ++j)
                    PullFromList(near[j], symI, sites[j]->symbol, A, (unsigned)a, (unsigned)N,
                                 (unsigned)N, &count, true, true, sites, atoms, rules, bonds,
                                 hbond);
            }
            if (count > sites[i]->max_bonds) sites[i]->max_bonds = count;
            if (A->flags & 0x04) sites[i]->flags |= 0x04;
        }
    }

    // Pass 2: the atoms pulled in (also those pulled in here) complete molecules.
    if (near) {
        for (size_t c = N; c < atoms.size(); ++c) {
            if (++visited % kAtomsBetweenStopChecks == 0 && zkLog::StopAsked()) return false;
            ATOMX* C = atoms[c];
            const char* symC = sites[C->site]->symbol;
            float p[3] = {C->x, C->y, C->z}, f[3];
            Matrix3d::Transform(xyz_to_c, p, f);
            bool core = true;
            for (int ax = 0; ax < 3; ++ax)
                if (!(range[2 * ax] + 0.5f <= f[ax] && f[ax] < range[2 * ax + 1] - 0.5f))
                    core = false;
            if (pulledIn.usable()) {
                pulledIn.pullFor(C, (unsigned)c, (unsigned)N, (unsigned)c + 1, &scratch, false,
                                 far && !core, sites, atoms, rules, bonds, hbond);
                continue;
            }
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
    if (near) pulledIn.close(nSites);
    ReportLeftOut(cells.leftOut(), cells.leftOutAt());
    ReportBondLimit(bonds);
    return MakePolyhedra(sites, atoms, rules, polyhedra);
}
