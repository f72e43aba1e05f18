// Grid readers of the MEM data sets (binary and text): the stored part of the grid
// with the symmetry operations and centring vectors that expand it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/reader_utils.h"
#include "formats/volumetric_grid.h"
#include "formats/volumetric_readers.h"
#include "model/core/crystal.h"
#include "model/grid/isosurface_grid.h"
#include "model/core/log.h"
#include "model/symmetry/operator_check.h"

namespace {

// A face-centred cell needs all four, the zero vector included: expand adds only the vectors
// listed, so a file must list (0, 0, 0) as well.
const int MAX_CENTRING = 4;
// Bounds on the integers of points and operations, far beyond any real grid, that
// keep the arithmetic of the expansion exact.
const long MAX_COORDINATE = 1L << 24;
// With these bounds a rotated coordinate is at most 3 x 2^24 x 2^8 = 12884901888, and adding a
// translation and a centring vector of up to 1e9 each still fits easily in a 64-bit long.
const long MAX_ROTATION = 1L << 8;
// A double, because it is also compared with products of fractions and grid sizes before they are
// converted to long.
const double MAX_STEPS = 1e9;
// Grids up to this many values cost little and are taken even when the file fills
// only part of them (the rest stays zero); a larger one must be fillable.
const std::size_t SMALL_GRID_VALUES = std::size_t(1) << 20;

// A stored point in grid steps. It may lie outside the cell, as expand wraps each image of it.
struct MemPoint {
    int x, y, z;
    float v;
};

// One operation in grid steps: x' = R x + t, R row by row.
struct MemOperation {
    int R[3][3];
    long t[3];
};

// Everything after the data points.
struct MemTail {
    // Both readers check the cell lengths and angles to be finite, but not whether they form a
    // possible cell.
    float cell[6];
    int n[3];
    // The counts as the file declares them; check_counts must pass before they drive a loop. For
    // ninv any positive value means that the inversion applies.
    int nsym = 0, ninv = 0, ncent = 0;
    std::vector<MemOperation> ops;
    std::vector<long> centring;  // 3 per vector, grid steps
};

// Returns the readers' failure code, so that a reader can report and leave in one statement.
int mem_error(const std::string& path, const char* what) {
    grid_error("The MEM data set (%s) has no readable %s\n", path.c_str(), what);
    return -1;
}

// Refuses operation and centring counts the phase and the reader cannot hold.
bool check_counts(const std::string& path, int nsym, int ninv, int ncent) {
    // commit_grid copies the operations into the phase without a test of its own and relies on
    // this limit.
    if (nsym < 0 || nsym > MAX_SYMMPOS) {
        grid_error("Number of Symmetry Operation(s) out of range\n nsym=%i\n MAX=%i\n", nsym,
                   MAX_SYMMPOS);
        return false;
    }
    if (ncent < 0 || ncent > MAX_CENTRING) {
        grid_error("Number of centring vectors out of range\n ncent=%i\n MAX=%i\n", ncent,
                   MAX_CENTRING);
        return false;
    }
    if (ninv < 0) {
        grid_error("The MEM data set (%s) has a negative inversion flag\n", path.c_str());
        return false;
    }
    return true;
}

// Stores every point of the stored part at all its symmetry-equivalent grid points
// and the operations, with fractional translations, as the phase's positions.
bool expand(const std::vector<MemPoint>& points, const MemTail& tail, GridData& g) {
    // All ranges are tested before any arithmetic. labs takes a long, so even the smallest int has
    // a representable absolute value.
    for (const MemPoint& p : points)
        if (std::labs(p.x) > MAX_COORDINATE || std::labs(p.y) > MAX_COORDINATE ||
            std::labs(p.z) > MAX_COORDINATE) {
            grid_error("MEM data point (%i, %i, %i) out of range\n", p.x, p.y, p.z);
            return false;
        }
    for (const MemOperation& op : tail.ops)
        for (int r = 0; r < 3; ++r) {
            bool bad = std::labs(op.t[r]) > MAX_STEPS;
            for (int c = 0; c < 3; ++c) bad = bad || std::labs(op.R[r][c]) > MAX_ROTATION;
            if (bad) {
                grid_error("MEM symmetry operation out of range\n");
                return false;
            }
        }
    for (long c : tail.centring)
        if (std::labs(c) > MAX_STEPS) {
            grid_error("MEM centring vector out of range\n");
            return false;
        }
    // The operations become the phase's, checked as every file's are.
    std::vector<_SYMMPOS> positions;
    // Each operation is kept in two forms: whole grid steps for moving points, and a matrix with
    // fractional translation for the phase. A step of 32 on an axis of 64 becomes 0.5.
    for (const MemOperation& op : tail.ops) {
        _SYMMPOS s;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) s.W[3 * c + r] = op.R[r][c];  // column by column
            // a grid of no points is refused as it is allocated
            s.t[r] = tail.n[r] > 0 ? static_cast<double>(op.t[r]) / tail.n[r] : 0;
        }
        if (!isSymmetryOperation(s)) {
            grid_error("MEM symmetry operation %zu is no symmetry operation %s\n",
                       positions.size() + 1, operationFaultReason(s).c_str());
            return false;
        }
        positions.push_back(s);
    }
    const int passes = tail.ninv > 0 ? 2 : 1;  // further passes would store the same again
    // A few stored points cannot fill a huge grid: refuse it before allocating (and
    // zero-filling) memory the file could never use.
    double cells = 1, values = 1;
    // cells counts the distinct points of the cell and values also the repeated end planes.
    // Doubles are used because the sizes have not been limited yet and an integer product could
    // overflow.
    for (int k = 0; k < 3; ++k) {
        cells *= tail.n[k];
        values *= tail.n[k] + 1.0;
    }
    // This is an upper bound, since images may coincide, so a grid that passes can still keep
    // zeros. For example, 1000 points with 8 operations, 4 centring vectors and inversion reach at
    // most 64000 points, and a grid of 200 x 200 x 200 = 8000000 is refused.
    const double fillable =
        static_cast<double>(points.size()) * tail.ops.size() * tail.ncent * passes;
    if (values > SMALL_GRID_VALUES && cells > fillable) {
        grid_error(
            "The MEM data set declares a grid of %i x %i x %i points, but its %lu stored "
            "points with %lu symmetry operations and %i centring vectors fill at most %.0f of "
            "them; the grid was not read\n",
            tail.n[0], tail.n[1], tail.n[2], static_cast<unsigned long>(points.size()),
            static_cast<unsigned long>(tail.ops.size()), tail.ncent, fillable);
        return false;
    }
    // Zeroed because points that no image reaches are never written. This call also refuses sizes
    // below 1, which the wrapping below must not see, and sets the sizes that index uses.
    if (!g.allocate(tail.n[0], tail.n[1], tail.n[2], true)) return false;
    const int* n = tail.n;
    float* d = g.values.get();
    for (const MemPoint& p : points) {
        for (int pass = 0; pass < passes; ++pass)
            for (int c = 0; c < tail.ncent; ++c)
                for (const MemOperation& op : tail.ops) {
                    // Held as long so that the products with the rotation are not formed in int.
                    const long q[3] = {p.x, p.y, p.z};
                    long at[3][2];
                    int copies[3];
                    for (int r = 0; r < 3; ++r) {
                        // With x' = -x + 32 on an axis of 64, a point at 40 goes to -8, which is
                        // the same place as index 56 of the repeating grid.
                        long v =
                            op.R[r][0] * q[0] + op.R[r][1] * q[1] + op.R[r][2] * q[2] + op.t[r];
                        // The inversion acts on the rotated and translated point, before the
                        // centring vector is added.
                        if (pass == 1) v = -v;
                        at[r][0] = wrap_index(tail.centring[3 * c + r] + v, n[r]);
                        copies[r] = 1;
                        // An image on index 0 also belongs on index n, the periodic copy. A point
                        // at (0, 0, 5) is therefore stored four times and one at the origin eight
                        // times, so fill_periodic_copies is not needed afterwards.
                        if (at[r][0] == 0) at[r][copies[r]++] = n[r];
                    }
                    // Where images of different points coincide, the one stored last stays.
                    for (int i = 0; i < copies[0]; ++i)
                        for (int j = 0; j < copies[1]; ++j)
                            for (int k = 0; k < copies[2]; ++k)
                                d[g.index(at[0][i], at[1][j], at[2][k])] = p.v;
                }
    }
    // The title is not set here, because only the caller knows whether the file's title is to be
    // used.
    std::memcpy(g.cell, tail.cell, sizeof g.cell);
    g.has_cell = true;
    g.has_symmetry = true;
    g.symmetry = positions;
    return true;
}

