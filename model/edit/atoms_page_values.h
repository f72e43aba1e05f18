// The values behind the Atoms page, without widgets. Element radii and colours are kept
// per element symbol: the structure editor can add, drop or reorder the Scene's element
// specs while the page is open, so a copy finds its spec by symbol each time it is
// written, and a copy whose element is gone is skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "model/edit/property_values.h"

class Scene;

struct AtomValues {
    MaterialPercent mat;
    int stacks, slices;
    int style;       // 0 balls, 1 thermal ellipsoids
    int radii_type;  // 0 atomic, 1 ionic, 2 van der Waals
    int probability;
    int principal;
    float outline_width;
    int hide;  // atoms without bonds hidden (bit 0 of the flags)
};
struct AtomOpening {
    float mat[13];
    int stacks, slices, style, radii_type, probability, principal;
    float outline_width;
    uint8_t hide;
};
// One element: its display values as they were (the Scene's floats), as first shown, as edited.
struct AtomSpecCopy {
    char symbol[4];
    float open_radius;
    float open_color[3];
    float shown_radius;
    int shown_rgb[3];
    float radius;
    int rgb[3];
};
struct AtomCopies {
    AtomOpening opening;
    AtomValues shown;
    AtomValues working;
    std::vector<AtomSpecCopy> specs;  // in the Scene's order at opening
    bool aniso_offered;               // some phase carries anisotropic parameters
};

const int kOutlineWidthDecimals = 1;
const int kAtomRadiusDecimals = -1;

AtomCopies loadAtoms(const Scene& s);
// The Scene's spec of an element, -1 when there is none.
int findAtomSpec(const Scene& s, const char* symbol);
// Every working radius from the element table for the radii type (colours stay).
void setRadiiType(AtomCopies& c, int radiiType);

void writeAtomMaterial(const AtomCopies& c, Scene& s);  // atom_mat
// Style, resolution, radii type, probability, principal ellipses, outline width, bit 0.
void writeAtomFields(const AtomCopies& c, Scene& s);
// Radius and colour of every element still present, then the sites follow the specs.
void writeAtomSpecs(const AtomCopies& c, Scene& s);
void writeAtoms(const AtomCopies& c, Scene& s);
void restoreAtoms(const AtomCopies& c, Scene& s);
