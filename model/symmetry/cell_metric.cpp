#include "model/symmetry/cell_metric.h"

#include <algorithm>
#include <cmath>

namespace {

const double kDegree = 3.141592653589793 / 180.0;

void metricOf(const double* p, double (*G)[3]) {
    const double cosines[3] = {std::cos(p[3] * kDegree), std::cos(p[4] * kDegree),
                               std::cos(p[5] * kDegree)};
    for (int i = 0; i < 3; ++i) G[i][i] = p[i] * p[i];
    // alpha lies between b and c, beta between a and c, gamma between a and b.
    G[1][2] = G[2][1] = p[1] * p[2] * cosines[0];
    G[0][2] = G[2][0] = p[0] * p[2] * cosines[1];
    G[0][1] = G[1][0] = p[0] * p[1] * cosines[2];
}

void paramsOf(const double (*G)[3], double* p) {
    for (int i = 0; i < 3; ++i) p[i] = std::sqrt(std::max(G[i][i], 0.0));
    auto angle = [&](int i, int j) {
        double c = G[i][j] / (p[i] * p[j]);
        return std::acos(std::min(1.0, std::max(-1.0, c))) / kDegree;
    };
    p[3] = angle(1, 2);
    p[4] = angle(0, 2);
    p[5] = angle(0, 1);
}

// The cell the rotation W (W(r, c) = W[r + 3c]) makes of the edges of cell p.
void turnedCell(const int* W, const double* p, double* q) {
    double G[3][3], T[3][3];
    metricOf(p, G);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) s += W[r + 3 * i] * G[r][c] * W[c + 3 * j];
            T[i][j] = s;
        }
    paramsOf(T, q);
}

}  // namespace

CellMisfit cellMisfit(const _CELLPARAM& cell, const _SYMMPOS* ops, int n) {
    CellMisfit out;
    double p[6], allowed[6];
    for (int k = 0; k < 6; ++k) {
        p[k] = (&cell.a)[k];
        const double rounding = k < 3 ? kCellLengthRounding * std::fabs(p[k]) : kCellAngleRounding;
        allowed[k] = rounding + 3 * std::fabs((double)cell.esd[k]);
    }
    for (int o = 0; o < n; ++o) {
        const int* W = ops[o].W;
        double q[6];
        turnedCell(W, p, q);
        // How far each turned value may stray from the value it should equal: the
        // allowance of every value it is made of, weighed by how much it moves with it
        // (a -> b gives those of a and b; a right angle turned into its supplement,
        // twice that of the angle).
        double tolerance[6] = {0, 0, 0, 0, 0, 0};
        for (int j = 0; j < 6; ++j) {
            if (allowed[j] == 0) continue;
            const double h = j < 3 ? 1e-6 * std::max(std::fabs(p[j]), 1.0) : 1e-5;
            double up[6], down[6], qUp[6], qDown[6];
            std::copy(p, p + 6, up);
            std::copy(p, p + 6, down);
            up[j] += h;
            down[j] -= h;
            turnedCell(W, up, qUp);
            turnedCell(W, down, qDown);
            for (int k = 0; k < 6; ++k) {
                // d(q_k - p_k) / d(p_j)
                const double slope = (qUp[k] - qDown[k]) / (2 * h) - (j == k ? 1.0 : 0.0);
                tolerance[k] += std::fabs(slope) * allowed[j];
            }
        }
        bool same = true;
        // A hair above the bound, so that a value written at its edge (90.05 beside a
        // right angle) is not lost to the float it was read into.
        for (int k = 0; k < 6; ++k)
            same = same && std::fabs(q[k] - p[k]) <= tolerance[k] * (1 + 1e-6) + 1e-9;
        if (same) continue;
        out.fits = false;
        out.op = o;
        for (int k = 0; k < 6; ++k) out.turned[k] = (float)q[k];
        return out;
    }
    return out;
}
