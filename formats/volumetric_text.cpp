// Grid readers of the plain text layouts: Gaussian cube, step grid, DV-Xa, the two
// text grids and the WIEN2k grid.
#include <climits>
#include <cmath>
#include <cstdlib>

#include "formats/cube_cell.h"
#include "formats/left_handed_basis.h"
#include "formats/volumetric_grid.h"
#include "formats/volumetric_readers.h"
#include "model/core/crystal.h"
#include "model/core/log.h"

namespace {

// The file ended or a header line did not hold what it should.
int header_error(const std::string& path, const char* what) {
    // The -1 is the failure value of each reader, so a caller can log and leave in one return
    // statement.
    grid_error("The grid file (%s) has no readable %s\n", path.c_str(), what);
    return -1;
}

// A grid given as point counts N per axis that include the periodic end point.
bool allocate_points(GridData& g, const int* N) {
    // Eleven points along an axis bound ten cells. A count of 1 or less gives 0 cells, never a
    // negative size.
    auto cells = [](int n) { return n > 1 ? n - 1 : 0; };
    return g.allocate(cells(N[0]), cells(N[1]), cells(N[2]), false);
}

// The readers fill a local GridData and hand over title, phase and density limits only here, so a
// failed header or value read returns with the caller's objects as they were. The maximum comes
// before the minimum; both are float references, so swapping them would still compile.
int finish(GridData& g, std::string& title, Crystal& phase, float& dmax, float& dmin) {
    commit_grid(g, title, phase, dmax, dmin);
    return 1;
}

}  // namespace

int read_cube_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                   float& density_min) {
    GridFile f(path);
    if (!f) return header_error(path, "title");
    GridData g;
    std::string line;
    // The second line is read only to step over it; the title is the first.
    if (!f.line(g.title) || !f.line(line)) return header_error(path, "title");
    g.has_title = true;
    int m;
    float origin[3];
    float head[4];
    // Both calls parse the same line, so head[0] is the atom count again and the origin starts at
    // head[1].
    if (!f.line(line) || !f.integers(line, 1, &m) || !f.numbers(line, 4, head))
        return header_error(path, "atom count and origin");
    for (int k = 0; k < 3; ++k) origin[k] = head[k + 1];
    int N[3];
    long counts[3];  // negative in a file in A (see cube_cell.h)
    float step[3][3];
    for (int i = 0; i < 3; ++i) {
        // INT_MIN is refused because its absolute value does not fit an int.
        if (!f.line(line) || !f.integers(line, 1, &N[i]) || !f.numbers(line, 4, head) ||
            N[i] == INT_MIN)
            return header_error(path, "axis line");
        // The sign must be saved before the next line drops it: cubeCell needs it, while the
        // allocation and the value reader need a positive N.
        counts[i] = N[i];
        N[i] = std::abs(N[i]);
        for (int k = 0; k < 3; ++k) step[i][k] = head[k + 1];
    }
    // A negative atom count is a flag, so its magnitude gives the lines to skip: -3 still means
    // three atom lines.
    if (!f.skip_lines(std::labs(static_cast<long>(m)))) return header_error(path, "atom lines");
    int per_point = 1;
    // The flag announces one more line before the values, whose first integer is the number of
    // values stored at each point.
    if (m < 0) {
        if (!f.line(line) || !f.integers(line, 1, &per_point) || per_point < 1)
            return header_error(path, "count of values per point");
    }
    // The N points of an axis are N steps of the cell: point N repeats point 0, so that
    // every point lies where the file puts it, at the origin plus its steps.
    if (!g.allocate(N[0], N[1], N[2], false) ||
        !read_grid_values(f, g, N, GridOrder::XSlowest, per_point))
        return -1;
    // This must follow the reading of the values, since the end planes are copies of points the
    // file gave.
    g.fill_periodic_copies();

    const CubeCell box = cubeCell(counts, step, origin);
    if (!box.spans) {
        logNoCubeCell(box, step, origin);
        return -1;
    }
    if (box.turned) {
        turnGridToRightHanded(g);
        logTurnedBasis("the grid file (" + path + ")");
    }
    for (int k = 0; k < 6; ++k) g.cell[k] = box.params[k];
    g.has_cell = true;
    return finish(g, title, phase, density_max, density_min);
}

int read_step_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                   float& density_min) {
    GridFile f(path);
    if (!f) return header_error(path, "title");
    GridData g;
    std::string line;
    if (!f.line(g.title)) return header_error(path, "title");
    g.has_title = true;
    int N[3];
    float s[3];
    if (!f.line(line) || !f.integers(line, 3, N)) return header_error(path, "point counts");
    // The origin is not used, but its line must be consumed for the steps to come next.
    if (!f.line(line)) return header_error(path, "origin line");
    if (!f.line(line) || !f.numbers(line, 3, s)) return header_error(path, "steps");
    // The reader gets the full N, not the reduced cell count, because the file also writes the end
    // point: for N = 11 it holds eleven values along that axis on ten cells. No periodic copies
    // are needed.
    if (!allocate_points(g, N) || !read_grid_values(f, g, N, GridOrder::XSlowest)) return -1;
    for (int k = 0; k < 3; ++k) g.cell[k] = s[k] * N[k];
    g.cell[3] = g.cell[4] = g.cell[5] = 90;
    g.has_cell = true;
    return finish(g, title, phase, density_max, density_min);
}

