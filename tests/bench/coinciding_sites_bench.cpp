// Projects whose sites' images fall on one another by the thousand, opened as File > Open
// opens them (read, one verdict, the build that obeys it), at 10^4, 10^5 and 10^6 sites:
// forsterite with Na sites on a grid in the plane z = 0 ("grid"), on a grid through the
// cell ("stack"), and rock salt in F m -3 m with Na sites on a grid at z = 0 ("fm3m"), as
// scripts/gen_stacked_project.py writes them. Each must be answered, built or refused,
// within a few seconds, at about the same time per site at any count. Beside them, sites
// none of whose images coincide: the rock salt cell in P m -3 m without bond rules, its
// sites at distinct general positions ("pm3m"), 48 atoms each within the one cell drawn;
// a million of them are refused, reading included, within 1.5 s of CPU, the verdict
// counting the atoms the sites surely make before any image is made.
//
//   ./bench_coinciding_sites_bench [--benchmark_filter=...]
//
// Counters of BM_OpenCoincidingSites: sites; built (1) or refused (0); atoms, bonds of the
// build; read_s, verdict_s, build_s, the CPU seconds of reading the file, of the verdict
// (estimate and sample build) and of the build alone (no drawing: the first picture is
// timed by tests/bench/gui/build_prices_bench.py), answer_s their sum; us_per_site the
// verdict and the build per site; peak_MB the rise of the resident set during the open;
// est_s the estimate's seconds of the build and its first picture; load the load average
// of the machine when the row was measured (the machine may be shared: CPU seconds vary
// less with its load than the wall time, but they do vary).
// BM_SortAllImages makes the images of every site, without the limit of the atoms that
// stops a build too large at once: us_per_site shows the registry of sites found by
// position costing about the same per site at any count. BM_LeastAtoms counts the atoms
// the sites surely make, as the verdict does before any image is made, up to the atoms
// that can be built: least the count (less than the bound where it gave up, the images
// then counting), cpu_s its CPU seconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <map>
#include <string>

#include "formats/open_structure.h"
#include "model/build/build_crystal_plan.h"
#include "model/build/build_estimate.h"
#include "model/build/least_atoms.h"
#include "model/build/load_pipeline.h"
#include "model/core/crystal.h"
#include "model/core/elements.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/bench/bench_program.h"
#include "tests/bench/peak_memory.h"
#include "tests/quiet_log.h"

