// Throughput and memory of the current crystal builder (cubic perovskite SrTiO3
// over growing drawing ranges) and of the cluster builder (random molecules), at
// about 10^4, 10^5 and 10^6 generated atoms.
//
// Counters: atoms, bonds, polyhedra of one build; atoms_per_s; ns_per_atom;
// peak_MB, the rise of the resident set during one build (peak over the build
// minus the resident set before it); rss_MB, the resident set at that peak.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "model/build_crystal.h"
#include "model/cluster_builder.h"
#include "model/crystal.h"
#include "model/fixed_text.h"
#include "model/matrix3d.h"

namespace {

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(key), key) == 0) return std::stol(line.substr(std::strlen(key) + 1));
    return 0;
}

// Starts a fresh high-water mark of the resident set; returns the resident set.
long ResetPeak() {
    malloc_trim(0);
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    return StatusKb("VmRSS:");
}

ATOMTYPE* Site(const char* symbol, float x, float y, float z) {
    ATOMTYPE* s = new ATOMTYPE;
    std::memset(s, 0, sizeof *s);
    copyText(s->symbol, symbol);
    copyText(s->label, symbol);
    s->x = x;
    s->y = y;
    s->z = z;
    s->occ = 1;
    return s;
}

_BONDSINI* Rule(const char* A1, const char* A2, float dmax, int poly, int beyond) {
    _BONDSINI* r = new _BONDSINI;
    std::memset(r, 0, sizeof *r);
    copyText(r->A1, A1);
    copyText(r->A2, A2);
    r->dmax = dmax;
    r->poly = poly;
    r->beyond = beyond;
    return r;
}

// The 48 operations of m-3m: every signed permutation of the axes.
void CubicOperations(objVector<Matrix4d>& ops) {
    const int perms[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
    for (const auto& p : perms)
        for (int s = 0; s < 8; ++s) {
            Matrix4d* m = new Matrix4d;
            for (int k = 0; k < 16; ++k) m->m[k] = 0;
            m->m[15] = 1;
            for (int r = 0; r < 3; ++r) (*m)(r, p[r]) = (s >> r) & 1 ? -1 : 1;
            ops.push_back(m);
        }
}

void Perovskite(Crystal& c, int cells) {
    c.cell.a = c.cell.b = c.cell.c = 3.905f;
    Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
    Matrix3d::SetR_to_XYZ(c.r_to_xyz, c.cell.params());
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c.xyz_to_c[i][j] = c.r_to_xyz[j][i];
    CubicOperations(c.symop);
    c.sites.push_back(Site("Sr", 0, 0, 0));
    c.sites.push_back(Site("Ti", 0.5f, 0.5f, 0.5f));
    c.sites.push_back(Site("O", 0.5f, 0.5f, 0));
    c.bond_rules.push_back(Rule("Ti", "O", 2.2f, 1, 1));
    c.bond_rules.push_back(Rule("Sr", "O", 3.0f, 0, 0));
    for (int ax = 0; ax < 3; ++ax) {
        c.boundary[2 * ax] = 0;
        c.boundary[2 * ax + 1] = (float)cells;
    }
}

// Random molecule of n atoms at 0.1 atoms per cubic angstrom.
void Molecule(Crystal& c, long n) {
    std::mt19937 rng(12345);
    const float edge = (float)std::cbrt((double)n / 0.1);
    std::uniform_real_distribution<float> u(0, edge);
    const char* elements[] = {"C", "C", "N", "O", "H", "H"};
    for (long k = 0; k < n; ++k) c.sites.push_back(Site(elements[rng() % 6], u(rng), u(rng), u(rng)));
    c.bond_rules.push_back(Rule("C", "C", 1.6f, 0, 0));
    c.bond_rules.push_back(Rule("C", "N", 1.55f, 0, 0));
    c.bond_rules.push_back(Rule("C", "O", 1.5f, 0, 0));
    c.bond_rules.push_back(Rule("C", "H", 1.15f, 0, 0));
    c.bond_rules.push_back(Rule("N", "H", 1.1f, 0, 0));
    c.bond_rules.push_back(Rule("O", "H", 1.05f, 0, 0));
}

template <class Build>
void Measure(benchmark::State& state, Crystal& c, Build build) {
    for (auto _ : state) build();
    c.atoms.clear();
    c.bonds.clear();
    c.polyhedra.clear();
    long before = ResetPeak();
    build();
    long peak = StatusKb("VmHWM:");
    const double atoms = (double)c.atoms.size();
    state.counters["atoms"] = atoms;
    state.counters["bonds"] = (double)c.bonds.size();
    state.counters["polyhedra"] = (double)c.polyhedra.size();
    state.counters["atoms_per_s"] =
        benchmark::Counter(atoms, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns_per_atom"] = benchmark::Counter(
        atoms * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_MB"] = (double)(peak - before) / 1024.0;
    state.counters["rss_MB"] = (double)peak / 1024.0;
}

void BM_CrystalPerovskite(benchmark::State& state) {
    Crystal c;
    Perovskite(c, (int)state.range(0));
    Measure(state, c, [&] {
        BuildCrystal1(c.sites, c.atoms, c.bond_rules, c.bonds, c.boundary, c.c_to_xyz,
                      c.xyz_to_c, c.symop, c.polyhedra, 0);
    });
}
// 12, 27 and 58 cells along each edge: about 10^4, 10^5 and 10^6 atoms.
BENCHMARK(BM_CrystalPerovskite)->Arg(12)->Arg(27)->Arg(58)->Unit(benchmark::kMillisecond);

void BM_ClusterMolecule(benchmark::State& state) {
    Crystal c;
    Molecule(c, state.range(0));
    float center[3], offset[3];
    Measure(state, c, [&] {
        BuildCluster(c.sites, c.atoms, c.clusters, c.bond_rules, c.bonds, c.cell, center, offset,
                     c.polyhedra, 0);
    });
}
BENCHMARK(BM_ClusterMolecule)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
