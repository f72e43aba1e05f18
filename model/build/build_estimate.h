// What a crystal build would cost before it is made: its atoms as the builder counts
// them, its bonds and polyhedra as a build of a few cells has them per atom, and the
// memory of all of these and of their drawing, held against the memory the machine
// has, so that a drawing range that cannot fit is refused instead of exhausting it.
#pragma once

#include <string>

#include "model/core/containers.h"
#include "model/core/records.h"
#include "model/math/matrix4d.h"

class Crystal;

struct BuildCost {
    double atoms = 0;  // within the drawing range
    double bonds = 0;
    double polyhedra = 0;
    double bytes = 0;  // the model and its drawing
};

// The bytes one object costs, in the model and in the drawing made from it, as
// forsterite over 30 cells takes them up to its first picture. Balls and sticks
// are drawn from short lists of indices; a polyhedron's faces and edges are held
// in vertex arrays, and for a moment twice, while they are sent to the GL.
const double kBytesPerAtom = 400 + 50;
const double kBytesPerBond = 48 + 25;
const double kBytesPerPolyhedron = 900 + 1900;

// The cost of building `boundary`, which holds `atoms` atoms (the builder's count
// within the drawing range). The sites are not changed (the sample build works on
// copies).
BuildCost EstimateBuildCost(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                            const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                            objVector<Matrix4d>& symop, int hbond, double atoms);
// The same for a phase and a drawing range, its atoms counted as the builder counts them.
BuildCost EstimateBuildCost(Crystal& phase, const float range[6], int hbond);

// The memory a build may take: what the machine has available now.
double BuildMemoryBudget();

// Builds of fewer atoms than this within the drawing range fit any machine the
// program runs on; the builders estimate the larger ones.
const double kCostCheckedAtoms = 50000;
// For the builders: false when a build of `atoms` atoms within `boundary` fits the
// memory available; otherwise logs the refusal with the estimate and returns true.
bool RefuseCostlyBuild(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                       const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                       objVector<Matrix4d>& symop, int hbond, double atoms);

// Empty when the cost fits the budget; else the message that refuses the build,
// with the estimate.
std::string BuildCostRefusal(const BuildCost& cost, double budget);