// ------------------------------------------------------------------ binary

bool read_bytes(FILE* f, void* p, std::size_t n) {
    // A short read counts as failure, although part of the buffer may have been written.
    return std::fread(p, 1, n, f) == n;
}

bool read_int32(FILE* f, int& v) {
    unsigned char b[4];
    if (!read_bytes(f, b, 4)) return false;
    // The bytes are put together lowest first, whatever the machine's own order: 2C 01 00 00 gives
    // 300. The top byte is widened to unsigned first, since shifting it as an int could reach the
    // sign bit.
    std::uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    std::int32_t s;
    std::memcpy(&s, &u, 4);
    v = s;
    return true;
}

bool read_float32(FILE* f, float& v) {
    int i;
    if (!read_int32(f, i)) return false;
    // The same four bytes are taken as the bit pattern of a float, not converted: 00 00 80 3F
    // gives 1.0.
    std::memcpy(&v, &i, 4);
    return true;
}

}  // namespace

// The grid sizes and operations come after the points in the file, so the points are collected
// first and expand places them once the tail is known. The document is written only after expand
// succeeds.
int read_mem_binary(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                    float& density_min) {
    GridFile file(path);
    FILE* f = file.get();
    if (!f) return mem_error(path, "title");
    GridData g;
    char head[80];
    if (!read_bytes(f, head, sizeof head)) return mem_error(path, "title");
    // The field need not hold a terminator, so its last byte is given up for one and a title has
    // at most 79 characters.
    head[79] = '\0';
    g.title = head;
    g.has_title = true;
    int kind, count;
    if (!read_int32(f, kind)) return mem_error(path, "kind");
    // Kind 1 has a second float after each value, so a point takes 20 bytes instead of 16. A wrong
    // kind would shift everything that follows.
    if (kind != 0 && kind != 1) {
        const char* frame = "=====================================\n";
        zkLog::Printf("%sWrong type of the MEM data set file.\n%s", frame, frame);
        return -1;
    }
    if (!read_int32(f, count) || count < 0) return mem_error(path, "number of data");

    std::vector<MemPoint> points;
    // The declared count is not yet backed by data, so at most 2^20 points are reserved; the
    // vector grows further as points really arrive.
    points.reserve(std::min(count, 1 << 20));
    for (int i = 0; i < count; ++i) {
        MemPoint p;
        float extra = 0;
        if (!read_int32(f, p.x) || !read_int32(f, p.y) || !read_int32(f, p.z) ||
            !read_float32(f, p.v) || (kind == 1 && !read_float32(f, extra))) {
            grid_error("The MEM data ended after %i of %i points\n", i, count);
            return -1;
        }
        // For kind 1 the two values are added, and for kind 0 extra stays 0. The sum is what take
        // tests and ranges.
        p.v += extra;
        if (!g.take(p.v)) return -1;
        points.push_back(p);
    }
    MemTail tail;
    for (float& c : tail.cell)
        if (!read_float32(f, c) || !std::isfinite(c)) return mem_error(path, "cell");
    int sizes[6];
    for (int& s : sizes)
        if (!read_int32(f, s)) return mem_error(path, "grid and symmetry counts");
    // The six integers are the three grid sizes, then the numbers of operations, the inversion
    // flag and the number of centring vectors. Sizes below 1 are left for allocate to refuse.
    std::memcpy(tail.n, sizes, sizeof tail.n);
    tail.nsym = sizes[3];
    tail.ninv = sizes[4];
    tail.ncent = sizes[5];
    if (!check_counts(path, tail.nsym, tail.ninv, tail.ncent)) return -1;
    for (int i = 0; i < tail.nsym; ++i) {
        int r[12];
        for (int& x : r)
            if (!read_int32(f, x)) return mem_error(path, "symmetry operations");
        MemOperation op;
        // r1 ... r9 run down the columns: x' = r1 x + r4 y + r7 z + t1
        for (int row = 0; row < 3; ++row) {
            for (int c = 0; c < 3; ++c) op.R[row][c] = r[3 * c + row];
            // The translation is already in grid steps and needs no scaling.
            op.t[row] = r[9 + row];
        }
        tail.ops.push_back(op);
    }
    for (int i = 0; i < 3 * tail.ncent; ++i) {
        int c;
        if (!read_int32(f, c)) return mem_error(path, "centring vectors");
        tail.centring.push_back(c);
    }
    if (!expand(points, tail, g)) return -1;
    commit_grid(g, title, phase, density_max, density_min);
    return 1;
}

