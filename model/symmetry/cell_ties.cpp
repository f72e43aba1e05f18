#include "model/symmetry/cell_ties.h"

#include <cmath>

namespace {

// The axis k with column j of the rotation equal to s times unit vector k, or -1.
int AxisImage(const Matrix4d& op, int j, int& s) {
    int k = -1;
    for (int i = 0; i < 3; ++i) {
        double v = op(i, j);
        if (std::fabs(v) < 1e-6) continue;
        if (k >= 0 || std::fabs(std::fabs(v) - 1) > 1e-6) return -1;
        k = i;
        s = v > 0 ? 1 : -1;
    }
    return k;
}

// Root of k and the sign of k relative to it.
int Find(const CellTies& t, int k, int& s) {
    s = 1;
    while (t.group[k] != k) {
        s *= t.sign[k];
        k = t.group[k];
    }
    return k;
}

// Records p = s * q (for their errors).
void Tie(CellTies& t, int p, int q, int s) {
    int sp, sq;
    int rp = Find(t, p, sp), rq = Find(t, q, sq);
    if (rp == rq) return;
    // p = sp * rp and q = sq * rq, so rp = sp * s * sq * rq.
    int lo = rp < rq ? rp : rq, hi = rp < rq ? rq : rp;
    t.group[hi] = lo;
    t.sign[hi] = sp * s * sq;
}

}  // namespace

CellTies FindCellTies(const objVector<Matrix4d>& ops) {
    // The angle between axes j and l: alpha (b, c), beta (a, c), gamma (a, b).
    static const int angleOf[3][3] = {{-1, 5, 4}, {5, -1, 3}, {4, 3, -1}};
    CellTies t;
    for (const Matrix4d* op : ops) {
        int image[3], s[3] = {1, 1, 1};
        for (int j = 0; j < 3; ++j) {
            image[j] = AxisImage(*op, j, s[j]);
            if (image[j] >= 0) Tie(t, j, image[j], 1);
        }
        for (int j = 0; j < 3; ++j)
            for (int l = j + 1; l < 3; ++l)
                if (image[j] >= 0 && image[l] >= 0 && image[j] != image[l])
                    Tie(t, angleOf[j][l], angleOf[image[j]][image[l]], s[j] * s[l]);
    }
    // Flatten, so that group[k] is the root itself.
    for (int k = 0; k < 6; ++k) {
        int s;
        int r = Find(t, k, s);
        t.group[k] = r;
        t.sign[k] = s;
    }
    return t;
}
