// What a build would cost before it is made: its atoms as the builder counts them, its
// bonds and polyhedra as a sample build has them per atom, and the memory and the time
// of all of these and of their drawing up to the first picture, held against a share
// of the memory the machine has and a few seconds, so that a build that would exhaust
// the memory or leave the window without an answer for long is refused before the
// model it would replace is touched.
#pragma once

#include <string>

#include "model/core/containers.h"
#include "model/core/records.h"
#include "model/math/matrix4d.h"

class Crystal;

struct BuildCost {
    double atoms = 0;      // within the drawing range (a molecule: its sites)
    double generated = 0;  // made by the builder, candidates beyond the range included
    double bonds = 0;
    double polyhedra = 0;
    double ligands = 0;       // sum over the polyhedra of the square of their ligand count
    double faceVertices = 0;  // of all polyhedron faces together
    double cover = 0;         // views' worth of ball area drawn (the balls of `generated`)
    double images = 0;        // symmetry images the build computes to sort its sites
    double gridCells = 0;     // of the bond search's grid
    double bytes = 0;         // the model and its drawing
    double seconds = 0;       // to build it and draw its first picture
    bool molecule = false;    // built by the molecule builder, which has no drawing range
    bool counted = true;      // false: `generated` is the least there are, counting stopped
};

// The bytes one object costs, in the model and in the drawing made from it, as
// forsterite over 30 cells takes them up to its first picture. Balls and sticks are
// drawn from short lists of indices; a polyhedron's faces and edges are held in
// vertex arrays (about 2800 bytes for an octahedron's 24 face vertices and a
// tetrahedron's 12 on average).
const double kBytesPerAtom = 400 + 50;
const double kBytesPerBond = 48 + 25;
const double kBytesPerFaceVertex = 140;

// The work one object costs from the build to the first picture, in seconds of the
// release build with the software GL of an idle 8-core machine, at a window of the
// screen's size. Each figure is the largest per-object cost of the builds measured
// (tests/bench/hostile_bench.cpp and tests/bench/gui/first_picture_bench.py), so that
// the sum errs on the side of a longer time than the first picture takes; the CPU
// time of all threads is larger, as the software GL draws on every core:
// - a build: the first picture's fixed work (drawing programs, batches, the window);
// - an atom: images, range test, search grid, its ball in the lists and the frame;
// - a bond: pair test, neighbour lists, its stick;
// - a polyhedron: its record, the depth sort of the polyhedra and of its faces;
// - the square of a polyhedron's ligand count: the hull of the ligands, which is made
//   whether or not it has faces (ligands that coincide give a flat hull of none);
// - a face vertex: faces and edges drawn, blended and sorted;
// - a view covered: a ball as large as the view drawn over others (a frame of atoms
//   at one point, a cell far smaller than an atom, sites a hundredth of an A apart by the
//   thousand), marked in the map of hidden pixels and shaded pixel by pixel (1.6 to 3.2 ms
//   of CPU in a window of 1280 x 1024; the most for ten thousand sites on a grid in one
//   plane of forsterite's cell).
const double kSecondsPerBuild = 0.5;
const double kSecondsPerAtom = 4.8e-6;
const double kSecondsPerBond = 1.45e-6;
const double kSecondsPerPolyhedron = 7.2e-6;
const double kSecondsPerLigandSquare = 0.3e-6;
const double kSecondsPerFaceVertex = 0.95e-6;
const double kSecondsPerViewCovered = 3.2e-3;
// - an image: a site mapped by an operation, folded and held against the site's other
//   images and the sites before it (tests/bench/coinciding_sites_bench.cpp).
const double kSecondsPerImage = 0.4e-6;

// Sets the bytes and seconds of a cost from its counts, at the prices above.
void priceBuildCost(BuildCost& cost);

// The radius, in A, of the ball an atom is priced at in the view: the largest the
// common models draw (space filling of most elements).
const double kPricedBallRadius = 1.5;

// The cost of building `boundary`, which holds `atoms` atoms (the builder's count
// within the drawing range). The sites are not changed (the sample build works on
// copies).
BuildCost estimateBuildCost(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                            const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                            objVector<Matrix4d>& symop, int hbond, double atoms);
// The same for a phase and a drawing range, its atoms counted as the builder counts them.
BuildCost estimateBuildCost(Crystal& phase, const float range[6], int hbond);
// The same with bond-search rules in place of the phase's own. Without `sampleSmall`, a
// build below the checked sizes (kCostCheckedAtoms, kCostCheckedCover) is priced by its
// atoms alone, without the sample build.
BuildCost estimateBuildCost(Crystal& phase, objVector<_BONDSINI>& rules, const float range[6],
                            int hbond, bool sampleSmall = true, bool* stopped = nullptr);
