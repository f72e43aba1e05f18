/*
 * Each page's values pass through three stages. A load function copies the Scene's fields into
 * opening, derives shown from them and starts working as an equal copy. The write functions put
 * working into the Scene, comparing it with shown first where a conversion or rounding could lose
 * digits. The restore functions need only opening to undo those writes. Nothing is kept here
 * between calls, so the caller holds the copies as long as the page may write or restore, and a
 * new field belongs in load, write and restore alike.
 */
#include "model/edit/property_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/core/scene.h"

int guardedChoice(int stored, int count) {
    // With a count of 3, a stored 2 stays 2, while 3 and -4 both give -1.
    return stored >= 0 && stored < count ? stored : -1;
}

float perspectiveFactor(int p) {
    // Opposite positions give reciprocal factors: 50 gives 1.5 and -50 gives 1 / 1.5, about 0.667.
    // At 0 the second branch gives 1, and its divisor never falls below 1.
    return p > 0 ? (float)(1.0 + 0.01 * p) : (float)(1.0 / (1.0 - 0.01 * p));
}

int perspectiveSliderPosition(float f) {
    // Inverts perspectiveFactor branch by branch. Rounding matters: 0.667 gives about -49.93,
    // which lround takes to -50 where a cast would give -49.
    double t = f > 1 ? ((double)f - 1.0) * 100.0 : (1.0 - 1.0 / (double)f) * 100.0;
    return (int)std::lround(t);
}

// ---- General 2 ---------------------------------------------------------------------------

General2Copies loadGeneral2(const Scene& s) {
    General2Copies c;
    General2Opening& o = c.opening;
    std::memcpy(o.bkgr_color, s.bkgr_color, sizeof o.bkgr_color);
    std::memcpy(o.fog_color, s.fog_color, sizeof o.fog_color);
    o.persp_factor = s.viewpoint;
    o.projection = s.projection;
    o.show_axis = s.show_axis;
    o.show_ucel = s.show_cell;
    o.ucel_type = s.ucel_type;
    o.ucel_line_width = s.ucel_line_width;
    std::memcpy(o.ucel_color, s.ucel_color, sizeof o.ucel_color);

    General2Values& w = c.shown;
    for (int i = 0; i < 3; ++i) {
        // The bytes drop part of the float, so they cannot give the Scene's colour back; opening
        // keeps the floats for that.
        w.bkgr_rgb[i] = colourToByteTruncated(o.bkgr_color[i]);
        w.ucel_rgb[i] = colourToByteTruncated(o.ucel_color[i]);
    }
    w.projection = o.projection;
    w.persp_factor = o.persp_factor;
    w.show_axis = o.show_axis;
    w.show_ucel = o.show_ucel;
    w.ucel_type = o.ucel_type;
    w.ucel_line_width = o.ucel_line_width;
    // Has to follow the last assignment to shown: a field filled later would differ in working and
    // count as edited.
    c.working = c.shown;
    return c;
}

void writeGeneral2Background(const General2Copies& c, Scene& s) {
    // An unchanged background also leaves the fog its own opening colour, even where the two
    // differed. Picking another colour and then the first again counts as unchanged.
    if (sameRgb(c.working.bkgr_rgb, c.shown.bkgr_rgb)) {
        std::memcpy(s.bkgr_color, c.opening.bkgr_color, sizeof s.bkgr_color);
        std::memcpy(s.fog_color, c.opening.fog_color, 3 * sizeof(float));
        return;
    }
    // Distant objects fade to the background under depth-cueing.
    for (int i = 0; i < 3; ++i)
        s.bkgr_color[i] = s.fog_color[i] = byteToColour(c.working.bkgr_rgb[i]);
}

void writeGeneral2Projection(const General2Copies& c, Scene& s) {
    s.projection = c.working.projection;
    // Needs no comparison: working starts from the Scene's own float, not from a slider position,
    // so an untouched factor returns exactly.
    s.viewpoint = c.working.persp_factor;
}

