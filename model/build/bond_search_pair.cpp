// The pair test and the bond creator shared by both bond searches.
#include <algorithm>
#include <cmath>

#include "model/build/bond_search.h"
#include "model/build/bond_search_filter.h"
#include "model/build/bond_search_rules.h"
#include "model/core/log.h"

namespace {
const double kRadToDeg = 180.0 / 3.14159265358979323846;

double Distance(const ATOMX* A, const ATOMX* B) {
    const float a[3] = {A->x, A->y, A->z}, b[3] = {B->x, B->y, B->z};
    return PairDistance(a, b);
}
}  // namespace

// Returns 1 when the bond is made and 0 when the bond list or the listing atom's neighbour list is
// full. Each limit is tested before anything is changed, so a refused bond leaves no flag or
// neighbour entry behind.
int AddBond(objVector<_ATOMBONDS>& bonds, int iA, int iB, ATOMX* A, ATOMX* B, double d, char cls,
            int hbond) {
    if (bonds.size() >= kMaxBonds) return 0;
    int a = iA, b = iB;
    switch (cls) {
        case 'o':
            if (A->neighbours.size() >= kMaxNeighbours) return 0;
            A->neighbours.push_back(B);
            break;
        case 'n':
            // A chain of like atoms is directed so that each atom lists the
            // partners on one side only.
            if (!(A->flags & 0x20) && !(B->flags & 0x10)) {
                // Flag 0x10 marks an atom that lists a like partner, 0x20 one that is listed by a
                // partner. For a chain 1-2-3 tested as (1,2) then (2,3), atom 1 lists 2; atom 2
                // then carries 0x20, so the second pair is turned round and atom 3 lists 2.
                if (A->neighbours.size() >= kMaxNeighbours) return 0;
                A->flags |= 0x10;
                B->flags |= 0x20;
                A->neighbours.push_back(B);
            } else {
                if (B->neighbours.size() >= kMaxNeighbours) return 0;
                B->flags |= 0x10;
                A->flags |= 0x20;
                B->neighbours.push_back(A);
            }
            break;
        case 'r':
            if (B->neighbours.size() >= kMaxNeighbours) return 0;
            B->neighbours.push_back(A);
            // B is the atom that matches the rule's A1, so the ends are swapped and the bond
            // starts there, as it does for 'o'.
            a = iB;
            b = iA;
            break;
        default:  // 'x': molecule bonds enter no neighbour list
            break;
    }
    _ATOMBONDS* bond = new _ATOMBONDS;
    bond->a = a;
    bond->b = b;
    bond->length = d;
    bond->flags = 0x01;
    A->flags |= 0x04;
    B->flags |= 0x04;
    if (hbond == 1 && d > (double)1.1f) bond->flags |= 0x04;
    // Direction from atom a to atom b.
    double dz = (cls == 'r') ? (double)A->z - B->z : (double)B->z - A->z;
    // Angle to the z axis in degrees: dz 1 over length 2 gives 60. The clamp keeps a quotient
    // rounded just past 1 inside the domain of acos.
    bond->angle = std::acos(std::clamp(dz / d, -1.0, 1.0)) * kRadToDeg;
    // Bonds within 1e-5 of vertical snap to exactly 0 or 180. The negated test also catches a zero
    // length, whose quotient above is not a number; it gets 180.
    if (!(std::fabs(dz) - d <= -1e-5)) bond->angle = dz > 0 ? 0.0 : 180.0;
    bonds.push_back(bond);
    return 1;
}

// Returns -1 when no rule applies to the elements, 0 when one applies but no bond results, and 1
// when a bond is made. The first rule that passes both the length and the range test decides, so
// rule order matters.
int TestBondPair(objVector<_BONDSINI>& rules, const char* symA, const char* symB, ATOMX* A,
                 ATOMX* B, objVector<_ATOMBONDS>& bonds, unsigned iA, unsigned iB, unsigned nInside,
                 int* count, int hbond) {
    if (IsHydrogen(symA) && IsHydrogen(symB)) return -1;
    int result = -1;
    double d = 0;
    bool haveD = false;
    for (_BONDSINI* rule : rules) {
        char cls = RuleClass(*rule, symA, symB);
        if (!cls) continue;
        result = 0;
        if (!haveD) {
            d = Distance(A, B);
            haveD = true;
        }
        // Written so that a length or limit that is not a number never qualifies.
        if (!(d > rule->dmin && d <= rule->dmax)) continue;
        // Counts matching rules, not bonds: a match refused below still counts, and one pair can
        // count several times.
        ++*count;
        bool make;
        // With B inside, the bond is always wanted. Otherwise 'x' needs only a nonzero `beyond`,
        // 'o' and 'n' also need A inside, and 'r' never reaches out.
        if (iB < nInside)
            make = true;
        else if (cls == 'r' || rule->beyond == 0)
            make = false;
        else if (cls == 'n' && (A->flags & 0x20))
            make = false;
        else if (cls == 'x')
            make = true;
        else
            make = iA < nInside;
        if (!make) continue;
        int h = (IsHydrogen(symA) || IsHydrogen(symB)) ? hbond : 0;
        return AddBond(bonds, (int)iA, (int)iB, A, B, d, cls, h);
    }
    return result;
}

// Passes `start` as the inside limit too, so every partner tested here counts as beyond the range.
// The result is the number of rule matches, which can exceed the bonds made.
int SearchBondsFrom(unsigned start, unsigned iA, objVector<ATOMTYPE>& sites,
                    objVector<ATOMX>& atoms, ATOMX* A, objVector<_BONDSINI>& rules,
                    objVector<_ATOMBONDS>& bonds, int hbond) {
    int count = 0;
    const char* symA = sites[A->site]->symbol;
    for (size_t j = start; j < atoms.size(); ++j)
        TestBondPair(rules, symA, sites[atoms[j]->site]->symbol, A, atoms[j], bonds, iA,
                     (unsigned)j, start, &count, hbond);
    return count;
}

void ReportSearchTooDense(double pairs) {
    zkLog::Printf(
        "The bonds were not searched: the atoms lie so densely within the bond lengths "
        "(about %.3g pairs to test) that the search would not end. Shorten the bond lengths "
        "or the drawing range.\n",
        pairs);
}

void ReportLeftOut(size_t count, const float* where) {
    // `where` is not read when nothing was left out.
    if (count == 0) return;
    zkLog::Printf(
        "%zu atoms were left out of the bond search and have no bonds: more than %zu atoms "
        "crowd one place (near %g, %g, %g A), as coincident atoms of a damaged file do.\n",
        count, kMaxCellAtoms, (double)where[0], (double)where[1], (double)where[2]);
}

// AddBond refuses silently at the limit, so this reports it once for the whole list.
void ReportBondLimit(const objVector<_ATOMBONDS>& bonds) {
    if (bonds.size() < kMaxBonds) return;
    const char* line = "======================================================\n";
    zkLog::Printf(
        "%sThe bond list is full (%zu bonds): further bonds were not made.\n"
        "Shorten the bond lengths or the drawing range.\n%s",
        line, kMaxBonds, line);
}
