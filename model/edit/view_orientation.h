// Turning the view to look along a lattice direction or a plane normal, and reading
// a view rotation back in crystal terms. Rotations are 4x4, column order: the rows of
// the upper-left block are the screen axes (right, up, towards the viewer) in
// Cartesian model coordinates.
#pragma once

#include "model/math/vector3.h"

// Mode 0: the projection vector is a direction [u v w] and the upward vector a plane
// normal (h k l); mode 1 the other way round.
enum { kProjectAlongUVW = 0, kProjectAlongHKLNormal = 1 };

// Builds the view rotation that looks along `projection` with `upward` up. An upward
// vector that is not perpendicular to the line of sight within 1e-6 (or has no
// length) is replaced by a fixed up direction, never projected. Returns false, with
// `view_matrix` untouched, when the projection vector gives no direction (zero or
// not a number): normalising it would put NaN into the rotation.
bool set_ortho_vector(int mode, const Vector3d& projection, const Vector3d& upward,
                      double (*c_to_xyz)[3], double (*r_to_xyz)[3], double view_matrix[16]);

// For screen axes x, y, z (rows): the unit direction [u v w] (`uvw`) and the unit
// plane normal (h k l) (`hkl`) that the rotation's axis k points along.
void calc_vectors(const double rotation[16], double (*c_to_xyz)[3], double (*r_to_xyz)[3],
                  double uvw[3][3], double hkl[3][3]);
