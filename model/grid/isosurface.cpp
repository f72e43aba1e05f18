#include "model/grid/isosurface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/grid/marching_cubes_tables.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"
#include "model/math/vector3.h"

using namespace MarchingCubes;

namespace {

const float LEVEL_TOLERANCE = 0.00001f;
const float SAME_VERTEX = 1.1920929e-07f;
const double MIN_SIDE = 0.00001;

// True when corner a lies nearer the origin of the cell than corner b.
bool lower_corner(int a, int b) {
    const int* p = corner_offset[a];
    const int* q = corner_offset[b];
    return p[0] + p[1] + p[2] < q[0] + q[1] + q[2];
}

// Marching-cubes state of one build: the vertex buckets of the two slabs of grid
// points the current cells touch, chained through next.
class SurfaceBuilder {
  public:
    SurfaceBuilder(Crystal& phase, const int* grid, const int* range, double (*c_to_xyz)[3],
                   long max_triangles)
        : phase_(phase),
          c_to_xyz_(c_to_xyz),
          max_triangles_(max_triangles),
          first_vertex_(phase.iso_vertices.size()) {
        for (int k = 0; k < 3; ++k) {
            n_[k] = static_cast<float>(grid[k]);
            lo_[k] = range[2 * k];
            len_[k] = range[2 * k + 1] - range[2 * k] + 1;
        }
        slab_ = static_cast<std::size_t>(len_[1]) * len_[2];
        head_.assign(2 * slab_, -1);
    }

    // Forgets the buckets of the slab of grid points that the cells at x no longer
    // reach, making room for the slab x + 1.
    void start_slab(int x) {
        std::size_t slot = static_cast<std::size_t>((x - lo_[0] + 1) & 1);
        std::fill(head_.begin() + slot * slab_, head_.begin() + (slot + 1) * slab_, -1);
        cell_x_ = x - lo_[0];
    }

    // Adds one triangle of the current cell; false when the limit is reached.
    bool add(const float (*points)[3], char sign) {
        if (count_ >= max_triangles_) return false;
        IsoVertex* v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = vertex(points[k]);
            if (!v[k]) return false;
        }
        double P[3][3];
        for (int k = 0; k < 3; ++k) {
            P[k][0] = v[k]->x;
            P[k][1] = v[k]->y;
            P[k][2] = v[k]->z;
        }
        double a[3], b[3], c[3];
        for (int i = 0; i < 3; ++i) {
            a[i] = P[0][i] - P[1][i];
            b[i] = P[1][i] - P[2][i];
            c[i] = P[0][i] - P[2][i];
        }
        double la = length(a), lb = length(b), lc = length(c);
        if (!(la > MIN_SIDE) || !(lb > MIN_SIDE) || !(lc > MIN_SIDE)) return true;  // degenerate

        IsoTriangle* t = new IsoTriangle;
        for (int k = 0; k < 3; ++k) t->v[k] = v[k];
        t->sign = sign;
        double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
        double ln = length(n);
        // A triangle whose three points are in a line keeps a zero normal.
        if (ln > 0)
            for (int i = 0; i < 3; ++i) t->normal[i] = static_cast<float>(n[i] / ln);
        phase_.iso_triangles.push_back(t);
        ++count_;

        double ab = 0, ac = 0, cb = 0;
        for (int i = 0; i < 3; ++i) {
            ab += a[i] * b[i];
            ac += a[i] * c[i];
            cb += c[i] * b[i];
        }
        double angle[3] = {std::acos(0.999999 * ac / (la * lc)),
                           std::acos(-0.999999 * ab / (la * lb)),
                           std::acos(0.999999 * cb / (lc * lb))};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                v[k]->normal[i] += static_cast<float>(angle[k] * t->normal[i]);
        return true;
    }

    // Makes the accumulated normals of the vertices of this build unit length.
    void finish() {
        for (std::size_t i = first_vertex_; i < phase_.iso_vertices.size(); ++i) {
            float* n = phase_.iso_vertices[i]->normal;
            float len = length(n);
            if (len > 0)
                for (int k = 0; k < 3; ++k) n[k] /= len;
        }
    }

