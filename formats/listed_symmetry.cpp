#include "formats/listed_symmetry.h"

#include <array>
#include <cmath>
#include <set>

#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/symmetry/group_number.h"
#include "model/symmetry/operator_group.h"
#include "model/symmetry/spacegroup_match.h"
#include "model/symmetry/spacegroup_table.h"

namespace {

// A warning about the file's operators ("The symmetry operators of the file " + what)
// that lists at most kListed of them, then what is done instead.
void warnOperators(const ListedOperators& list, const std::string& what,
                   const std::string& instead) {
    const size_t kListed = 20;
    std::string bangs(52, '!');
    zkLog::Printf("\n%s\n", bangs.c_str());
    zkLog::Printf("Warning!\n");
    zkLog::Printf("The symmetry operators of the file %s:\n", what.c_str());
    for (size_t i = 0; i < list.texts.size() && i < kListed; ++i)
        zkLog::Printf("  %s\n", list.texts[i].c_str());
    if (list.texts.size() > kListed)
        zkLog::Printf("  ..., and %zu more\n", list.texts.size() - kListed);
    if (!instead.empty()) zkLog::Printf("%s\n", instead.c_str());
    zkLog::Printf("%s\n", bangs.c_str());
}

void sayRounded() {
    zkLog::Printf(
        "The symmetry operators of the file form a group only with the rounding of their "
        "translations allowed for (0.333 for 1/3): each product of two of them is one of "
        "them within %g of a cell for each translation it is made of, as the table of "
        "space groups matches translations. They are taken as that group.\n",
        kSameTranslation);
}

std::string withoutSuffix(std::string symbol) {
    size_t colon = symbol.find(" :");
    if (colon != std::string::npos) symbol.erase(colon);
    return symbol;
}

// The symbol of the table setting that ops are at another origin; empty when there is
// none.
std::string symbolOfOperators(const std::vector<_SYMMPOS>& ops) {
    double s[3];
    if (internationalNumberAtAnyOrigin(ops.data(), (int)ops.size(), s) <= 0) return std::string();
    std::vector<_SYMMPOS> moved = ops;
    for (_SYMMPOS& p : moved)
        for (int r = 0; r < 3; ++r) {
            double t = p.t[r] - s[r];
            for (int k = 0; k < 3; ++k) t += p.W[r + 3 * k] * s[k];
            p.t[r] = t - std::floor(t);
        }
    int number = 0, setting = 0;
    if (!find_table_setting(moved, 0, number, setting)) return std::string();
    return withoutSuffix(table_setting_symbol(number, setting));
}

// A name of ops with centring vectors that no table setting has (C 1, the identity with
// C-centring): the table symbol of one operation per rotation, which form a primitive
// group, with the lattice letter of ops in place of its 'P'. Empty when there is none.
std::string centredSymbol(const std::vector<_SYMMPOS>& ops, char letter) {
    if (letter == 'P' || letter == 0) return std::string();
    std::vector<_SYMMPOS> one;
    std::set<std::array<int, 9>> seen;
    for (const _SYMMPOS& p : ops) {
        std::array<int, 9> w;
        std::copy(p.W, p.W + 9, w.begin());
        if (seen.insert(w).second) one.push_back(p);
    }
    int number = 0, setting = 0;
    if (groupClosure(one) == Closure::Open || !find_table_setting(one, 'P', number, setting) ||
        !table_setting_as_written(one, number, setting))
        return std::string();
    std::string symbol = withoutSuffix(table_setting_symbol(number, setting));
    if (symbol.empty() || symbol[0] != 'P') return std::string();
    symbol[0] = letter;
    return symbol;
}

// The table record whose positions are ops, with its own symbol where the file's does
// not name it.
bool useTableSettingOf(Crystal& phase, const std::vector<_SYMMPOS>& ops, bool keepSymbol,
                       const FileSymbol& symbol) {
    _CELLPARAM& cell = phase.cell;
    int number = 0, setting = 0;
    char lattice = symbol.read ? cell.lattice : 0;
    if (!find_table_setting(ops, lattice, number, setting)) return false;
    // The table's translations stand for the file's only where they are the same.
    if (!table_setting_as_written(ops, number, setting)) return false;
    cell.number = number;
    cell.setting = setting;
    _CELLPARAM lookup = cell;
    int n = 0;
    update_symmetry(lookup, phase.symmpos, n);
    if (n <= 0) return false;
    phase.n_symmpos = n;
    cell.lattice = lookup.lattice;
    // The file's own symbol stays where it names these operations.
    if (keepSymbol && symbol.read && !symbol.contradicted) return true;
    std::string name = withoutSuffix(table_setting_symbol(number, setting));
    copyText(cell.symbol, name.empty() ? std::string(lookup.symbol) : name);
    return true;
}

// No tabulated setting: the structure is built with the operators as they stand.
bool useOwnOperators(Crystal& phase, const std::vector<_SYMMPOS>& ops, bool keepSymbol,
                     const FileSymbol& symbol) {
    // Each operation once (modulo integer translations), so no atom is made twice.
    std::vector<_SYMMPOS> distinct;
    for (const _SYMMPOS* p : eachOperationOnce(ops)) {
        distinct.push_back(*p);
        if (distinct.size() > (size_t)MAX_SYMMPOS) return false;
    }
    if (distinct.empty()) return false;
    _CELLPARAM& cell = phase.cell;
    std::copy(distinct.begin(), distinct.end(), phase.symmpos);
    phase.n_symmpos = (int)distinct.size();
    // Number 0: no record of the table holds these positions.
    cell.number = 0;
    cell.lattice = centringLetter(distinct);
    cell.setting = 1;
    if (!symbol.read) {
        copyText(cell.symbol, "?");
    } else if ((!keepSymbol && !symbol.stored) || symbol.contradicted) {
        // The file's name stays unless it names another group or the operators are
        // shown to be another group.
        std::string built = symbolOfOperators(distinct);
        if (built.empty()) built = centredSymbol(distinct, cell.lattice);
        // The name of the file names another group than the one built: "?" rather
        // than a name that is wrong.
        copyText(cell.symbol, built.empty() ? std::string("?") : built);
    }
    zkLog::Printf(
        "The symmetry of the file is no tabulated setting of a space group; its %i "
        "operations are used as they stand.\n",
        phase.n_symmpos);
    return true;
}

}  // namespace

