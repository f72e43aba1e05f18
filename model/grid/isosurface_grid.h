// The volumetric grid of a phase as the isosurface and the sections read it: the
// drawing range in grid units, the checks made before a build, and periodic
// indexing.
#pragma once

#include <cstddef>

class Crystal;

// Largest number of triangles of an isosurface and of polygons of one section face.
const long MAX_ISO_ELEMENTS = 1073741823;
// Largest number of grid cells a drawing range may span; a wider range is refused
// rather than walked for hours.
const double MAX_RANGE_CELLS = 2147483648.0;

// Number of values a grid of nx, ny, nz cells holds: (nx+1)(ny+1)(nz+1); 0 when a
// size is below 1 or the product does not fit.
std::size_t grid_value_count(const int* grid);

// The drawing range of the phase in grid units: x0, x1, y0, y1, z0, z1, each
// floor(boundary * n + 0.5). False when it cannot be represented or spans more
// than MAX_RANGE_CELLS cells.
bool grid_range(const Crystal& phase, int* range);

// True when the phase's grid can be built from: sizes of at least 1, a value block
// of exactly (nx+1)(ny+1)(nz+1) values, every value a finite number, and a
// drawing range of sensible size. Otherwise logs the reason between lines of '='.
bool check_grid(const Crystal& phase);

// Logs text between two lines of 50 '=', the frame of the isosurface messages.
void log_iso_error(const char* text);

// Index of a grid coordinate along an axis of n cells, folded into 0 ... n-1.
inline int wrap_index(long v, int n) {
    long r = v % n;
    return static_cast<int>(r < 0 ? r + n : r);
}
