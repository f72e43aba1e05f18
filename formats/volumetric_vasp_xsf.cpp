// Grid readers of VASP CHGCAR files and of XSF data grids: both give the cell as
// three vectors.
#include <cctype>
#include <cmath>

#include "formats/left_handed_basis.h"
#include "formats/reader_utils.h"
#include "formats/volumetric_grid.h"
#include "formats/volumetric_readers.h"
#include "model/core/crystal.h"
#include "model/math/matrix3d.h"

namespace {

int header_error(const std::string& path, const char* what) {
    grid_error("The grid file (%s) has no readable %s\n", path.c_str(), what);
    return -1;
}

// Three lines of one vector each, multiplied by scale.
bool read_vectors(GridFile& f, double (*v)[3], double scale) {
    std::string line;
    for (int i = 0; i < 3; ++i) {
        float p[3];
        if (!f.line(line) || !f.numbers(line, 3, p)) return false;
        for (int k = 0; k < 3; ++k) v[i][k] = p[k] * scale;
    }
    return true;
}

// Sum of the integers on a line of atom counts (split as VASP writes them); false
// when the line holds none, as the element-name line of newer files does.
bool atom_count(const std::string& line, long& count) {
    count = 0;
    bool any = false;
    for (const std::string& w : split_tokens(line, "\\ ,\t\r\n")) {
        int n;
        if (parse_int(w, n) && n >= 0) {
            count += n;
            any = true;
        }
    }
    return any;
}

}  // namespace

int read_chgcar_grid(const std::string& path, std::string& title, Crystal& phase,
                     float& density_max, float& density_min) {
    GridFile f(path);
    GridData g;
    std::string line;
    if (!f || !f.line(g.title)) return header_error(path, "title");
    g.has_title = true;
    float scale;
    double v[3][3];
    if (!f.line(line) || !f.numbers(line, 1, &scale)) return header_error(path, "scale");
    if (!read_vectors(f, v, 1.0)) return header_error(path, "lattice vectors");
    // A negative scale is the cell volume, as the structure reader takes it; multiplied
    // in, it would also reverse the vectors and with them the handedness.
    double factor = scale;
    if (scale < 0) {
        const double det = std::fabs(Matrix3d::Determinant(v));
        factor = det > 0 ? std::cbrt(-scale / det) : 1.0;
    }
    for (auto& row : v)
        for (double& x : row) x *= factor;
    const bool leftHanded = isLeftHanded(v);
    cell_from_vectors(v, g.cell);
    g.has_cell = true;
    const double deg = M_PI / 180.0;
    double ca = std::cos(g.cell[3] * deg), cb = std::cos(g.cell[4] * deg),
           cg = std::cos(g.cell[5] * deg);
    double volume = static_cast<double>(g.cell[0]) * g.cell[1] * g.cell[2] *
                    std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    if (!(volume > 0) || !std::isfinite(volume)) return header_error(path, "cell volume");

    // Newer files put a line of element names before the line of atom counts.
    long atoms;
    if (!f.line(line)) return header_error(path, "atom counts");
    if (!atom_count(line, atoms) && (!f.line(line) || !atom_count(line, atoms)))
        return header_error(path, "atom counts");
    // "Selective dynamics" comes before the "Direct" / "Cartesian" line.
    if (!f.line(line)) return header_error(path, "coordinate mode");
    std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && std::tolower(line[first]) == 's' && !f.line(line))
        return header_error(path, "coordinate mode");
    if (!f.skip_lines(atoms)) return header_error(path, "atom positions");

    // The grid points do not repeat the first one at the far side of the cell.
    int n[3];
    for (int k = 0; k < 3; ++k)
        if (!f.integer(n[k])) return header_error(path, "grid size");
    if (!g.allocate(n[0], n[1], n[2], false) ||
        !read_grid_values(f, g, n, GridOrder::XFastest, 1, volume))
        return -1;
    g.fill_periodic_copies();
    if (leftHanded) {
        turnGridToRightHanded(g);
        logTurnedBasis("the grid file (" + path + ")");
    }
    commit_grid(g, title, phase, density_max, density_min);
    return 1;
}

int read_xsf_grid(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                  float& density_min) {
    GridFile f(path);
    GridData g;
    g.title = "ABINIT XSF file";
    g.has_title = true;
    std::string line;
    bool found = false;
    while (f && f.line(line))
        if (line.find("BEGIN_BLOCK_DATAGRID") != std::string::npos) {
            found = true;
            break;
        }
    if (!found) return header_error(path, "BEGIN_BLOCK_DATAGRID block");
    if (!f.skip_lines(2)) return header_error(path, "data grid");
    int N[3];
    float origin;
    for (int k = 0; k < 3; ++k)
        if (!f.integer(N[k])) return header_error(path, "grid size");
    for (int k = 0; k < 3; ++k)
        if (!f.number(origin)) return header_error(path, "grid origin");
    double v[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            float p;
            if (!f.number(p)) return header_error(path, "spanning vectors");
            v[i][k] = p;
        }
    cell_from_vectors(v, g.cell);
    for (float p : g.cell)
        if (!(p > 0) || !std::isfinite(p)) return header_error(path, "spanning vectors");
    g.has_cell = true;
    auto cells = [](int n) { return n > 1 ? n - 1 : 0; };
    if (!g.allocate(cells(N[0]), cells(N[1]), cells(N[2]), false) ||
        !read_grid_values(f, g, N, GridOrder::XFastest))
        return -1;
    if (isLeftHanded(v)) {
        turnGridToRightHanded(g);
        logTurnedBasis("the grid file (" + path + ")");
    }
    commit_grid(g, title, phase, density_max, density_min);
    return 1;
}