    long count() const { return count_; }

  private:
    // The vertex at grid point p: one already filed under its nearest grid point
    // when it lies at the same place, else a new one. Null at the vertex limit.
    IsoVertex* vertex(const float* p) {
        int b[3];
        for (int k = 0; k < 3; ++k) {
            b[k] = static_cast<int>(std::floor(p[k] - lo_[k] + 0.5f));
            int least = k == 0 ? cell_x_ : 0;
            int most = k == 0 ? cell_x_ + 1 : len_[k] - 1;
            if (b[k] < least) b[k] = least;
            if (b[k] > most) b[k] = most;
        }
        std::size_t slot = (b[0] & 1) * slab_ + static_cast<std::size_t>(b[1]) * len_[2] + b[2];

        float frac[3] = {p[0] / n_[0], p[1] / n_[1], p[2] / n_[2]};
        float xyz[3];
        Matrix3d::Transform(c_to_xyz_, frac, xyz);
        for (int i = head_[slot]; i >= 0; i = next_[i]) {
            IsoVertex* v = phase_.iso_vertices[first_vertex_ + i];
            if (std::fabs(v->x - xyz[0]) < SAME_VERTEX && std::fabs(v->y - xyz[1]) < SAME_VERTEX &&
                std::fabs(v->z - xyz[2]) < SAME_VERTEX)
                return v;
        }
        if (next_.size() >= static_cast<std::size_t>(INT_MAX)) return nullptr;
        IsoVertex* v = new IsoVertex;
        v->x = xyz[0];
        v->y = xyz[1];
        v->z = xyz[2];
        phase_.iso_vertices.push_back(v);
        next_.push_back(head_[slot]);
        head_[slot] = static_cast<int>(next_.size() - 1);
        return v;
    }

    Crystal& phase_;
    double (*c_to_xyz_)[3];
    long max_triangles_;
    std::size_t first_vertex_;
    float n_[3];
    int lo_[3], len_[3];
    int cell_x_ = 0;
    std::size_t slab_;
    std::vector<int> head_;
    std::vector<int> next_;
    long count_ = 0;
};

}  // namespace

float interpolate_edge(float level, const float* p1, const float* p2, float f1, float f2,
                       float* out) {
    float mu;
    if (std::fabs(level - f1) < LEVEL_TOLERANCE)
        mu = 0;
    else if (std::fabs(level - f2) < LEVEL_TOLERANCE)
        mu = 1;
    else if (std::fabs(f1 - f2) < LEVEL_TOLERANCE)
        mu = 0;
    else
        mu = (level - f1) / (f2 - f1);
    if (mu == 0)
        std::memcpy(out, p1, 3 * sizeof(float));
    else if (mu == 1)
        std::memcpy(out, p2, 3 * sizeof(float));
    else
        for (int k = 0; k < 3; ++k) out[k] = p1[k] + mu * (p2[k] - p1[k]);
    return mu;
}

int triangulate_cell(const GridCell& cell, float level, float triangles[5][3][3]) {
    int index = 0;
    for (int c = 0; c < 8; ++c)
        if (cell.val[c] < level) index |= 1 << c;
    int edges = edge_table[index];
    if (edges == 0) return 0;

    float points[12][3];
    for (int e = 0; e < 12; ++e) {
        if (!(edges & (1 << e))) continue;
        int a = edge_corners[e][0], b = edge_corners[e][1];
        // Always from the lower end of the edge, so that the cells sharing an edge
        // compute the very same point and share its vertex.
        if (lower_corner(b, a)) std::swap(a, b);
        interpolate_edge(level, cell.p[a], cell.p[b], cell.val[a], cell.val[b], points[e]);
    }
    int n = 0;
    for (const signed char* t = tri_table[index]; *t != -1; t += 3, ++n)
        for (int k = 0; k < 3; ++k) std::memcpy(triangles[n][k], points[t[k]], 3 * sizeof(float));
    return n;
}

