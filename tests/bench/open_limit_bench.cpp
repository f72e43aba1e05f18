// File > Open of one file without the window, under whatever limits the process runs
// with: read, weigh the build against the limits, build. Shows how a file fares under
// `ulimit -v`, as on shared login machines:
//   tests/bench/make_rocksalt_cif.py 50 nacl50.cif
//   (ulimit -v 1200000; ZELK_OPEN_FILE=nacl50.cif build/bench_open_limit_bench)
// Counters: opened (1 built, 0 refused), atoms built, peak_MB of the resident set, and
// the address space the limits left before the file was read (left_MB, 0 without a
// limit). The refusal, if any, is printed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/open_structure.h"
#include "model/build/build_estimate.h"
#include "model/build/load_pipeline.h"
#include "model/core/address_space.h"
#include "model/core/elements.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/bench/peak_memory.h"
#include "tests/quiet_log.h"

namespace {

void BM_OpenUnderLimits(benchmark::State& state) {
    const char* file = std::getenv("ZELK_OPEN_FILE");
    if (!file) {
        state.SkipWithError("set ZELK_OPEN_FILE to the file to open");
        return;
    }
    static QuietLog sink;
    zkLog::setSink(&sink);
    reset_default_pref();
    progvar = std::string(ZELK_DATA_DIR) + "/";
    loadDefPar();
    const double left = addressSpaceLeft();
    double opened = 0, atoms = 0;
    for (auto _ : state) {
        ResetPeak();
        Scene* scene = new Scene(1);
        std::string reason;
        bool tooLarge = false;
        if (open_structure_file(file, *scene, reason, &tooLarge) == -1) {
            std::printf("refused: %s\n",
                        refusal_message(file, reason, scene->type, tooLarge).c_str());
        } else {
            const std::string why =
                judgePhaseBuild(*scene->crystals[0], scene->type, scene->hbond_search).refusal;
            if (!why.empty()) {
                std::printf("refused: %s\n", why.c_str());
            } else {
                Load::load_data(2, *scene, nullptr);
                opened = 1;
                atoms = scene->n_atoms;
            }
        }
        delete scene;
    }
    state.counters["opened"] = opened;
    state.counters["atoms"] = atoms;
    state.counters["peak_MB"] = (double)StatusKb("VmHWM:") / 1024;
    state.counters["left_MB"] = std::isfinite(left) ? left / (1024.0 * 1024) : 0;
}
BENCHMARK(BM_OpenUnderLimits)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
