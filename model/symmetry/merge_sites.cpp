#include "model/symmetry/merge_sites.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/symmetry/cell_setting.h"
#include "model/core/crystal.h"
#include "model/math/folded_point_index.h"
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

namespace {

// The inverses of the operations, and per axis how far a site whose image lies within t of
// another site can lie from that site's inverse image: t times the largest sum of a row
// of an inverse rotation. Empty when some
// inverse rotation is not of whole numbers (no lattice translation folds it back).
bool inverses(const objVector<Matrix4d>& ops, float t, std::vector<Matrix4d>& out,
              double reach[3]) {
    reach[0] = reach[1] = reach[2] = 0;
    for (const Matrix4d* op : ops) {
        Matrix4d inv(*op);
        inv.Inverse();
        for (int r = 0; r < 3; ++r) {
            double sum = 0;
            for (int c = 0; c < 3; ++c) {
                const double v = inv(r, c);
                if (!(std::fabs(v - std::round(v)) < 1e-9)) return false;
                sum += std::fabs(v);
            }
            // and the folding, which puts what lies within 1e-6 of a face onto it
            reach[r] = std::max(reach[r], sum * (double)t + 3e-6);
        }
        out.push_back(inv);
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
    const size_t n = work.size();

    // The later sites are found by position: near an inverse image of the first site.
    std::vector<Matrix4d> inv;
    double reach[3];
    const bool byPosition = inverses(phase.symop, t, inv, reach);
    FoldedPointIndex index(reach);
    if (byPosition)
        for (size_t k = 0; k < n; ++k) {
            const float p[3] = {fold_coordinate(work[k]->x), fold_coordinate(work[k]->y),
                                fold_coordinate(work[k]->z)};
            index.add(p, (uint32_t)k);
        }
    std::vector<bool> gone(n, false);
    std::vector<uint32_t> near;

    for (size_t i = 0; i < n; ++i) {
        if (gone[i]) continue;
        ATOMTYPE* a = work[i];
        a->x = fold_coordinate(a->x);
        a->y = fold_coordinate(a->y);
        a->z = fold_coordinate(a->z);
        ATOMTYPE* merged = new ATOMTYPE(*a);
        int count = 1;
        near.clear();
        if (byPosition) {
            const double pa[3] = {a->x, a->y, a->z};
            for (const Matrix4d& op : inv) {
                double q[3];
                Matrix4d::Transform(op.m, pa, q);
                const float f[3] = {fold_coordinate((float)q[0]), fold_coordinate((float)q[1]),
                                    fold_coordinate((float)q[2])};
                index.find(f, [&](uint32_t k) {
                    if (k > i && !gone[k]) near.push_back(k);
                    return false;
                });
            }
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
        } else {
            for (size_t k = i + 1; k < n; ++k)
                if (!gone[k]) near.push_back((uint32_t)k);
        }
        // In the order of the list, each by the first operation that maps it onto a.
        for (uint32_t k : near) {
            ATOMTYPE* b = work[k];
            float image[3];
            bool found = false;
            if (std::strcmp(b->symbol, a->symbol) == 0)
                for (Matrix4d* op : phase.symop)
                    if ((found = matches(*op, *a, *b, t, image))) break;
            if (!found) continue;
            merged->x += image[0];
            merged->y += image[1];
            merged->z += image[2];
            for (int c = 0; c < 3; ++c) merged->esd[c] += b->esd[c];
            ++count;
            gone[k] = true;
        }
        merged->x /= count;
        merged->y /= count;
        merged->z /= count;
        for (int c = 0; c < 3; ++c) merged->esd[c] /= count;
        phase.sites.push_back(merged);
    }
    work.clear();  // the sites merged or copied go with the list
    return true;
}
