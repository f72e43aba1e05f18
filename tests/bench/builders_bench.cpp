// Throughput and memory of the current crystal builder (cubic perovskite SrTiO3
// over growing drawing ranges) and of the cluster builder (random molecules), at
// about 10^4, 10^5 and 10^6 generated atoms; and the whole rebuild of the example
// forsterite over 0..30 cells (about 10^6 atoms with their SiO4 and MgO6
// polyhedra), as an Apply in the program makes it.
//
// Counters: atoms, bonds, polyhedra of one build; atoms_per_s and ns_per_atom of
// the steady-state builds; cold_ns_per_atom of the first build;
// peak_MB, the rise of the resident set during one build (peak over the build
// minus the resident set before it); rss_MB, the resident set at that peak.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "formats/open_structure.h"
#include "model/build/build_crystal.h"
#include "model/build/cluster_builder.h"
#include "model/build/load_pipeline.h"
#include "model/core/crystal.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/math/matrix3d.h"

#include "tests/bench/peak_memory.h"
#include "tests/quiet_log.h"
#include "tests/site_builder.h"

namespace {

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

void Perovskite(Crystal& c, int cells, int polyhedra) {
    c.cell.a = c.cell.b = c.cell.c = 3.905f;
    Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
    Matrix3d::SetR_to_XYZ(c.r_to_xyz, c.cell.params());
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c.xyz_to_c[i][j] = c.r_to_xyz[j][i];
    CubicOperations(c.symop);
    addSite(c, "Sr", "Sr", 0, 0, 0);
    addSite(c, "Ti", "Ti", 0.5f, 0.5f, 0.5f);
    addSite(c, "O", "O", 0.5f, 0.5f, 0);
    c.bond_rules.push_back(Rule("Ti", "O", 2.2f, polyhedra, 1));
    c.bond_rules.push_back(Rule("Sr", "O", 3.0f, 0, 0));
    for (int ax = 0; ax < 3; ++ax) {
        c.boundary[2 * ax] = 0;
        c.boundary[2 * ax + 1] = (float)cells;
    }
}

const char* kElements[] = {"C", "C", "N", "O", "H", "H"};

void MoleculeRules(Crystal& c) {
    c.bond_rules.push_back(Rule("C", "C", 1.6f, 0, 0));
    c.bond_rules.push_back(Rule("C", "N", 1.55f, 0, 0));
    c.bond_rules.push_back(Rule("C", "O", 1.5f, 0, 0));
    c.bond_rules.push_back(Rule("C", "H", 1.15f, 0, 0));
    c.bond_rules.push_back(Rule("N", "H", 1.1f, 0, 0));
    c.bond_rules.push_back(Rule("O", "H", 1.05f, 0, 0));
}

// Random molecule of n atoms at 0.1 atoms per cubic angstrom. `chain` 0: atoms
// scattered at random and listed in random order (the worst case for memory
// locality); 1: listed along a random walk of 1.5 A steps folded into the box, as
// the atoms of a protein follow its chain in a PDB file.
void Molecule(Crystal& c, long n, int chain) {
    std::mt19937 rng(12345);
    const float edge = (float)std::cbrt((double)n / 0.1);
    std::uniform_real_distribution<float> u(0, edge), step(-1, 1);
    float p[3] = {edge / 2, edge / 2, edge / 2};
    for (long k = 0; k < n; ++k) {
        if (chain) {
            float d[3] = {step(rng), step(rng), step(rng)};
            float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1e-6f;
            for (int ax = 0; ax < 3; ++ax) {
                p[ax] += 1.5f * d[ax] / len;
                p[ax] -= edge * std::floor(p[ax] / edge);
            }
        } else {
            for (float& v : p) v = u(rng);
        }
        const char* element = kElements[rng() % 6];
        addSite(c, element, element, p[0], p[1], p[2]);
    }
    MoleculeRules(c);
}

void ClearModel(Crystal& c) {
    c.atoms.clear();
    c.bonds.clear();
    c.polyhedra.clear();
}

// The first build runs on a heap that has given its free memory back, as after
// opening a file: its time (cold_ns_per_atom) includes the first touch of every
// page, whose cost depends on the machine. The timed builds that follow run in
// the steady state (the heap keeps its memory, see main), which is what the
// per-atom figures of the different sizes compare.
template <class Build>
void Measure(benchmark::State& state, Crystal& c, Build build) {
    ClearModel(c);
    long before = ResetPeak();
    auto t0 = std::chrono::steady_clock::now();
    build();
    auto t1 = std::chrono::steady_clock::now();
    long peak = StatusKb("VmHWM:");
    for (auto _ : state) build();
    const double atoms = (double)c.atoms.size();
    state.counters["atoms"] = atoms;
    state.counters["bonds"] = (double)c.bonds.size();
    state.counters["polyhedra"] = (double)c.polyhedra.size();
    state.counters["atoms_per_s"] =
        benchmark::Counter(atoms, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns_per_atom"] = benchmark::Counter(
        atoms * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cold_ns_per_atom"] =
        std::chrono::duration<double, std::nano>(t1 - t0).count() / std::max(atoms, 1.0);
    state.counters["peak_MB"] = (double)(peak - before) / 1024.0;
    state.counters["rss_MB"] = (double)peak / 1024.0;
}

// Arguments: cells along each edge (12, 27, 58: about 10^4, 10^5, 10^6 atoms) and
// whether Ti-O octahedra are built besides the bonds.
void BM_CrystalPerovskite(benchmark::State& state) {
    Crystal c;
    Perovskite(c, (int)state.range(0), (int)state.range(1));
    Measure(state, c, [&] {
        BuildCrystal1(c.sites, c.atoms, c.bond_rules, c.bonds, c.boundary, c.c_to_xyz, c.xyz_to_c,
                      c.symop, c.polyhedra, 0);
    });
}
BENCHMARK(BM_CrystalPerovskite)->ArgsProduct({{12, 27, 58}, {0, 1}})->Unit(benchmark::kMillisecond);

// Arguments: atoms (10^4, 10^5, 10^6) and their order (0 random, 1 along a chain).
void BM_ClusterMolecule(benchmark::State& state) {
    Crystal c;
    Molecule(c, state.range(0), (int)state.range(1));
    float center[3], offset[3];
    Measure(state, c, [&] {
        BuildCluster(c.sites, c.atoms, c.clusters, c.bond_rules, c.bonds, c.cell, center, offset,
                     c.polyhedra, 0);
    });
}
BENCHMARK(BM_ClusterMolecule)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Argument: cells along each edge of the drawing range, from 0. One build per
// figure: the cold build is the one that counts here, the others show what the
// heap's kept memory saves.
//
// Over 0..30 (790,927 atoms, 1.76 million bonds, 329,521 polyhedra), one process
// per run, the shared 8-core machine at a load of 10 to 13: with every record from
// the general heap, cold 5.5 to 12.7 us per atom (4.4 to 10 s), steady 1.6 to
// 1.8 us, 727 MB; with the records in the pool's blocks faulted in ahead, cold 3.2
// to 3.9 us per atom (2.6 to 3.1 s), steady 1.6 to 1.7 us, 524 to 534 MB. The
// cold figure swings with how much memory the system has to find afresh.
void BM_LoadForsterite(benchmark::State& state) {
    progvar = std::string(ZELK_DATA_DIR) + "/";
    loadDefPar();
    QuietLog quiet;
    zkLog::Sink* old = zkLog::setSink(&quiet);
    Scene scene(1);
    std::string reason;
    if (open_structure_file(std::string(ZELK_DATA_DIR) + "/examples/forsterite.zlk", scene,
                            reason) == -1) {
        zkLog::setSink(old);
        state.SkipWithError("forsterite.zlk could not be read");
        return;
    }
    Crystal& c = *scene.crystals[0];
    for (int ax = 0; ax < 3; ++ax) {
        c.boundary[2 * ax] = 0;
        c.boundary[2 * ax + 1] = (float)state.range(0);
    }
    Measure(state, c, [&] { Load::load_data(1, scene, nullptr); });
    zkLog::setSink(old);
}
BENCHMARK(BM_LoadForsterite)->Arg(10)->Arg(30)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the heap between the timed builds.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
