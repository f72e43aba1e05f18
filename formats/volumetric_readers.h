// Volumetric (electron-density) grids, keyed by the type codes 100 to 111.
//
// A grid of nx, ny, nz cells is held as (nx+1)(ny+1)(nz+1) values, x fastest, point
// n of an axis repeating point 0. A reader puts nothing into the document unless the
// whole grid was read: a file that is cut short, declares an impossible size or
// holds values that are not numbers fails with a message and leaves the phase's
// grid as it was.
#pragma once

#include <string>

class Crystal;
class Scene;

// Reads the grid file path of the given type into phase number phase of scene, then
// updates the isosurface sign mode and level and records path and type in the
// phase. 1 on success, -1 on failure (after a message). A file that cannot be opened
// leaves the Scene untouched.
int read_density_data(int type, const std::string& path, Scene& scene, int phase);

// Sign mode (both, positive, negative) and, when it lies outside the values read,
// the isosurface level from the Scene's density_min and density_max.
void update_iso_settings(Scene& scene);

// The readers: path, the Scene's title, the phase, density_max, density_min. Each
// returns 1 or -1 and lowers density_min / raises density_max by the values read.
int read_mem_binary(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                    float& density_min);  // 100
int read_mem_text(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                  float& density_min);  // 101
int read_cube_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                   float& density_min);  // 102
int read_step_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                   float& density_min);  // 103
int read_dvxa_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                   float& density_min);  // 104
int read_chgcar_grid(const std::string& path, std::string& title, Crystal& phase,
                     float& density_max, float& density_min);  // 105
int read_text_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                   float& density_min);  // 106
int read_wien2k_grid(const std::string& path, std::string& title, Crystal& phase,
                     float& density_max, float& density_min);  // 107, 109
int read_xsf_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                  float& density_min);  // 108
int read_text_grid_periodic(const std::string& path, std::string& title, Crystal& phase,
                            float& density_max, float& density_min);  // 111
