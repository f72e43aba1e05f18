// The faces of a coordination polyhedron: the planes through three ligands that
// have no ligand beyond them. A face is made once, by the triple of its three
// lowest-indexed ligands; the ligands that lie in its plane join it.
#pragma once

#include <cstddef>
#include <vector>

#include "model/math/vector3.h"

struct LigandFace {
    // The ligands of the face: those lying in its plane in index order, then the
    // triple a, b, c that spans it (not yet in drawing order).
    std::vector<size_t> ligands;
    Vector3d normal;  // unit, pointing away from the centre
};

// Shells of up to this many ligands are quicker by testing every triple than by
// the hull.
const size_t kTriplesUpTo = 8;

// The face spanned by ligands a < b < c, when it is one (no ligand beyond its
// plane, none of lower index than c other than a and b in it).
bool ligandTripleFace(const std::vector<Vector3d>& L, size_t a, size_t b, size_t c,
                      LigandFace& face);

// Every face by testing every triple against every other ligand, in the order
// of the triples (a outermost): n^4 steps for n ligands.
std::vector<LigandFace> ligandFacesByTriples(const std::vector<Vector3d>& L);

// The same faces in the same order, from the triples that the convex hull of the
// ligands proposes: about n^2 steps, more where ligands lie nearly in the plane of
// a face. Sets that span no solid (ligands in a plane or a line) go through every
// triple. `tested`, when given, receives the number of triples put to the test.
std::vector<LigandFace> ligandFacesByHull(const std::vector<Vector3d>& L, size_t* tested = nullptr);

// The faces of a shell: by every triple up to kTriplesUpTo ligands, by the hull
// beyond. `tested` as above.
std::vector<LigandFace> ligandFaces(const std::vector<Vector3d>& L, size_t* tested = nullptr);
