/*
 * Fills the section lists of a phase by walking the grid squares of each face and keeping the part
 * of each square that reaches the level. create_section checks the grid once per phase and calls
 * build_section_face for each face. That reads four corner values per square, hands them to
 * clip_square, and turns the returned pieces from grid units into Cartesian polygons. Negative
 * surfaces need no code of their own: the values are negated and clipped against the same positive
 * level.
 */
#include "model/grid/sections.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/core/crystal.h"
#include "model/grid/isosurface.h"
#include "model/core/log.h"
#include "model/grid/marching_cubes_tables.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"

using MarchingCubes::square_table;

namespace {

// Grid axes walked by the squares of a face: the inner one first, then the outer.
const int FACE_AXES[3][2] = {{1, 2}, {0, 2}, {0, 1}};

// With lo 0, hi 8, scale 0.5 and offset 0, a value of 3 gives 3 / 4 = 0.75, while 6 gives 1.5 and
// is cut to 0.999.
float colour_coordinate(float value, float scale, float lo, float hi, float offset) {
    float range = (hi - lo) * scale;
    if (range == 0) return 0;  // a constant grid has one colour
    float t = (value - offset) / range;
    if (t > 0.999f) t = 0.999f;
    if (!(t >= 0)) t = 0;  // also catches a quotient that is not a number
    return t;
}

}  // namespace

int clip_square(const SectionSquare& square, float level, float scale, float lo, float hi,
                float offset, SquarePolygons& out) {
    out.count = 0;
    // A corner exactly at the level counts as inside. Corner values 5, 1, 1, 5 at level 3 set bits
    // 1 and 2, so the case is 6.
    int index = 0;
    for (int i = 0; i < 4; ++i)
        if (square.val[i] < level) index |= 1 << i;
    const MarchingCubes::SquareCase& c = square_table[index];
    if (c.polygons == 0) return 0;

    // Numbered as square_table expects: corners 0 to 3, then the crossing on the edge from corner
    // i to the next at 4 + i. All four crossings are computed, but only points the case lists are
    // copied out.
    float point[8][3], value[8];
    for (int i = 0; i < 4; ++i) {
        std::copy(square.p[i], square.p[i] + 3, point[i]);
        value[i] = square.val[i];
        int j = (i + 1) % 4;
        interpolate_edge(level, square.p[i], square.p[j], square.val[i], square.val[j],
                         point[4 + i]);
        // A crossing lies on the level by definition, so it is coloured by the level itself.
        value[4 + i] = level;
    }
    for (int p = 0; p < c.polygons; ++p) {
        out.n[p] = c.vertices;
        for (int k = 0; k < c.vertices; ++k) {
            int q = c.points[p * c.vertices + k];
            std::copy(point[q], point[q] + 3, out.xyz[p][k]);
            out.t[p][k] = colour_coordinate(value[q], scale, lo, hi, offset);
        }
    }
    out.count = c.polygons;
    return out.count;
}

