// Generation of the atoms of a periodic crystal from its asymmetric unit: every
// site is mapped by every symmetry operation, folded into the cell, freed of
// duplicates and repeated by lattice translations over the drawing range. Atoms
// just outside the range are kept as candidates that the bond search may pull in.
//
// Project files refer to atoms, bonds and polyhedra by index, so the creation
// order of each builder is fixed:
//   BuildCrystal1: site, image (operation order), tx, ty, tz; then the
//                  candidates in the order the bond search bonds them.
//   BuildCrystal (legacy, project files of format version 0): site, tx, ty, tz,
//                  image; then the candidates its own bond search moves in.
#pragma once

#include "model/core/containers.h"
#include "model/math/matrix4d.h"
#include "model/core/records.h"

// Builds that would generate more atoms than this (candidates beyond the drawing
// range included) are refused with a message in the log. A built atom takes about
// 370 bytes with its bonds, about 720 with coordination octahedra as well.
const long kMaxGeneratedAtoms = 4000000;
// Fractional coordinates and range limits beyond this magnitude are not built.
const float kMaxFractional = 1.0e6f;

// The current builder (every Scene whose version is nonzero). Deletes the previous
// atoms, bonds and polyhedra and builds new ones; `hbond` is the Scene's
// hydrogen-bond search switch. `boundary` is left exactly as given. False when the user
// asked the work to stop: the atoms, bonds and polyhedra are then left empty. A build
// beyond the atoms or the search grid it can hold is refused (true, with a message in
// the log and nothing built); its cost in time and memory is weighed before, by the load
// pipeline's verdict (build_estimate.h).
bool BuildCrystal1(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<_BONDSINI>& rules,
                   objVector<_ATOMBONDS>& bonds, float* boundary, double (*c_to_xyz)[3],
                   double (*xyz_to_c)[3], objVector<Matrix4d>& symop,
                   objVector<POLYHEDRON>& polyhedra, int hbond);

// The legacy builder: same arguments and effect, legacy order.
bool BuildCrystal(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<_BONDSINI>& rules,
                  objVector<_ATOMBONDS>& bonds, float* boundary, double (*c_to_xyz)[3],
                  double (*xyz_to_c)[3], objVector<Matrix4d>& symop,
                  objVector<POLYHEDRON>& polyhedra, int hbond);

// Snaps, for space groups of high symmetry, the translations of the symmetry
// positions, the site coordinates and the translation of the setting matrix to
// twelfths (not to 1/4, 1/2 and 3/4) when they lie within 0.0003 of one.
void CheckSpecialPosition(objVector<ATOMTYPE>& sites, Matrix4d& setting, _SYMMPOS* symmpos,
                          int n_symmpos);

// Folds the fractional position held in the atom's position fields into [0, 1)
// and records the folding translation in `t`.
void Check_FC_Range1(ATOMX& atom);

// True when the atom coincides with (x, y, z) within 1e-6 on every axis (with
// `fold`, x, y and z are folded into the cell first); the atom is then deleted.
bool CheckDuplicate(ATOMX* atom, float x, float y, float z, bool fold);

// One distinct folded image of a site: its fractional position, the operation that
// made it and the translation that folded it into the cell.
struct SiteImage {
    float x, y, z;
    uint32_t symop;
    int t[3];
};

// A new generated atom at the fractional position `frac`, made from `image`
// (operation and folding translation) shifted by (tx, ty, tz).
ATOMX* CreateAtom(const float frac[3], double (*c_to_xyz)[3], const SiteImage& image, int site,
                  int tx, int ty, int tz, unsigned char flags);
