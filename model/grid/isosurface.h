// Isosurface (marching cubes) and sections of the volumetric grid of a Scene.
#pragma once

#include "model/grid/isosurface_grid.h"

class Scene;
class Crystal;

// Rebuilds the isosurface of the first phase; returns the number of triangles, or
// -1 when the triangle limit was reached or the grid cannot be used.
int create_isosurface(Scene& scene);
// Rebuilds the six section lists of every phase that holds a grid; returns 0.
int create_section(Scene& scene);

// One cube of the grid: corner positions in grid units and corner values, in the
// corner numbering of model/grid/marching_cubes_tables.h.
struct GridCell {
    float p[8][3];
    float val[8];
};

// The point where the level crosses the edge from p1 (value f1) to p2 (value f2),
// written to out; returns the fraction mu along the edge.
float interpolate_edge(float level, const float* p1, const float* p2, float f1, float f2,
                       float* out);

// The triangles (at most five, three points each) of one cube; returns their number.
int triangulate_cell(const GridCell& cell, float level, float triangles[5][3][3]);

// The marching-cubes pass over the cells of range (x0, x1, y0, y1, z0, z1) of a grid
// of grid[0..2] cells whose values are density: appends to the phase's iso_vertices
// and iso_triangles. signMode 0 builds the surfaces at +level and -level, 1 the
// positive one only, 2 the negative one only. Returns the number of triangles, or -1
// (after a message) when more than max_triangles would be made, or (without one) when the
// user asked the work to stop (zkLog::StopAsked()).
int build_isosurface(Crystal& phase, const float* density, const int* grid, const int* range,
                     float level, int signMode, double (*c_to_xyz)[3],
                     long max_triangles = MAX_ISO_ELEMENTS);