// ------------------------------------------------------------------ text

int read_mem_text(const std::string& path, std::string& title, Crystal& phase, float& density_max,
                  float& density_min) {
    GridFile f(path);
    if (!f) return mem_error(path, "title");
    GridData g;
    std::string line;
    do {
        if (!f.line(line)) return mem_error(path, "title");
    } while (!line.empty() && (line[0] == '#' || line[0] == '*'));
    std::string title_line = line;
    int count;
    if (!f.line(line) || !f.integers(line, 1, &count) || count < 0)
        return mem_error(path, "number of data");
    // The place and its line number are both saved before the line is looked at, so that seek can
    // return there and later messages still name the right line.
    long data_start = std::ftell(f.get());
    const long data_line = f.lineNumber();
    if (!f.line(line)) return mem_error(path, "data");
    const int fields = static_cast<int>(split_tokens(line, " ,\t\r\n").size());
    // Eight fields are two points of four words on one line, and four to six fields are one point
    // with one to three numbers.
    if (fields != 8 && (fields < 4 || fields > 6)) {
        grid_error("The MEM data set (%s) has %i fields in its first data line\n", path.c_str(),
                   fields);
        return -1;
    }
    if (!f.seek(data_start, data_line)) return mem_error(path, "data");
    const bool variant_a = fields == 8;
    // Operations and centring given in grid steps (variant A, and B with five
    // fields) or as fractions, rotations row by row (B with four or six).
    const bool fractions = !variant_a && fields != 5;
    if (variant_a) {
        g.title = title_line;
        g.has_title = true;
    }

    std::vector<MemPoint> points;
    points.reserve(std::min(count, 1 << 20));
    for (int i = 0; i < count; ++i) {
        MemPoint p;
        bool ok;
        if (variant_a) {
            ok = f.integer(p.x) && f.integer(p.y) && f.integer(p.z) && f.number(p.v);
            // In this variant only the magnitude counts, so the extremes are never negative.
            p.v = std::fabs(p.v);
        } else {
            float v[3] = {0, 0, 0};
            int xyz[3];
            const int n = f.line(line) ? f.fields(line, 3, xyz, 3, v) : 0;
            // The refusal has already printed its message; going on would add a misleading one
            // about the data having ended.
            if (f.damaged()) return -1;
            p.x = xyz[0];
            p.y = xyz[1];
            p.z = xyz[2];
            ok = n >= 4;
            // Five fields carry two values that are added: "3 0 5 0.25 0.5" gives 0.75. With four
            // or six only the first value is used.
            p.v = n == 5 ? v[0] + v[1] : v[0];
        }
        if (!ok) {
            grid_error("The MEM data ended after %i of %i points\n", i, count);
            return -1;
        }
        // Only the stored points enter the extremes; zeros left in the unfilled part of a grid do
        // not.
        if (!g.take(p.v)) return -1;
        points.push_back(p);
    }

    MemTail tail;
    for (float& c : tail.cell)
        if (!f.number(c) || !std::isfinite(c)) return mem_error(path, "cell");
    int sizes[6];
    for (int& s : sizes)
        if (!f.integer(s)) return mem_error(path, "grid and symmetry counts");
    std::memcpy(tail.n, sizes, sizeof tail.n);
    tail.nsym = sizes[3];
    tail.ninv = sizes[4];
    tail.ncent = sizes[5];
    if (!check_counts(path, tail.nsym, tail.ninv, tail.ncent)) return -1;
    // Tested here, before the sizes scale the fractional translations and centring vectors below.
    for (int k = 0; k < 3; ++k)
        if (tail.n[k] < 1) {
            grid_error("Grid size out of range\n grid=%i x %i x %i\n", tail.n[0], tail.n[1],
                       tail.n[2]);
            return -1;
        }
    for (int i = 0; i < tail.nsym; ++i) {
        int r[9];
        float t[3];
        for (int& x : r)
            if (!f.integer(x)) return mem_error(path, "symmetry operations");
        for (float& x : t)
            if (!f.number(x) || !std::isfinite(x)) return mem_error(path, "symmetry operations");
        MemOperation op;
        for (int row = 0; row < 3; ++row) {
            // The second number of an operation is thus R[0][1] in the row layout but R[1][0] in
            // the column layout.
            for (int c = 0; c < 3; ++c) op.R[row][c] = fractions ? r[3 * row + c] : r[3 * c + row];
            // fractions are cut to whole grid steps; steps are whole already
            double steps = fractions ? static_cast<double>(t[row]) * tail.n[row] : t[row];
            // This must come before the conversion, because casting a double too large for long is
            // undefined.
            if (!(std::fabs(steps) <= MAX_STEPS)) return mem_error(path, "symmetry operations");
            // The cast cuts toward zero: 0.3333 on an axis of 64 is 21.33 steps and becomes 21,
            // and -21.33 becomes -21.
            op.t[row] = fractions ? static_cast<long>(steps) : std::lround(steps);
        }
        tail.ops.push_back(op);
    }
    for (int i = 0; i < tail.ncent; ++i)
        for (int k = 0; k < 3; ++k) {
            if (fractions) {
                float c;
                if (!f.number(c)) return mem_error(path, "centring vectors");
                double steps = static_cast<double>(c) * tail.n[k];
                // Written as a negated comparison so that a NaN fails as well; c is not tested for
                // being finite beforehand.
                if (!(std::fabs(steps) <= MAX_STEPS)) return mem_error(path, "centring vectors");
                tail.centring.push_back(static_cast<long>(steps));
            } else {
                int c;
                if (!f.integer(c)) return mem_error(path, "centring vectors");
                tail.centring.push_back(c);
            }
        }
    if (!expand(points, tail, g)) return -1;
    commit_grid(g, title, phase, density_max, density_min);
    return 1;
}
