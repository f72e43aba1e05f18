/*
 * Turns the numbers of a grid file into a block of floats and hands the finished block to the
 * phase. A reader opens a GridFile, fills a GridData, allocates before it stores points, passes
 * the values through take, and calls commit_grid last, so an earlier failure leaves the document
 * alone. GridFile reads whole lines or single words from one stream and keeps line_ in step for
 * both. When its number readers fail, damaged() tells a refused word, already reported, from a
 * file that ended or a line that was too short, which the caller reports.
 */
#include "formats/volumetric_grid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <new>

#include <unistd.h>

#include "formats/reader_utils.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/shown_text.h"
#include "model/core/text_io.h"

// The members change only once the block exists, so a refused size leaves an earlier grid as it
// was. n counts points, not cells: 100 x 100 x 100 cells need 101 x 101 x 101 = 1030301 values.
bool GridData::allocate(int nx, int ny, int nz, bool zero) {
    std::uint64_t n = 1;
    const int size[3] = {nx, ny, nz};
    for (int s : size) {
        if (s < 1 || s >= static_cast<int>(MAX_GRID_VALUES)) {
            n = 0;
            break;
        }
        // Both factors are at most 2^29 here, so the product stays within 2^58 and cannot
        // overflow; leaving the loop above the limit keeps this true for the next axis.
        n *= static_cast<std::uint64_t>(s) + 1;
        if (n > MAX_GRID_VALUES) break;
    }
    if (n == 0 || n > MAX_GRID_VALUES) {
        grid_error("Grid size out of range\n grid=%i x %i x %i\n MAX_GRID_VALUES=%lu\n", nx, ny, nz,
                   static_cast<unsigned long>(MAX_GRID_VALUES));
        return false;
    }
    // Beyond half the machine's memory the grid (and the surfaces made from it) would
    // push the system into swapping rather than fail.
    long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 when it has no answer, and the test is then skipped. The largest block is 2
    // GiB, so only a machine with less than 4 GiB can fail here.
    if (pages > 0 && page > 0 &&
        n * sizeof(float) >
            static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) / 2) {
        grid_error("Not enough memory for a grid of %i x %i x %i\n", nx, ny, nz);
        return false;
    }
    // The empty parentheses zero the block. Without them the values are indeterminate, so a caller
    // passing false must write every point itself.
    float* block = zero ? new (std::nothrow) float[n]() : new (std::nothrow) float[n];
    if (!block) {
        grid_error("Not enough memory for a grid of %i x %i x %i\n", nx, ny, nz);
        return false;
    }
    values.reset(block);
    count = static_cast<std::size_t>(n);
    grid[0] = nx;
    grid[1] = ny;
    grid[2] = nz;
    return true;
}

bool GridData::take(float v) {
    if (!std::isfinite(v)) {
        grid_error("Grid value %lu is not a number\n", static_cast<unsigned long>(n_read + 1));
        return false;
    }
    // The first value sets both extremes, so the initial zeros do not count: 3 and 5 give the
    // range 3 to 5, not 0 to 5.
    if (n_read == 0 || v <= vmin) vmin = v;
    if (n_read == 0 || v >= vmax) vmax = v;
    ++n_read;
    return true;
}

// The order matters, as each pass also copies what the passes before it made. The far corner (nx,
// ny, nz) comes from (0, ny, nz), that from (0, 0, nz), and that from (0, 0, 0).
void GridData::fill_periodic_copies() {
    const int nx = grid[0], ny = grid[1], nz = grid[2];
    float* d = values.get();
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y) d[index(x, y, nz)] = d[index(x, y, 0)];
    for (int x = 0; x < nx; ++x)
        for (int z = 0; z <= nz; ++z) d[index(x, ny, z)] = d[index(x, 0, z)];
    for (int y = 0; y <= ny; ++y)
        for (int z = 0; z <= nz; ++z) d[index(nx, y, z)] = d[index(0, y, z)];
}

