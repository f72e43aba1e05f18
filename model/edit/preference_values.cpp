/*
 * Stages the global settings in a plain struct and writes them back only on commit. stagePrefs
 * takes the snapshot; the caller keeps one copy as opened and edits another, and commitPrefs
 * compares the two field by field. refuseBadPrefs works on the staged copy alone and touches no
 * global, so it belongs before the commit. Colours and opacities are staged as rounded integers,
 * which is why an unchanged one must not be written back.
 */
#include "model/edit/preference_values.h"

#include <cmath>

#include "model/edit/property_values.h"
#include "model/edit/quantity_ranges.h"
#include "model/core/settings.h"

namespace {
void toBytes(const float* c, int* b) {
    for (int i = 0; i < 3; ++i) b[i] = colourToByte(c[i]);
}
// The global takes the staged value only where the user changed it.
template <class T>
void put(T& global, const T& staged, const T& opened) {
    // The comparison is exact, and T is deduced from all three arguments, so a staged field must
    // have the very type of its global or the call does not compile.
    if (staged != opened) global = staged;
}
void putColour(float* c, const int* staged, const int* opened) {
    // Decides channel by channel, unlike writeRgb: editing only red leaves the green and blue
    // floats exactly as they were.
    for (int i = 0; i < 3; ++i)
        if (staged[i] != opened[i]) c[i] = byteToColour(staged[i]);
}
void putOpacity(float& t, int staged, int opened) {
    // An edited 35 is stored as 0.35.
    if (staged != opened) t = (float)staged / 100.0f;
}
template <class T>
bool keep(T& value, const T& good, bool ok) {
    // Returns true when the value was replaced, not when it was good, so that refuseBadPrefs can
    // gather the results.
    if (ok) return false;
    value = good;
    return true;
}
}  // namespace

PrefValues stagePrefs() {
    PrefValues v;
    v.font = def_font;
    v.font_size = def_font_size;
    v.atom_stacks = def_atom_s_stick;
    v.atom_slices = def_atom_s_slice;
    v.bond_stacks = def_bond_s_stick;
    v.bond_slices = def_bond_s_slice;
    v.raster_resolution = def_raster_resolution;
    v.ucel_line_width = def_ucel_line_width;
    v.poly_line_width = def_poly_line_width;
    v.hkl_line_width = def_hkl_line_width;
    v.bond_line_width = def_bond_line_width;
    v.bond_rad = def_bond_rad;
    v.ucel_type = def_ucel_type;
    v.show_axis = def_show_axis;
    toBytes(def_bkgr_color, v.bkgr);
    toBytes(def_bond_color, v.bond);
    toBytes(def_ucel_color, v.ucel);
    toBytes(def_poly_color, v.poly);
    toBytes(def_hkl_color, v.hkl);
    v.poly_tran = opacityPercent(def_poly_tran);
    v.hkl_tran = opacityPercent(def_hkl_tran);
    v.search_bond = def_search_bond;
    v.mol_bond = def_mol_bond;
    v.zoom_factor = def_zoom_factor;
    // Only element 1 of def_stepwise is staged, and commitPrefs writes back the same element.
    v.stepwise = def_stepwise[1];
    v.interval = def_interval;
    return v;
}

void commitPrefs(const PrefValues& v, const PrefValues& o, int openFilePos,
                 const std::string& templatePath) {
    put(def_font, v.font, o.font);
    put(def_font_size, v.font_size, o.font_size);
    // Written without a comparison, like t_FileName below, because PrefValues holds no opened
    // value for either.
    open_file_pos = openFilePos;
    put(def_atom_s_stick, v.atom_stacks, o.atom_stacks);
    put(def_atom_s_slice, v.atom_slices, o.atom_slices);
    put(def_bond_s_stick, v.bond_stacks, o.bond_stacks);
    put(def_bond_s_slice, v.bond_slices, o.bond_slices);
    put(def_raster_resolution, v.raster_resolution, o.raster_resolution);
    put(def_ucel_line_width, v.ucel_line_width, o.ucel_line_width);
    put(def_poly_line_width, v.poly_line_width, o.poly_line_width);
    put(def_hkl_line_width, v.hkl_line_width, o.hkl_line_width);
    put(def_bond_line_width, v.bond_line_width, o.bond_line_width);
    put(def_bond_rad, v.bond_rad, o.bond_rad);
    put(def_ucel_type, v.ucel_type, o.ucel_type);
    put(def_show_axis, v.show_axis, o.show_axis);
    putColour(def_bkgr_color, v.bkgr, o.bkgr);
    putColour(def_bond_color, v.bond, o.bond);
    putColour(def_ucel_color, v.ucel, o.ucel);
    putColour(def_poly_color, v.poly, o.poly);
    putColour(def_hkl_color, v.hkl, o.hkl);
    putOpacity(def_poly_tran, v.poly_tran, o.poly_tran);
    putOpacity(def_hkl_tran, v.hkl_tran, o.hkl_tran);
    put(def_search_bond, v.search_bond, o.search_bond);
    put(def_mol_bond, v.mol_bond, o.mol_bond);
    put(def_zoom_factor, v.zoom_factor, o.zoom_factor);
    put(def_stepwise[1], v.stepwise, o.stepwise);
    put(def_interval, v.interval, o.interval);
    t_FileName = templatePath;
}

// The labels box counts only while the compass is shown: with showCompass false the result is 0
// whatever axisLabels says.
int compassSetting(bool showCompass, bool axisLabels) {
    if (!showCompass) return 0;
    return axisLabels ? 1 : 2;
}

bool refuseBadPrefs(PrefValues& s, const PrefValues& g) {
    bool any = false;
    // The |= does not short-circuit, so every field is checked and repaired even after an earlier
    // one has failed. Joining the calls with || would stop at the first bad value.
    any |= keep(s.ucel_line_width, g.ucel_line_width, inRange(kLineWidthRange, s.ucel_line_width));
    any |= keep(s.poly_line_width, g.poly_line_width, inRange(kLineWidthRange, s.poly_line_width));
    any |= keep(s.hkl_line_width, g.hkl_line_width, inRange(kLineWidthRange, s.hkl_line_width));
    any |= keep(s.bond_line_width, g.bond_line_width, inRange(kLineWidthRange, s.bond_line_width));
    any |= keep(s.bond_rad, g.bond_rad, inRange(kBondRadiusRange, s.bond_rad));
    any |= keep(s.mol_bond, g.mol_bond, inRange(kMoleculeBondRange, s.mol_bond));
    any |= keep(s.stepwise, g.stepwise, inRange(kRotationStepRange, s.stepwise));
    any |= keep(s.interval, g.interval, inRange(kAnimationIntervalRange, s.interval));
    any |= keep(s.zoom_factor, g.zoom_factor, inRange(kZoomFactorRange, s.zoom_factor));
    // Tests the same range as fontSizeRefusal, so a size that gets a message there is also put
    // back here. A new limit belongs in kFontSizeRange, where both pick it up.
    any |= keep(s.font_size, g.font_size, inRange(kFontSizeRange, s.font_size));
    return any;
}

std::string fontSizeRefusal(int size, const std::string& kept) {
    if (inRange(kFontSizeRange, size)) return std::string();
    // The text comes from the range that was just tested, so the limits named in the message
    // cannot drift from the ones enforced.
    const std::string range = rangeText(kFontSizeRange);
    return "Text font: a size of " + std::to_string(size) + " points lies outside " + range +
           ", the sizes the log panel shows. Choose a size from " + range + "; the font stays " +
           kept + ".";
}
