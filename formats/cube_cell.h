// The cell of a Gaussian cube file, shared by the reader of its atoms and the reader of
// its grid: the N_i steps along each step vector v_i span the cell, and grid point 0
// sits at the origin, so that an atom at r lies at the fractional V^-1 (r - origin) and
// the atoms, the grid and its isosurface agree.
#pragma once

#include <string>
#include <string_view>

struct CubeCell {
    double vectors[3][3];  // N_i v_i in A, one vector per row
    double origin[3];      // A
    double inverse[3][3];  // Cartesian (relative to the origin) to fractional
    float params[6];       // a, b, c (A), alpha, beta, gamma (degrees)
    bool spans;            // the vectors span a volume and the origin is a point
    bool turned;           // the file's vectors were left-handed (see left_handed_basis.h)
    double unit;           // A per length unit of the file: bohr, or 1 for a file in A
};

// From the header's point counts, step vectors and origin, in bohr, or in A when the
// first count is negative (the cube convention; the sign only gives the unit, the
// point count is its size). Steps that span no
// volume (a zero vector, three in one plane, numbers that are not finite) or an origin
// that is no point leave spans false: params then describe the vectors as they are,
// which is no cell, and inverse is zero, so that no coordinate is divided by zero.
// Left-handed steps give the turned basis: the vectors negated, the origin at the far
// corner, params unchanged, and turned true.
CubeCell cubeCell(const long* count, const float (*step)[3], const float* origin);

// Says why a cell that does not span refuses the file; steps or an origin that are no
// numbers are quoted as the file wrote them.
void logNoCubeCell(const CubeCell& cell, const float (*step)[3], const float* origin);

// Fractional coordinates of the Cartesian point r (A).
void cubeFractional(const CubeCell& cell, const double* r, double* f);

// Says that the given line of the file holds word where the point count of an axis
// belongs, which refuses the file.
void logNoPointCount(const std::string& path, int line, std::string_view word);
