// Exact pre-test of candidate pairs for the bond searches: a pair passes unless
// the pair test is certain to leave everything unchanged (no rule applies to the
// two elements, or none admits their distance). Skipping the others therefore
// changes no result and no order, and spares the searches most of their visits to
// the atom records.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/containers.h"
#include "model/records.h"

// The distance the pair test measures, computed the same way everywhere.
inline double PairDistance(const float* a, const float* b) {
    double dx = (double)b[0] - a[0], dy = (double)b[1] - a[1], dz = (double)b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class PairFilter {
  public:
    PairFilter(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules);

    // False only when no rule can make or count a bond between atoms of these
    // sites at distance d.
    bool MayBond(uint32_t siteA, uint32_t siteB, double d) const {
        if (!bySymbol_) return Admits(all_, d);
        const std::vector<Limits>& l = table_[(size_t)symbol_[siteA] * nSymbols_ + symbol_[siteB]];
        return Admits(l, d);
    }
    // The longest distance any rule admits (infinite when some rule is unbounded).
    double reach() const { return reach_; }

  private:
    struct Limits {
        float dmin, dmax;
    };
    static bool Admits(const std::vector<Limits>& l, double d) {
        for (const Limits& x : l)
            if (d > x.dmin && d <= x.dmax) return true;
        return false;
    }
    bool bySymbol_ = false;
    size_t nSymbols_ = 0;
    std::vector<uint16_t> symbol_;            // per site
    std::vector<std::vector<Limits>> table_;  // per ordered pair of symbols
    std::vector<Limits> all_;                 // every rule, when symbols are too many
    double reach_ = -HUGE_VAL;
};
