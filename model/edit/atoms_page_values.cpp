/*
 * Carries the atom display settings from a Scene into editable copies and back. loadAtoms records
 * each setting as the Scene held it, as first shown and as being edited; edits touch only the
 * working part until a write function runs. Writing passes all three versions of the numbers and
 * colours on, while restoreAtoms needs just the opening ones. Element specs are looked up again by
 * symbol at each write, and both ways back end by updating the sites from the specs.
 */
#include "model/edit/atoms_page_values.h"

#include <cstring>

#include "model/core/elements.h"
#include "model/core/scene.h"

// The count is capped at MAX_ATOM_SPEC so that the scan stays inside the array. The comparison
// covers the whole symbol field but stops at a terminator, so "C" does not match "Ca". With
// duplicate symbols the first spec wins.
int findAtomSpec(const Scene& s, const char* symbol) {
    const int n = s.n_atom_spec < MAX_ATOM_SPEC ? s.n_atom_spec : MAX_ATOM_SPEC;
    for (int i = 0; i < n; ++i)
        if (std::strncmp(s.atom_spec[i].symbol, symbol, sizeof s.atom_spec[i].symbol) == 0)
            return i;
    return -1;
}

AtomCopies loadAtoms(const Scene& s) {
    AtomCopies c;
    AtomOpening& o = c.opening;
    std::memcpy(o.mat, s.atom_mat, sizeof o.mat);
    o.stacks = s.atom_stacks;
    o.slices = s.atom_slices;
    o.style = s.atom_style;
    o.radii_type = s.radii_type;
    o.probability = s.probability;
    o.principal = s.principal_ellipses;
    o.outline_width = s.outline_width;
    // Masked to 0 or 1, which lets restoreAtoms OR it straight back into the flags.
    o.hide = s.flags & 1;

    AtomValues& w = c.shown;
    w.mat = materialPercent(o.mat);
    w.stacks = o.stacks;
    w.slices = o.slices;
    w.style = o.style;
    w.radii_type = o.radii_type;
    w.probability = o.probability;
    w.principal = o.principal;
    w.outline_width = o.outline_width;
    w.hide = o.hide;
    c.working = c.shown;

    const int n = s.n_atom_spec < MAX_ATOM_SPEC ? s.n_atom_spec : MAX_ATOM_SPEC;
    for (int i = 0; i < n; ++i) {
        const _ATOMSPEC& a = s.atom_spec[i];
        AtomSpecCopy e;
        std::memcpy(e.symbol, a.symbol, sizeof e.symbol);
        e.symbol[sizeof e.symbol - 1] = 0;
        e.open_radius = a.radius;
        std::memcpy(e.open_color, a.color, sizeof e.open_color);
        // The radius starts as the Scene's own float, while colours are turned into whole numbers
        // for display; open_color keeps the floats that this conversion would lose.
        e.shown_radius = e.radius = a.radius;
        for (int k = 0; k < 3; ++k) e.shown_rgb[k] = e.rgb[k] = colourToByte(a.color[k]);
        c.specs.push_back(e);
    }

    c.aniso_offered = false;
    // One phase is enough, but its use_aniso must be exactly 1; other nonzero values do not count.
    for (const Crystal* p : s.crystals)
        if (p->use_aniso == 1) c.aniso_offered = true;
    return c;
}

// Looks each element up through an empty scratch spec and takes only the radius from it, so edited
// colours survive while edited radii are replaced. The shown radius stays, so the change can still
// be told from the opening state.
void setRadiiType(AtomCopies& c, int radiiType) {
    c.working.radii_type = radiiType;
    for (AtomSpecCopy& e : c.specs) {
        _ATOMSPEC scratch{};
        std::memcpy(scratch.symbol, e.symbol, sizeof scratch.symbol);
        setAtomTypeProperty(scratch, radiiType);
        e.radius = scratch.radius;
    }
}

void writeAtomMaterial(const AtomCopies& c, Scene& s) {
    writeMaterial(c.opening.mat, c.shown.mat, c.working.mat, s.atom_mat);
}

void writeAtomFields(const AtomCopies& c, Scene& s) {
    const AtomValues& w = c.working;
    s.atom_stacks = w.stacks;
    s.atom_slices = w.slices;
    s.atom_style = w.style;
    s.radii_type = w.radii_type;
    s.probability = w.probability;
    s.principal_ellipses = w.principal;
    s.outline_width = writtenValue(w.outline_width, c.shown.outline_width, c.opening.outline_width);
    // Replaces bit 0 alone; the other flag bits belong to settings edited elsewhere.
    s.flags = (uint8_t)((s.flags & ~1u) | (w.hide ? 1u : 0u));
}

void writeAtomSpecs(const AtomCopies& c, Scene& s) {
    for (const AtomSpecCopy& e : c.specs) {
        int i = findAtomSpec(s, e.symbol);
        if (i < 0) continue;  // the element left the structure
        _ATOMSPEC& a = s.atom_spec[i];
        a.radius = writtenValue(e.radius, e.shown_radius, e.open_radius);
        writeRgb(e.rgb, e.shown_rgb, e.open_color, a.color);
    }
    // Reads the radii type from the Scene, so writeAtomFields has to run before this function, as
    // it does in writeAtoms, or the sites would be updated for the previous type.
    update_atom_type(s.crystals, s.atom_spec, s.n_atom_spec, s.radii_type);
}

void writeAtoms(const AtomCopies& c, Scene& s) {
    writeAtomMaterial(c, s);
    writeAtomFields(c, s);
    writeAtomSpecs(c, s);
}

void restoreAtoms(const AtomCopies& c, Scene& s) {
    const AtomOpening& o = c.opening;
    std::memcpy(s.atom_mat, o.mat, sizeof s.atom_mat);
    s.atom_stacks = o.stacks;
    s.atom_slices = o.slices;
    s.atom_style = o.style;
    s.radii_type = o.radii_type;
    s.probability = o.probability;
    s.principal_ellipses = o.principal;
    s.outline_width = o.outline_width;
    s.flags = (uint8_t)((s.flags & ~1u) | o.hide);
    // Goes by symbol, not position: elements added since opening keep their values, and copies of
    // vanished ones are skipped.
    for (const AtomSpecCopy& e : c.specs) {
        int i = findAtomSpec(s, e.symbol);
        if (i < 0) continue;
        s.atom_spec[i].radius = e.open_radius;
        std::memcpy(s.atom_spec[i].color, e.open_color, sizeof e.open_color);
    }
    update_atom_type(s.crystals, s.atom_spec, s.n_atom_spec, s.radii_type);
}