void writeGeneral2Axis(const General2Copies& c, Scene& s) {
    s.show_axis = c.working.show_axis;
}

void writeGeneral2Cell(const General2Copies& c, Scene& s) {
    s.show_cell = c.working.show_ucel;
    s.ucel_type = c.working.ucel_type;
    s.ucel_line_width =
        writtenValue(c.working.ucel_line_width, c.shown.ucel_line_width, c.opening.ucel_line_width);
    writeRgb(c.working.ucel_rgb, c.shown.ucel_rgb, c.opening.ucel_color, s.ucel_color);
}

void writeGeneral2(const General2Copies& c, Scene& s) {
    writeGeneral2Background(c, s);
    writeGeneral2Projection(c, s);
    writeGeneral2Axis(c, s);
    writeGeneral2Cell(c, s);
}

void restoreGeneral2(const General2Opening& o, Scene& s) {
    std::memcpy(s.bkgr_color, o.bkgr_color, sizeof s.bkgr_color);
    std::memcpy(s.fog_color, o.fog_color, 3 * sizeof(float));
    s.viewpoint = o.persp_factor;
    s.projection = o.projection;
    s.show_axis = o.show_axis;
    s.show_cell = o.show_ucel;
    s.ucel_type = o.ucel_type;
    s.ucel_line_width = o.ucel_line_width;
    std::memcpy(s.ucel_color, o.ucel_color, sizeof s.ucel_color);
}

// ---- Bonds ---------------------------------------------------------------------------------

BondCopies loadBonds(const Scene& s) {
    BondCopies c;
    BondOpening& o = c.opening;
    std::memcpy(o.mat, s.bond_mat, sizeof o.mat);
    o.stacks = s.bond_stacks;
    o.slices = s.bond_slices;
    o.style = s.bond_style;
    o.hstyle = s.hbond_style;
    o.line_width = s.bond_line_width;
    o.radius = s.bond_radius;
    o.radius2 = s.bond_radius2;
    std::memcpy(o.color, s.bond_color, sizeof o.color);

    BondValues& w = c.shown;
    w.mat = materialPercent(o.mat);
    w.stacks = o.stacks;
    w.slices = o.slices;
    w.style = o.style;
    w.hstyle = o.hstyle;
    w.line_width = o.line_width;
    w.radius = o.radius;
    for (int i = 0; i < 3; ++i) w.rgb[i] = colourToByte(o.color[i]);
    c.working = c.shown;
    return c;
}

void writeBondMaterial(const BondCopies& c, Scene& s) {
    // Takes opening first and working last, the reverse of writtenValue and writeRgb.
    writeMaterial(c.opening.mat, c.shown.mat, c.working.mat, s.bond_mat);
}

void writeBondFields(const BondCopies& c, Scene& s) {
    const BondValues& w = c.working;
    s.bond_style = w.style;
    s.hbond_style = w.hstyle;
    s.bond_stacks = w.stacks;
    s.bond_slices = w.slices;
    s.bond_radius = writtenValue(w.radius, c.shown.radius, c.opening.radius);
    // BondValues has no radius2, so an edited radius leaves this one at its opening value.
    s.bond_radius2 = c.opening.radius2;
    s.bond_line_width = writtenValue(w.line_width, c.shown.line_width, c.opening.line_width);
    writeRgb(w.rgb, c.shown.rgb, c.opening.color, s.bond_color);
}

void writeBonds(const BondCopies& c, Scene& s) {
    writeBondMaterial(c, s);
    writeBondFields(c, s);
}

void restoreBonds(const BondOpening& o, Scene& s) {
    std::memcpy(s.bond_mat, o.mat, sizeof s.bond_mat);
    s.bond_stacks = o.stacks;
    s.bond_slices = o.slices;
    s.bond_style = o.style;
    s.hbond_style = o.hstyle;
    s.bond_line_width = o.line_width;
    s.bond_radius = o.radius;
    s.bond_radius2 = o.radius2;
    std::memcpy(s.bond_color, o.color, sizeof s.bond_color);
}
