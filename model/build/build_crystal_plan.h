// Preparation shared by the two crystal builders: search mode, sub-cells, ranges,
// the distinct images of the sites, and the size check before generation.
#pragma once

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

// The distinct folded images of every site; fractional positions are held in the
// atoms' position fields. Images of site i are images[first[i] .. first[i + 1]).
struct SiteImages {
    objVector<ATOMX> images;
    std::vector<size_t> first;
};

// Fills the plan; false (with a message in the log) when the drawing range is not
// usable. `legacy` selects the search modes and ranges of the legacy builder.
bool PlanBuild(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules, const float* boundary,
               double (*c_to_xyz)[3], objVector<Matrix4d>& symop, bool legacy, BuildPlan& plan);

// Resets every site's flags and max_bonds and computes the images. A site that is
// the image of an earlier one gets none, as does a site whose coordinates are not
// usable numbers (reported in the log). Images of one site closer than
// kSameImage A are one atom: special positions given to four decimals put the
// images a few thousandths of an A apart.
void MakeImages(objVector<ATOMTYPE>& sites, objVector<Matrix4d>& symop, const BuildPlan& plan,
                SiteImages& out);

// A lattice translation of a fractional coordinate, as every range test sees it.
inline float Shift(float x, int t) {
    return x + (float)t;
}

// The translations t in [tlo, thi) for which Shift(x, t) lies in (lo, hi), or in
// [lo, hi] when `inclusive`, are [first, last]; false when there are none.
bool AxisSpan(float x, float lo, float hi, bool inclusive, int tlo, int thi, int& first, int& last);

// The number of atoms that the images give within `range`.
double CountAtoms(const SiteImages& im, const float* range, bool inclusive, const BuildPlan& plan);

// Logs that a build was refused because of its size.
void RefuseBuild(const char* what, double amount, double limit);
