// Finishing the page of a vector export: a translucent face cut into 10^4, 10^5 and
// 10^6 pieces, drawn in depth order between small shapes of other colours (the facets
// of balls and sticks that cross a plane), joined into fills. The time should grow
// about as the pieces do. Peak resident set per run in the counter "peakMB".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "formats/pdf_finish.h"
#include "tests/bench/peak_memory.h"

namespace {

// A page of `pieces` triangles of one colour under a translucent state, a grid of
// squares cut in two, the squares in a random depth order, every fourth piece followed by
// an opaque triangle of another colour inside one of the squares.
std::string splitFace(long pieces) {
    std::string t = "q\n/GS1 gs\n";
    t.reserve((size_t)pieces * 90);
    const long squares = (pieces + 1) / 2;
    long side = 1;
    while (side * side < squares) ++side;
    const double cell = 600.0 / (double)side;
    unsigned long long seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed >> 33;
    };
    std::vector<long> order((size_t)squares);
    for (long k = 0; k < squares; ++k) order[(size_t)k] = k;
    for (long k = squares - 1; k > 0; --k)
        std::swap(order[(size_t)k], order[(size_t)(next() % (unsigned long long)(k + 1))]);
    char buf[256];
    for (long k = 0; k < pieces; ++k) {
        // the squares in a random order, each half once
        const long sq = order[(size_t)(k / 2)];
        const double x = (double)(sq % side) * cell, y = (double)(sq / side) * cell;
        if (k % 2 == 0)
            std::snprintf(buf, sizeof buf,
                          "0.2 0.4 0.9 rg\n%.3f %.3f m %.3f %.3f l %.3f %.3f l h f\n", x, y,
                          x + cell, y, x + cell, y + cell);
        else
            std::snprintf(buf, sizeof buf,
                          "0.2 0.4 0.9 rg\n%.3f %.3f m %.3f %.3f l %.3f %.3f l h f\n", x, y,
                          x + cell, y + cell, x, y + cell);
        t += buf;
        if (k % 4 == 3) {
            const double cx = x + cell / 2, cy = y + cell / 2, r = cell / 8;
            std::snprintf(buf, sizeof buf,
                          "0.8 0.1 0.1 rg\n%.3f %.3f m %.3f %.3f l %.3f %.3f l h f\n", cx - r,
                          cy - r, cx + r, cy - r, cx, cy + r);
            t += buf;
        }
    }
    t += "Q\n";
    return t;
}

void BM_FinishSplitFace(benchmark::State& state) {
    const std::string page = splitFace(state.range(0));
    size_t out = 0;
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    for (auto _ : state) {
        const std::string finished = finishContent(page);
        out = finished.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["pageMB"] = (double)page.size() / 1e6;
    state.counters["outMB"] = (double)out / 1e6;
    state.counters["peakMB"] = (double)(StatusKb("VmHWM:") - before) / 1024.0;
}
BENCHMARK(BM_FinishSplitFace)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
