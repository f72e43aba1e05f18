// Exact pre-test of candidate pairs for the bond searches: a pair passes unless
// the pair test is certain to leave everything unchanged (no rule applies to the
// two elements, or none admits their distance). Skipping the others therefore
// changes no result and no order, and spares the searches most of their visits to
// the atom records.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/core/containers.h"
#include "model/core/records.h"

// The squared distance, and the distance the pair test measures, computed the
// same way everywhere.
inline double PairDistance2(const float* a, const float* b) {
    double dx = (double)b[0] - a[0], dy = (double)b[1] - a[1], dz = (double)b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
inline double PairDistance(const float* a, const float* b) {
    return std::sqrt(PairDistance2(a, b));
}

class PairFilter;

// Per site, whether some rule can bond its atoms to atoms of a site present: the atoms of
// the others take no part in a bond search.
std::vector<bool> SitesInSearch(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules);

class PairFilter {
  public:
    PairFilter(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules);

    // The element class of a site, all the filter needs to know of it; a search
    // keeps it beside its copies of the positions.
    uint16_t Kind(uint32_t site) const { return bySymbol_ ? symbol_[site] : 0; }

    // False only when no rule can make or count a bond between atoms of these
    // kinds at positions a and b.
    bool MayBond(uint16_t kindA, uint16_t kindB, const float* a, const float* b) const {
        const Limits& l = bySymbol_ ? table_[(size_t)kindA * nSymbols_ + kindB] : all_;
        const double d2 = PairDistance2(a, b);
        if (!(d2 <= l.reach2)) return false;  // most pairs, without the square root
        const double d = std::sqrt(d2);
        for (const Range& x : l.ranges)
            if (d > x.dmin && d <= x.dmax) return true;
        return false;
    }
    // The longest distance any rule admits (infinite when some rule is unbounded).
    double reach() const { return reach_; }
    // The element classes there are (1 when symbols are too many to tell apart).
    size_t kinds() const { return bySymbol_ ? nSymbols_ : 1; }
    // False only when no rule can make or count a bond between atoms of these kinds, at
    // any distance.
    bool pairs(uint16_t kindA, uint16_t kindB) const {
        const Limits& l = bySymbol_ ? table_[(size_t)kindA * nSymbols_ + kindB] : all_;
        return !l.ranges.empty();
    }
    // Whether some rule can bond an atom of this kind to an atom of any kind present.
    bool searched(uint16_t kind) const {
        for (size_t k = 0; k < kinds(); ++k)
            if (pairs(kind, (uint16_t)k) || pairs((uint16_t)k, kind)) return true;
        return false;
    }

  private:
    struct Range {
        float dmin, dmax;
    };
    struct Limits {
        std::vector<Range> ranges;
        // Above this squared distance no range admits the pair; the margin covers
        // the rounding of the square and of the square root.
        double reach2 = -HUGE_VAL;
        void Add(const _BONDSINI& r);
    };
    bool bySymbol_ = false;
    size_t nSymbols_ = 0;
    std::vector<uint16_t> symbol_;  // per site
    std::vector<Limits> table_;     // per ordered pair of symbols
    Limits all_;                    // every rule, when symbols are too many
    double reach_ = -HUGE_VAL;
};
