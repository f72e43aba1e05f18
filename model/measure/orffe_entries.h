// Distances and bond angles taken from an ORFFE listing, and how they meet the
// generated atoms of the phase they describe: the text shown for an entry, the
// drawn copies an entry selects, the entry a pick names, and the sort orders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/core/containers.h"
#include "model/math/matrix4d.h"
#include "model/core/records.h"

class Crystal;
class Scene;

// The 125 lattice translations with components in -2..2, indexed by the translation
// number of a listing's symmetry code.
const int TLC_COUNT = 125;
extern const int8_t TLC[TLC_COUNT][3];

// One atom of an entry.
struct AtomRef {
    int site = 0;     // index into the phase's sites
    int symop = 0;    // index into the phase's symmetry-operation matrices
    int16_t tlc = 0;  // index into TLC
};

// One distance (two atoms) or bond angle (three atoms, the vertex second).
struct AtomsList {
    int serial = 0;
    std::vector<AtomRef> atoms;
    float value = 0;
    float esd = 0;

    explicit AtomsList(int n) : atoms((size_t)n) {}
    AtomsList(const AtomsList&) = delete;
    AtomsList& operator=(const AtomsList&) = delete;
};

// Decodes the listing's (site number, symmetry code): site n - 1, operation code
// mod 1000, translation code / 1000 (both truncating). False when the site or the
// operation is negative or the translation is not one of TLC.
bool decodeAtomRef(int n, int code, AtomRef& ref);
// Whether every atom of e names a site, an operation and a translation the phase has.
bool entryFits(const AtomsList& e, const Crystal& phase);

// One atom line: site number, label, element, fractional position (op applied to the
// site, plus t), t and the operation as text.
std::string getAtomPropertyString(int site, const ATOMTYPE& s, const Matrix4d& op, const int8_t* t);
// The text shown for a selected entry: "l(A-B) = value(esd) Angstrom" or
// "phi(A-B-C) =value(esd) deg." and its atom lines; empty when the entry does not
// fit the phase.
std::string entryText(const AtomsList& e, const Crystal& phase);
// Texts of the row of an entry: serial, the site labels, the value with its esd.
std::vector<std::string> entryRow(const AtomsList& e, const Crystal& phase);

// Selects in the view every drawn copy of the entry's atoms (those that differ from
// the listed ones by one lattice translation), with one pick record per copy and
// the bonds between them (for an angle, those from the vertex). Returns -1 when the
// scene's single pick already is this entry (nothing changed), otherwise the number
// of copies selected (the previous selection is cleared first, also when it is 0, or
// when the entry does not fit the phase).
int selectEntryCopies(Scene& scene, int phaseIndex, const AtomsList& e);
// The first entry that the first pick record names (its first n atoms, n = 2 or 3, in
// order, by site, operation and relative translation); -1 when none does or when the
// pick is not of n atoms of phase phaseIndex.
int entryForPick(const Scene& scene, int phaseIndex, const objVector<AtomsList>& entries, int n);

// Sorts entries ascending by column (0 serial, 1..n atom labels, n + 1 value; n = 2
// for distances, 3 for angles). False, with nothing changed, when the list is empty
// or the column has no key.
bool sortEntries(objVector<AtomsList>& entries, int column, int n, const Crystal& phase);
