// Displacement parameters of a phase's sites: anisotropic tensors as U or beta,
// isotropic values as B or U, and tensors carried through a change of axes or a
// symmetry operation.
#pragma once

#include "model/math/matrix3d.h"

class Crystal;

// B = 8 pi^2 U, with 8 pi^2 taken as this float.
const float EIGHT_PI_SQ = 78.95683f;

// Symmetric matrix of the six tensor components 11, 22, 33, 12, 13, 23, and back.
void tensorMatrix(const float* t, Matrix3d& M);
void tensor_components(const Matrix3d& M, float* t);

// Re-expresses one site tensor t (six components) for coordinates that go over as
// x' = R x (R a change of axes or the rotation part of a symmetry operation):
// beta' = R beta R^T. A U tensor (aniso_type 0) goes through beta, with the U-to-beta
// factors k_old of the cell before and k_new of the cell after (the same for a
// symmetry operation).
void transform_tensor(float* t, int aniso_type, const double (*R)[3], const double* k_old,
                      const double* k_new);

// Sets the phase's anisotropic type (0 U, 1 beta) and converts the tensor of every
// site to it, component by component, with the U-to-beta factors of the phase's cell
// as it stands (recomputed into phase.u_beta). Nothing changes when the type is
// already in force. Every site is converted, whatever phase.use_aniso says.
void convert_aniso_type(Crystal& phase, int type);

// Sets the phase's isotropic type (0 B, 1 U) and converts every site's isotropic
// value: B = 8 pi^2 U. Nothing changes when the type is already in force.
void convert_iso_type(Crystal& phase, int type);
