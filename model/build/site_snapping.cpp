// Snapping of special positions to twelfths for groups of high symmetry, so that
// coordinates typed with four decimals still meet their symmetry images.
#include <cmath>
#include <initializer_list>

#include "model/build/build_crystal.h"

namespace {
const float kSnap = 0.0003f;
}

void CheckSpecialPosition(objVector<ATOMTYPE>& sites, Matrix4d& setting, _SYMMPOS* symmpos,
                          int n_symmpos) {
    if (n_symmpos < 0) n_symmpos = 0;
    if (n_symmpos > 201) n_symmpos = 201;
    // 3, 6 and 9 twelfths (1/4, 1/2, 3/4) are left alone.
    static const int kTwelfths[] = {0, 1, 2, 4, 5, 7, 8, 10, 11};
    for (int k : kTwelfths) {
        const double below = (k - 12) / 12.0, at = k / 12.0, above = (k + 12) / 12.0;
        for (int p = 0; symmpos && p < n_symmpos; ++p)
            for (double& t : symmpos[p].t) {
                if (std::fabs(t - below) < kSnap) t = below;
                if (std::fabs(t - at) < kSnap) t = at;
                if (std::fabs(t - above) < kSnap) t = above;
            }
        for (ATOMTYPE* s : sites)
            for (float* v : {&s->x, &s->y, &s->z})
                if (std::fabs(*v - at) < kSnap) *v = (float)at;
        for (int e = 12; e <= 14; ++e) {
            if (std::fabs(setting.m[e] - at) < kSnap) setting.m[e] = at;
            if (std::fabs(setting.m[e] + at) < kSnap) setting.m[e] = -at;
        }
    }
}
