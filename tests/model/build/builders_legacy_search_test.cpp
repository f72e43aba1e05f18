// The legacy bond search visits only pairs within the longest rule length; here
// it is compared with a direct transcription of the full scan over all pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "builders_fixtures.h"
#include "model/build/bond_search_rules.h"
#include "model/build/polyhedra.h"

using namespace builders_test;

namespace {

// The arguments of one search together with its results. nearLists and farLists are indexed by
// site, so the constructor sizes them to the number of sites; range holds minimum and maximum for
// x, y and z in turn and has no values until Fill sets them.
struct Input {
    objVector<ATOMTYPE> sites;
    objVector<ATOMX> atoms;
    objVector<_BONDSINI> rules;
    objVector<_ATOMBONDS> bonds;
    objVector<POLYHEDRON> polyhedra;
    std::vector<objVector<ATOMX>> nearLists, farLists;
    bool withNear = false, withFar = false;
    float range[6];
    double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int hbond = 0;
    explicit Input(size_t nSites) : nearLists(nSites), farLists(nSites) {}
};

// Every pair of the atoms, site by site, as the search was first written.
void FullScan(Input& in) {
    auto& sites = in.sites;
    auto& atoms = in.atoms;
    auto& rules = in.rules;
    auto& bonds = in.bonds;
    // A null pointer, not an empty list, tells that no outer atoms are given; the stages that take
    // atoms over are then skipped.
    objVector<ATOMX>* near = in.withNear ? in.nearLists.data() : nullptr;
    objVector<ATOMX>* far = in.withFar ? in.farLists.data() : nullptr;
    bonds.clear();
    in.polyhedra.clear();
    if (rules.empty()) return;
    const size_t nSites = sites.size(), N = atoms.size();
    std::vector<size_t> start(nSites, 0), end(nSites, 0);
    std::vector<bool> seen(nSites, false);
    // Finds the half-open index range of each site. This needs the atoms grouped by site: sites 0,
    // 0, 1 give [0, 2) and [2, 3). A site without atoms keeps [0, 0), so its loops do nothing.
    for (size_t k = 0; k < N; ++k) {
        size_t s = atoms[k]->site;
        if (!seen[s]) start[s] = k;
        seen[s] = true;
        end[s] = k + 1;
    }
    bool wild = false;
    // A rule of mode 1 or 2 makes every site concerned, whatever its symbol; otherwise a site must
    // be named in some rule.
    for (const _BONDSINI* r : rules) wild = wild || r->mode == 1 || r->mode == 2;
    int scratch = 0;
    for (size_t i = 0; i < nSites; ++i) {
        const char* si = sites[i]->symbol;
        bool concerned = wild;
        for (const _BONDSINI* r : rules)
            concerned = concerned || SameSymbol(r->A1, si) || SameSymbol(r->A2, si);
        if (!concerned) continue;
        for (size_t a = start[i]; a < end[i]; ++a) {
            for (size_t j = i; j < nSites; ++j)
                for (size_t b = start[j]; b < end[j]; ++b) {
                    // Together with j starting at i, this visits each pair once and never pairs an
                    // atom with itself.
                    if (b <= a) continue;
                    // A negative result ends the scan of site j only; the next site is still
                    // tried.
                    if (TestBondPair(rules, si, sites[j]->symbol, atoms[a], atoms[b], bonds, a, b,
                                     N, &scratch, in.hbond) < 0)
                        break;
                }
            if (!near) continue;
            // Atoms taken over for earlier values of a have left the near lists and sit at N and
            // above. The loop below can't meet them, so they are searched here.
            SearchBondsFrom(N, a, sites, atoms, atoms[a], rules, bonds, in.hbond);
            int count = (int)atoms[a]->neighbours.size();
            for (size_t j = 0; j < nSites; ++j)
                for (size_t k = 0; k < near[j].size();) {
                    ATOMX* B = near[j][k];
                    // The index B will have once appended. Nothing else may be appended between
                    // this line and the push_back, or the index passed for the bond would point at
                    // another atom.
                    unsigned iB = atoms.size();
                    int r = TestBondPair(rules, si, sites[j]->symbol, atoms[a], B, bonds, a, iB, N,
                                         &count, in.hbond);
                    if (r < 0) break;
                    if (r > 0) {
                        // Runs before B is appended, so B isn't yet among the atoms it is searched
                        // against.
                        count += SearchBondsFrom(N, iB, sites, atoms, B, rules, bonds, in.hbond);
                        atoms.push_back(B);
                        // The next atom slides into place k, so k stays. Removal also keeps B from
                        // being taken over twice.
                        near[j].erase(k, k + 1);
                    } else {
                        ++k;
                    }
                }
            if (count > sites[i]->max_bonds) sites[i]->max_bonds = count;
            if (atoms[a]->flags & 0x04) sites[i]->flags |= 0x04;
        }
    }
    // The size is read again on each round, so an atom appended here gets its own turn as C and
    // chains grow outwards. It ends because each append takes one atom out of a finite list.
    if (near)
        for (size_t c = N; c < atoms.size(); ++c) {
            ATOMX* C = atoms[c];
            float f[3] = {C->x, C->y, C->z};
            // An atom is core if it lies at least 0.5 inside the range on all axes, the upper
            // bound excluded. For a range of -1 to 3 that is -0.5 <= f < 2.5. Core atoms don't
            // look at the far lists.
            bool core = true;
            for (int ax = 0; ax < 3; ++ax)
                core =
                    core && in.range[2 * ax] + 0.5f <= f[ax] && f[ax] < in.range[2 * ax + 1] - 0.5f;
            const char* sc = sites[C->site]->symbol;
            for (size_t j = 0; j < nSites; ++j) {
                bool ended = false;
                for (size_t k = 0; k < near[j].size();) {
                    ATOMX* B = near[j][k];
                    unsigned iB = atoms.size();
                    int r = TestBondPair(rules, sc, sites[j]->symbol, C, B, bonds, c, iB, N,
                                         &scratch, in.hbond);
                    if (r < 0) {
                        ended = true;
                        break;
                    }
                    if (r > 0) {
                        // B was still in its list while the atoms before c had their turn, so the
                        // search starts after c.
                        SearchBondsFrom(c + 1, iB, sites, atoms, B, rules, bonds, in.hbond);
                        atoms.push_back(B);
                        near[j].erase(k, k + 1);
                    } else {
                        ++k;
                    }
                }
                if (ended || !far || core) continue;
                for (size_t k = 0; k < far[j].size();) {
                    ATOMX* B = far[j][k];
                    unsigned iB = atoms.size();
                    // Unlike in the near loop, a negative result doesn't stop here: it counts as
                    // no bond and the next atom is tried.
                    int r = TestBondPair(rules, sc, sites[j]->symbol, C, B, bonds, c, iB, N,
                                         &scratch, in.hbond);
                    if (r > 0) {
                        SearchBondsFrom(c + 1, iB, sites, atoms, B, rules, bonds, in.hbond);
                        atoms.push_back(B);
                        far[j].erase(k, k + 1);
                    } else {
                        ++k;
                    }
                }
            }
        }
    // Comes last, when the neighbour lists and the bond maxima of the sites are final.
    MakePolyhedra(sites, atoms, rules, in.polyhedra);
}

// Runs the search under test with the same convention for missing lists as the full scan. It works
// on the input in place, so an input serves for one run only.
void Search(Input& in) {
    SearchBonds(in.sites, in.atoms, in.withNear ? in.nearLists.data() : nullptr,
                in.withFar ? in.farLists.data() : nullptr, in.range, in.identity, in.rules,
                in.bonds, in.polyhedra, in.hbond);
}

const char* kElements[] = {"C", "O", "H", "Si", "D"};

// A random input; the same seed gives the same input.
void Fill(Input& in, unsigned seed, size_t nSites, float box, int maxPerSite) {
    // All draws come from this one generator, so adding, removing or moving a draw changes
    // everything after it for a given seed.
    std::mt19937 rng(seed);
    auto uni = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (size_t i = 0; i < nSites; ++i) in.sites.push_back(NewSite(kElements[pick(5)], 0, 0, 0));
    for (size_t i = 0; i < nSites; ++i) {
        // At least one atom for each site, appended site by site, which gives the grouping that
        // FullScan relies on.
        int n = 1 + pick(maxPerSite);
        for (int k = 0; k < n; ++k) {
            ATOMX* a = NewAtom(uni(0, box), uni(0, box), uni(0, box), (uint32_t)i);
            a->flags = 0x01;
            // The previous atom may belong to another site, and its y may be NaN, which is then
            // copied too.
            if (pick(20) == 0 && !in.atoms.empty()) {  // coincident atoms
                a->x = in.atoms.back()->x;
                a->y = in.atoms.back()->y;
                a->z = in.atoms.back()->z;
            }
            if (pick(60) == 0) a->y = NAN;  // an atom that no distance admits
            in.atoms.push_back(a);
        }
    }
    int nRules = 1 + pick(4);
    for (int r = 0; r < nRules; ++r) {
        // Gives mode 2 in 3 of 18 cases, mode 1 in 5 and mode 0 in 10.
        int mode = pick(6) == 0 ? 2 : (pick(3) == 0 ? 1 : 0);
        const char* A1 = mode == 2 ? "XX" : kElements[pick(5)];
        const char* A2 = mode == 2 || mode == 1 ? "XX" : kElements[pick(5)];
        float dmin = pick(3) == 0 ? uni(0, 0.8f) : 0;
        float dmax = uni(0.5f, 3.0f);
        if (pick(10) == 0) dmax = dmin;      // a rule that bonds nothing
        if (pick(40) == 0) dmax = INFINITY;  // one without bound
        in.rules.push_back(NewRule(A1, A2, dmin, dmax, mode, pick(2), pick(2)));
    }
    in.hbond = pick(2);
    in.withNear = pick(2) == 0;
    // Far lists come only with near lists, as FullScan reads them only in its near stage.
    in.withFar = in.withNear && pick(2) == 0;
    for (int ax = 0; ax < 3; ++ax) {
        // The range reaches 1 beyond the box on each side. Near atoms are drawn from the whole
        // range, so some are core and some not; far atoms may lie up to 1 outside it.
        in.range[2 * ax] = -1.0f;
        in.range[2 * ax + 1] = box + 1.0f;
    }
    if (in.withNear)
        for (size_t j = 0; j < nSites; ++j) {
            int n = pick(4);
            for (int k = 0; k < n; ++k)
                in.nearLists[j].push_back(
                    NewAtom(uni(-1, box + 1), uni(-1, box + 1), uni(-1, box + 1), (uint32_t)j));
            n = in.withFar ? pick(3) : 0;
            for (int k = 0; k < n; ++k)
                in.farLists[j].push_back(
                    NewAtom(uni(-2, box + 2), uni(-2, box + 2), uni(-2, box + 2), (uint32_t)j));
        }
}

void ExpectSame(Input& x, Input& y, unsigned seed) {
    ASSERT_EQ(x.atoms.size(), y.atoms.size()) << seed;
    ASSERT_EQ(x.bonds.size(), y.bonds.size()) << seed;
    std::map<const ATOMX*, long> ix, iy;
    // The two inputs hold different atom objects, so neighbours can't be compared by pointer;
    // these maps turn them into indices.
    for (size_t k = 0; k < x.atoms.size(); ++k) ix[x.atoms[k]] = (long)k, iy[y.atoms[k]] = (long)k;
    for (size_t k = 0; k < x.atoms.size(); ++k) {
        const ATOMX *a = x.atoms[k], *b = y.atoms[k];
        // Equality is exact, without tolerance. NaN differs from itself, so a y that is NaN on
        // both sides is accepted separately.
        ASSERT_TRUE(a->x == b->x && (a->y == b->y || (std::isnan(a->y) && std::isnan(b->y))) &&
                    a->z == b->z)
            << seed << " atom " << k;
        ASSERT_EQ(a->site, b->site) << seed;
        ASSERT_EQ(a->flags, b->flags) << seed << " atom " << k;
        ASSERT_EQ(a->neighbours.size(), b->neighbours.size()) << seed << " atom " << k;
        for (size_t n = 0; n < a->neighbours.size(); ++n)
            ASSERT_EQ(ix[a->neighbours[n]], iy[b->neighbours[n]]) << seed;
    }
    // Bonds are compared place by place, so the order in which they are found counts as well.
    for (size_t k = 0; k < x.bonds.size(); ++k) {
        const _ATOMBONDS *a = x.bonds[k], *b = y.bonds[k];
        ASSERT_EQ(a->a, b->a) << seed << " bond " << k;
        ASSERT_EQ(a->b, b->b) << seed << " bond " << k;
        ASSERT_EQ(a->length, b->length) << seed;
        ASSERT_EQ(a->angle, b->angle) << seed;
        ASSERT_EQ(a->flags, b->flags) << seed;
    }
    for (size_t s = 0; s < x.sites.size(); ++s) {
        ASSERT_EQ(x.sites[s]->max_bonds, y.sites[s]->max_bonds) << seed;
        ASSERT_EQ(x.sites[s]->flags, y.sites[s]->flags) << seed;
    }
    ASSERT_EQ(x.polyhedra.size(), y.polyhedra.size()) << seed;
    for (size_t p = 0; p < x.polyhedra.size(); ++p) {
        ASSERT_EQ(x.polyhedra[p]->center_atom, y.polyhedra[p]->center_atom) << seed;
        ASSERT_EQ(x.polyhedra[p]->faces.size(), y.polyhedra[p]->faces.size()) << seed;
    }
}

void Compare(unsigned seed, size_t nSites, float box, int maxPerSite) {
    // Two inputs from one seed, because each search changes atoms, sites and lists.
    Input fast(nSites), full(nSites);
    Fill(fast, seed, nSites, box, maxPerSite);
    Fill(full, seed, nSites, box, maxPerSite);
    Search(fast);
    FullScan(full);
    ExpectSame(fast, full, seed);
}

TEST(LegacyBondSearch, SameAsTheFullScanOnSmallRandomInputs) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        // Varies sites from 1 to 40, the box from 2 to 11 and the atoms per site up to 3. Seed 41
        // gives 2 sites, a box of 11 and at most 3 atoms each.
        Compare(seed, 1 + seed % 40, 2.0f + (float)(seed % 7) * 1.5f, 1 + (int)(seed % 3));
        // A failed ASSERT leaves only the helper it stands in, so the loop has to stop itself.
        if (HasFatalFailure()) return;
    }
}

TEST(LegacyBondSearch, SameAsTheFullScanOnDenseInputs) {
    // Dense enough to fill neighbour lists (70) and to chain like atoms.
    for (unsigned seed = 1000; seed < 1010; ++seed) {
        Compare(seed, 150, 3.0f, 2);
        if (HasFatalFailure()) return;
    }
}

TEST(LegacyBondSearch, SameAsTheFullScanOnLargerInputs) {
    for (unsigned seed = 2000; seed < 2003; ++seed) {
        // Between 700 and 1400 atoms in a box of side 20, so most pairs are far apart compared
        // with the usual rule lengths of at most 3.
        Compare(seed, 700, 20.0f, 2);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
