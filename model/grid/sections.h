// Sections: coloured polygons on the six faces of the drawing range of a phase,
// covering the part of each face where the grid value lies above the level.
#pragma once

#include "model/core/containers.h"
#include "model/grid/isosurface_grid.h"
#include "model/core/records.h"

class Crystal;

// One square of a face: corner positions in grid units and corner values, corners
// 0 ... 3 in order around the square.
struct SectionSquare {
    float p[4][3];
    float val[4];
};

// The polygons one square yields: at most two of at most five vertices, each vertex
// with its colour coordinate t (0 ... 0.999).
struct SquarePolygons {
    int count = 0;
    int n[2] = {0, 0};
    float xyz[2][5][3];
    float t[2][5];
};

// Covers the part of the square above the level; t = (value - offset) /
// ((hi - lo) * scale), kept within 0 ... 0.999 (0 when hi equals lo). Returns the
// number of polygons written to out (0, 1 or 2).
int clip_square(const SectionSquare& square, float level, float scale, float lo, float hi,
                float offset, SquarePolygons& out);

// Rebuilds one face's polygon list (face 0 x = x0, 1 y = y0, 2 z = z0, 3 x = x1,
// 4 y = y1, 5 z = z1 of range). signMode as for the isosurface; colourMode 0 colours
// by |value| from 0 to the largest magnitude, 2 from -vmax, any other value from vmin.
// Returns the number of polygons, or -1 (after a message) when more than
// max_polygons would be made, or (without one) when the user asked the work to stop
// (zkLog::StopAsked()).
int build_section_face(Crystal& phase, objVector<POLYGON>& list, const float* density, float level,
                       float scale, const int* grid, const int* range, int face, int signMode,
                       int colourMode, double (*c_to_xyz)[3], float vmax, float vmin,
                       long max_polygons = MAX_ISO_ELEMENTS);
