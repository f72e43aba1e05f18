// What a file of N sites whose element words name no element (Zz1, Zz2, ...) costs to
// refuse through File > Open: every site is skipped, the first few named and the rest
// counted, in time linear in N (each skipped site's note is found at once).
//
// Counters: sites, the sites of the file; cpu_s, the CPU seconds from the open to the
// refusal; us_per_site, cpu_s per site in microseconds, which stays flat as N grows
// where the time is linear.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <string>

#include "formats/open_structure.h"
#include "model/core/scene.h"
#include "tests/bench/bench_program.h"

namespace {

std::string ScratchFile(const char* name) {
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/zelkbenchXXXXXX";
        dir = mkdtemp(tmpl);
    }
    return dir + "/" + name;
}

void WriteMincryst(FILE* f, long n) {
    std::fputs("x\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nUnknown elements\nx\nx\nx\nx\nx\nx\n", f);
    std::fputs(
        "Cubic P m3m\nLattice parameters\nskipped\na , A 5.6400 alpha = 90.00\n"
        "b , A 5.6400 beta = 90.00\nc , A 5.6400 gamma = 90.00\nCo-ordinates, x y z\n"
        "s1\ns2\ns3\n",
        f);
    for (long i = 0; i < n; ++i)
        std::fprintf(f, "%ld 0.1000 0.2000 0.3000 1.00 Zz%ld\n", i + 1, i + 1);
    std::fputs("\n", f);
}

void WriteCrystalMaker(FILE* f, long n) {
    std::fputs("TITL Unknown elements\nCELL 5.64 5.64 5.64 90 90 90\nSPGR P 1\nATOM\n", f);
    for (long i = 0; i < n; ++i) std::fprintf(f, "Zz%ld Zz%ld 0.1 0.2 0.3\n", i + 1, i + 1);
}

void WriteXyz(FILE* f, long n) {
    std::fprintf(f, "%ld\nUnknown elements\n", n);
    for (long i = 0; i < n; ++i)
        std::fprintf(f, "Zz%ldq %.3f 0.0 0.0\n", i + 1, 1.5 * (double)(i % 1000));
}

void SkippedWords(benchmark::State& state, const char* name,
                  const std::function<void(FILE*, long)>& write) {
    LoadProgramData();
    const long n = state.range(0);
    const std::string path = ScratchFile(name);
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        write(f, n);
        std::fclose(f);
    }
    double cpu = 0;
    for (auto _ : state) {
        Scene scene(1);
        std::string reason;
        const double t0 = CpuSeconds();
        if (open_structure_file(path, scene, reason) != -1) {
            state.SkipWithError("the file was opened");
            break;
        }
        cpu = CpuSeconds() - t0;
    }
    state.counters["sites"] = (double)n;
    state.counters["cpu_s"] = cpu;
    state.counters["us_per_site"] = cpu / (double)n * 1e6;
    std::remove(path.c_str());
}

void BM_SkippedWordsMINCRYST(benchmark::State& state) {
    SkippedWords(state, "zz.min", WriteMincryst);
}
void BM_SkippedWordsCrystalMaker(benchmark::State& state) {
    SkippedWords(state, "zz.cmt", WriteCrystalMaker);
}
void BM_SkippedWordsXYZ(benchmark::State& state) {
    SkippedWords(state, "zz.xyz", WriteXyz);
}

}  // namespace

BENCHMARK(BM_SkippedWordsMINCRYST)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SkippedWordsCrystalMaker)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SkippedWordsXYZ)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_MAIN();
