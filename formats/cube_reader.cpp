// The atoms of a Gaussian cube file. The molecule is put into a box that becomes
// the cell of a P 1 crystal; the density grid after the atoms is not read here.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "formats/molecule_utils.h"
#include "formats/readers.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

int readCUBEfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    InFile in(path);
    if (!in) return -1;
    std::string line;

    char title[70] = "";
    if (readLine(in.get(), line)) std::sscanf(line.c_str(), "%69s", title);
    scene.title = title;
    readLine(in.get(), line);

    long long n = 0;
    float origin[3] = {0, 0, 0};
    if (readLine(in.get(), line))
        std::sscanf(line.c_str(), "%lld %f %f %f", &n, &origin[0], &origin[1], &origin[2]);
    // A negative count announces orbital data after the atoms (the most negative
    // number has no positive counterpart and announces nothing readable).
    if (n < 0) n = n == LLONG_MIN ? 0 : -n;
    for (float& o : origin) o *= BOHR_TO_ANGSTROM;

    long steps[3] = {0, 0, 0};
    float axis[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        if (readLine(in.get(), line))
            std::sscanf(line.c_str(), "%ld %f %f %f", &steps[i], &axis[i][0], &axis[i][1],
                        &axis[i][2]);
    }

    long long read = 0;
    while (read < n && readLine(in.get(), line)) {
        int z = 0;
        float charge = 0, p[3] = {0, 0, 0};
        if (std::sscanf(line.c_str(), "%d %f %f %f %f", &z, &charge, &p[0], &p[1], &p[2]) < 5)
            break;
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        s->x = p[0] * BOHR_TO_ANGSTROM;
        s->y = p[1] * BOHR_TO_ANGSTROM;
        s->z = p[2] * BOHR_TO_ANGSTROM;
        copyText(s->symbol, symbolOfAtomicNumber(z));
        copyText(s->label, s->symbol);
        ++read;
    }
    in.close();
    if (read < n) logShortAtomList(n, read);
    numberLabels(phase.sites);

    // Cell: twice the origin's distance on each axis when the origin is off zero,
    // else the grid's extent. An axis that gives no length either way (a zero
    // origin component, an oblique grid vector) takes the grid vector's length,
    // and at last 1 A, so that no coordinate is divided by zero.
    _CELLPARAM& cell = phase.cell;
    float* edge[3] = {&cell.a, &cell.b, &cell.c};
    bool offZero = origin[0] != 0 || origin[1] != 0 || origin[2] != 0;
    for (int i = 0; i < 3; ++i) {
        float e = offZero ? 2 * std::fabs(origin[i]) : steps[i] * axis[i][i] * BOHR_TO_ANGSTROM;
        if (!(e > 0)) {
            float len = std::sqrt(axis[i][0] * axis[i][0] + axis[i][1] * axis[i][1] +
                                  axis[i][2] * axis[i][2]);
            e = std::fabs((float)steps[i]) * len * BOHR_TO_ANGSTROM;
        }
        if (!(e > 0) || !std::isfinite(e)) e = 1.0f;
        *edge[i] = e;
    }
    cell.alpha = cell.beta = cell.gamma = 90.0f;
    for (float& e : cell.esd) e = 0;

    objVector<ATOMTYPE>& sites = phase.sites;
    float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < sites.size(); ++i) {
        float* p = &sites[i]->x;
        for (int k = 0; k < 3; ++k) {
            p[k] /= *edge[k];
            mn[k] = std::fmin(mn[k], p[k]);
            mx[k] = std::fmax(mx[k], p[k]);
        }
    }
    for (size_t i = 0; i < sites.size(); ++i) {
        float* p = &sites[i]->x;
        for (int k = 0; k < 3; ++k) p[k] += 0.5f - (mn[k] + mx[k]) / 2;
    }

    phase.aniso_type = 0;
    setIdentityPosition(phase);
    addDefaultBondRule(phase);
    return 0;
}
