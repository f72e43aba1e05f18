// Bond search: finds the bonds among the generated atoms of a phase by the bond
// rules, pulls in atoms from beyond the drawing range when a rule asks for it,
// records per site the largest partner count, and has the polyhedra rebuilt.
#pragma once

#include <cstdint>
#include <vector>

#include "model/core/containers.h"
#include "model/core/records.h"

// A neighbour list holding this many atoms refuses further bonds.
const size_t kMaxNeighbours = 70;
// A phase holds at most this many bonds; further bonds are refused and the search
// reports it in the log (a molecule rule over a dense cluster has no other bound).
const size_t kMaxBonds = 16000000;

// A cell of a search grid (at least the longest rule length wide) holds at most this
// many atoms; the atoms beyond it (coincident atoms of a broken file, a frame of
// zeros) are left out of the search, so that its work per cell stays bounded.
const size_t kMaxCellAtoms = 4096;

// A search is not made (the log says why) when it would test more pairs than
// kMaxPairTests, or more than kDensePairTests with each atom tested against more than
// kMaxPairTestsPerAtom others on average: atoms packed far more densely within the
// bond lengths than in any solid, whose search would barely end.
const double kMaxPairTests = 2.0e9;
const double kDensePairTests = 1.0e8;
const double kMaxPairTestsPerAtom = 2000;
inline bool SearchTooDense(double tests, double atoms) {
    return tests > kMaxPairTests ||
           (tests > kDensePairTests && tests > kMaxPairTestsPerAtom * atoms);
}

// Cell lists of the search grid of the current builder: (gx + 2)(gy + 2)(gz + 2)
// cells, x fastest, with an empty layer on every side. An entry k >= 0 is atoms[k],
// a negative entry -1 - k is the k-th candidate beyond the drawing range. Each
// entry keeps a copy of its atom's Cartesian position, so that the partners out of
// reach are passed over without touching the atoms.
struct SearchGrid {
    struct Item {
        uint32_t cell;
        int32_t index;
        uint32_t site;
        float xyz[3];
    };
    std::vector<uint32_t> first;  // cell c holds entries[first[c] .. first[c + 1])
    std::vector<int32_t> entries;
    std::vector<uint32_t> site;        // site of each entry's atom
    std::vector<float> xyz;            // 3 per entry
    std::vector<uint16_t> kind;        // element class of each entry (SortByKind)
    std::vector<uint32_t> order;       // place of each entry in its cell as built
    std::vector<int32_t> left_out;     // index of each item beyond its cell's kMaxCellAtoms
    float left_out_at[3] = {0, 0, 0};  // the position of the first of them

    // Fills the cells from items given in insertion order; the entries of one cell
    // keep that order, up to kMaxCellAtoms.
    void Build(size_t n_cells, const std::vector<Item>& items);
    // Orders the entries of each cell by their element class (`kindOfSite`), keeping the
    // order they were built in within a class, so that a search reaches the entries of
    // the classes it may bond without passing the others; `order` keeps the built order.
    void SortByKind(const std::vector<uint16_t>& kindOfSite);
};

// Decides one pair: 1 when a bond was made, 0 when some rule applied but made no
// bond, -1 when no rule applies to the two elements (or both are hydrogen).
// `iB` is the index B has, or will have once appended; atoms below `nInside` lie
// inside the drawing range. Every rule whose length limits hold adds 1 to *count.
int TestBondPair(objVector<_BONDSINI>& rules, const char* symA, const char* symB, ATOMX* A,
                 ATOMX* B, objVector<_ATOMBONDS>& bonds, unsigned iA, unsigned iB, unsigned nInside,
                 int* count, int hbond);

// Creates one bond of rule class `cls` ('o', 'n', 'r' or 'x'); 1, or 0 when a
// neighbour list (or the bond list) is full.
int AddBond(objVector<_ATOMBONDS>& bonds, int iA, int iB, ATOMX* A, ATOMX* B, double d, char cls,
            int hbond);

// Tests atom A (index iA) against every atom from `start` to the end, with
// `start` as the inside limit; returns the partner count of those tests.
int SearchBondsFrom(unsigned start, unsigned iA, objVector<ATOMTYPE>& sites,
                    objVector<ATOMX>& atoms, ATOMX* A, objVector<_BONDSINI>& rules,
                    objVector<_ATOMBONDS>& bonds, int hbond);

// The search of the current builder over its grid. `range` is the search range
// (min and max per axis), `counts` holds na, nb, nc, gx, gy, gz. Appends the
// candidates it bonds to `atoms`, deletes the others and empties `outside`. False when
// the user asked the work to stop: the bonds and polyhedra are then incomplete.
bool SearchBonds1(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<ATOMX>& outside,
                  objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds, double (*xyz_to_c)[3],
                  objVector<POLYHEDRON>& polyhedra, SearchGrid& grid, const float* range,
                  const int* counts, int hbond);

// The legacy search (legacy builder and cluster builder). `near` and `far` are
// arrays of one candidate list per site, or null; `range` is the near range.
// Deletes the previous bonds and polyhedra first. False when the user asked the work to
// stop: the bonds and polyhedra are then incomplete.
bool SearchBonds(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<ATOMX>* near,
                 objVector<ATOMX>* far, float* range, double (*xyz_to_c)[3],
                 objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds,
                 objVector<POLYHEDRON>& polyhedra, int hbond);

// Reports in the log that a search of `pairs` pair tests was not made.
void ReportSearchTooDense(double pairs);

// Reports in the log that `count` atoms (the first at `where`, Cartesian) crowded a
// cell of the search and were left out of it.
void ReportLeftOut(size_t count, const float* where);

// Reports in the log, once per search, that the bond list reached kMaxBonds.
void ReportBondLimit(const objVector<_ATOMBONDS>& bonds);
