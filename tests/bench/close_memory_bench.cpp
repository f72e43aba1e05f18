// What a closed document leaves resident: SrTiO3 written out in P 1 over a range of
// cells, with the Ti-O octahedra, built in a Scene that is then deleted, as closing its
// tab deletes it. Reports the resident set before the document, with it built, and
// after it is gone, and the share of the document's memory that stayed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "model/build/load_pipeline.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/bench/peak_memory.h"
#include "tests/quiet_log.h"
#include "tests/site_builder.h"

namespace {

void fillPerovskite(Scene& scene, float cells) {
    Crystal& c = *scene.crystals[0];
    scene.type = 1;
    c.cell.a = c.cell.b = c.cell.c = 3.905f;
    c.n_symmpos = 1;
    std::memset(&c.symmpos[0], 0, sizeof c.symmpos[0]);
    c.symmpos[0].W[0] = c.symmpos[0].W[4] = c.symmpos[0].W[8] = 1;
    addSite(c, "Sr", "Sr", 0, 0, 0);
    addSite(c, "Ti", "Ti", 0.5f, 0.5f, 0.5f);
    addSite(c, "O1", "O", 0.5f, 0.5f, 0);
    addSite(c, "O2", "O", 0.5f, 0, 0.5f);
    addSite(c, "O3", "O", 0, 0.5f, 0.5f);
    _BONDSINI* r = new _BONDSINI;
    std::memset(r, 0, sizeof *r);
    copyText(r->A1, "Ti");
    copyText(r->A2, "O");
    r->dmax = 2.0f;
    r->poly = 1;
    r->beyond = 1;
    c.bond_rules.push_back(r);
    for (int k = 0; k < 3; ++k) {
        c.boundary[2 * k] = 0;
        c.boundary[2 * k + 1] = cells;
    }
}

void BM_ResidentAfterClose(benchmark::State& state) {
    progvar = std::string(ZELK_DATA_DIR) + "/";
    loadDefPar();
    QuietLog quiet;
    zkLog::Sink* old = zkLog::setSink(&quiet);
    long before = 0, built = 0, closed = 0, atoms = 0;
    for (auto _ : state) {
        before = StatusKb("VmRSS:");
        Scene* scene = new Scene(1);
        fillPerovskite(*scene, (float)state.range(0));
        Load::load_data(1, *scene, nullptr);
        atoms = scene->n_atoms;
        built = StatusKb("VmRSS:");
        delete scene;
        closed = StatusKb("VmRSS:");
    }
    state.counters["atoms"] = (double)atoms;
    state.counters["rss_before_MB"] = (double)before / 1024;
    state.counters["rss_built_MB"] = (double)built / 1024;
    state.counters["rss_closed_MB"] = (double)closed / 1024;
    state.counters["kept_percent"] =
        built > before ? 100.0 * (double)(closed - before) / (double)(built - before) : 0;
    zkLog::setSink(old);
}
BENCHMARK(BM_ResidentAfterClose)->Arg(30)->Arg(45)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
