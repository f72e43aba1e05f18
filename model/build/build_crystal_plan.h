// Preparation shared by the two crystal builders: search mode, sub-cells, ranges,
// the distinct images of the sites, and the size check before generation.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/build/build_crystal.h"

const double kSameImage = 0.01;

struct BuildPlan {
    int mode = 0;          // search mode of the builder
    double dmax = 0;       // 1.1 times the longest rule length
    int n[3] = {1, 1, 1};  // sub-cells per cell edge (na, nb, nc)
    float draw[6];         // drawing range widened by 2e-6
    float search[6];       // search range (legacy mode 3: the far range)
    float nearRange[6];    // legacy: range of the near candidates
    int tlo[3], thi[3];    // translations [tlo, thi) per axis
    double c_to_xyz[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // fractional to A
};

// The distinct folded images of every site. Images of site i are
// images[first[i] .. first[i + 1]).
struct SiteImages {
    std::vector<SiteImage> images;
    std::vector<size_t> first;
    size_t made = 0;  // images computed, kept or not: the work of making them
};

// Fills the plan; false (with a message in the log) when the drawing range is not
// usable. `legacy` selects the search modes and ranges of the legacy builder.
bool PlanBuild(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules, const float* boundary,
               double (*c_to_xyz)[3], objVector<Matrix4d>& symop, bool legacy, BuildPlan& plan);

// What making the images came to.
enum class ImagesMade {
    all,
    tooMany,  // they give more atoms than asked for: the sites left are not looked at
    stopped   // the user asked the work to stop
};

// Computes the images of the sites. A site that is
// the image of an earlier one gets none, as does a site whose coordinates are not
// usable numbers (reported in the log). Images of one site closer than
// kSameImage A are one atom: special positions given to four decimals put the
// images a few thousandths of an A apart. An image lies on an earlier site when it is
// within 1e-6 of the site's folded coordinates on every axis, across the cell faces
// too. Both tests find their neighbours by position (FoldedPointIndex), so that each
// site costs about the same however many there are and however they crowd.
// `searched` receives the atoms the images give within the search range. Once they give
// more than `mostAtoms`, or more than `mostImages` images were computed, the sites left
// are not looked at (tooMany): a build beyond what may be built is refused at once,
// `searched` then the least it would make.
ImagesMade MakeImages(const objVector<ATOMTYPE>& sites, objVector<Matrix4d>& symop,
                      const BuildPlan& plan, SiteImages& out, double mostAtoms = HUGE_VAL,
                      double* searched = nullptr, double mostImages = HUGE_VAL);

// Whether two folded fractional coordinates lie within 1e-6 of each other, across the
// cell faces too: the test of an image against an earlier site, per axis.
bool SameFoldedCoordinate(float a, float b);

// The generation and bond search of BuildCrystal1 from images made under a plan of the
// same sites, rules and operations (its range may differ: a sample build takes the
// images of the build it samples). False when the user asked the work to stop, with
// the atoms, bonds and polyhedra then left empty.
bool BuildFromImages(objVector<ATOMTYPE>& sites, const SiteImages& im, const BuildPlan& plan,
                     objVector<ATOMX>& atoms, objVector<_BONDSINI>& rules,
                     objVector<_ATOMBONDS>& bonds, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                     objVector<POLYHEDRON>& polyhedra, int hbond);

// A lattice translation of a fractional coordinate, as every range test sees it.
inline float Shift(float x, int t) {
    return x + (float)t;
}

// The translations t in [tlo, thi) for which Shift(x, t) lies in (lo, hi), or in
// [lo, hi] when `inclusive`, are [first, last]; false when there are none.
bool AxisSpan(float x, float lo, float hi, bool inclusive, int tlo, int thi, int& first, int& last);

// The number of atoms that the images give within `range`.
double CountAtoms(const SiteImages& im, const float* range, bool inclusive, const BuildPlan& plan);
// The same for one image.
double CountAtoms(const SiteImage& image, const float* range, bool inclusive,
                  const BuildPlan& plan);

// The cells of the search grid of BuildCrystal1 (its border included) under the plan; 0
// without bond rules, which need no grid.
double SearchGridCells(const BuildPlan& plan, int g[3]);
// The search grid holds 4 bytes per cell; this bounds it to about 130 MB.
const double kMaxGridCells = 33554432.0;

// The lattice translations the legacy builder visits per image (its whole box), and the
// most visits of translations and images it makes.
double LegacyBox(const BuildPlan& plan);
const double kMaxLegacyVisits = 16.0 * (double)kMaxGeneratedAtoms;

// Logs that a build was refused because of its size.
void RefuseBuild(const char* what, double amount, double limit);
