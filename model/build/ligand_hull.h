// The faces of a coordination polyhedron: the planes through three ligands that
// have no ligand beyond them. A face is made once, by the triple of its three
// lowest-indexed ligands; the ligands that lie in its plane join it.
#pragma once

#include <cstddef>
#include <vector>

#include "model/math/vector3.h"

// The faces found for a shell. A builder keeps one for all its shells, so that
// their storage is made once.
struct LigandFaces {
    // The ligands of each face, one face after the other: those lying in its plane
    // in index order, then the triple a, b, c that spans it (not yet in drawing
    // order). Face f holds ligands[start(f) .. end[f]).
    std::vector<size_t> ligands;
    std::vector<size_t> end;
    std::vector<Vector3d> normals;  // unit, pointing away from the centre

    size_t size() const { return end.size(); }
    size_t start(size_t f) const { return f ? end[f - 1] : 0; }
    void clear() {
        ligands.clear();
        end.clear();
        normals.clear();
    }
};

// Shells of up to this many ligands are quicker by testing every triple than by
// the hull.
const size_t kTriplesUpTo = 8;

// Adds to `faces` the face spanned by ligands a < b < c, when it is one (no
// ligand beyond its plane, none of lower index than c other than a and b in it).
bool ligandTripleFace(const std::vector<Vector3d>& L, size_t a, size_t b, size_t c,
                      LigandFaces& faces);

// Every face by testing every triple against every other ligand, in the order
// of the triples (a outermost): n^4 steps for n ligands. `faces` is emptied first.
void ligandFacesByTriples(const std::vector<Vector3d>& L, LigandFaces& faces);

// The same faces in the same order, from the triples that the convex hull of the
// ligands proposes: about n^2 steps, more where ligands lie nearly in the plane of
// a face. Sets that span no solid (ligands in a plane or a line) go through every
// triple. `tested`, when given, receives the number of triples put to the test.
void ligandFacesByHull(const std::vector<Vector3d>& L, LigandFaces& faces,
                       size_t* tested = nullptr);

// The faces of a shell: by every triple up to kTriplesUpTo ligands, by the hull
// beyond. `tested` as above.
void ligandFaces(const std::vector<Vector3d>& L, LigandFaces& faces, size_t* tested = nullptr);
