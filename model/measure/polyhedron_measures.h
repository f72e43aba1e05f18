// Shape measures of a coordination polyhedron, addressed by its position in the
// Scene's poly_sort list (the polyhedra of the first phase).
#pragma once

class Scene;

// Volume in Angstrom^3: the tetrahedra between the central atom and the triangles
// of the faces.
float _calc_Poly_Vol(int poly, Scene& scene);
// Quadratic elongation against the regular polyhedron of the same volume; -1 unless
// the polyhedron is a tetrahedron, octahedron or cube by its faces.
float _calc_Poly_elong(int poly, float volume, Scene& scene);
// Bond angle variance in deg^2 over the edges of the polyhedron; -1 unless it is a
// tetrahedron, octahedron or cube by its faces. volume takes no part.
float _calc_Poly_var(int poly, float volume, Scene& scene);
