// Files that give a cell as three vectors (VASP, XSF, Gaussian cube and their grids) may
// give a left-handed set; a, b, c, alpha, beta, gamma always describe a right-handed
// cell, so reading such a set as it stands would show the crystal's mirror image. The
// readers take the basis -a, -b, -c instead, with its origin at the far corner a + b + c:
// the same cell in space with the same six parameters, the atoms where the file puts
// them (coordinates 1 - x, 1 - y, 1 - z), and the grid points in reverse along each
// axis. The crystal is then a proper rotation of the file's, never its reflection.
#pragma once

#include <string>

class Crystal;
struct GridData;

// True when the three vectors, one per row, form a left-handed set (a negative
// triple product).
bool isLeftHanded(const double (*v)[3]);

// Every site's fractional coordinates x, y, z, read in the file's left-handed basis,
// into the turned basis: 1 - x, 1 - y, 1 - z.
void turnSitesToRightHanded(Crystal& phase);

// The points of a grid read in the file's left-handed basis into the turned basis:
// the block of grid + 1 points per axis reversed along each axis.
void turnGridToRightHanded(GridData& g);

// Says that the file's basis was turned (what names the file or grid).
void logTurnedBasis(const std::string& what);
