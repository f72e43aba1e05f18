// Time and memory of the isosurface (marching cubes) and of the sections over a
// periodic grid of 128^3 and 256^3 cells: a smooth density with two maxima and a
// minimum per period along each axis, surfaces at +level and -level.
//
// Counters: triangles and vertices of one build; cells_per_s; grid_MB, the value
// block; peak_MB, the rise of the resident set during one build above the resident
// set before it (the grid already allocated, the previous surface freed).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "model/grid/isosurface.h"
#include "model/core/log.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"

#include "tests/bench/peak_memory.h"
#include "tests/quiet_log.h"

namespace {

void FillGrid(Scene& s, int n) {
    Crystal& c = *s.crystals[0];
    c.grid[0] = c.grid[1] = c.grid[2] = n;
    c.density_count = (std::size_t)(n + 1) * (n + 1) * (n + 1);
    c.density.reset(new float[c.density_count]);
    const double w = 2 * M_PI * 2 / n;  // two periods per cell edge
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                c.density[i + (n + 1) * (j + (n + 1) * (std::size_t)k)] =
                    (float)(std::cos(w * i) + std::cos(w * j) + std::cos(w * k) +
                            0.3 * std::sin(w * (i + j + k)));
    float cell[6] = {20, 22, 24, 90, 100, 90};
    Matrix3d::SetC_to_XYZ(c.c_to_xyz, cell);
    s.iso_level = 1.0f;
    s.iso_sign = 0;
    s.section_sign = 0;
    s.density_min = -3.3f;
    s.density_max = 3.3f;
}

void BM_CreateIsosurface(benchmark::State& state) {
    QuietLog quiet;
    zkLog::Sink* old = zkLog::setSink(&quiet);
    const int n = (int)state.range(0);
    Scene s(1);
    FillGrid(s, n);
    long peak = 0;
    int triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Crystal& c = *s.crystals[0];
        s.tri_sort.erase_all();
        c.iso_triangles.clear();
        c.iso_vertices.clear();
        long before = ResetPeak();
        state.ResumeTiming();
        triangles = create_isosurface(s);
        state.PauseTiming();
        peak = std::max(peak, StatusKb("VmHWM:") - before);
        state.ResumeTiming();
    }
    double cells = (double)n * n * n;
    state.counters["triangles"] = triangles;
    state.counters["vertices"] = (double)s.crystals[0]->iso_vertices.size();
    state.counters["cells_per_s"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["grid_MB"] = s.crystals[0]->density_count * 4.0 / 1048576.0;
    state.counters["peak_MB"] = peak / 1024.0;
    zkLog::setSink(old);
}

void BM_CreateSection(benchmark::State& state) {
    QuietLog quiet;
    zkLog::Sink* old = zkLog::setSink(&quiet);
    const int n = (int)state.range(0);
    Scene s(1);
    FillGrid(s, n);
    for (auto _ : state) create_section(s);
    std::size_t polygons = 0;
    for (auto& list : s.crystals[0]->sections) polygons += list.size();
    state.counters["polygons"] = (double)polygons;
    zkLog::setSink(old);
}

BENCHMARK(BM_CreateIsosurface)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CreateSection)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