void commit_grid(GridData& g, std::string& title, Crystal& phase, float& density_max,
                 float& density_min) {
    if (g.has_title) title = g.title;
    if (g.has_cell) std::memcpy(phase.cell.params(), g.cell, sizeof g.cell);
    if (g.has_symmetry) {
        // No bound is tested here: the reader must already have limited the operations to what
        // symmpos holds.
        phase.n_symmpos = static_cast<int>(g.symmetry.size());
        for (std::size_t i = 0; i < g.symmetry.size(); ++i) phase.symmpos[i] = g.symmetry[i];
    }
    std::memcpy(phase.grid, g.grid, sizeof g.grid);
    phase.density = g.values;
    phase.density_count = g.count;
    // The extremes only widen the range passed in. With no value taken, vmin and vmax mean nothing
    // and are left out.
    if (g.n_read > 0) {
        if (g.vmin <= density_min) density_min = g.vmin;
        if (g.vmax >= density_max) density_max = g.vmax;
    }
}

GridFile::GridFile(const std::string& path) : f_(open_for_reading(path)), path_(path) {}

GridFile::~GridFile() {
    if (f_) close_text_file(f_);
}

bool GridFile::line(std::string& s) {
    if (!read_whole_line(f_, s)) return false;
    // line_ now names the line after the one returned, which is why the parsers of a line's text
    // report line_ - 1.
    ++line_;
    return true;
}

bool GridFile::skip_lines(long count) {
    std::string s;
    for (long i = 0; i < count; ++i)
        if (!line(s)) return false;
    return true;
}

bool GridFile::seek(long offset, long lineNumber) {
    // A negative offset, such as the -1 of a failed ftell, is refused. The line number is taken on
    // the caller's word.
    if (offset < 0 || std::fseek(f_, offset, SEEK_SET) != 0) return false;
    line_ = lineNumber;
    return true;
}

bool GridFile::word(std::string& w, std::size_t max_length) {
    w.clear();
    int c;
    // line ends counted as the line readers see them: LF, CR or CR LF
    while ((c = getc_unlocked(f_)) != EOF && std::isspace(c)) {
        if (c == '\n') ++line_;
        if (c == '\r') {
            ++line_;
            int next = getc_unlocked(f_);
            if (next != '\n' && next != EOF) std::ungetc(next, f_);
        }
    }
    std::size_t length = 0;
    while (c != EOF && !std::isspace(c)) {
        // the start of a longer word is kept for the message that quotes it
        if (length < max_length + 1) w += static_cast<char>(c);
        ++length;
        c = getc_unlocked(f_);
    }
    // The blank that ends the word goes back, so a line end is not counted yet and line_ still
    // names the word's own line when number or integer refuses it.
    if (c != EOF) std::ungetc(c, f_);
    return length > 0 && length <= max_length;
}

void GridFile::refuse(long line, std::string_view word) {
    damaged_ = true;
    grid_error(
        "Line %ld of the grid file (%s) holds \"%s\" where a number belongs: the grid "
        "is not read\n",
        line, path_.c_str(), shownText(word).c_str());
}

bool GridFile::number(float& v) {
    const bool read = word(word_, 64);
    if (read && parse_float(word_, v)) return true;
    // An empty word_ means the file ended, which is no damage. An overlong word is not empty and
    // is refused like a malformed one.
    if (!word_.empty()) refuse(line_, word_);
    return false;
}

bool GridFile::integer(int& v) {
    const bool read = word(word_, 32);
    if (read && parse_int(word_, v)) return true;
    if (!word_.empty()) refuse(line_, word_);
    return false;
}

bool GridFile::numbers(const std::string& text, int count, float* out) {
    std::vector<std::string_view> w;
    split_views(text, " \t\r\n", w);
    if (static_cast<int>(w.size()) < count) return false;
    // The values before a bad word are already in out when this fails: "10 abc" with count 2 sets
    // out[0] to 10 and then refuses "abc".
    for (int i = 0; i < count; ++i)
        if (!parse_float(w[i], out[i])) {
            refuse(line_ - 1, w[i]);
            return false;
        }
    return true;
}

