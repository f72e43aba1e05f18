// Lookup tables of the isosurface (marching cubes) and of the sections (marching
// squares).
//
// Cube corner c lies at corner_offset[c]: 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0),
// 4 (0,0,1), 5 (1,0,1), 6 (1,1,1), 7 (0,1,1). Edge e joins the corners edge_corners[e].
// The case index of a cell has bit c set when corner c lies below the level.
#pragma once

namespace MarchingCubes {

extern const int corner_offset[8][3];
extern const int edge_corners[12][2];
// Bit e set when edge e is cut in that case.
extern const int edge_table[256];
// Triangles of each case as triples of edge numbers, ended by -1.
extern const signed char tri_table[256][16];

// One case of a section square (corners 0..3, edge points 4 (0-1), 5 (1-2), 6 (2-3),
// 7 (3-0)): the polygons covering the part above the level. Polygon p takes the
// points p*vertices ... p*vertices + vertices - 1.
struct SquareCase {
    signed char points[10];
    int vertices;  // per polygon
    int polygons;
};
// Indexed by the case, bit i set when corner i lies below the level.
extern const SquareCase square_table[16];

}  // namespace MarchingCubes
