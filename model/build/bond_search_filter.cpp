/*
 * Turns the bond rules into distance ranges per pair of elements, so that searches can reject a
 * pair cheaply. The constructor folds the rules into one shared set, then numbers the distinct
 * symbols and fills a table over their ordered pairs. Lookups use the shared set unless the table
 * was completed.
 */
#include "model/build/bond_search_filter.h"

#include <algorithm>
#include <map>
#include <string>

#include "model/build/bond_search_rules.h"

namespace {
// Beyond this many distinct elements the table of element pairs is not built and
// only the lengths of the rules are used.
const size_t kMaxSymbols = 256;
}  // namespace

void PairFilter::Limits::Add(const _BONDSINI& r) {
    ranges.push_back({r.dmin, r.dmax});
    // A NaN dmax admits no distance, so it leaves the bound alone; a dmax of 2 gives 4.000000004.
    if (!std::isnan(r.dmax)) reach2 = std::max(reach2, (double)r.dmax * r.dmax * (1.0 + 1e-9));
}

PairFilter::PairFilter(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules) {
    for (const _BONDSINI* r : rules) {
        all_.Add(*r);
        if (!std::isnan(r->dmax)) reach_ = std::max(reach_, (double)r->dmax);
    }
    std::map<std::string, uint16_t> ids;
    std::vector<std::string> names;
    symbol_.resize(sites.size());
    for (size_t i = 0; i < sites.size(); ++i) {
        std::string s(sites[i]->symbol, strnlen(sites[i]->symbol, 3));
        auto it = ids.find(s);
        if (it == ids.end()) {
            if (names.size() >= kMaxSymbols) return;  // bySymbol_ stays false
            it = ids.emplace(s, (uint16_t)names.size()).first;
            names.push_back(s);
        }
        symbol_[i] = it->second;
    }
    nSymbols_ = names.size();
    // With 3 symbols, the ordered pair (2, 1) lies at 2 * 3 + 1 = 7.
    table_.assign(nSymbols_ * nSymbols_, {});
    for (size_t a = 0; a < nSymbols_; ++a)
        for (size_t b = 0; b < nSymbols_; ++b) {
            const char* A = names[a].c_str();
            const char* B = names[b].c_str();
            // Two hydrogens keep an empty range list here, so the table refuses them whatever the
            // rules say.
            if (IsHydrogen(A) && IsHydrogen(B)) continue;
            for (const _BONDSINI* r : rules)
                if (RuleClass(*r, A, B)) table_[a * nSymbols_ + b].Add(*r);
        }
    bySymbol_ = true;
}

std::vector<bool> SitesInSearch(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules) {
    const PairFilter filter(sites, rules);
    std::vector<bool> kinds(filter.kinds());
    for (size_t k = 0; k < kinds.size(); ++k) kinds[k] = filter.searched((uint16_t)k);
    std::vector<bool> out(sites.size());
    for (size_t i = 0; i < sites.size(); ++i) out[i] = kinds[filter.Kind((uint32_t)i)];
    return out;
}
