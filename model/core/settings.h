// Per-user defaults (the settings globals) and the settings file "ZELK.ini".
#pragma once

#include <string>

#include "model/core/dialogs.h"

extern int def_atom_s_stick;
extern int def_atom_s_slice;
extern int def_raster_resolution;
extern int def_bond_s_stick;
extern int def_bond_s_slice;
extern float def_ucel_line_width;
extern float def_poly_line_width;
extern float def_hkl_line_width;
extern float def_bond_line_width;
extern int def_ucel_type;
extern float def_poly_tran;
extern float def_hkl_tran;
extern float def_bkgr_color[3];
extern float def_ucel_color[3];
extern float def_poly_color[3];
extern float def_hkl_color[3];
extern float def_bond_color[3];
extern float def_bond_rad;
extern int def_show_axis;
extern int def_zoom_factor;
extern float def_mol_bond;
extern int def_search_bond;
extern std::string t_FileName;
extern int mimetype[3];
extern int window_x, window_y, window_w, window_h;
extern int logwin_h;
// The main window's size and log height before any settings file (pixels).
const int kBuiltInWindowWidth = 900;
const int kBuiltInWindowHeight = 700;
const int kBuiltInLogHeight = 160;
extern int win_maximized;
extern int open_file_pos;
extern float def_stepwise[2];  // rotation step of the keys, and per animation frame (deg.)
extern int def_interval;
extern std::string def_font;
extern int def_font_size;

// The rotation steps the settings file keeps: its line holds them to one decimal ("%4.1f"),
// so a step of 0.04 would come back as 0.0 and turn nothing; a step of 0 or less turns
// nothing or the wrong way round, and more than a whole turn is no step.
const double kLeastRotationStep = 0.1;
const double kMostRotationStep = 360;
const int kRotationStepDecimals = 1;
const float kBuiltInSteps[2] = {5.0f, 2.0f};  // def_stepwise before any settings file

// The filters of File > Export Data, Export Raster Image and Export Vector Image: the
// index `mimetype` keeps for each names one of them.
constexpr int kExportFilterCounts[3] = {6, 10, 3};

// Path of the user's settings file and of the program directory (ends with "/").
extern std::string prefvar;
extern std::string progvar;

// Restores every settings global to its built-in default. The settings file itself is
// read and written by model/edit/settings_file.h.
void reset_default_pref();
