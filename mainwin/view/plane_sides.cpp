// The lattice planes' equations, how many of them regions are drawn between, and the
// eye in model coordinates.
#include "mainwin/view/plane_sides.h"

#include <algorithm>
#include <cmath>

#include "mainwin/view/face_batch.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"

std::vector<PlaneEquation> latticePlaneEquations(const Scene& s) {
    std::vector<PlaneEquation> planes;
    if (s.crystals.empty()) return planes;
    for (const _LATTICEPL* p : s.crystals[0]->planes) {
        // Newell's normal of the polygon, whatever the order of its corners
        double n[3] = {0, 0, 0}, mid[3] = {0, 0, 0};
        const size_t k = p->vertices.size();
        for (size_t i = 0; i < k; ++i) {
            const float *a = p->vertices[i], *b = p->vertices[(i + 1) % k];
            n[0] += (a[1] - b[1]) * (a[2] + b[2]);
            n[1] += (a[2] - b[2]) * (a[0] + b[0]);
            n[2] += (a[0] - b[0]) * (a[1] + b[1]);
            for (int c = 0; c < 3; ++c) mid[c] += a[c] / (double)k;
        }
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len <= 0 || !std::isfinite(len))
            n[0] = n[1] = 0, n[2] = 1;
        else
            for (double& x : n) x /= len;
        planes.push_back({n[0], n[1], n[2], -(n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2])});
    }
    return planes;
}

size_t mostRegionPlanes() {
    GLint clips = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &clips);
    return std::min((size_t)std::max(clips, 0), FaceBatch::kMostSidePlanes);
}

void eyeInModel(const double* m, const double* p, double* eye) {
    // A(i, j) = m[4 j + i]; the inverse of the linear part by cofactors
    auto A = [&](int i, int j) { return m[4 * j + i]; };
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = A(r0, c0) * A(r1, c1) - A(r0, c1) * A(r1, c0);
        }
    const double det = A(0, 0) * inv[0][0] + A(0, 1) * inv[1][0] + A(0, 2) * inv[2][0];
    const bool perspective = p[15] == 0;
    // the eye at the origin of eye space, or far along +z
    const double e[3] = {perspective ? -m[12] : 0, perspective ? -m[13] : 0,
                         perspective ? -m[14] : 1};
    for (int i = 0; i < 3; ++i)
        eye[i] = (inv[i][0] * e[0] + inv[i][1] * e[1] + inv[i][2] * e[2]) / det;
    eye[3] = perspective ? 1 : 0;
}
