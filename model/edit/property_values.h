// The values the Properties pages edit, without widgets: the conversions between a Scene's
// floats and the integers the pages show, and for each page its opening copy (the Scene's
// own values), its working copy (what the controls hold) and the working copy as first
// shown. A page writes a value into the Scene only when the working copy differs from its
// first shown form; otherwise the Scene gets its own opening value back, bit for bit.
#pragma once

#include "model/edit/material_values.h"

class Scene;

// The selection for a stored choice, -1 when it is outside 0..count-1 (the control then
// keeps its first choice shown and the stored number stays until a choice is clicked).
int guardedChoice(int stored, int count);

// The perspective slider (-80..80) and the factor it sets.
float perspectiveFactor(int position);
int perspectiveSliderPosition(float factor);

// ---- General 2: background, projection, compass, unit cell ---------------------------
struct General2Values {
    int bkgr_rgb[3];
    int ucel_rgb[3];
    int projection;
    float persp_factor;
    int show_axis;
    int show_ucel;
    int ucel_type;
    float ucel_line_width;
};
struct General2Opening {
    float bkgr_color[3];
    float fog_color[3];
    float persp_factor;
    int projection;
    int show_axis;
    int show_ucel;
    int ucel_type;
    float ucel_line_width;
    float ucel_color[3];
};
struct General2Copies {
    General2Opening opening;
    General2Values shown;    // as first shown
    General2Values working;  // bound to the controls
};
const int kUcelWidthDecimals = 1;
General2Copies loadGeneral2(const Scene& s);
// What each group of General 2 writes: the working value where its control changed it,
// else the opening value.
void writeGeneral2Background(const General2Copies& c, Scene& s);  // bkgr_color, fog_color
void writeGeneral2Projection(const General2Copies& c, Scene& s);  // projection, persp_factor
void writeGeneral2Axis(const General2Copies& c, Scene& s);        // show_axis
void writeGeneral2Cell(const General2Copies& c, Scene& s);  // show_cell, ucel_type/width/color
void writeGeneral2(const General2Copies& c, Scene& s);      // all of them
void restoreGeneral2(const General2Opening& o, Scene& s);

// ---- Bonds ------------------------------------------------------------------------------
struct BondValues {
    MaterialPercent mat;
    int stacks, slices;
    int style, hstyle;
    float line_width;
    float radius;
    int rgb[3];
};
struct BondOpening {
    float mat[13];
    int stacks, slices;
    int style, hstyle;
    float line_width, radius, radius2;
    float color[3];
};
struct BondCopies {
    BondOpening opening;
    BondValues shown;
    BondValues working;
};
const int kBondWidthDecimals = 1;
const int kBondRadiusDecimals = -1;
BondCopies loadBonds(const Scene& s);
void writeBondMaterial(const BondCopies& c, Scene& s);  // bond_mat
void writeBondFields(const BondCopies& c, Scene& s);    // every other bond field
void writeBonds(const BondCopies& c, Scene& s);
void restoreBonds(const BondOpening& o, Scene& s);
