/*
 * Measures distances, bond angles and torsion angles between atoms of a scene and prints each with
 * its esd. Atoms arrive as index pairs or pointers and are first resolved to an AtomRef. Its
 * position and site errors then become an EsdAtom for the error propagation, and getPrecision
 * turns the resulting esd into a number of decimals and a figure in brackets. Picked objects enter
 * through Output_obj_info, which chooses a report by kind; bonds and polyhedra end in the same
 * CalcDistance as a picked pair of atoms. A reference that can't be resolved ends its measurement
 * without output.
 */
#include "model/measure/measurements.h"

#include <cmath>
#include <string>

#include "model/symmetry/cell_ties.h"
#include "model/core/log.h"
#include "model/measure/polyhedron_measures.h"
#include "model/measure/precision.h"
#include "model/core/scene.h"
#include "model/symmetry/symmetry.h"

namespace {

// A generated atom with its phase and site, looked up from indices; null
// members when an index is out of range.
struct AtomRef {
    Crystal* phase = nullptr;
    ATOMX* atom = nullptr;
    ATOMTYPE* site = nullptr;
    // One test is enough because bindAtom fills the three members together, after its range checks
    // have passed.
    bool ok() const { return site != nullptr; }
};

// The entry for atoms held by pointer, such as the neighbours of a polyhedron centre. The phase
// must be the one the atom belongs to, since atom->site is an index into that phase's own list of
// sites.
AtomRef bindAtom(Scene& scene, ATOMX* atom, int phase) {
    AtomRef r;
    if (!atom || phase < 0 || (size_t)phase >= scene.crystals.size()) return r;
    Crystal* c = scene.crystals[phase];
    if (atom->site >= c->sites.size()) return r;
    r.phase = c;
    r.atom = atom;
    r.site = c->sites[atom->site];
    return r;
}

AtomRef lookup(Scene& scene, int atom, int phase) {
    // The phase is tested here as well as in bindAtom because its atom list is indexed before
    // bindAtom is reached.
    if (phase < 0 || (size_t)phase >= scene.crystals.size()) return AtomRef();
    Crystal* c = scene.crystals[phase];
    if (atom < 0 || (size_t)atom >= c->atoms.size()) return AtomRef();
    return bindAtom(scene, c->atoms[atom], phase);
}

Vector3f position(const AtomRef& r) {
    return Vector3f(r.atom->x, r.atom->y, r.atom->z);
}
// The atom for the esd propagation: images of one site share its error, turned by
// the rotation of the operation that made each of them.
EsdAtom esdAtom(const AtomRef& r) {
    EsdAtom e;
    e.pos = position(r);
    e.esd = Vector3f(r.site->esd[0], r.site->esd[1], r.site->esd[2]);
    e.site = r.site;
    // Only the 3x3 part of the operation is copied, since a translation doesn't turn an error.
    // With an operation index out of range, W stays as EsdAtom initialises it.
    if (r.atom->symop < r.phase->symop.size()) {
        const Matrix4d& op = *r.phase->symop[r.atom->symop];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e.W[i][j] = op(i, j);
    }
    return e;
}

Vector3f fractional(const AtomRef& r) {
    Vector3f in = position(r), out;
    Symmetry::GetFractionalCoodinate(r.phase->xyz_to_c, in, out);
    return out;
}

// The text of the operation that generated the atom.
std::string operationText(const AtomRef& r) {
    // An index out of range gives an empty text, so the atom line is still printed, without its
    // operation.
    if (r.atom->symop >= r.phase->symop.size()) return "";
    char text[Symmetry::SYMMETRY_STRING_LEN] = "";
    Symmetry::get_symmetry_string(*r.phase->symop[r.atom->symop], text);
    return text;
}

// One atom line of a measurement; gap is what stands before the translation.
void printAtomLine(const AtomRef& r, const char* gap) {
    Vector3f f = fractional(r);
    std::string op = operationText(r);
    // The site is printed counting from 1, while atom->site counts from 0. The coordinates are
    // fractional, converted from the position that the measurements use.
    zkLog::Printf("%4i %7s%3s %8.5f %8.5f %8.5f%s(%2i,%2i,%2i)+ %s\n", (int)r.atom->site + 1,
                  r.site->label, r.site->symbol, f.x, f.y, f.z, gap, r.atom->t[0], r.atom->t[1],
                  r.atom->t[2], op.c_str());
}

// Two picked atoms that are one atom (picked twice, or a second image at the same place)
// leave an angle through them without a direction.
bool coincide(const AtomRef& a, const AtomRef& b) {
    // The pointer test catches an atom picked twice; the distance test catches separate atoms at
    // one place. The squared distance is compared, which saves a root: atoms 0.00005 apart give
    // 2.5e-9, below 1e-8, and coincide.
    if (a.atom == b.atom) return true;
    const double dx = a.atom->x - b.atom->x, dy = a.atom->y - b.atom->y, dz = a.atom->z - b.atom->z;
    return dx * dx + dy * dy + dz * dz < 1e-8;  // within 1e-4 A
}

// The report of an angle that has no value, in place of the number.
void reportUndefined(const std::string& name) {
    zkLog::StatusTxt("%s is undefined: two of its atoms coincide.", name.c_str());
    zkLog::Printf("\n%s is undefined: two of its atoms coincide.\n", name.c_str());
}

void printRule(int n, char c) {
    zkLog::Printf("%s\n", std::string((size_t)n, c).c_str());
}

double CalcDistance(int mode, const AtomRef& a1, const AtomRef& a2) {
    // Cell, scale and symmetry operations all come from the phase of the first atom.
    _CELLPARAM& cell = a1.phase->cell;
    const EsdAtom atoms[2] = {esdAtom(a1), esdAtom(a2)};
    double d2, variance;
    const CellTies ties = FindCellTies(a1.phase->symop);
    calc_D2_esd2(atoms, cell.params(), cell.esd, cell.scale, d2, variance, &ties);
    // calc_D2_esd2 delivers the squared distance and a variance, so both need a root before
    // printing.
    double d = std::sqrt(d2), esd = std::sqrt(variance);
    int digit;
    int decimals = getPrecision(esd, digit, 5);
    // Three places beyond the decimals hold the point and two leading digits: with 4 decimals the
    // field is 7 wide, enough for 12.3456.
    int width = decimals + 3;
    const char* l1 = a1.site->label;
    const char* l2 = a2.site->label;
    // The polyhedron report has printed its atom lines already and calls this once for each
    // ligand, so this form returns before the status text and the atom lines.
    if (mode >= 2) {
        zkLog::Printf("l(%s-%s) = %*.*f(%i) Angstrom\n", l1, l2, width, decimals, d, digit);
        return d;
    }
    if (mode == 0)
        zkLog::Printf("\nl(%s-%s) = %*.*f(%i) Angstrom\n", l1, l2, width, decimals, d, digit);
    else
        zkLog::Printf("\nBond: l(%s-%s) = %*.*f(%i) Angstrom\n", l1, l2, width, decimals, d, digit);
    zkLog::StatusTxt("l(%s-%s) =%*.*f(%i) Angstrom", l1, l2, width, decimals, d, digit);
    printAtomLine(a1, " ");
    printAtomLine(a2, " ");
    return d;
}

void reportAtom(Scene& scene, const PICKOBJ& pick) {
    AtomRef r = lookup(scene, pick.index[0], pick.phase[0]);
    if (!r.ok()) return;
    Vector3f f = fractional(r);
    std::string op = operationText(r);
    zkLog::Printf("\nAtom: %i %s%3s %8.5f %8.5f %8.5f  (%2i,%2i,%2i)+ %s\n", (int)r.atom->site + 1,
                  r.site->label, r.site->symbol, f.x, f.y, f.z, r.atom->t[0], r.atom->t[1],
                  r.atom->t[2], op.c_str());
    zkLog::StatusTxt("%s ( %s ) %8.5f %8.5f %8.5f", r.site->label, r.site->symbol, f.x, f.y, f.z);
}

void reportBond(Scene& scene, const PICKOBJ& pick) {
    int ph = pick.phase[0];
    if (ph < 0 || (size_t)ph >= scene.crystals.size()) return;
    Crystal& c = *scene.crystals[ph];
    // For a bond, the picked index counts in the bond list of the phase, not in its atom list. The
    // bond record then supplies the two atom indices, which CalcAtomDist checks again.
    if (pick.index[0] < 0 || (size_t)pick.index[0] >= c.bonds.size()) return;
    _ATOMBONDS& b = *c.bonds[pick.index[0]];
    Load::CalcAtomDist(1, scene, b.a, ph, b.b, ph);
}

// The interactive bond valence sum over the bond lengths l[0..n-1].
void bondValenceSum(const double* l, int n) {
    printRule(42, '-');
    const char* askR0 = "Input a bond valence parameter: ";
    zkLog::Printf("%s", askR0);
    float R0 = 0;
    // If no number is read, the prompt line is closed with a newline and the rest is skipped; the
    // same holds for the second question.
    if (zkLog::Scanf(askR0, "%f", &R0) != 1) {
        zkLog::Printf("\n");
        return;
    }
    zkLog::Printf("%f\n", R0);
    double sum = 0;
    // A bond as long as R0 adds exactly 1, and one longer by 0.37 adds exp(-1) = 0.368. Six bonds
    // of 2.17 with R0 = 1.80 therefore sum to 2.207.
    for (int i = 0; i < n; ++i) sum += std::exp((R0 - l[i]) / 0.37);
    zkLog::Printf("Bond valence sum =%6.3f\n", sum);

    // The expected length inverts the sum for n equal bonds that share the oxidation number: with
    // R0 = 1.80, v = 4 and n = 6 it is 1.80 - 0.37 * ln(4/6) = 1.950. Zero has no logarithm, so it
    // can serve as the answer that quits.
    const char* askV = "Input an oxidation number [0 for quit]: ";
    zkLog::Printf("%s", askV);
    float v = 0;
    if (zkLog::Scanf(askV, "%f", &v) != 1) {
        zkLog::Printf("\n");
        return;
    }
    zkLog::Printf("%f\n", v);
    zkLog::Printf("\n");
    // An anion-centred polyhedron has a negative oxidation number: its magnitude
    // gives the expected length.
    if (v != 0)
        zkLog::Printf("Expected bond length =%6.3f Angstrom\n",
                      (float)(R0 - 0.37 * std::log(std::fabs(v) / n)));
}

void reportPolyhedron(Scene& scene, const PICKOBJ& pick, int flags) {
    // The index counts in scene.poly_sort, whose entry names the centre atom; that atom's
    // neighbours are the ligands. The same index goes to the volume, elongation and variance
    // functions.
    int poly = pick.index[0];
    if (poly < 0 || (size_t)poly >= scene.poly_sort.size()) return;
    POLYHEDRON* p = scene.poly_sort[poly];
    AtomRef centre = lookup(scene, p->center_atom, pick.phase[0]);
    if (!centre.ok()) return;
    objVector<ATOMX>& ligands = centre.atom->neighbours;

    zkLog::Printf("\nPOLYHEDRON:\n");
    printAtomLine(centre, "  ");
    printRule(76, '-');
    for (ATOMX* lig : ligands) {
        AtomRef r = bindAtom(scene, lig, pick.phase[0]);
        if (r.ok()) printAtomLine(r, "  ");
    }
    printRule(76, '-');
    zkLog::Printf("\n");

    double lengths[70];
    int m = 0;
    for (ATOMX* lig : ligands) {
        AtomRef r = bindAtom(scene, lig, pick.phase[0]);
        // m counts the ligands that were resolved and measured, 70 at most, the size of the array.
        // The averages below divide by m, not by the number of neighbours.
        if (r.ok() && m < 70) lengths[m++] = CalcDistance(2, centre, r);
    }
    printRule(39, '-');
    // Without a length there is no mean, and the divisions by m below would be by zero.
    if (m == 0) return;
    double mean = 0;
    for (int i = 0; i < m; ++i) mean += lengths[i];
    mean /= m;
    zkLog::Printf("Average bond length =%8.4f Angstrom\n", mean);
    zkLog::Printf("\n");

    float V = _calc_Poly_Vol(poly, scene);
    if (V > 0) zkLog::Printf("Polyhedral volume =%8.4f Angstrom^3\n", V);
    double dev = 0;
    // The mean relative deviation from the average length: 1.9, 2.0 and 2.1 give (0.05 + 0 + 0.05)
    // / 3 = 0.0333.
    for (int i = 0; i < m; ++i) dev += std::fabs(lengths[i] - mean) / mean;
    zkLog::Printf("Distortion index (bond length) =%8.5f\n", dev / m);
    // The elongation and the variance both take the volume as input, so it has to be calculated
    // first. The variance is asked for only when the elongation came out positive.
    float lambda = _calc_Poly_elong(poly, V, scene);
    if (lambda > 0) {
        zkLog::Printf("Quadratic elongation =%8.4f\n", lambda);
        float var = _calc_Poly_var(poly, V, scene);
        if (var > 0) zkLog::Printf("Bond angle variance =%9.4f deg.^2\n", var);
    }
    if (flags & 2) bondValenceSum(lengths, m);
}

}  // namespace