int build_isosurface(Crystal& phase, const float* density, const int* grid, const int* range,
                     float level, int signMode, double (*c_to_xyz)[3], long max_triangles) {
    const int x0 = range[0], x1 = range[1], y0 = range[2], y1 = range[3], z0 = range[4],
              z1 = range[5];
    if (x1 <= x0 || y1 <= y0 || z1 <= z0) return 0;

    // Offsets into the value block of every grid coordinate of the range, folded
    // into the grid.
    const long row = grid[0] + 1, layer = row * (grid[1] + 1);
    std::vector<long> ox(x1 - x0 + 1), oy(y1 - y0 + 1), oz(z1 - z0 + 1);
    for (std::size_t i = 0; i < ox.size(); ++i) ox[i] = wrap_index(x0 + (long)i, grid[0]);
    for (std::size_t i = 0; i < oy.size(); ++i) oy[i] = wrap_index(y0 + (long)i, grid[1]) * row;
    for (std::size_t i = 0; i < oz.size(); ++i) oz[i] = wrap_index(z0 + (long)i, grid[2]) * layer;

    const float base_sign = signMode == 2 ? -1.0f : 1.0f;
    const int passes = signMode == 0 ? 2 : 1;
    SurfaceBuilder builder(phase, grid, range, c_to_xyz, max_triangles);
    GridCell cell;
    float base[8];
    float triangles[5][3][3];

    for (int x = x0; x < x1; ++x) {
        // asked to stop, the caller finds the surface part made and lets it go
        if (zkLog::StopAsked()) {
            builder.finish();
            return -1;
        }
        builder.start_slab(x);
        for (int y = y0; y < y1; ++y) {
            for (int z = z0; z < z1; ++z) {
                // Corners 0 ... 3 of a cell are corners 4 ... 7 of the one below it.
                for (int c = z == z0 ? 0 : 4; c < 8; ++c) {
                    const int* d = corner_offset[c];
                    base[c] = base_sign *
                              density[ox[x - x0 + d[0]] + oy[y - y0 + d[1]] + oz[z - z0 + d[2]]];
                }
                bool positioned = false;
                for (int pass = 0; pass < passes; ++pass) {
                    float s = pass == 0 ? 1.0f : -1.0f;
                    int below = 0;
                    for (int c = 0; c < 8; ++c) {
                        cell.val[c] = s * base[c];
                        below += cell.val[c] < level;
                    }
                    if (below == 0 || below == 8) continue;  // most cells: no surface
                    if (!positioned) {
                        for (int c = 0; c < 8; ++c) {
                            const int* d = corner_offset[c];
                            cell.p[c][0] = static_cast<float>(x + d[0]);
                            cell.p[c][1] = static_cast<float>(y + d[1]);
                            cell.p[c][2] = static_cast<float>(z + d[2]);
                        }
                        positioned = true;
                    }
                    char sign = base_sign * s > 0 ? '+' : '-';
                    int n = triangulate_cell(cell, level, triangles);
                    for (int t = 0; t < n; ++t) {
                        if (!builder.add(triangles[t], sign)) {
                            log_iso_error(
                                "Number of triangle vertices out of range\n"
                                "Increase initial isosurface level.\n");
                            builder.finish();
                            return -1;
                        }
                    }
                }
                for (int c = 0; c < 4; ++c) base[c] = base[c + 4];
            }
        }
    }
    builder.finish();
    return static_cast<int>(builder.count());
}

int create_isosurface(Scene& scene) {
    // The sorted list points at the triangles about to be deleted.
    scene.tri_sort.erase_all();
    if (scene.crystals.size() == 0) return 0;
    Crystal& phase = *scene.crystals[0];
    phase.iso_triangles.clear();
    phase.iso_vertices.clear();
    if (!phase.density) return 0;
    if (!check_grid(phase)) return -1;

    int range[6];
    grid_range(phase, range);
    int n = build_isosurface(phase, phase.density.get(), phase.grid, range,
                             std::fabs(scene.iso_level), scene.iso_sign, phase.c_to_xyz);
    for (IsoTriangle* t : phase.iso_triangles) scene.tri_sort.push_back(t);
    if (n < 0) return -1;
    zkLog::Printf("Total number of triangles (isosurface) generated: %i\n", n);
    return n;
}
