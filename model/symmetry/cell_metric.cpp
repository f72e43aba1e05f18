#include "model/symmetry/cell_metric.h"

#include <algorithm>
#include <cmath>

namespace {

const double kDegree = 3.141592653589793 / 180.0;
const double kLengthRounding = 1e-3;  // relative
const double kAngleRounding = 0.1;    // degrees

void metricOf(const float* p, double (*G)[3]) {
    const double l[3] = {p[0], p[1], p[2]};
    const double cosines[3] = {std::cos(p[3] * kDegree), std::cos(p[4] * kDegree),
                               std::cos(p[5] * kDegree)};
    for (int i = 0; i < 3; ++i) G[i][i] = l[i] * l[i];
    // alpha lies between b and c, beta between a and c, gamma between a and b.
    G[1][2] = G[2][1] = l[1] * l[2] * cosines[0];
    G[0][2] = G[2][0] = l[0] * l[2] * cosines[1];
    G[0][1] = G[1][0] = l[0] * l[1] * cosines[2];
}

void paramsOf(const double (*G)[3], float* p) {
    double l[3];
    for (int i = 0; i < 3; ++i) l[i] = std::sqrt(std::max(G[i][i], 0.0));
    auto angle = [&](int i, int j) {
        double c = G[i][j] / (l[i] * l[j]);
        return std::acos(std::min(1.0, std::max(-1.0, c))) / kDegree;
    };
    for (int i = 0; i < 3; ++i) p[i] = static_cast<float>(l[i]);
    p[3] = static_cast<float>(angle(1, 2));
    p[4] = static_cast<float>(angle(0, 2));
    p[5] = static_cast<float>(angle(0, 1));
}

}  // namespace

CellMisfit cellMisfit(const _CELLPARAM& cell, const _SYMMPOS* ops, int n) {
    CellMisfit out;
    const float* p = &cell.a;
    double G[3][3];
    metricOf(p, G);
    const float lengthEsd = std::max({cell.esd[0], cell.esd[1], cell.esd[2]});
    const float angleEsd = std::max({cell.esd[3], cell.esd[4], cell.esd[5]});
    for (int o = 0; o < n; ++o) {
        const int* W = ops[o].W;  // W(r, c) = W[r + 3c]
        double T[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double s = 0;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) s += W[r + 3 * i] * G[r][c] * W[c + 3 * j];
                T[i][j] = s;
            }
        float q[6];
        paramsOf(T, q);
        bool same = true;
        for (int k = 0; k < 3; ++k)
            same = same && std::fabs(q[k] - p[k]) <= kLengthRounding * p[k] + 3 * lengthEsd;
        for (int k = 3; k < 6; ++k)
            same = same && std::fabs(q[k] - p[k]) <= kAngleRounding + 3 * angleEsd;
        if (same) continue;
        out.fits = false;
        out.op = o;
        std::copy(q, q + 6, out.turned);
        return out;
    }
    return out;
}
