// Crystallographic transforms: symmetry operations of the working setting, their
// text form, cell parameters under a change of basis, U/beta conversion and the
// displacement ellipsoid of an atom.
#pragma once

#include <string>
#include <vector>

#include "model/core/containers.h"
#include "model/math/matrix3d.h"
#include "model/math/matrix4d.h"
#include "model/core/records.h"
#include "model/math/vector3.h"

class Crystal;

// Cell volume in A^3 from a, b, c and the angles (degrees), single precision.
float calc_uvol(_CELLPARAM& cell);

namespace Symmetry {

// Basis matrices, row by row; column j is the new basis vector j in the old axes.
// Po1..Po5: orthorhombic axis settings 2..6 (and 8..12).
extern const double Po1[3][3];
extern const double Po2[3][3];
extern const double Po3[3][3];
extern const double Po4[3][3];
extern const double Po5[3][3];
// Monoclinic cell choices and unique axes, and hexagonal to rhombohedral axes.
extern const double Pm1[3][3];
extern const double Pm1_2[3][3];
extern const double Pm2[3][3];
extern const double Pm3[3][3];
extern const double Pr1[3][3];

// Room that get_symmetry_string needs in its output.
const int SYMMETRY_STRING_LEN = 160;

// Replaces ops by the n positions of pos seen in the working setting: the
// orthorhombic axis setting of `setting` (groups 16-74) followed by P.
// Translations end in [-1e-6, 1 - 1e-6). When the new cell is larger than the
// cell of the positions, every operation follows again with each old lattice point
// inside the new cell as centring, so that the operations make the same crystal.
void CreateSymmetryOP(int number, int setting, _SYMMPOS* pos, int n, Matrix4d& P,
                      objVector<Matrix4d>& ops);

// Whether the new basis vectors (the columns of the working setting's basis, as
// CreateSymmetryOP forms it) are translations of the lattice of the positions:
// integer vectors or pure translations among pos. Otherwise the new cell is no cell
// of the crystal.
bool BasisIsLatticeBasis(int number, int setting, const _SYMMPOS* pos, int n, const Matrix4d& P);

// op as a coordinate triplet such as "-x+1/2, y, -z"; out holds SYMMETRY_STRING_LEN.
void get_symmetry_string(Matrix4d& op, char* out);
std::string get_symmetry_string(const Matrix4d& op);

// out = M in, components below 1e-6 in magnitude set to 0.
void GetFractionalCoodinate(double (*M)[3], Vector3f& in, Vector3f& out);

// cell (a, b, c, alpha, beta, gamma) becomes the cell with the basis (a, b, c) P.
void Transform_lattice_setting(float* cell, Matrix3d& P);
void Transform_lattice_setting(float* cell, Matrix4d& P);

// k11, k22, k33, k12, k13, k23 with beta_ij = k_ij U_ij.
void Calc_U_Beta_trans_coefficients(double* k, float* cell);

// Converts the symmetric tensor M between U and beta in place (toU nonzero: to U).
void U_Beta_trans(int toU, double* k, Matrix3d& M);

// Matrix that turns the unit sphere into the displacement ellipsoid of a generated
// atom (columns: principal axes scaled by the r.m.s. displacements). A tensor that
// is not positive definite gives a sphere of its equivalent isotropic size; all
// zero gives the zero matrix.
void Make_thermal_ellipse_matrix(Matrix4d& out, Crystal& phase, unsigned atom);

// Sites whose anisotropic tensor is given (not all zero) but not positive
// definite: these are drawn as spheres.
std::vector<int> Non_positive_definite_sites(const Crystal& phase);

}  // namespace Symmetry
