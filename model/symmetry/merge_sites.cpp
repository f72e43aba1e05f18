#include "model/symmetry/merge_sites.h"

#include <cmath>
#include <cstring>

#include "model/symmetry/cell_setting.h"
#include "model/core/crystal.h"
#include "model/symmetry/phase_operations.h"

const char* const MSG_THRESHOLD_TOO_LARGE =
    "The threshold must be smaller than 0.5 (fractional coordinates).";

namespace {

// Whether op maps b onto a within t per coordinate; then image holds the image of
// b moved to the cell of a.
bool matches(const Matrix4d& op, const ATOMTYPE& a, const ATOMTYPE& b, float t, float* image) {
    double in[3] = {b.x, b.y, b.z}, out[3];
    Matrix4d::Transform(op.m, in, out);
    const float av[3] = {a.x, a.y, a.z};
    for (int i = 0; i < 3; ++i) {
        float v = fold_coordinate((float)out[i]);
        float d = std::fabs(av[i] - v);
        float across = std::fabs(d - 1);
        if (across < t && across < d)
            v += av[i] <= v ? -1.0f : 1.0f;
        else if (!(d < t))
            return false;
        image[i] = v;
    }
    return true;
}

}  // namespace

bool merge_duplicate_sites(Crystal& phase, float t) {
    if (!(t < MERGE_THRESHOLD_MAX)) return false;
    if (t < MERGE_THRESHOLD_MIN) t = MERGE_THRESHOLD_MIN;
    generate_operations(phase);
    objVector<ATOMTYPE> work;
    for (ATOMTYPE* s : phase.sites) work.push_back(s);
    phase.sites.erase_all();
    while (!work.empty()) {
        ATOMTYPE* a = work[0];
        a->x = fold_coordinate(a->x);
        a->y = fold_coordinate(a->y);
        a->z = fold_coordinate(a->z);
        ATOMTYPE* merged = new ATOMTYPE(*a);
        int count = 1;
        for (size_t k = 1; k < work.size();) {
            ATOMTYPE* b = work[k];
            float image[3];
            bool found = false;
            if (std::strcmp(b->symbol, a->symbol) == 0)
                for (Matrix4d* op : phase.symop)
                    if ((found = matches(*op, *a, *b, t, image))) break;
            if (!found) {
                ++k;
                continue;
            }
            merged->x += image[0];
            merged->y += image[1];
            merged->z += image[2];
            for (int i = 0; i < 3; ++i) merged->esd[i] += b->esd[i];
            ++count;
            work.remove(k, k + 1);
        }
        merged->x /= count;
        merged->y /= count;
        merged->z /= count;
        for (int i = 0; i < 3; ++i) merged->esd[i] /= count;
        phase.sites.push_back(merged);
        work.remove(0, 1);
    }
    return true;
}
