// Coordination polyhedra: the convex hull of the bonded neighbours of every atom
// that is the centre of a complete coordination shell.
#pragma once

#include "model/core/containers.h"
#include "model/core/records.h"

// An atom with more bonded neighbours than this gets no polyhedron (none of a real
// structure has as many vertices).
const size_t kMaxPolyhedronVertices = 32;

// Deletes all polyhedra and builds them anew, centres by descending atom index. False
// (and no polyhedra) when the user asked the work to stop.
bool MakePolyhedra(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<_BONDSINI>& rules,
                   objVector<POLYHEDRON>& polyhedra);

// Puts points[1] .. points[n - 1] in angular order around points[0] (counter-
// clockwise seen from the side `normal` points to) and writes `normal` to `out`.
void OrderPolygonVertices(float** points, unsigned n, const float normal[3], float out[3]);
