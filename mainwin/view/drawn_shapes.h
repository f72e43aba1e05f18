// The solid each atom and bond is drawn as in the present model style, for
// picking on the CPU: the same rules the display lists follow, without GL.
#pragma once

#include <cstddef>

class Scene;
class Crystal;

// The radius of a bond's stick in the model's units, as every style draws it.
float stickRadius(const Scene& s, const Crystal& c);

struct AtomShape {
    enum Kind { None, Sphere, Ellipsoid } kind = None;
    float centre[3] = {0, 0, 0};
    float radius = 0;
    // Ellipsoid: model point = centre + m * (radius * unit sphere point); m is the
    // affine part of the thermal matrix (3x3, column-major) and its offset.
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double offset[3] = {0, 0, 0};
};
// False when atom i of the first phase is not drawn as a solid (hidden, or only dots).
bool atomShape(Scene& s, size_t i, AtomShape& shape);

// The points of atom i's dot surface as the lists draw it; 0 when it shows none.
int dotSurfacePoints(const Scene& s, size_t i);
// The pieces each cell edge of a vector page is cut into, which sort by their depth
// against what lies before and behind them.
const int kPageCellEdgePieces = 32;

struct BondShape {
    enum Kind { None, Cylinder, Line } kind = None;
    float from[3] = {0, 0, 0};
    float axis[3] = {0, 0, 1};  // unit vector along the drawn stick or line
    float length = 0;
    float radius = 0;  // Cylinder only
};
// False when bond j of the first phase is not drawn.
bool bondShape(const Scene& s, size_t j, BondShape& shape);
