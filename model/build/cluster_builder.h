// Builder of a finite cluster (molecular formats): one atom per site at its
// Cartesian position, a cubic cell fitted around it, bonds by the rules and by the
// connections the file lists.
#pragma once

#include "model/core/containers.h"
#include "model/core/records.h"

// Builds the cluster; returns the scale that fits it into the view. `center`
// receives the translation that centres it, `offset` the corner of the cubic cell
// whose edge is written to cell.a, cell.b and cell.c. A cluster without extent
// (no sites, or all at one point) gets a cube edge of 1 A and a fit scale of 1.
// When the user asks the work to stop, `*stopped` (when given) is set and the bonds are
// incomplete; the connections are then not applied.
float BuildCluster(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms,
                   aryVector<unsigned int*>& clusters, objVector<_BONDSINI>& rules,
                   objVector<_ATOMBONDS>& bonds, _CELLPARAM& cell, float* center, float* offset,
                   objVector<POLYHEDRON>& polyhedra, int hbond, bool* stopped = nullptr);

// Turns the explicit connections into bonds (none for a pair already bonded) and
// into rules that reproduce them on later builds, then empties `clusters`. The
// rules created or raised here get a margin of 0.001 A, once.
void ApplyConnections(objVector<_BONDSINI>& rules, objVector<_ATOMBONDS>& bonds,
                      objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms,
                      aryVector<unsigned int*>& clusters);
