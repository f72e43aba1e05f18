/*
 * Handles list entries that name two or three atoms, each by site, symmetry operation and lattice
 * translation, together with a value and its esd. Codes are decoded into such references, and
 * entries are turned into text or table rows, sorted, and matched with the generated atoms of a
 * phase in both directions: from entry to picks and from pick to entry. A translation is kept as
 * an index into TLC, so the order of that table is part of the meaning of the codes. Matching
 * rests on one rule: atoms are a copy of an entry when all of them are displaced from it by the
 * same lattice shift.
 */
#include "model/measure/orffe_entries.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "model/core/crystal.h"
#include "model/measure/precision.h"
#include "model/core/scene.h"
#include "model/symmetry/symmetry.h"

// (0,0,0); those in -1..1 with some -1; those in 0..1; then those with some +-2: on one
// axis, with exactly one component 0, with none 0.
const int8_t TLC[TLC_COUNT][3] = {
    {0, 0, 0},   {-1, 0, 0},   {-1, 1, 0},   {-1, 0, 1},   {-1, 1, 1},   {0, -1, 0},
    {1, -1, 0},  {0, -1, 1},   {1, -1, 1},   {-1, -1, 0},  {-1, -1, 1},  {0, 0, -1},
    {1, 0, -1},  {0, 1, -1},   {1, 1, -1},   {-1, 0, -1},  {-1, 1, -1},  {0, -1, -1},
    {1, -1, -1}, {-1, -1, -1}, {1, 0, 0},    {0, 1, 0},    {1, 1, 0},    {0, 0, 1},
    {1, 0, 1},   {0, 1, 1},    {1, 1, 1},    {-2, 0, 0},   {2, 0, 0},    {0, -2, 0},
    {0, 2, 0},   {0, 0, -2},   {0, 0, 2},    {-2, -2, 0},  {-2, -1, 0},  {-2, 1, 0},
    {-2, 2, 0},  {-2, 0, -2},  {-2, 0, -1},  {-2, 0, 1},   {-2, 0, 2},   {-1, -2, 0},
    {-1, 2, 0},  {-1, 0, -2},  {-1, 0, 2},   {0, -2, -2},  {0, -2, -1},  {0, -2, 1},
    {0, -2, 2},  {0, -1, -2},  {0, -1, 2},   {0, 1, -2},   {0, 1, 2},    {0, 2, -2},
    {0, 2, -1},  {0, 2, 1},    {0, 2, 2},    {1, -2, 0},   {1, 2, 0},    {1, 0, -2},
    {1, 0, 2},   {2, -2, 0},   {2, -1, 0},   {2, 1, 0},    {2, 2, 0},    {2, 0, -2},
    {2, 0, -1},  {2, 0, 1},    {2, 0, 2},    {-2, -2, -2}, {-2, -2, -1}, {-2, -2, 1},
    {-2, -2, 2}, {-2, -1, -2}, {-2, -1, -1}, {-2, -1, 1},  {-2, -1, 2},  {-2, 1, -2},
    {-2, 1, -1}, {-2, 1, 1},   {-2, 1, 2},   {-2, 2, -2},  {-2, 2, -1},  {-2, 2, 1},
    {-2, 2, 2},  {-1, -2, -2}, {-1, -2, -1}, {-1, -2, 1},  {-1, -2, 2},  {-1, -1, -2},
    {-1, -1, 2}, {-1, 1, -2},  {-1, 1, 2},   {-1, 2, -2},  {-1, 2, -1},  {-1, 2, 1},
    {-1, 2, 2},  {1, -2, -2},  {1, -2, -1},  {1, -2, 1},   {1, -2, 2},   {1, -1, -2},
    {1, -1, 2},  {1, 1, -2},   {1, 1, 2},    {1, 2, -2},   {1, 2, -1},   {1, 2, 1},
    {1, 2, 2},   {2, -2, -2},  {2, -2, -1},  {2, -2, 1},   {2, -2, 2},   {2, -1, -2},
    {2, -1, -1}, {2, -1, 1},   {2, -1, 2},   {2, 1, -2},   {2, 1, -1},   {2, 1, 1},
    {2, 1, 2},   {2, 2, -2},   {2, 2, -1},   {2, 2, 1},    {2, 2, 2},
};

