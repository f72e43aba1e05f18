#include "formats/left_handed_basis.h"

#include <utility>

#include "formats/volumetric_grid.h"
#include "model/core/crystal.h"
#include "model/core/log.h"

bool isLeftHanded(const double (*v)[3]) {
    const double triple = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) -
                          v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                          v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    return triple < 0;
}

void turnSitesToRightHanded(Crystal& phase) {
    for (ATOMTYPE* s : phase.sites) {
        s->x = 1.0f - s->x;
        s->y = 1.0f - s->y;
        s->z = 1.0f - s->z;
    }
}

void turnGridToRightHanded(GridData& g) {
    float* d = g.values.get();
    if (!d) return;
    const long n[3] = {g.grid[0], g.grid[1], g.grid[2]};
    // Point (i, j, k) of the turned basis is point (n0 - i, n1 - j, n2 - k) of the file's:
    // reversing the whole block swaps each point with that one.
    const std::size_t count = g.index(n[0], n[1], n[2]) + 1;
    for (std::size_t at = 0, back = count - 1; at < back; ++at, --back) std::swap(d[at], d[back]);
}

void logTurnedBasis(const std::string& what) {
    zkLog::Printf(
        "The cell vectors of %s form a left-handed set. The cell is read as -a, -b, -c from "
        "its far corner (the same cell, coordinates 1-x, 1-y, 1-z), so that the crystal "
        "keeps its handedness instead of appearing as its mirror image.\n",
        what.c_str());
}
