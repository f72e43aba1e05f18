// The settings globals with their built-in defaults (used until a settings file is read).
#include "model/core/settings.h"

#include <cstring>

int def_atom_s_stick;
int def_atom_s_slice;
int def_raster_resolution;
int def_bond_s_stick;
int def_bond_s_slice;
float def_ucel_line_width;
float def_poly_line_width;
float def_hkl_line_width;
float def_bond_line_width;
int def_ucel_type;
float def_poly_tran;
float def_hkl_tran;
float def_bkgr_color[3];
float def_ucel_color[3];
float def_poly_color[3];
float def_hkl_color[3];
float def_bond_color[3];
float def_bond_rad;
int def_show_axis;
int def_zoom_factor;
float def_mol_bond;
int def_search_bond;
std::string t_FileName;
int mimetype[3];
int window_x, window_y, window_w, window_h;
int logwin_h;
int win_maximized;
int open_file_pos;
float def_stepwise[2];
int def_interval;
std::string def_font;
int def_font_size;
// Each pair takes one line of the settings file: the version line, 20 lines for the settings above
// and these 20 make its 41, so another array size changes the file layout.
GeomPair cdwp[20];

std::string prefvar;
std::string progvar;

namespace {
void set3(float* d, float a, float b, float c) {
    d[0] = a;
    d[1] = b;
    d[2] = c;
}

// Defaults hold from program start, before any settings file is read.
struct InitDefaults {
    InitDefaults() { reset_default_pref(); }
} initDefaults;
}  // namespace

// load_default_pref calls this before it reads values from a file, so a line that scans nowhere
// keeps the value set here; a setting left out would keep what an earlier load gave it.
void reset_default_pref() {
    def_atom_s_stick = 16;
    def_atom_s_slice = 24;
    def_raster_resolution = 1;
    def_bond_s_stick = 1;
    def_bond_s_slice = 16;
    def_ucel_line_width = 1.0f;
    def_poly_line_width = 1.0f;
    def_hkl_line_width = 1.0f;
    def_bond_line_width = 2.0f;
    def_ucel_type = 0;
    def_poly_tran = 0.6f;
    def_hkl_tran = 0.5f;
    set3(def_bkgr_color, 1.0f, 1.0f, 1.0f);
    set3(def_ucel_color, 0.0f, 0.0f, 0.0f);
    set3(def_poly_color, 0.3f, 0.3f, 0.3f);
    set3(def_hkl_color, 0.8f, 0.4f, 0.8f);
    set3(def_bond_color, 0.5f, 0.5f, 0.5f);
    def_bond_rad = 0.5f;
    def_show_axis = 1;
    def_zoom_factor = 10;
    def_mol_bond = 1.6f;
    def_search_bond = 1;
    // Takes progvar as it is at the time of the call; setting progvar later does not alter the
    // path built here.
    t_FileName = progvar + "template.ins";
    mimetype[0] = mimetype[1] = mimetype[2] = 0;
    window_x = 0;
    window_y = 0;
    window_w = kBuiltInWindowWidth;
    window_h = kBuiltInWindowHeight;
    logwin_h = kBuiltInLogHeight;
    win_maximized = 0;
    open_file_pos = 0;
    def_stepwise[0] = kBuiltInSteps[0];
    def_stepwise[1] = kBuiltInSteps[1];
    def_interval = 50;
    def_font = "Monospace";
    def_font_size = 10;
    for (GeomPair& p : cdwp) p = GeomPair{-1, -1};
}
