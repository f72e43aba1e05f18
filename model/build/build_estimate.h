// What a crystal build would cost before it is made: its atoms as the builder counts
// them, its bonds and polyhedra as a build of a few cells has them per atom, and the
// memory and the time of all of these and of their drawing, held against a share of
// the memory the machine has and a few seconds, so that a drawing range that would
// exhaust the memory or leave the window without an answer for long is refused.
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
    double faceVertices = 0;  // of all polyhedron faces together
    double bytes = 0;         // the model and its drawing
    double seconds = 0;       // to build it and draw its first picture
};

// The bytes one object costs, in the model and in the drawing made from it, as
// forsterite over 30 cells takes them up to its first picture. Balls and sticks
// are drawn from short lists of indices; a polyhedron's faces and edges are held
// in vertex arrays (about 2800 bytes for an octahedron's 24 face vertices and a
// tetrahedron's 12 on average).
const double kBytesPerAtom = 400 + 50;
const double kBytesPerBond = 48 + 25;
const double kBytesPerFaceVertex = 140;

// The work one object costs from the build to the first picture, in seconds, as the
// release build takes them with a software GL on the shared 8-core machine the
// program is developed on. Measured on forsterite over 50 cells (3.6 million atoms,
// 8.1 million bonds, 30 million face vertices of octahedra and tetrahedra): 16 s to
// build, the first picture 38 s later. The build is put on atoms and bonds, the
// drawing on the polyhedron faces with their edges and depth sort, which a
// polyhedral model spends it on. So forsterite over 15 cells (10^5 atoms, 42,000
// polyhedra) comes to 1.5 s, 10^6 atoms of perovskite with their 3.6 million bonds
// to 5.5 s, and with their 200,000 octahedra to 12 s. The same machine unloaded
// does the work in a third to a quarter of that time.
const double kSecondsPerAtom = 2.5e-6;
const double kSecondsPerBond = 0.85e-6;
const double kSecondsPerFaceVertex = 1.25e-6;

// The cost of building `boundary`, which holds `atoms` atoms (the builder's count
// within the drawing range). The sites are not changed (the sample build works on
// copies).
BuildCost EstimateBuildCost(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                            const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                            objVector<Matrix4d>& symop, int hbond, double atoms);
// The same for a phase and a drawing range, its atoms counted as the builder counts them.
BuildCost EstimateBuildCost(Crystal& phase, const float range[6], int hbond);
// The same with bond-search rules in place of the phase's own.
BuildCost EstimateBuildCost(Crystal& phase, objVector<_BONDSINI>& rules, const float range[6],
                            int hbond);

// What a build may take. The window answers nothing while a build and its first
// picture are made, so a build may take only a few seconds; and it may take only a
// share of the memory available, leaving room for the other open documents, the
// rest of the machine and the error of the estimate.
struct BuildLimits {
    double available = 0;  // bytes the machine has available now
    double bytes = 0;      // of which a build may take this many
    double seconds = 0;
};
// Half of what is available: room for the other documents and programs, and for an
// estimate that falls short.
const double kBuildMemoryShare = 0.5;
// A few seconds on an unloaded machine. A window that answers nothing for longer
// looks dead, and the one thing the user can do then, killing the program, loses
// the work of every open document.
const double kBuildSecondsLimit = 15;
// The limits for the memory the machine has available now.
BuildLimits CurrentBuildLimits();
BuildLimits BuildLimitsFor(double available);

// Builds of fewer atoms than this within the drawing range fit any machine the
// program runs on; the builders estimate the larger ones.
const double kCostCheckedAtoms = 50000;
// For the builders: false when a build of `atoms` atoms within `boundary` is within
// the limits; otherwise logs the refusal with the estimate and returns true.
bool RefuseCostlyBuild(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                       const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                       objVector<Matrix4d>& symop, int hbond, double atoms);

// Empty when the cost is within the limits; else the message that refuses the
// build, with the estimate.
std::string BuildCostRefusal(const BuildCost& cost, const BuildLimits& limits);
