// Polygons of lattice planes: the plane (h k l) at its distance from the origin cut
// by a box around the drawing range.
#pragma once

#include "model/core/containers.h"
#include "model/core/records.h"

// Replaces the plane's polygon (and, with at least three corners, its normal). The
// box reaches 0.1 cell beyond the drawing range on each side; r_to_xyz is the
// reciprocal-to-Cartesian matrix of the cell.
void CreateLatticePlane(_LATTICEPL& plane, float* boundary, double (*r_to_xyz)[3]);
// CreateLatticePlane for each plane, in list order.
void CreateAllPlane(objVector<_LATTICEPL>& planes, float* boundary, double (*r_to_xyz)[3]);
