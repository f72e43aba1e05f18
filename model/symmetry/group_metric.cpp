#include "model/symmetry/group_metric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

const double kDegree = 3.141592653589793 / 180.0;

// Cells with no relation between their values: what their metrics share once averaged
// over the rotations is what every metric the rotations keep shares.
const double kGeneric[3][6] = {
    {5.1, 6.7, 8.3, 71, 83, 97}, {7.9, 5.3, 6.1, 101, 77, 88}, {6.2, 8.8, 4.7, 85, 104, 69}};

void metricOf(const double* p, double (*G)[3]) {
    for (int i = 0; i < 3; ++i) G[i][i] = p[i] * p[i];
    G[1][2] = G[2][1] = p[1] * p[2] * std::cos(p[3] * kDegree);
    G[0][2] = G[2][0] = p[0] * p[2] * std::cos(p[4] * kDegree);
    G[0][1] = G[1][0] = p[0] * p[1] * std::cos(p[5] * kDegree);
}

bool same(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

}  // namespace

GroupMetric groupMetric(const _SYMMPOS* ops, int n) {
    // Each rotation once (a centred group lists each one per centring vector).
    std::set<std::array<int, 9>> rotations;
    for (int o = 0; o < n; ++o) {
        std::array<int, 9> w;
        std::copy(ops[o].W, ops[o].W + 9, w.begin());
        rotations.insert(w);
    }
    // Lengths and cosines of the averaged metrics: (1/N) sum W^T G W is kept by every
    // rotation of a group, and, from generic cells, ties only what the group ties.
    double length[3][3], cosine[3][3];
    for (int s = 0; s < 3; ++s) {
        double G[3][3], A[3][3] = {};
        metricOf(kGeneric[s], G);
        if (rotations.empty()) std::copy(&G[0][0], &G[0][0] + 9, &A[0][0]);
        for (const auto& W : rotations)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 3; ++c)
                            A[i][j] +=
                                W[r + 3 * i] * G[r][c] * W[c + 3 * j] / (double)rotations.size();
        for (int i = 0; i < 3; ++i) length[s][i] = std::sqrt(A[i][i]);
        // alpha lies between b and c, beta between a and c, gamma between a and b.
        cosine[s][0] = A[1][2] / (length[s][1] * length[s][2]);
        cosine[s][1] = A[0][2] / (length[s][0] * length[s][2]);
        cosine[s][2] = A[0][1] / (length[s][0] * length[s][1]);
    }
    GroupMetric m;
    for (int i = 0; i < 3; ++i) {
        m.lengthFollows[i] = -1;
        m.lengthRatio[i] = 1;
        for (int j = 0; j < i && m.lengthFollows[i] < 0; ++j) {
            const double ratio = length[0][i] / length[0][j];
            if (same(length[1][i] / length[1][j], ratio) &&
                same(length[2][i] / length[2][j], ratio)) {
                m.lengthFollows[i] = j;
                m.lengthRatio[i] = ratio;
            }
        }
        m.angleFixed[i] = same(cosine[1][i], cosine[0][i]) && same(cosine[2][i], cosine[0][i]);
        const double c = std::min(1.0, std::max(-1.0, cosine[0][i]));
        m.fixedAngle[i] = m.angleFixed[i] ? std::acos(c) / kDegree : 0;
        m.angleFollows[i] = -1;
        for (int j = 0; j < i && !m.angleFixed[i] && m.angleFollows[i] < 0; ++j)
            if (same(cosine[0][i], cosine[0][j]) && same(cosine[1][i], cosine[1][j]) &&
                same(cosine[2][i], cosine[2][j]))
                m.angleFollows[i] = j;
    }
    return m;
}
