// Geometry records of an isosurface built from a volumetric grid.
#pragma once

struct IsoVertex {
    float x = 0, y = 0, z = 0;    // Cartesian position
    float normal[3] = {0, 0, 0};  // accumulated, then made unit length
    float extra = 0;
};

struct IsoTriangle {
    IsoVertex* v[3] = {nullptr, nullptr, nullptr};  // not owned
    float normal[3] = {0, 0, 0};
    float depth = 0;  // depth key written by the polygon sort
    char sign = '+';  // '+' positive surface, '-' negative surface
};
