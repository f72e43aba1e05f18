// Reading and building large structure files: a CIF with 10,000 sites and a
// project file with 100,000 sites.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/project_writer.h"
#include "formats/read_dispatch.h"
#include "model/core/crystal.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/build/load_pipeline.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/bench/peak_memory.h"

namespace {

// Sites take these symbols in turn by index, i % 8. The atom and aniso loops of the CIF both index
// this table, so their labels agree row by row.
const char* const kElements[] = {"Si", "O", "Na", "Cl", "Mg", "Fe", "Ca", "Al"};

// Sites on a grid inside a cubic P 1 cell of edge a, none closer than a / n.
std::string big_cif(int sites, int n, float a) {
    std::string t = "data_big\n_chemical_name_common 'Benchmark'\n";
    char line[200];
    std::snprintf(line, sizeof line,
                  "_cell_length_a %.4f(2)\n_cell_length_b %.4f(2)\n_cell_length_c %.4f(2)\n", a, a,
                  a);
    t += line;
    t +=
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
        "_symmetry_space_group_name_H-M 'P 1'\n_symmetry_Int_Tables_number 1\n"
        "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n"
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n";
    // Site i sits at the centre of its grid box, with x running fastest, then y, then z. With n =
    // 22, site 1000 has x = 10.5/22, y = 1.5/22 and z = 2.5/22. Keep sites at or below n * n * n
    // (10,648 for n = 22), or z passes 1 and leaves the cell.
    for (int i = 0; i < sites; ++i) {
        const char* e = kElements[i % 8];
        std::snprintf(line, sizeof line, "%s%d %s %.5f(3) %.5f(3) %.5f(3) 1.0 0.0100(5)\n", e,
                      i % 1000, e, (i % n + 0.5) / n, (i / n % n + 0.5) / n,
                      (i / (n * n) + 0.5) / n);
        t += line;
    }
    t += "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
         "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_"
         "23\n";
    // The labels must be formed exactly as in the atom loop above, since a label is all that ties
    // an aniso row to its site.
    for (int i = 0; i < sites; ++i) {
        std::snprintf(line, sizeof line, "%s%d 0.01 0.01 0.01 0 0 0\n", kElements[i % 8], i % 1000);
        t += line;
    }
    return t;
}

// Writes the text to a new file in /tmp and returns its path; the caller removes the file.
std::string temp_file(const std::string& suffix, const std::string& text) {
    std::string p = "/tmp/zelk_bench_XXXXXX" + suffix;
    // mkstemps rewrites the six X in place, so it needs the string's own buffer, and the suffix
    // length tells it how many characters to leave at the end.
    int fd = mkstemps(&p[0], (int)suffix.size());
    FILE* f = fdopen(fd, "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return p;
}

// Benchmarks call this at their start, and the library may enter a benchmark function several
// times while it settles the iteration count, so the flag keeps the loading to one pass per
// process.
void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    // File names are appended directly to progvar, hence the closing slash.
    progvar = std::string(ZELK_DATA_DIR) + "/";
    loadDefPar();
}

void BM_CifRead10k(benchmark::State& state) {
    setup();
    zkLog::CaptureSink sink;
    // Declared after the sink it points to, so it is destroyed first and the log is not left with
    // a dead sink.
    zkLog::ScopedSink scoped(&sink);
    // The file is made before the loop, so the time covers reading it and making and destroying
    // the Scene, but not writing the text.
    std::string path = temp_file(".cif", big_cif(10000, 22, 50.f));
    for (auto _ : state) {
        Scene s(1);
        s.type = 3;
        if (readdata(3, path, 0, s) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(s.crystals[0]->sites.size());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_CifRead10k)->Unit(benchmark::kMillisecond);

void BM_CifReadAndBuild10k(benchmark::State& state) {
    setup();
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);
    std::string path = temp_file(".cif", big_cif(10000, 22, 50.f));
    for (auto _ : state) {
        Scene s(1);
        s.type = 3;
        if (readdata(3, path, 0, s) != 0) state.SkipWithError("read failed");
        s.model -= 1;
        // The read above is timed together with this build; no view hooks are passed.
        Load::load_data(2, s, nullptr);
        state.counters["atoms"] = s.n_atoms;
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_CifReadAndBuild10k)->Unit(benchmark::kMillisecond);

// Ten million short lines (the rows of a loop the reader skips) after one site:
// the memory of the read per line of the file.
void BM_CifRead10MShortLines(benchmark::State& state) {
    setup();
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);
    const long lines = 10000000;
    std::string t =
        "data_short\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
        "_atom_site_fract_z\nNa1 0 0 0\nloop_\n_pd_proc_intensity_total\n";
    // Two bytes for each "1\n", 20,000,000 in all, so the appends below do not reallocate.
    t.reserve(t.size() + 2 * (size_t)lines);
    for (long i = 0; i < lines; ++i) t += "1\n";
    std::string path = temp_file(".cif", t);
    double fileMb = t.size() / 1048576.0;
    // Swapping with an empty string gives the buffer back, which clear() need not do. Otherwise
    // about 19 MB of text would still be resident while the read is measured. The size has to be
    // taken before this.
    std::string().swap(t);
    for (auto _ : state) {
        long before = ResetPeak();
        Scene s(1);
        s.type = 3;
        if (readdata(3, path, 0, s) != 0) state.SkipWithError("read failed");
        // Taken while the Scene is still alive, as the rise of the peak above the level before it
        // was made.
        long peak = StatusKb("VmHWM:") - before;
        state.counters["file_MB"] = fileMb;
        state.counters["peak_MB"] = peak / 1024.0;
        // The peak is in kB: a rise of 50,000 kB would give 50,000 * 1024 / 10,000,000 = 5.12
        // bytes per line.
        state.counters["bytes_per_line"] = peak * 1024.0 / lines;
    }
    std::remove(path.c_str());
}
// One iteration, because heap kept from an earlier pass could be reused and make the rise look
// smaller.
BENCHMARK(BM_CifRead10MShortLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// Fills a Scene in memory and saves it with the program's own writer, then returns the path for
// the caller to remove.
std::string big_project(int sites = 100000) {
    Scene s(1);
    Crystal& c = *s.crystals[0];
    c.n_symmpos = 1;
    // The identity with no translation is the only operation.
    c.symmpos[0] = _SYMMPOS{{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    c.cell.a = c.cell.b = c.cell.c = 100.f;
    c.use_aniso = 1;
    // 47 * 47 * 47 = 103,823 grid boxes hold the default 100,000 sites; a larger count needs a
    // larger n to keep z below 1.
    const int n = 47;
    for (int i = 0; i < sites; ++i) {
        ATOMTYPE* a = new ATOMTYPE();
        char label[8];
        // Two letters, at most four digits and the final zero take 7 of the 8 bytes; the modulus
        // keeps it so.
        std::snprintf(label, sizeof label, "%s%d", kElements[i % 8], i % 10000);
        copyText(a->label, label);
        copyText(a->symbol, kElements[i % 8]);
        a->occ = 1;
        a->x = (float)((i % n + 0.5) / n);
        a->y = (float)((i / n % n + 0.5) / n);
        a->z = (float)((i / (n * n) + 0.5) / n);
        a->biso = 0.5f;
        for (int k = 0; k < 3; ++k) a->aniso[k] = 0.01f;
        c.sites.push_back(a);
    }
    // The empty file only claims a unique name, which save_data then writes to.
    std::string path = temp_file(".zlk", "");
    save_data(path, s);
    return path;
}

void BM_ProjectSave100k(benchmark::State& state) {
    setup();
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);
    std::string src = big_project();
    Scene s(1);
    readdata(0, src, 0, s);
    for (auto _ : state) {
        // save_data reports success as 1, whereas readdata reports it as 0.
        if (save_data(src, s) != 1) state.SkipWithError("save failed");
    }
    std::remove(src.c_str());
}
BENCHMARK(BM_ProjectSave100k)->Unit(benchmark::kMillisecond);

void BM_ProjectRead100k(benchmark::State& state) {
    setup();
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);
    std::string path = big_project();
    for (auto _ : state) {
        Scene s(1);
        if (readdata(0, path, 0, s) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(s.crystals[0]->sites.size());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ProjectRead100k)->Unit(benchmark::kMillisecond);

void BM_ProjectReadAndBuild100k(benchmark::State& state) {
    setup();
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);
    std::string path = big_project();
    for (auto _ : state) {
        Scene s(1);
        s.path = path;
        if (readdata(0, path, 0, s) != 0) state.SkipWithError("read failed");
        s.model -= 1;
        Load::load_data(2, s, nullptr);
        state.counters["atoms"] = s.n_atoms;
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ProjectReadAndBuild100k)->Unit(benchmark::kMillisecond)->Iterations(2);

// A project of N sites followed by N THERI lists of one record each: every list stops
// short, and so gives every later site the default value. The read stays linear in
// the size of the file (MB_per_s about the same for both sizes).
void BM_ProjectReadShortTheriLists(benchmark::State& state) {
    setup();
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);
    const int n = (int)state.range(0);
    std::string path = big_project(n);
    // Append mode puts the lists after the saved project.
    FILE* f = std::fopen(path.c_str(), "a");
    // List i names site i + 1. Filling all later sites anew for every list would take n * (n - 1)
    // / 2 steps, 49,995,000 for 10,000 sites and about a hundred times that for 100,000, which
    // would show as a falling MB_per_s.
    for (int i = 0; i < n; ++i)
        std::fprintf(f, "THERI 0\n  %d     Si1  0.800000\n  0 0 0\n", i + 1);
    // Read before closing; the position is the end of the whole file, project included.
    long bytes = std::ftell(f);
    std::fclose(f);
    for (auto _ : state) {
        Scene s(1);
        if (readdata(0, path, 0, s) != 0) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(s.crystals[0]->sites.size());
    }
    state.counters["file_MB"] = bytes / 1048576.0;
    // kIsRate divides by the measured time of all iterations, so the size is multiplied by their
    // number.
    state.counters["MB_per_s"] = benchmark::Counter(bytes / 1048576.0 * (double)state.iterations(),
                                                    benchmark::Counter::kIsRate);
    std::remove(path.c_str());
}
BENCHMARK(BM_ProjectReadShortTheriLists)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
