// What the Preferences dialog edits, without widgets: the settings globals staged as the
// dialog shows them (colours as bytes, opacities in percent), committed all at once on OK.
#pragma once

#include <string>

struct PrefValues {
    std::string font;  // face name of the log panel's font
    int font_size;
    int atom_stacks, atom_slices, bond_stacks, bond_slices;
    int raster_resolution;
    float ucel_line_width, poly_line_width, hkl_line_width, bond_line_width;
    float bond_rad;
    int ucel_type;
    int show_axis;  // 0 no compass, 1 with axis labels, 2 without
    int bkgr[3], bond[3], ucel[3], poly[3], hkl[3];
    int poly_tran, hkl_tran;  // percent
    int search_bond;
    float mol_bond;
    int zoom_factor;
    float stepwise;  // degrees per animation frame
    int interval;    // ms
};

// Copies the settings globals.
PrefValues stagePrefs();
// Writes back each staged value the user changed, that is, that differs from what was
// staged when the dialog opened (`opened`), and the two settings the dialog does not
// stage. A value left as it was keeps its global as it was, though the dialog shows it
// rounded (a colour as bytes, an opacity in percent): 0.3 stays 0.3, not 77/255.
void commitPrefs(const PrefValues& v, const PrefValues& opened, int openFilePos,
                 const std::string& templatePath);

// The compass setting from the two check boxes.
int compassSetting(bool showCompass, bool axisLabels);

// Puts back, from lastGood, each value a field must refuse: a line width, bond radius, bond
// length, animation step or interval, zoom factor or font size outside the range its
// quantity holds (model/edit/quantity_ranges.h), anything not finite. True when a value was
// put back.
bool refuseBadPrefs(PrefValues& staged, const PrefValues& lastGood);

// Why the font chooser's size cannot be the log panel's (the chooser offers sizes up to
// 2097151 points, which the toolkit does not draw), naming the font kept (`kept`, as the
// dialog shows it); empty when it can.
std::string fontSizeRefusal(int size, const std::string& kept);