ListVerdict judgeListedOperators(const ListedOperators& list, NamedGroup& named, char letter,
                                 const OtherOrigin& otherOrigin) {
    ListVerdict out;
    if (list.texts.empty()) return out;
    const std::vector<_SYMMPOS>& ops = list.ops;
    const bool haveName = !named.ops.empty();
    // Operators that differ by a translation no group has (x beside x+1/97) are no
    // group, whatever the name says.
    if (!list.unreadable && operationsApart(ops)) {
        // Files that list one operation per centring coset leave the centring to the
        // lattice letter of the symbol.
        std::vector<_SYMMPOS> full = withCentring(ops, letter);
        if (haveName && !sameGroup(named.ops, full) && !sameGroup(named.ops, ops) && otherOrigin)
            otherOrigin(full, named);
        const bool listedAll = haveName && sameGroup(named.ops, ops);
        if (haveName && (listedAll || sameGroup(named.ops, full))) {
            if (!listedAll)
                zkLog::Printf(
                    "The symmetry operators of the file list no centring vectors; those of "
                    "the lattice letter %c of %s are added.\n",
                    letter, named.text.c_str());
            out.keepSymbol = true;
            if (writtenAs(ops, named.ops)) {
                out.use = ListUse::Named;
                return out;
            }
            // Within 1/48 of the name's operators, not within the digits files write:
            // another origin, which the table's operators would move. As written they
            // must still be a group (0.503 twice is no identity), or the name's are built.
            const std::vector<_SYMMPOS>& written = listedAll ? ops : full;
            const Closure closure = groupClosure(written);
            if (closure == Closure::Open) {
                warnOperators(list, "form no space group as written",
                              "The operators of " + named.text + " are used.");
                out.use = ListUse::Named;
                return out;
            }
            if (closure == Closure::Rounded) sayRounded();
            zkLog::Printf(
                "The translations of the symmetry operators of the file are not those of "
                "%s; the operators are used as written.\n",
                named.text.c_str());
            out.use = ListUse::Listed;
            out.ops = written;
            return out;
        }
        // A list that is a group as it stands is used as it stands (P 21/c's operators
        // under the name C 1 2/c 1 make no C-centred group); the lattice letter completes
        // a list only where the list is part of the named group.
        const bool centred = full.size() != ops.size();
        const Closure asWritten = groupClosure(ops);
        const bool asListed =
            asWritten != Closure::Open && !(centred && haveName && partOfGroup(ops, named.ops));
        const Closure completed = asListed ? asWritten : groupClosure(full);
        if (asListed || completed != Closure::Open) {
            const bool withCentringAdded = !asListed && centred;
            if (completed == Closure::Rounded) sayRounded();
            if (haveName)
                zkLog::Printf(
                    "The symmetry operators of the file are not those of %s; the operators "
                    "are used%s.\n",
                    named.text.c_str(),
                    withCentringAdded ? ", with the centring vectors of the lattice letter" : "");
            else if (withCentringAdded)
                zkLog::Printf(
                    "The symmetry operators of the file are used with the centring vectors of "
                    "the lattice letter %c of the symbol.\n",
                    letter);
            out.use = ListUse::Listed;
            out.keepSymbol = false;
            out.ops = asListed ? ops : full;
            return out;
        }
        if (haveName && partOfGroup(ops, named.ops)) {
            warnOperators(list, "are only part of those of " + named.text,
                          "The operators of " + named.text + " are used.");
            out.use = ListUse::Named;
            out.keepSymbol = true;
            return out;
        }
    }
    warnOperators(list, list.unreadable ? "are not all readable" : "form no space group",
                  haveName ? "The operators of " + named.text + " are used." : "");
    out.use = haveName ? ListUse::Named : ListUse::Neither;
    out.keepSymbol = true;
    return out;
}

bool buildFromOperators(Crystal& phase, const std::vector<_SYMMPOS>& ops, bool keepSymbol,
                        const FileSymbol& symbol) {
    return useTableSettingOf(phase, ops, keepSymbol, symbol) ||
           useOwnOperators(phase, ops, keepSymbol, symbol);
}
