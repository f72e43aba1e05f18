// The benchmarks' view content: a simple cubic grid of atoms with bonds, built in memory.
#pragma once

#include <cmath>
#include <cstring>
#include <memory>

#include "model/core/scene.h"

// A simple cubic grid of n^3 atoms 2.5 A apart, each bonded to its +x, +y, +z neighbours.
inline std::unique_ptr<Scene> gridScene(int n, float radius) {
    auto s = std::make_unique<Scene>(1);
    Crystal& c = *s->crystals[0];
    ATOMTYPE* t = new ATOMTYPE();
    std::memset(t, 0, sizeof *t);
    std::strcpy(t->symbol, "Na");
    std::strcpy(t->label, "Na1");
    t->radius = radius;
    t->color[0] = 0.9f, t->color[1] = 0.8f, t->color[2] = 0.2f, t->color[3] = 1;
    t->occ = 1;
    c.sites.push_back(t);
    const float d = 2.5f;
    // Matches the order in which the loops below append atoms, k fastest, so the result is a
    // position in c.atoms: with n = 3, (1, 2, 0) gives (1 * 3 + 2) * 3 + 0 = 15. Reordering those
    // loops would attach bonds to the wrong atoms.
    auto idx = [n](int i, int j, int k) { return (i * n + j) * n + k; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                ATOMX* a = new ATOMX();
                a->x = i * d, a->y = j * d, a->z = k * d;
                a->flags = 0x05;
                c.atoms.push_back(a);
            }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                // Looking only in the positive directions makes each bond once, 3n²(n - 1) in all:
                // 30,492 for n = 22.
                const int nb[3][3] = {{i + 1, j, k}, {i, j + 1, k}, {i, j, k + 1}};
                for (int m = 0; m < 3; ++m) {
                    // Atoms on the far faces get no bond there; the grid does not wrap round.
                    if (nb[m][0] >= n || nb[m][1] >= n || nb[m][2] >= n) continue;
                    _ATOMBONDS* b = new _ATOMBONDS();
                    b->a = idx(i, j, k), b->b = idx(nb[m][0], nb[m][1], nb[m][2]);
                    b->length = d;
                    // The bond's tilt from the z axis, in degrees.
                    b->angle = m == 2 ? 0 : 90;
                    b->flags = 0x01;
                    c.bonds.push_back(b);
                }
            }
    s->n_atoms = (int)c.atoms.size();
    s->n_bonds = (int)c.bonds.size();
    float half = (n - 1) * d / 2;
    // The negated midpoint of the grid, -26.25 on each axis for n = 22.
    s->center[0] = s->center[1] = s->center[2] = -half;
    // half * sqrt(3) is the distance from the middle to a corner atom; the 1 added keeps the
    // divisor above zero for a single atom, where half is 0.
    s->fit_scale = 0.8 / (half * std::sqrt(3.0) + 1);
    s->model = 0;
    return s;
}
