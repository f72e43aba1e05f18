// The load pipeline on a crystal of about 10^5 atoms: SrTiO3 written out in P 1 over
// a range of 27 x 27 x 27 cells, with the Ti-O octahedra and one lattice plane.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/build/load_pipeline.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/quiet_log.h"
#include "tests/site_builder.h"

namespace {

// Appends sites, a bond rule and a plane to the first crystal without clearing it, so it needs a
// fresh scene. Five sites per cell over 27^3 = 19683 cells make 98415 atoms, before any on the far
// faces.
void fillPerovskite(Scene& scene, float cells) {
    Crystal& c = *scene.crystals[0];
    scene.type = 1;
    c.cell.a = c.cell.b = c.cell.c = 3.905f;
    c.n_symmpos = 1;
    std::memset(&c.symmpos[0], 0, sizeof c.symmpos[0]);
    // With the rest zeroed, this diagonal is the identity, so no site generates another and all
    // three oxygens must be listed.
    c.symmpos[0].W[0] = c.symmpos[0].W[4] = c.symmpos[0].W[8] = 1;
    addSite(c, "Sr", "Sr", 0, 0, 0)->biso = 0.5f;
    addSite(c, "Ti", "Ti", 0.5f, 0.5f, 0.5f)->biso = 0.5f;
    addSite(c, "O1", "O", 0.5f, 0.5f, 0)->biso = 0.5f;
    addSite(c, "O2", "O", 0.5f, 0, 0.5f)->biso = 0.5f;
    addSite(c, "O3", "O", 0, 0.5f, 0.5f)->biso = 0.5f;
    _BONDSINI* r = new _BONDSINI;
    std::memset(r, 0, sizeof *r);
    copyText(r->A1, "Ti");
    copyText(r->A2, "O");
    // Ti-O is half the edge, 3.905 / 2 = 1.9525, just within this limit; the next Ti-O distance is
    // about 4.37.
    r->dmax = 2.0f;
    r->poly = 1;
    r->beyond = 1;
    c.bond_rules.push_back(r);
    _LATTICEPL* p = new _LATTICEPL;
    p->h = p->k = p->l = 1;
    p->distance = 10;
    c.planes.push_back(p);
    for (int k = 0; k < 3; ++k) {
        c.boundary[2 * k] = 0;
        c.boundary[2 * k + 1] = cells;
    }
}

void BM_LoadPipeline(benchmark::State& state) {
    progvar = std::string(ZELK_DATA_DIR) + "/";
    loadDefPar();
    QuietLog quiet;
    zkLog::Sink* old = zkLog::setSink(&quiet);
    Scene scene(1);
    fillPerovskite(scene, (float)state.range(0));
    // Every iteration loads the same scene again, so the counters below describe the last load.
    for (auto _ : state) Load::load_data(1, scene, nullptr);
    state.counters["atoms"] = scene.n_atoms;
    state.counters["bonds"] = scene.n_bonds;
    state.counters["polyhedra"] = scene.n_polyhedra;
    // The sink is a local object, so the previous one must be back before it is destroyed.
    zkLog::setSink(old);
}
BENCHMARK(BM_LoadPipeline)->Arg(27)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