bool GridFile::integers(const std::string& text, int count, int* out) {
    std::vector<std::string_view> w;
    split_views(text, " \t\r\n", w);
    if (static_cast<int>(w.size()) < count) return false;
    for (int i = 0; i < count; ++i)
        if (!parse_int(w[i], out[i])) {
            refuse(line_ - 1, w[i]);
            return false;
        }
    return true;
}

int GridFile::fields(const std::string& text, int ints, int* iout, int floats, float* fout) {
    std::vector<std::string_view> w;
    split_views(text, " \t\r\n", w);
    // Words beyond ints + floats are ignored. With three of each, "1 2 3 0.5" gives 4 and puts 0.5
    // in fout[0].
    const int n = std::min(static_cast<int>(w.size()), ints + floats);
    for (int i = 0; i < n; ++i) {
        const bool whole = i < ints ? parse_int(w[i], iout[i]) : parse_float(w[i], fout[i - ints]);
        if (!whole) {
            refuse(line_ - 1, w[i]);
            return 0;
        }
    }
    return n;
}

void cell_from_vectors(const double (*v)[3], float* cell) {
    double len[3];
    for (int i = 0; i < 3; ++i)
        len[i] = std::sqrt(v[i][0] * v[i][0] + v[i][1] * v[i][1] + v[i][2] * v[i][2]);
    auto angle = [&](int i, int j) {
        double c = (v[i][0] * v[j][0] + v[i][1] * v[j][1] + v[i][2] * v[j][2]) / (len[i] * len[j]);
        // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN.
        if (c > 1) c = 1;
        if (c < -1) c = -1;
        return std::acos(c) * 180.0 / M_PI;
    };
    for (int i = 0; i < 3; ++i) cell[i] = static_cast<float>(len[i]);
    cell[3] = static_cast<float>(angle(1, 2));
    cell[4] = static_cast<float>(angle(0, 2));
    cell[5] = static_cast<float>(angle(0, 1));
}

void grid_error(const char* fmt, ...) {
    const char* frame = "======================================================\n";
    std::string text;
    va_list ap;
    va_start(ap, fmt);
    zkLog::SprintfV(text, fmt, ap);
    va_end(ap);
    // The text must end with its own newline, or the closing frame would run on from its last
    // line.
    zkLog::Printf("%s%s%s", frame, text.c_str(), frame);
}

bool read_grid_values(GridFile& f, GridData& g, const int* n, GridOrder order, int per_point,
                      double divisor) {
    const unsigned long total = static_cast<unsigned long>(n[0]) * n[1] * n[2];
    unsigned long done = 0;
    // Outer, middle and inner axis of the file's order.
    const int axes[3] = {order == GridOrder::XFastest ? 2 : 0, 1,
                         order == GridOrder::XFastest ? 0 : 2};
    long at[3];
    float* d = g.values.get();
    for (at[axes[0]] = 0; at[axes[0]] < n[axes[0]]; ++at[axes[0]])
        for (at[axes[1]] = 0; at[axes[1]] < n[axes[1]]; ++at[axes[1]])
            for (at[axes[2]] = 0; at[axes[2]] < n[axes[2]]; ++at[axes[2]]) {
                float v = 0;
                for (int q = 0; q < per_point; ++q) {
                    float extra;
                    // The numbers after the first are dropped but must still parse, or the stream
                    // would lose its step.
                    if (!f.number(q == 0 ? v : extra)) {
                        if (!f.damaged())
                            grid_error("The grid data ended after %lu of %lu values\n", done,
                                       total);
                        return false;
                    }
                }
                if (divisor != 1.0) v = static_cast<float>(v / divisor);
                // Taken after the division, so the extremes are those of the stored values and a
                // quotient that is not finite is refused.
                if (!g.take(v)) return false;
                d[g.index(at[0], at[1], at[2])] = v;
                ++done;
            }
    return true;
}
