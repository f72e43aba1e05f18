// Finishing the page of a vector export: a translucent face cut into 10^4, 10^5 and
// 10^6 pieces, drawn in depth order between small shapes of other colours (the facets
// of balls and sticks that cross a plane), joined into fills. Peak resident set per
// run, beyond the page, in the counter "peakMB".
//
// BM_FinishSplitFace cuts a face of one size (600 pt) ever finer: at 10^6 the pieces
// are under a point across, and each comes near more shapes, so the time grows somewhat
// faster than the pieces. BM_FinishSplitFaceOfOneSize keeps pieces of one size on a
// page that grows with them: there the time should grow about as the pieces do.
// BM_FinishStackedPieces lays every square on the same spot, so that each piece
// overlaps all the others: none can join, and the time should still grow about as the
// pieces do (10^4 pieces took 20 s of CPU where each piece looked through the whole
// pile for what it comes near, 0.06 s now; 4 x 10^4, 0.3 s).
// BM_FinishPdf finishes the same page as a whole PDF read from a file, as the export
// does: beyond the page, the memory should stay well below the page's own.
// The 10^6 cases take about a minute each on a loaded machine; run one alone with
// --benchmark_filter=/1000000/.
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
// an opaque triangle of another colour inside one of the squares; stacked, every
// square on the same spot.
std::string splitFace(long pieces, double squareSide = 0, bool stacked = false) {
    std::string t = "q\n/GS1 gs\n";
    t.reserve((size_t)pieces * 90);
    const long squares = (pieces + 1) / 2;
    long side = 1;
    while (side * side < squares) ++side;
    const double cell = squareSide > 0 ? squareSide : 600.0 / (double)side;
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
        const double x = stacked ? 0 : (double)(sq % side) * cell,
                     y = stacked ? 0 : (double)(sq / side) * cell;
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

void finishSplitFace(benchmark::State& state, double squareSide, bool stacked = false) {
    const std::string page = splitFace(state.range(0), squareSide, stacked);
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
void BM_FinishSplitFace(benchmark::State& state) {
    finishSplitFace(state, 0);
}
BENCHMARK(BM_FinishSplitFace)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// squares of the size they have at 10^4 pieces on 600 pt
void BM_FinishSplitFaceOfOneSize(benchmark::State& state) {
    finishSplitFace(state, 8.5);
}
BENCHMARK(BM_FinishSplitFaceOfOneSize)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_FinishStackedPieces(benchmark::State& state) {
    finishSplitFace(state, 8.5, true);
}
BENCHMARK(BM_FinishStackedPieces)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The page in a PDF as gl2ps lays one out: its streams raw, a translucent state.
std::string pdfOf(const std::string& content) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> at;
    auto object = [&](const std::string& body) {
        at.push_back(pdf.size());
        pdf += std::to_string(at.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 600] /Contents 4 0 R "
        "/Resources << /ExtGState << /GS1 5 0 R >> >> >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    object("<< /Type /ExtGState /ca 0.5 >>");
    const size_t table = pdf.size();
    pdf += "xref\n0 " + std::to_string(at.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t a : at) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", a);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(at.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

void BM_FinishPdf(benchmark::State& state) {
    FILE* file = std::tmpfile();
    {
        const std::string pdf = pdfOf(splitFace(state.range(0)));
        std::fwrite(pdf.data(), 1, pdf.size(), file);
        state.counters["pageMB"] = (double)pdf.size() / 1e6;
    }
    size_t out = 0;
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    for (auto _ : state) {
        std::string finished, why;
        if (!finishPdf(file, finished, why)) state.SkipWithError(why.c_str());
        out = finished.size();
        benchmark::DoNotOptimize(out);
    }
    std::fclose(file);
    state.counters["outMB"] = (double)out / 1e6;
    state.counters["peakMB"] = (double)(StatusKb("VmHWM:") - before) / 1024.0;
}
BENCHMARK(BM_FinishPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
