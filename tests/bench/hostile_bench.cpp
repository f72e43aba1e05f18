// What damaged or oversized input costs through File > Open: N atoms at one point
// (an XYZ frame of zeros) read and built, forsterite and a cell of 0.01 A built over
// growing drawing ranges, each beside what the estimate says beforehand.
//
// Counters: atoms, bonds of the build; peak_MB, the rise of the resident set during
// one open (peak minus the resident set before it); estimate_MB, the builder's
// estimate of the build; cpu_s, the CPU seconds of the build alone (no drawing: the
// time to the first picture is measured by tests/bench/gui/first_picture_bench.py),
// est_s, the estimate's seconds of the build and its first picture together. Builds
// beyond the limit are refused unless ZELK_BUILD_SECONDS raises it (1000 measures all).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <time.h>

#include <cstdio>
#include <string>

#include "formats/open_structure.h"
#include "model/build/build_estimate.h"
#include "model/core/crystal.h"
#include "model/build/load_pipeline.h"
#include "model/core/elements.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/bench/bench_program.h"
#include "tests/bench/peak_memory.h"
#include "tests/quiet_log.h"

namespace {

std::string ScratchFile(const char* name) {
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/zelkbenchXXXXXX";
        dir = mkdtemp(tmpl);
    }
    return dir + "/" + name;
}

void BM_CoincidentAtomsXYZ(benchmark::State& state) {
    LoadProgramData();
    const long n = state.range(0);
    const std::string path = ScratchFile("zeros.xyz");
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f, "%ld\nframe of zeros\n", n);
        for (long i = 0; i < n; ++i) std::fputs(i % 2 ? "O 0 0 0\n" : "Si 0 0 0\n", f);
        std::fclose(f);
    }
    size_t atoms = 0, bonds = 0;
    long peak = 0;
    double cpu = 0;
    BuildCost cost;
    for (auto _ : state) {
        long before = ResetPeak();
        Scene scene(1);
        std::string reason;
        if (open_structure_file(path, scene, reason) != -1) {
            cost = estimatePhaseBuild(*scene.crystals[0], scene.type, scene.hbond_search);
            const double t0 = CpuSeconds();
            Load::load_data(2, scene, nullptr);
            cpu = CpuSeconds() - t0;
        }
        atoms = scene.crystals[0]->atoms.size();
        bonds = scene.crystals[0]->bonds.size();
        peak = StatusKb("VmHWM:") - before;
    }
    state.counters["atoms"] = (double)atoms;
    state.counters["bonds"] = (double)bonds;
    state.counters["peak_MB"] = (double)peak / 1024.0;
    state.counters["cpu_s"] = cpu;
    state.counters["est_s"] = cost.seconds;
    std::remove(path.c_str());
}
BENCHMARK(BM_CoincidentAtomsXYZ)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A PDB file of N atoms with no cell (a molecule), on a grid of 1.5 A: read, estimated
// and built. Beyond the atoms a build can hold, reading stops there and refuses the file
// (read_s is then the time to the refusal).
void BM_ManyAtomsPDB(benchmark::State& state) {
    LoadProgramData();
    const long n = state.range(0);
    const std::string path = ScratchFile("many.pdb");
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        for (long i = 0; i < n; ++i)
            std::fprintf(f,
                         "HETATM%5ld  O   HOH A   1    %8.3f%8.3f%8.3f  1.00  0.00           O\n",
                         i % 100000, 1.5 * (double)(i % 200), 1.5 * (double)(i / 200 % 200),
                         1.5 * (double)(i / 40000));
        std::fputs("END\n", f);
        std::fclose(f);
    }
    size_t atoms = 0;
    double read = 0, cpu = 0;
    BuildCost cost;
    for (auto _ : state) {
        Scene scene(1);
        std::string reason;
        double t0 = CpuSeconds();
        const int result = open_structure_file(path, scene, reason);
        read = CpuSeconds() - t0;
        if (result != -1) {
            cost = estimatePhaseBuild(*scene.crystals[0], scene.type, scene.hbond_search);
            t0 = CpuSeconds();
            Load::load_data(2, scene, nullptr);
            cpu = CpuSeconds() - t0;
            atoms = scene.crystals[0]->atoms.size();
        }
    }
    state.counters["atoms"] = (double)atoms;
    state.counters["read_s"] = read;
    state.counters["cpu_s"] = cpu;
    state.counters["est_s"] = cost.seconds;
}
BENCHMARK(BM_ManyAtomsPDB)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(5000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A project rebuilt over 0..cells on every axis as the Boundary dialog does.
void ProjectRange(benchmark::State& state, const std::string& path) {
    LoadProgramData();
    const int cells = (int)state.range(0);
    Scene scene(1);
    std::string reason;
    if (open_structure_file(path, scene, reason) == -1) {
        state.SkipWithError(reason.c_str());
        return;
    }
    Load::load_data(2, scene, nullptr);
    Crystal& c = *scene.crystals[0];
    float range[6];
    for (int ax = 0; ax < 3; ++ax) {
        range[2 * ax] = 0;
        range[2 * ax + 1] = (float)cells;
    }
    const BuildCost cost = estimateBuildCost(c, range, scene.hbond_search);
    long peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        long before = ResetPeak();
        for (int i = 0; i < 6; ++i) c.boundary[i] = range[i];
        const double t0 = CpuSeconds();
        Load::load_data(1, scene, nullptr);
        cpu = CpuSeconds() - t0;
        peak = StatusKb("VmHWM:") - before;
    }
    state.counters["atoms"] = (double)c.atoms.size();
    state.counters["bonds"] = (double)c.bonds.size();
    state.counters["polyhedra"] = (double)c.polyhedra.size();
    state.counters["est_atoms"] = cost.atoms;
    state.counters["est_bonds"] = cost.bonds;
    state.counters["est_polyhedra"] = cost.polyhedra;
    state.counters["peak_MB"] = (double)peak / 1024.0;
    state.counters["estimate_MB"] = cost.bytes / (1024.0 * 1024.0);
    state.counters["cpu_s"] = cpu;
    state.counters["est_s"] = cost.seconds;
}
// Forsterite as the example project holds it (Si-O tetrahedra, Mg-O octahedra).
void BM_ForsteriteRange(benchmark::State& state) {
    ProjectRange(state, std::string(ZELK_DATA_DIR) + "/examples/forsterite.zlk");
}
BENCHMARK(BM_ForsteriteRange)
    ->Arg(10)
    ->Arg(15)
    ->Arg(20)
    ->Arg(25)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A P 1 cell of 0.01 A with two sites whose 32 ligands each lie within 0.017 A.
void BM_TinyCellRange(benchmark::State& state) {
    ProjectRange(state, std::string(ZELK_TEST_DIR) + "/fixtures/e2e/dense_p1_wide_range.zlk");
}
BENCHMARK(BM_TinyCellRange)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(80)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