namespace Load {

double CalcAtomDist(int mode, Scene& scene, int atom1, int phase1, int atom2, int phase2) {
    AtomRef a1 = lookup(scene, atom1, phase1), a2 = lookup(scene, atom2, phase2);
    // The return value 0 stands for an atom that wasn't found, with nothing printed; two atoms at
    // the same place also measure 0, but with a report.
    if (!a1.ok() || !a2.ok()) return 0;
    return CalcDistance(mode, a1, a2);
}

void CalcAtomAngle(Scene& scene, int atom1, int phase1, int atom2, int phase2, int atom3,
                   int phase3, int /*flags*/) {
    AtomRef a = lookup(scene, atom1, phase1), b = lookup(scene, atom2, phase2),
            c = lookup(scene, atom3, phase3);
    if (!a.ok() || !b.ok() || !c.ok()) return;
    // The ends a and c aren't compared: if they meet, both arms have the same direction and the
    // angle is a plain 0.
    if (coincide(a, b) || coincide(b, c)) {
        reportUndefined(std::string("phi(") + a.site->label + "-" + b.site->label + "-" +
                        c.site->label + ")");
        for (const AtomRef* r : {&a, &b, &c}) printAtomLine(*r, " ");
        return;
    }
    _CELLPARAM& cell = a.phase->cell;
    double angle, esd;
    const EsdAtom atoms[3] = {esdAtom(a), esdAtom(b), esdAtom(c)};
    // Here esd goes to getPrecision as it is delivered, without the root that CalcDistance takes
    // of its variance.
    calc_angle_esd2(atoms, cell.params(), cell.scale, angle, esd);
    int digit;
    int decimals = getPrecision(esd, digit, 4);
    // Five places beyond the decimals hold a sign, three digits and the point: with 2 decimals the
    // field is 7 wide, enough for -120.00.
    int width = decimals + 5;
    zkLog::StatusTxt("phi(%s-%s-%s) =%*.*f(%i) deg.", a.site->label, b.site->label, c.site->label,
                     width, decimals, angle, digit);
    zkLog::Printf("\nphi(%s-%s-%s) =%*.*f(%i) deg.\n", a.site->label, b.site->label, c.site->label,
                  width, decimals, angle, digit);
    printAtomLine(a, " ");
    printAtomLine(b, " ");
    printAtomLine(c, " ");
}

void CalcAtomTorsAngle(Scene& scene, int atom1, int phase1, int atom2, int phase2, int atom3,
                       int phase3, int atom4, int phase4) {
    AtomRef a = lookup(scene, atom1, phase1), b = lookup(scene, atom2, phase2),
            c = lookup(scene, atom3, phase3), d = lookup(scene, atom4, phase4);
    if (!a.ok() || !b.ok() || !c.ok() || !d.ok()) return;
    // Each of the two planes needs three distinct atoms; only the two ends may meet.
    if (coincide(a, b) || coincide(b, c) || coincide(c, d) || coincide(a, c) || coincide(b, d)) {
        reportUndefined(std::string("omega(") + a.site->label + "-" + b.site->label + "-" +
                        c.site->label + "-" + d.site->label + ")");
        for (const AtomRef* r : {&a, &b, &c, &d}) printAtomLine(*r, " ");
        return;
    }
    _CELLPARAM& cell = a.phase->cell;
    double angle, esd;
    const EsdAtom atoms[4] = {esdAtom(a), esdAtom(b), esdAtom(c), esdAtom(d)};
    // As for the angle, the esd is used without a root, and the cell is that of the first atom.
    calc_tors_esd2(atoms, cell.params(), cell.scale, angle, esd);
    int digit;
    int decimals = getPrecision(esd, digit, 4);
    int width = decimals + 5;
    zkLog::StatusTxt("omega(%s-%s-%s-%s) =%*.*f(%i) deg.", a.site->label, b.site->label,
                     c.site->label, d.site->label, width, decimals, angle, digit);
    zkLog::Printf("\nomega(%s-%s-%s-%s) =%*.*f(%i) deg.\n", a.site->label, b.site->label,
                  c.site->label, d.site->label, width, decimals, angle, digit);
    printAtomLine(a, " ");
    printAtomLine(b, " ");
    printAtomLine(c, " ");
    printAtomLine(d, " ");
}

void Output_obj_info(Scene& scene, PICKOBJ& pick, int flags) {
    // For kind 0 only the first atom of the pick is reported, whatever else it holds. Other kinds
    // than these three print nothing.
    switch (pick.kind) {
        case 0:
            reportAtom(scene, pick);
            break;
        case 1:
            reportBond(scene, pick);
            break;
        case 2:
            reportPolyhedron(scene, pick, flags);
            break;
        default:
            break;
    }
}

}  // namespace Load