namespace {

bool inRange(long v, size_t n) {
    // The sign is tested before the cast, which would turn a negative value into a huge index.
    return v >= 0 && (size_t)v < n;
}

// The generated atom's translation minus that of TLC entry tlc.
void offsetOf(const ATOMX& a, int tlc, int d[3]) {
    // An atom with translation (1,0,0), set against entry 1 of TLC, (-1,0,0), gives the shift
    // (2,0,0).
    for (int k = 0; k < 3; ++k) d[k] = a.t[k] - TLC[tlc][k];
}

bool sameAtom(const ATOMX& a, const AtomRef& r) {
    return (long)a.site == r.site && (long)a.symop == r.symop;
}

// Whether atom a is the copy of r shifted by d.
bool copyOf(const ATOMX& a, const AtomRef& r, const int d[3]) {
    if (!sameAtom(a, r)) return false;
    int e[3];
    offsetOf(a, r.tlc, e);
    return e[0] == d[0] && e[1] == d[1] && e[2] == d[2];
}

const char* labelOf(const objVector<ATOMTYPE>& sites, int site) {
    return inRange(site, sites.size()) ? sites[site]->label : "";
}

// Sort keys; the sites whose labels the name keys compare, set for one sort.
const objVector<ATOMTYPE>* p_latom = nullptr;
AtomsList* entry(void* p) {
    return static_cast<AtomsList*>(p);
}
bool compare_ID(void* a, void* b) {
    // Equal keys answer true, so a tie counts as already in order; the name keys do the same.
    return entry(a)->serial <= entry(b)->serial;
}
bool compare_val(void* a, void* b) {
    return !(entry(a)->value > entry(b)->value);  // unordered counts as in order
}
bool compareName(void* a, void* b, size_t k) {
    const AtomsList* x = entry(a);
    const AtomsList* y = entry(b);
    // An entry with fewer atoms than the key asks for compares as an empty label. p_latom must be
    // set by now, which sortEntries does.
    const char* lx = k < x->atoms.size() ? labelOf(*p_latom, x->atoms[k].site) : "";
    const char* ly = k < y->atoms.size() ? labelOf(*p_latom, y->atoms[k].site) : "";
    return std::strcmp(lx, ly) <= 0;
}
bool compare_name1(void* a, void* b) {
    return compareName(a, b, 0);
}
bool compare_name2(void* a, void* b) {
    return compareName(a, b, 1);
}
bool compare_name3(void* a, void* b) {
    return compareName(a, b, 2);
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // Text beyond 511 characters is cut off, not written past the buffer.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

}  // namespace

bool decodeAtomRef(int n, int code, AtomRef& ref) {
    long site = (long)n - 1;
    // The code is 1000 times the TLC index plus the operation index, and n counts sites from 1. So
    // n = 3 with code 20005 gives site 2, operation 5 and TLC entry 20, (1,0,0). A negative code
    // fails one of the tests below, and ref is written only after all of them pass. Whether site
    // and operation exist in a phase is left to entryFits.
    long op = code % 1000;
    long t = code / 1000;
    if (site < 0 || op < 0 || !inRange(t, TLC_COUNT)) return false;
    ref.site = (int)site;
    ref.symop = (int)op;
    ref.tlc = (int16_t)t;
    return true;
}

bool entryFits(const AtomsList& e, const Crystal& phase) {
    for (const AtomRef& r : e.atoms)
        if (!inRange(r.site, phase.sites.size()) || !inRange(r.symop, phase.symop.size()) ||
            !inRange(r.tlc, TLC_COUNT))
            return false;
    // An entry without atoms passes the loop but doesn't fit, so callers may read its first atom
    // after a true result.
    return !e.atoms.empty();
}

std::string getAtomPropertyString(int site, const ATOMTYPE& s, const Matrix4d& op,
                                  const int8_t* t) {
    float p[3] = {s.x, s.y, s.z}, f[3];
    // The operation acts on the site's coordinates first and the translation is added afterwards:
    // an image at 0.25 with translation -1 is printed as -0.75.
    Matrix4d::Transform(op.m, p, f);
    return format("%4i %7s%3s %8.5f %8.5f %8.5f (%2i,%2i,%2i)+ %s\n", site + 1, s.label, s.symbol,
                  f[0] + t[0], f[1] + t[1], f[2] + t[2], t[0], t[1], t[2],
                  Symmetry::get_symmetry_string(op).c_str());
}

std::string entryText(const AtomsList& e, const Crystal& phase) {
    size_t n = e.atoms.size();
    // Once this test has passed, the sites, operations and TLC entries can be indexed below
    // without further checks.
    if ((n != 2 && n != 3) || !entryFits(e, phase)) return "";
    int digit;
    int decimals = getPrecision(e.esd, digit, 4);
    // For a distance the third label stays unset; only the branch for three atoms reads it.
    const char* l[3];
    for (size_t k = 0; k < n; ++k) l[k] = phase.sites[e.atoms[k].site]->label;
    std::string text = n == 2 ? format("l(%s-%s) = %*.*f(%i) Angstrom\n", l[0], l[1], decimals + 3,
                                       decimals, e.value, digit)
                              : format("phi(%s-%s-%s) =%*.*f(%i) deg.\n", l[0], l[1], l[2],
                                       decimals + 3, decimals, e.value, digit);
    for (const AtomRef& r : e.atoms)
        text +=
            getAtomPropertyString(r.site, *phase.sites[r.site], *phase.symop[r.symop], TLC[r.tlc]);
    return text;
}

// The cells are the serial number, one label for each atom, and the value, in the column numbering
// that sortEntries takes. The entry isn't checked with entryFits, so a site out of range leaves an
// empty cell and the row keeps its length.
std::vector<std::string> entryRow(const AtomsList& e, const Crystal& phase) {
    std::vector<std::string> row;
    row.push_back(format("%d", e.serial));
    for (const AtomRef& r : e.atoms) row.push_back(labelOf(phase.sites, r.site));
    int digit;
    int decimals = getPrecision(e.esd, digit, 4);
    row.push_back(format("%*.*f(%i)", decimals + 3, decimals, e.value, digit));
    return row;
}

int selectEntryCopies(Scene& scene, int phaseIndex, const AtomsList& e) {
    size_t n = e.atoms.size();
    // A bad phase index returns before the selection is touched, whereas an entry that doesn't fit
    // clears it and then returns 0.
    if (!inRange(phaseIndex, scene.crystals.size())) return 0;
    Crystal& P = *scene.crystals[phaseIndex];
    bool fits = (n == 2 || n == 3) && entryFits(e, P);
    // For an empty entry this pointer must not be read; each use below depends on fits.
    const AtomRef* r = e.atoms.data();

    // The view's own pick of this very entry stays as the user made it.
    if (fits && scene.picks.size() == 1) {
        const PICKOBJ& p = *scene.picks[0];
        bool same = p.n == n && p.kind == 0;
        for (size_t k = 0; same && k < n; ++k)
            same = p.phase[k] == phaseIndex && inRange(p.index[k], P.atoms.size());
        if (same) {
            int d[3];
            // The first atom fixes the shift, and every atom of the pick, the first included, must
            // then be the copy of its reference under it.
            offsetOf(*P.atoms[p.index[0]], r[0].tlc, d);
            for (size_t k = 0; same && k < n; ++k) same = copyOf(*P.atoms[p.index[k]], r[k], d);
            if (same) return -1;
        }
    }

    // The old picks are cleared only now, because the comparison above still reads them.
    scene.reset_all_selected_objects();
    if (!fits) return 0;
    int copies = 0;
    size_t count = P.atoms.size();
    for (size_t a = 0; a < count; ++a) {
        // Each atom with the first reference's site and operation starts one possible copy, whose
        // shift d the other atoms must share.
        if (!sameAtom(*P.atoms[a], r[0])) continue;
        int d[3];
        offsetOf(*P.atoms[a], r[0].tlc, d);
        long found[3] = {(long)a, -1, -1};
        // found[1] doubles as the mark of success. For an angle it is set only together with
        // found[2], so a second atom without a matching third leaves the search running.
        for (size_t b = 0; b < count && found[1] < 0; ++b) {
            if (!copyOf(*P.atoms[b], r[1], d)) continue;
            if (n == 2) {
                found[1] = (long)b;
                break;
            }
            for (size_t c = 0; c < count; ++c)
                if (copyOf(*P.atoms[c], r[2], d)) {
                    found[1] = (long)b;
                    found[2] = (long)c;
                    break;
                }
        }
        if (found[1] < 0) continue;
        // The new pick is handed to scene.picks and isn't deleted here.
        PICKOBJ* pick = new PICKOBJ((int)n);
        for (size_t k = 0; k < n; ++k) {
            P.atoms[found[k]]->flags |= 0x02;
            pick->index[k] = (int)found[k];
            pick->phase[k] = phaseIndex;
        }
        scene.picks.push_back(pick);
        // A distance marks the first bond between its atoms, an angle every bond from
        // its vertex to the other two.
        for (_ATOMBONDS* bond : P.bonds) {
            auto joins = [&](long x, long y) {
                return (bond->a == x && bond->b == y) || (bond->a == y && bond->b == x);
            };
            if (n == 2 && joins(found[0], found[1])) {
                bond->flags |= 0x02;
                break;
            }
            if (n == 3 && (joins(found[1], found[0]) || joins(found[1], found[2])))
                bond->flags |= 0x02;
        }
        ++copies;
    }
    return copies;
}

int entryForPick(const Scene& scene, int phaseIndex, const objVector<AtomsList>& entries, int n) {
    if (scene.picks.empty() || !inRange(phaseIndex, scene.crystals.size())) return -1;
    const PICKOBJ& p = *scene.picks[0];
    const Crystal& P = *scene.crystals[phaseIndex];
    // A pick may hold more atoms than n: with n = 2, the first two of three picked atoms are
    // compared. Only the first pick of the scene is looked at.
    if (p.kind != 0 || p.n < n || n < 2 || n > 3) return -1;
    const ATOMX* x[3];
    for (int k = 0; k < n; ++k) {
        if (p.phase[k] != phaseIndex || !inRange(p.index[k], P.atoms.size())) return -1;
        x[k] = P.atoms[p.index[k]];
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const AtomsList& e = *entries[i];
        if ((int)e.atoms.size() != n || !entryFits(e, P)) continue;
        int d[3];
        // Atoms are compared in the order they were picked, so a pair picked in reverse isn't
        // taken for this entry. For TLC entries 0 and 20, atoms with translations (1,0,0) and
        // (2,0,0) both give the shift (1,0,0) and match. The first matching entry is returned.
        offsetOf(*x[0], e.atoms[0].tlc, d);
        bool match = true;
        for (int k = 0; match && k < n; ++k) match = copyOf(*x[k], e.atoms[k], d);
        if (match) return (int)i;
    }
    return -1;
}

bool sortEntries(objVector<AtomsList>& entries, int column, int n, const Crystal& phase) {
    static bool (*const names[3])(void*, void*) = {compare_name1, compare_name2, compare_name3};
    // These limits keep names[column - 1] inside its three elements, since column n + 1 takes the
    // value key instead. An empty list is refused, so the last index given to MergeSort is never
    // -1.
    if (entries.empty() || column < 0 || column > n + 1 || n < 2 || n > 3) return false;
    bool (*less)(void*, void*) = column == 0       ? compare_ID
                                 : column == n + 1 ? compare_val
                                                   : names[column - 1];
    // The name keys get no argument for the sites and read them from this shared pointer, so it
    // must be set before the sort, and only one sort may run at a time.
    p_latom = &phase.sites;
    std::vector<void*> aux(entries.size());
    MergeSort(entries.data(), aux.data(), 0, (long)entries.size() - 1, less);
    p_latom = nullptr;
    return true;
}