namespace {

const char* const kLayouts[] = {"grid", "stack", "fm3m", "pm3m"};

double Load() {
    double avg[1] = {0};
    return getloadavg(avg, 1) == 1 ? avg[0] : 0;
}

// The project of `sites` sites in `layout`, written once per run of the benchmark.
std::string Project(const char* layout, long sites) {
    static std::string dir;
    static std::map<std::string, std::string> made;
    if (dir.empty()) {
        char tmpl[] = "/tmp/zelkcoincidingXXXXXX";
        dir = mkdtemp(tmpl);
    }
    const std::string key = std::string(layout) + std::to_string(sites);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    const std::string path = dir + "/" + key + ".zlk";
    const std::string cmd = std::string("python3 ") + ZELK_TEST_DIR +
                            "/../scripts/gen_stacked_project.py --layout " + layout + " --sites " +
                            std::to_string(sites) + " > " + path;
    if (std::system(cmd.c_str()) != 0) return std::string();
    made[key] = path;
    return path;
}

void BM_OpenCoincidingSites(benchmark::State& state) {
    LoadProgramData();
    const char* layout = kLayouts[state.range(0)];
    const long sites = state.range(1);
    state.SetLabel(std::string(layout) + " " + std::to_string(sites));
    const std::string path = Project(layout, sites);
    if (path.empty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    double read = 0, judged = 0, built = 0, atoms = 0, bonds = 0, made = 0, n = 0;
    long peak = 0;
    BuildVerdict verdict;
    for (auto _ : state) {
        const long before = ResetPeak();
        Scene scene(1);
        std::string reason;
        const double t0 = CpuSeconds();
        if (open_structure_file(path, scene, reason) == -1) {
            state.SkipWithError(reason.c_str());
            return;
        }
        const double t1 = CpuSeconds();
        Crystal& c = *scene.crystals[0];
        prepareBuildInput(c, scene.type);
        verdict = judgePreparedBuild(c, scene.type, scene.hbond_search);
        const double t2 = CpuSeconds();
        Load::load_data(2, scene, nullptr, &verdict);
        const double t3 = CpuSeconds();
        read = t1 - t0, judged = t2 - t1, built = t3 - t2;
        n = (double)c.sites.size();
        atoms = (double)c.atoms.size();
        bonds = (double)c.bonds.size();
        made = verdict.allowed() ? 1 : 0;
        peak = StatusKb("VmHWM:") - before;
    }
    state.counters["sites"] = n;
    state.counters["built"] = made;
    state.counters["atoms"] = atoms;
    state.counters["bonds"] = bonds;
    state.counters["read_s"] = read;
    state.counters["verdict_s"] = judged;
    state.counters["build_s"] = built;
    state.counters["answer_s"] = read + judged + built;
    state.counters["us_per_site"] = 1e6 * (judged + built) / std::max(n, 1.0);
    state.counters["peak_MB"] = (double)peak / 1024.0;
    state.counters["est_s"] = verdict.cost.seconds;
    state.counters["load"] = Load();
}
BENCHMARK(BM_OpenCoincidingSites)
    ->ArgsProduct({{0, 1, 2, 3}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SortAllImages(benchmark::State& state) {
    LoadProgramData();
    const char* layout = kLayouts[state.range(0)];
    const long sites = state.range(1);
    state.SetLabel(std::string(layout) + " " + std::to_string(sites));
    const std::string path = Project(layout, sites);
    Scene scene(1);
    std::string reason;
    if (path.empty() || open_structure_file(path, scene, reason) == -1) {
        state.SkipWithError("the project could not be read");
        return;
    }
    Crystal& c = *scene.crystals[0];
    prepareBuildInput(c, scene.type);
    double cpu = 0, kept = 0, made = 0;
    for (auto _ : state) {
        BuildPlan plan;
        PlanBuild(c.sites, c.bond_rules, c.boundary, c.c_to_xyz, c.symop, false, plan);
        SiteImages im;
        const double t0 = CpuSeconds();
        MakeImages(c.sites, c.symop, plan, im);
        cpu = CpuSeconds() - t0;
        kept = (double)im.images.size();
        made = (double)im.made;
    }
    state.counters["sites"] = (double)c.sites.size();
    state.counters["images"] = made;
    state.counters["kept"] = kept;
    state.counters["cpu_s"] = cpu;
    state.counters["us_per_site"] = 1e6 * cpu / (double)c.sites.size();
    state.counters["ns_per_image"] = 1e9 * cpu / std::max(made, 1.0);
    state.counters["load"] = Load();
}
BENCHMARK(BM_SortAllImages)
    ->ArgsProduct({{0, 1, 2}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_LeastAtoms(benchmark::State& state) {
    LoadProgramData();
    const char* layout = kLayouts[state.range(0)];
    const long sites = state.range(1);
    state.SetLabel(std::string(layout) + " " + std::to_string(sites));
    const std::string path = Project(layout, sites);
    Scene scene(1);
    std::string reason;
    if (path.empty() || open_structure_file(path, scene, reason) == -1) {
        state.SkipWithError("the project could not be read");
        return;
    }
    Crystal& c = *scene.crystals[0];
    prepareBuildInput(c, scene.type);
    double cpu = 0, least = 0;
    for (auto _ : state) {
        BuildPlan plan;
        PlanBuild(c.sites, c.bond_rules, c.boundary, c.c_to_xyz, c.symop, false, plan);
        const double t0 = CpuSeconds();
        least = leastImageAtoms(c.sites, c.symop, plan, (double)kMaxGeneratedAtoms);
        cpu = CpuSeconds() - t0;
    }
    state.counters["sites"] = (double)c.sites.size();
    state.counters["least"] = least;
    state.counters["cpu_s"] = cpu;
    state.counters["us_per_site"] = 1e6 * cpu / (double)c.sites.size();
    state.counters["load"] = Load();
}
BENCHMARK(BM_LeastAtoms)
    ->ArgsProduct({{0, 1, 2, 3}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