int read_dvxa_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                   float& density_min) {
    GridFile f(path);
    if (!f) return header_error(path, "header");
    GridData g;
    g.title = "DVXa file";
    g.has_title = true;
    std::string line;
    int N[3];
    float head[6];
    // The line is parsed twice from its start: as integers for the three counts, then as six
    // numbers, of which the last three are the cell edges.
    if (!f.line(line) || !f.integers(line, 3, N) || !f.numbers(line, 6, head))
        return header_error(path, "point counts and cell");
    // Here x runs fastest, unlike in the other readers of this file.
    if (!allocate_points(g, N) || !read_grid_values(f, g, N, GridOrder::XFastest)) return -1;
    // The edges are given in Bohr.
    for (int k = 0; k < 3; ++k) g.cell[k] = head[3 + k] * BOHR;
    g.cell[3] = g.cell[4] = g.cell[5] = 90;
    g.has_cell = true;
    return finish(g, title, phase, density_max, density_min);
}

namespace {

// Title, cell and three sizes of the two plain text grids.
bool read_text_header(GridFile& f, GridData& g, int* N) {
    if (!f.line(g.title)) return false;
    g.has_title = true;
    // The title takes a whole line, then come six cell values and three sizes in that order.
    // Values that are not finite are refused. On false, N may be partly unset, so the caller must
    // not use it.
    for (float& p : g.cell)
        if (!f.number(p) || !std::isfinite(p)) return false;
    g.has_cell = true;
    for (int k = 0; k < 3; ++k)
        if (!f.integer(N[k])) return false;
    return true;
}

}  // namespace

int read_text_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                   float& density_min) {
    GridFile f(path);
    GridData g;
    int N[3];
    if (!f || !read_text_header(f, g, N)) return header_error(path, "title, cell and sizes");
    if (!allocate_points(g, N) || !read_grid_values(f, g, N, GridOrder::XSlowest)) return -1;
    return finish(g, title, phase, density_max, density_min);
}

// Same header as read_text_grid, but the sizes leave out the repeated end point: a size of 10
// means ten cells here and nine there. The end planes are therefore filled by copying after the
// read.
int read_text_grid_periodic(const std::string& path, std::string& title, Crystal& phase,
                            float& density_max, float& density_min) {
    GridFile f(path);
    GridData g;
    int n[3];
    if (!f || !read_text_header(f, g, n)) return header_error(path, "title, cell and sizes");
    if (!g.allocate(n[0], n[1], n[2], false) || !read_grid_values(f, g, n, GridOrder::XSlowest))
        return -1;
    g.fill_periodic_copies();
    return finish(g, title, phase, density_max, density_min);
}

int read_wien2k_grid(const std::string& path, std::string& title, Crystal& phase,
                     float& density_max, float& density_min) {
    GridFile f(path);
    GridData g;
    g.title = "WIEN2K file";
    g.has_title = true;
    std::string first;
    if (!f || !f.word(first)) return header_error(path, "first word");
    // The match is case-sensitive and may fall anywhere in the word.
    int mode = first.find("free") != std::string::npos ? 1 : 0;
    zkLog::Printf("Mode = %i\n", mode);
    int N[3];
    bool ok = true;
    // Each loop stops at the first failure and the later ones are then skipped, so N is used only
    // when all twelve values were read.
    for (int k = 0; k < 6 && ok; ++k) ok = f.number(g.cell[k]) && std::isfinite(g.cell[k]);
    for (int k = 0; k < 3 && ok; ++k) ok = f.integer(N[k]);
    // These three lengths overwrite the first three read above; only the angles of the first six
    // values survive.
    for (int k = 0; k < 3 && ok; ++k) ok = f.number(g.cell[k]) && std::isfinite(g.cell[k]);
    if (!ok) return header_error(path, "cell and point counts");
    if (!allocate_points(g, N) || !read_grid_values(f, g, N, GridOrder::XSlowest)) return -1;
    // Only the lengths are scaled; entries 3 to 5 are angles.
    for (int k = 0; k < 3; ++k) g.cell[k] *= BOHR;
    // In this mode the angles read from the file are replaced by right angles.
    if (mode == 1) g.cell[3] = g.cell[4] = g.cell[5] = 90;
    g.has_cell = true;
    return finish(g, title, phase, density_max, density_min);
}
