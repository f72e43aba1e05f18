// Geometry with standard uncertainties: distances, bond angles and torsion angles
// between generated atoms, with their esds propagated from the sites' fractional
// coordinate esds (and, for distances, the cell esds), and the number of decimals a
// value gets when printed as value(esd).
#pragma once

#include "model/symmetry/cell_ties.h"
#include "model/math/vector3.h"

// Decimals for printing a value whose esd is esd; digit receives the esd in units of
// the last printed decimal. Decimals above maxDecimals are capped, with digit 0.
int getPrecision(double esd, int& digit, int maxDecimals);

// A generated atom as the propagation sees it. Atoms made from one site by
// symmetry carry the same error, moved by their operations: `site` identifies the
// site (atoms with equal non-null keys are propagated together; null is a site of
// its own), `W` is the rotation part of the atom's operation on fractional
// coordinates (row-major), `esd` the fractional coordinate esds of the site.
struct EsdAtom {
    Vector3f pos;
    Vector3f esd;
    const void* site = nullptr;
    double W[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// Distance between atoms[0] and atoms[1], angle at atoms[1] of atoms[0..2] and
// torsion of atoms[0..3], with the derivatives taken with respect to the sites'
// coordinates: per site, the sum over its atoms of the atom's derivative times W.
// Cell parameters that `ties` (when given) groups are one parameter: their
// derivatives add, with the group's largest esd.
void calc_D2_esd2(const EsdAtom* atoms, float* cell, float* cellEsd, float scale, double& d2,
                  double& variance, const CellTies* ties = nullptr);
void calc_angle_esd2(const EsdAtom* atoms, float* cell, float scale, double& angle, double& esd);
void calc_tors_esd2(const EsdAtom* atoms, float* cell, float scale, double& angle, double& esd);

// The forms below treat every atom as its own site with the identity operation.

// Positions are Cartesian in the drawing frame (Angstrom / scale); e1, e2 are the
// fractional coordinate esds of the atoms' sites; cell points at a, b, c, alpha,
// beta, gamma and cellEsd at their esds. Gives the squared distance and the variance
// of the distance, both in Angstrom^2.
void calc_D2_esd2(Vector3f& p1, Vector3f& p2, Vector3f& e1, Vector3f& e2, float* cell,
                  float* cellEsd, float scale, double& d2, double& variance);

// Bond angle A-B-C at B and its esd, both in degrees. The cell esds take no part.
void calc_angle_esd2(Vector3f A, Vector3f B, Vector3f C, Vector3f eA, Vector3f eB, Vector3f eC,
                     float* cell, float* cellEsd, float scale, double& angle, double& esd);

// Torsion angle A-B-C-D (0 to 180 degrees, without sign) and its esd in degrees.
// The cell esds take no part.
void calc_tors_esd2(Vector3f A, Vector3f B, Vector3f C, Vector3f D, Vector3f eA, Vector3f eB,
                    Vector3f eC, Vector3f eD, float* cell, float* cellEsd, float scale,
                    double& angle, double& esd);