int build_section_face(Crystal&, objVector<POLYGON>& list, const float* density, float level,
                       float scale, const int* grid, const int* range, int face, int signMode,
                       int colourMode, double (*c_to_xyz)[3], float vmax, float vmin,
                       long max_polygons) {
    float lo, hi, offset;
    if (colourMode == 0) {
        lo = 0;
        // Negated values are positive in their own pass, so one scale from 0 serves both signs.
        hi = std::max(std::fabs(vmax), std::fabs(vmin));
        offset = 0;
    } else if (colourMode == 2) {
        lo = vmin;
        hi = vmax;
        // Suits negated values, which run from -vmax to -vmin: with vmin -2 and vmax 6, a grid
        // value of 6 becomes -6 and gives 0, and -2 becomes 2 and gives 8 / 8 at scale 1, cut to
        // 0.999.
        offset = -vmax;
    } else {
        lo = vmin;
        hi = vmax;
        offset = vmin;
    }
    list.clear();

    // Face 4 has axis 1 fixed and, being 3 or more, lies at the upper end, range[3].
    const int fixed = face % 3;
    const int fixed_at = face < 3 ? range[2 * fixed] : range[2 * fixed + 1];
    const int u = FACE_AXES[fixed][0], v = FACE_AXES[fixed][1];
    // Values are stored x fastest with n + 1 per axis, so 10 by 20 cells in x and y give strides
    // 1, 11 and 231.
    const long stride[3] = {1, grid[0] + 1L, (grid[0] + 1L) * (grid[1] + 1L)};
    const int corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // (du, dv)
    const float sign = signMode == 2 ? -1.0f : 1.0f;
    const int passes = signMode == 0 ? 2 : 1;
    const float n[3] = {static_cast<float>(grid[0]), static_cast<float>(grid[1]),
                        static_cast<float>(grid[2])};
    // Only the lookup is folded, not the position: plane 12 of a 10-cell axis reads the values of
    // plane 2 but is drawn at 12. Plane 10 reads plane 0.
    const long fixed_offset = wrap_index(fixed_at, grid[fixed]) * stride[fixed];

    SectionSquare sq;
    SquarePolygons out;
    long count = 0;
    for (int b = range[2 * v]; b < range[2 * v + 1]; ++b) {
        if (zkLog::StopAsked()) return -1;  // the caller lets the part made go
        for (int a = range[2 * u]; a < range[2 * u + 1]; ++a) {
            float base[4];
            for (int i = 0; i < 4; ++i) {
                int gu = a + corner[i][0], gv = b + corner[i][1];
                sq.p[i][fixed] = static_cast<float>(fixed_at);
                sq.p[i][u] = static_cast<float>(gu);
                sq.p[i][v] = static_cast<float>(gv);
                base[i] = sign * density[fixed_offset + wrap_index(gu, grid[u]) * stride[u] +
                                         wrap_index(gv, grid[v]) * stride[v]];
            }
            for (int pass = 0; pass < passes; ++pass) {
                // The second pass negates the corners, so the region below -level is clipped as if
                // it were above +level.
                for (int i = 0; i < 4; ++i) sq.val[i] = pass == 0 ? base[i] : -base[i];
                clip_square(sq, level, scale, lo, hi, offset, out);
                for (int p = 0; p < out.count; ++p) {
                    // Tested before the polygon is made, so exactly max_polygons may be built;
                    // those already in the list stay there on this return.
                    if (count >= max_polygons) {
                        log_iso_error(
                            "Number of polygons out of range\n"
                            "Increase initial isosurface level.\n");
                        return -1;
                    }
                    POLYGON* poly = new POLYGON(static_cast<unsigned char>(out.n[p]));
                    for (int k = 0; k < out.n[p]; ++k) {
                        float frac[3];
                        for (int i = 0; i < 3; ++i) frac[i] = out.xyz[p][k][i] / n[i];
                        Matrix3d::Transform(c_to_xyz, frac, poly->xyz + 3 * k);
                        poly->val[k] = out.t[p][k];
                        poly->val2[k] = 0;
                    }
                    list.push_back(poly);
                    ++count;
                }
            }
        }
    }
    zkLog::Printf("Total number of polygons (slice) generated: %i\n", static_cast<int>(count));
    return static_cast<int>(count);
}

int create_section(Scene& scene) {
    for (Crystal* phase : scene.crystals) {
        // A phase without values is passed over with its lists untouched, whereas one that fails
        // the check has them emptied.
        if (!phase->density) continue;
        if (!check_grid(*phase)) {
            for (auto& list : phase->sections) list.clear();
            continue;
        }
        int range[6];
        // The result needs no test, as check_grid has just accepted the same range.
        grid_range(*phase, range);
        // The level goes in as a magnitude; iso_sign alone selects which sign of the values is
        // drawn.
        for (int face = 0; face < 6 && !zkLog::StopAsked(); ++face)
            build_section_face(*phase, phase->sections[face], phase->density.get(),
                               std::fabs(scene.iso_level), scene.section_scale, phase->grid, range,
                               face, scene.iso_sign, scene.section_sign, phase->c_to_xyz,
                               scene.density_max, scene.density_min);
    }
    return 0;
}
