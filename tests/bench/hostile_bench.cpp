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
#include "model/build/load_pipeline.h"
#include "model/core/elements.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/bench/peak_memory.h"

namespace {

class QuietSink : public zkLog::Sink {
  public:
    void append(const std::string&) override {}
    void status(const std::string&) override {}
    void error(const std::string&) override {}
    int scanf(const std::string&, const char*, void*) override { return 0; }
};

void LoadProgramData() {
    static QuietSink sink;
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

// Forsterite (Pbnm) with its Si-O tetrahedra and Mg-O octahedra drawn, over 0..cells
// on every axis.
void BM_ForsteriteRange(benchmark::State& state) {
    LoadProgramData();
    const int cells = (int)state.range(0);
    const std::string path = ScratchFile("fo.cif");
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(
            "data_fo\n_cell_length_a 4.7535\n_cell_length_b 10.1943\n_cell_length_c 5.9807\n"
            "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
            "_symmetry_space_group_name_H-M 'P b n m'\nloop_\n_atom_site_label\n"
            "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
            "Mg1 Mg 0 0 0\nMg2 Mg 0.99150 0.27740 0.25\nSi1 Si 0.42620 0.09400 0.25\n"
            "O1 O 0.76570 0.09130 0.25\nO2 O 0.22150 0.44740 0.25\nO3 O 0.27770 0.16280 0.03310\n",
            f);
        std::fclose(f);
    }
    size_t atoms = 0, bonds = 0;
    long peak = 0;
    double estimate = 0;
    for (auto _ : state) {
        long before = ResetPeak();
        Scene scene(1);
        std::string reason;
        if (open_structure_file(path, scene, reason) == -1) {
            state.SkipWithError(reason.c_str());
            break;
        }
        Crystal& c = *scene.crystals[0];
        for (int ax = 0; ax < 3; ++ax) {
            c.boundary[2 * ax] = 0;
            c.boundary[2 * ax + 1] = (float)cells;
        }
        estimate = EstimateBuild(c).bytes;
        Load::load_data(2, scene, nullptr);
        atoms = c.atoms.size();
        bonds = c.bonds.size();
        peak = StatusKb("VmHWM:") - before;
    }
    state.counters["atoms"] = (double)atoms;
    state.counters["bonds"] = (double)bonds;
    state.counters["peak_MB"] = (double)peak / 1024.0;
    state.counters["estimate_MB"] = estimate / (1024.0 * 1024.0);
}
BENCHMARK(BM_ForsteriteRange)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
