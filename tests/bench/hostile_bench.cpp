// What damaged or oversized input costs through File > Open: N atoms at one point
// (an XYZ frame of zeros) read and built, and forsterite built over growing drawing
// ranges, with what the builder estimates beforehand.
//
// Counters: atoms, bonds of the build; peak_MB, the rise of the resident set during
// one open (peak minus the resident set before it); estimate_MB, the builder's
// estimate of the build.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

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
#include "tests/bench/peak_memory.h"
#include "tests/quiet_log.h"

namespace {

void LoadProgramData() {
    static QuietLog sink;
    zkLog::setSink(&sink);
    reset_default_pref();
    progvar = std::string(ZELK_DATA_DIR) + "/";
    loadDefPar();
}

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
    for (auto _ : state) {
        long before = ResetPeak();
        Scene scene(1);
        std::string reason;
        if (open_structure_file(path, scene, reason) != -1) Load::load_data(2, scene, nullptr);
        atoms = scene.crystals[0]->atoms.size();
        bonds = scene.crystals[0]->bonds.size();
        peak = StatusKb("VmHWM:") - before;
    }
    state.counters["atoms"] = (double)atoms;
    state.counters["bonds"] = (double)bonds;
    state.counters["peak_MB"] = (double)peak / 1024.0;
    std::remove(path.c_str());
}
BENCHMARK(BM_CoincidentAtomsXYZ)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Forsterite as the example project holds it (Si-O tetrahedra, Mg-O octahedra),
// rebuilt over 0..cells on every axis as the Boundary dialog does.
void BM_ForsteriteRange(benchmark::State& state) {
    LoadProgramData();
    const int cells = (int)state.range(0);
    Scene scene(1);
    std::string reason;
    if (open_structure_file(std::string(ZELK_DATA_DIR) + "/examples/forsterite.zlk", scene,
                            reason) == -1) {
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
    const BuildCost cost = EstimateBuildCost(c, range, scene.hbond_search);
    long peak = 0;
    for (auto _ : state) {
        long before = ResetPeak();
        for (int i = 0; i < 6; ++i) c.boundary[i] = range[i];
        Load::load_data(1, scene, nullptr);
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
}
BENCHMARK(BM_ForsteriteRange)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