// The cost of building a molecule of `sites` (Cartesian) with `connections` bonds listed
// by its file. The sites are not changed.
BuildCost estimateClusterCost(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                              size_t connections, int hbond, bool sampleSmall = true,
                              bool* stopped = nullptr);
// What loading `phase` as the first phase of a Scene of format `type` would build,
// from its input data alone (cell, symmetry positions, sites, rules, range), as the
// load pipeline prepares them; the phase is not changed.
// With `stopped` given, it is set when the user asked the work to stop meanwhile (the
// cost is then not known).
BuildCost estimatePhaseBuild(const Crystal& phase, int type, int hbond, bool sampleSmall = true,
                             bool* stopped = nullptr);

// What a build may take. The window answers nothing while a build and its first
// picture are made, so a build may take only a few seconds; and it may take only a
// share of the memory available, leaving room for the other open documents, the rest
// of the machine and the error of the estimate.
struct BuildLimits {
    double available = 0;  // bytes the machine has available now
    double bytes = 0;      // of which a build may take this many
    double seconds = 0;
    bool processLimit = false;  // available is what the process's address-space limit leaves
};
// Half of what is available: room for the other documents and programs, and for an
// estimate that falls short.
const double kBuildMemoryShare = 0.5;
// Under an address-space limit of the process, the share of what the limit leaves: the
// other documents are mapped already and no other program shares the limit, so only the
// error of the estimate needs room.
const double kProcessLimitShare = 0.75;
// The first picture within 10 s on an idle machine, with room for the error of the
// estimate. A window that answers nothing for longer looks dead, and the one thing the
// user can do then, killing the program, loses the work of every open document.
const double kBuildSecondsLimit = 8;
// The estimate sorts at most the images of this many seconds of the build's work: beyond,
// the images alone would hold the window longer than a build may, and the build is
// refused by its time at once, its images counted as its sites times its operations.
const double kSortedImageSeconds = kBuildSecondsLimit;
// The limits for the memory the machine has available now, or what the address-space
// limits of the process leave it where that is less.
BuildLimits currentBuildLimits();
BuildLimits buildLimitsFor(double available);

// Builds of fewer atoms than this within the drawing range, whose balls cover less
// than kCostCheckedCover views, fit any machine the program runs on in well under a
// second; the builders estimate the others.
const double kCostCheckedAtoms = 20000;
const double kCostCheckedCover = 200;

// Views' worth of ball area that `atoms` balls cover in a view whose fit scale
// (view units per A, about 1 / the radius of the part of the model shown) is `fit`.
double ballCover(double atoms, double fit);

// The limit a build of this cost passes, the first of: the atoms that can be built, the
// share of the memory, the seconds.
enum class BuildLimit { none, atoms, grid, memory, time };
BuildLimit buildLimitPassed(const BuildCost& cost, const BuildLimits& limits);

// Empty when the cost is within the limits; else the message that refuses the build,
// with the estimate.
std::string buildCostRefusal(const BuildCost& cost, const BuildLimits& limits);

// The one verdict on a build: its cost against the limits of the moment it was taken.
// Whatever tells the user (a message box, the log) and the build itself obey the same
// verdict, taken once, so that they never disagree.
struct BuildVerdict {
    BuildCost cost;
    BuildLimits limits;
    std::string refusal;   // empty when the build may be made
    bool stopped = false;  // the user asked the work to stop while the build was weighed
    bool allowed() const { return refusal.empty() && !stopped; }
};
// The verdict on loading `phase` as the first phase of a Scene of format `type`, weighed
// on a copy of its input data prepared as the load pipeline prepares it (an edit is
// weighed before it touches the document): with `range` or `rules` given, those in place
// of the phase's own.
BuildVerdict judgePhaseBuild(const Crystal& phase, int type, int hbond,
                             const float* range = nullptr,
                             const objVector<_BONDSINI>* rules = nullptr);
// The same for the first phase of a Scene that the load pipeline has prepared (cell
// matrices, rule modes, snapped sites and operations made; Load::prepare_data), weighed
// in place: the sites are left as they were.
BuildVerdict judgePreparedBuild(Crystal& phase, int type, int hbond);
