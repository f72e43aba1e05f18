/*
 * Checks surface building from the bottom up: the lookup tables against each other, interpolation
 * along one edge, whole isosurfaces, the refusal of unusable grids, and the clipped squares on the
 * faces of the drawing range. Scenes get their grid from set_grid, after which a test sets the
 * level, sign mode or boundary and calls create_isosurface or create_section. Those leave their
 * results in the lists of crystal 0, where the tests count and measure them. A few tests call the
 * lower-level builders directly, to pass a small limit or a hand-made cell or square. Log text is
 * captured by a sink that must be in place before the build.
 */
#include "model/grid/isosurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/core/log_capture.h"
#include "model/grid/marching_cubes_tables.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"
#include "model/grid/sections.h"

namespace {

using namespace MarchingCubes;

// Fills phase 0 of a scene with a grid of n cells per axis (the periodic copies at
// index n included) whose value at grid point (i, j, k) is f(i, j, k), in a cubic
// cell of edge a.
void set_grid(Scene& s, int nx, int ny, int nz, const std::function<float(int, int, int)>& f,
              float a = 1.0f) {
    Crystal& c = *s.crystals[0];
    c.grid[0] = nx;
    c.grid[1] = ny;
    c.grid[2] = nz;
    // One more point than cells on each axis, for the periodic copies: a 2 x 2 x 2 grid holds 27
    // values. Keep this in step with grid[], since a mismatch makes the build refuse the grid.
    c.density_count = (std::size_t)(nx + 1) * (ny + 1) * (nz + 1);
    c.density.reset(new float[c.density_count]);
    // x runs fastest, then y, then z. The modulo gives index n the value of index 0, so f is only
    // asked for 0 to n - 1 and the grid closes on itself.
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                c.density[i + (nx + 1) * (j + (ny + 1) * k)] = f(i % nx, j % ny, k % nz);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c.c_to_xyz[i][j] = i == j ? a : 0.0;
    // The extremes start the wrong way round so that the first value replaces both. This works for
    // values within plus or minus 1e6, which holds for the grids here.
    s.density_min = 1e6f;
    s.density_max = -1e6f;
    for (std::size_t i = 0; i < c.density_count; ++i) {
        s.density_min = std::min(s.density_min, c.density[i]);
        s.density_max = std::max(s.density_max, c.density[i]);
    }
}

// The single raised point: value 1 at (1, 1, 1) of a 2 x 2 x 2 grid, 0 elsewhere.
float single_point(int i, int j, int k) {
    return i == 1 && j == 1 && k == 1 ? 1.0f : 0.0f;
}

// A bump and a dip well inside a grid of n = 10, away from the level 0.5 at every
// grid point.
float bump_and_dip(int i, int j, int k, int n) {
    // std::remainder measures to the nearest periodic copy of the centre. With n = 10, index 0 and
    // centre 7.4, the distance is 2.6 and not -7.4, so the field is continuous across the cell
    // border.
    auto g = [n](int i, int j, int k, double cx, double cy, double cz) {
        double dx = std::remainder(i - cx, n), dy = std::remainder(j - cy, n),
               dz = std::remainder(k - cz, n);
        return std::exp(-(dx * dx + dy * dy + dz * dz) / 3.0);
    };
    // The value reaches 0.5 where the exponential is 0.25, at about 2.04 grid steps from a centre.
    // The centres are almost 6 steps or more apart on each axis pair of copies, so the level gives
    // two separate closed surfaces, one positive and one negative.
    return (float)(2.0 * g(i, j, k, 3.3, 3.6, 3.45) - 2.0 * g(i, j, k, 7.4, 7.7, 7.2));
}

// ---------------------------------------------------------------- tables

TEST(IsosurfaceTables, SpotEntriesOfBothTables) {
    // Each entry is a bit mask of cut edges. Row 1 is 0x109, bits 0, 3 and 8, the same three edges
    // that the triangle table lists for row 1 below.
    const int first[8] = {0x0, 0x109, 0x203, 0x30a, 0x406, 0x50f, 0x605, 0x70c};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(edge_table[i], first[i]) << i;
    const struct {
        int row;
        std::vector<int> edges;
    } rows[] = {{0, {}},
                {1, {0, 8, 3}},
                {3, {1, 8, 3, 9, 8, 1}},
                {7, {2, 8, 3, 2, 10, 8, 10, 9, 8}},
                {254, {0, 3, 8}},
                {255, {}}};
    for (const auto& r : rows) {
        std::vector<int> got;
        // A row ends at -1. Rows 0 and 255, with all corners on one side, hold nothing before it.
        for (const signed char* t = tri_table[r.row]; *t != -1; ++t) got.push_back(*t);
        EXPECT_EQ(got, r.edges) << "row " << r.row;
    }
}

// Every row of both tables agrees with the cube numbering and with the other table:
// an edge is cut exactly when its corners lie on different sides, the triangles use
// exactly the cut edges, and they fit together into sheets whose open borders lie on
// the faces of the cube, turned the same way throughout.
TEST(IsosurfaceTables, AllRowsConsistentWithEachOther) {
    auto midpoint = [](int e, int k) {
        return (corner_offset[edge_corners[e][0]][k] + corner_offset[edge_corners[e][1]][k]) / 2.0;
    };
    // Corner offsets are 0 or 1, so a midpoint coordinate is 0, 0.5 or 1. Two edge points share a
    // cube face when they agree on a coordinate that is 0 or 1; agreeing on 0.5 only puts them in
    // a plane through the middle.
    auto on_face = [&](int e1, int e2) {
        for (int k = 0; k < 3; ++k)
            if (midpoint(e1, k) == midpoint(e2, k) && midpoint(e1, k) != 0.5) return true;
        return false;
    };
    for (int c = 0; c < 256; ++c) {
        int cut = 0;
        // Bit i of the row number stands for corner i being below the level. An edge is cut when
        // the bits of its two ends differ.
        for (int e = 0; e < 12; ++e)
            if (((c >> edge_corners[e][0]) & 1) != ((c >> edge_corners[e][1]) & 1)) cut |= 1 << e;
        EXPECT_EQ(edge_table[c], cut) << "edge table row " << c;

        // The bound of 16 keeps the scan inside the row if the end mark is absent; the assertion
        // after it then reports that row.
        int used = 0, n = 0;
        while (n < 16 && tri_table[c][n] != -1) used |= 1 << tri_table[c][n++];
        ASSERT_LT(n, 16) << "row " << c << " not ended";
        ASSERT_EQ(n % 3, 0) << "row " << c;
        EXPECT_EQ(used, edge_table[c]) << "triangle table row " << c;

        // Triangle sides are counted with their direction. A side met twice the same way would
        // mean two triangles of the sheet facing opposite ways.
        std::map<std::pair<int, int>, int> directed;
        for (int t = 0; t < n; t += 3)
            for (int k = 0; k < 3; ++k)
                ++directed[{tri_table[c][t + k], tri_table[c][t + (k + 1) % 3]}];
        for (const auto& [edge, count] : directed) {
            EXPECT_EQ(count, 1) << "row " << c;
            // A side on a cube face may stay open, because the neighbouring cube continues the
            // sheet there. A side through the inside has no such partner and must be matched by
            // its reverse within the same row.
            if (!on_face(edge.first, edge.second)) {
                EXPECT_EQ(directed.count({edge.second, edge.first}), 1u)
                    << "row " << c << " open inside the cube at " << edge.first << "-"
                    << edge.second;
            }
        }
    }
}

// Each square case covers exactly the corners above the level and uses the edge
// points of exactly the edges the level crosses.
TEST(IsosurfaceTables, SquareTableCoversTheCornersAboveTheLevel) {
    for (int c = 0; c < 16; ++c) {
        const SquareCase& sc = square_table[c];
        // Numbers 0 to 3 are corners, and 4 + i is the point on the edge from corner i to the
        // next. A multiset is used so that a point listed twice fails the count of exactly one.
        std::multiset<int> points(sc.points, sc.points + sc.vertices * sc.polygons);
        for (int i = 0; i < 4; ++i) {
            bool below = (c >> i) & 1, next_below = (c >> ((i + 1) % 4)) & 1;
            EXPECT_EQ(points.count(i), below ? 0u : 1u) << "case " << c << " corner " << i;
            EXPECT_EQ(points.count(4 + i), below != next_below ? 1u : 0u)
                << "case " << c << " edge point " << 4 + i;
        }
    }
    // Cases 5 and 10 have two opposite corners below the level, so the covered part falls into two
    // separate pieces. Case 15 has all corners below and covers nothing.
    EXPECT_EQ(square_table[5].polygons, 2);
    EXPECT_EQ(square_table[10].polygons, 2);
    EXPECT_EQ(square_table[15].polygons, 0);
}

// ---------------------------------------------------------------- edge points

TEST(IsosurfaceEdge, InterpolationAndItsTolerances) {
    const float p1[3] = {0, 0, 0}, p2[3] = {2, 0, 0};
    const struct {
        const char* name;
        float f1, f2, mu;
    } cases[] = {
        {"plain", 0.0f, 1.0f, 0.5f},
        {"near the first value", 0.499995f, 1.0f, 0.0f},
        {"near the second value", 0.0f, 0.500004f, 1.0f},
        {"equal values", 0.2f, 0.200001f, 0.0f},
        {"quarter", 0.25f, 1.25f, 0.25f},
    };
    // The edge is 2 long, so the point lies at 2 * mu. In the plain sense mu is (level - f1) / (f2
    // - f1), as in (0.5 - 0.25) / 1 = 0.25. Values very close to the level snap to the end, so
    // 0.500004 gives 1 and not 0.999992. Nearly equal ends give 0, where dividing by a difference
    // of 0.000001 would throw the point far off the edge.
    for (const auto& c : cases) {
        float out[3];
        float mu = interpolate_edge(0.5f, p1, p2, c.f1, c.f2, out);
        EXPECT_FLOAT_EQ(mu, c.mu) << c.name;
        EXPECT_FLOAT_EQ(out[0], 2 * c.mu) << c.name;
    }
}

// ---------------------------------------------------------------- isosurface

TEST(IsosurfaceBuild, SinglePointGridSharesSixVertices) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scope(&log);
    Scene s(1);
    set_grid(s, 2, 2, 2, single_point, 2.0f);  // Cartesian = grid units
    s.iso_level = 0.5f;
    s.iso_sign = 0;
    // The raised point is a corner of all eight cells, and each cell cuts it off with one
    // triangle. Together they form an octahedron.
    EXPECT_EQ(create_isosurface(s), 8);
    Crystal& c = *s.crystals[0];
    ASSERT_EQ(c.iso_triangles.size(), 8u);
    // Eight triangles have 24 corners, but neighbours share them, which leaves one vertex for each
    // of the six grid edges leaving the raised point.
    ASSERT_EQ(c.iso_vertices.size(), 6u);
    std::set<std::vector<float>> places;
    for (IsoVertex* v : c.iso_vertices) {
        places.insert({v->x, v->y, v->z});
        // unit normals pointing away from the raised point, down the slope
        float len = std::sqrt(v->normal[0] * v->normal[0] + v->normal[1] * v->normal[1] +
                              v->normal[2] * v->normal[2]);
        EXPECT_NEAR(len, 1.0f, 1e-5);
        // The vertices lie 0.5 from the raised point, so a product above 0.4 means the unit normal
        // points outward within about 37 degrees of the radius.
        EXPECT_GT(v->normal[0] * (v->x - 1) + v->normal[1] * (v->y - 1) + v->normal[2] * (v->z - 1),
                  0.4f);
    }
    std::set<std::vector<float>> expected = {{0.5f, 1, 1}, {1.5f, 1, 1}, {1, 0.5f, 1},
                                             {1, 1.5f, 1}, {1, 1, 0.5f}, {1, 1, 1.5f}};
    EXPECT_EQ(places, expected);
    for (IsoTriangle* t : c.iso_triangles) EXPECT_EQ(t->sign, '+');
    EXPECT_EQ(s.tri_sort.size(), 8u);
    EXPECT_NE(log.log.find("Total number of triangles (isosurface) generated: 8\n"),
              std::string::npos);
}

// A closed surface: every triangle side is shared with exactly one other triangle,
// running the other way, also in a slanted cell.
TEST(IsosurfaceBuild, SurfacesAreClosedAndShareTheirVertices) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scope(&log);
    for (float gamma : {90.0f, 110.0f}) {
        Scene s(1);
        set_grid(s, 10, 10, 10, [](int i, int j, int k) { return bump_and_dip(i, j, k, 10); });
        float cell[6] = {7, 8, 9, 90, 100, gamma};
        // The slanted matrix replaces the cubic one from set_grid, while the grid values stay the
        // same. The cell tuple is three lengths followed by three angles.
        Matrix3d::SetC_to_XYZ(s.crystals[0]->c_to_xyz, cell);
        s.iso_level = 0.5f;
        s.iso_sign = 0;
        int n = create_isosurface(s);
        Crystal& c = *s.crystals[0];
        ASSERT_GT(n, 20);
        // Keys are vertex pointers, not positions. Two vertices at the same place but allocated
        // twice would leave sides without a partner, so this also checks sharing.
        std::map<std::pair<IsoVertex*, IsoVertex*>, int> sides;
        int plus = 0, minus = 0;
        for (IsoTriangle* t : c.iso_triangles) {
            (t->sign == '+' ? plus : minus)++;
            for (int k = 0; k < 3; ++k) ++sides[{t->v[k], t->v[(k + 1) % 3]}];
        }
        EXPECT_GT(plus, 0);
        EXPECT_GT(minus, 0);
        for (const auto& [side, count] : sides) {
            EXPECT_EQ(count, 1);
            EXPECT_EQ(sides.count({side.second, side.first}), 1u) << "open side, gamma " << gamma;
        }
        // two spheres: V - E + F = 2 for each
        long V = (long)c.iso_vertices.size(), E = (long)sides.size() / 2, F = n;
        // Each side is in the map once per direction, hence E is half its size. One octahedron
        // would give 6 - 12 + 8 = 2, and the two surfaces here give 4.
        EXPECT_EQ(V - E + F, 4) << "gamma " << gamma;
    }
}

TEST(IsosurfaceBuild, SignModeSelectsTheSurfaces) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scope(&log);
    const struct {
        int sign;
        bool plus, minus;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}};
    // Mode 0 draws both signs, 1 only the positive surface and 2 only the negative one. The field
    // has a bump and a dip, so either surface is there to be found in each mode.
    for (const auto& c : cases) {
        Scene s(1);
        set_grid(s, 10, 10, 10, [](int i, int j, int k) { return bump_and_dip(i, j, k, 10); });
        s.iso_level = -0.5f;  // its magnitude is the level
        s.iso_sign = (int8_t)c.sign;
        ASSERT_GT(create_isosurface(s), 0);
        std::set<char> signs;
        for (IsoTriangle* t : s.crystals[0]->iso_triangles) signs.insert(t->sign);
        EXPECT_EQ(signs.count('+') == 1, c.plus) << "sign mode " << c.sign;
        EXPECT_EQ(signs.count('-') == 1, c.minus) << "sign mode " << c.sign;
    }
}

// Finding nothing to draw is a normal result of 0, unlike the -1 that a refused grid gives.
TEST(IsosurfaceBuild, RangesWithoutSurfaceOrCells) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scope(&log);
    const struct {
        const char* name;
        float value;
        float boundary[6];
    } cases[] = {
        {"all below", 0.1f, {0, 1, 0, 1, 0, 1}},
        {"all above", 3.0f, {0, 1, 0, 1, 0, 1}},
        {"empty x range", 3.0f, {0.5f, 0.5f, 0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        Scene s(1);
        float v = c.value;
        set_grid(s, 4, 4, 4, [v](int, int, int) { return v; });
        // The boundary holds a lower and an upper limit for x, then y, then z, in fractions of the
        // cell. Equal limits leave no cells on that axis.
        std::copy(c.boundary, c.boundary + 6, s.crystals[0]->boundary);
        s.iso_level = 1.0f;
        s.iso_sign = 1;
        EXPECT_EQ(create_isosurface(s), 0) << c.name;
        EXPECT_EQ(s.crystals[0]->iso_triangles.size(), 0u) << c.name;
    }
}

TEST(IsosurfaceBuild, BoundaryBeyondTheCellRepeatsTheGrid) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scope(&log);
    Scene s(1);
    set_grid(s, 2, 2, 2, single_point, 2.0f);
    s.iso_level = 0.5f;
    float b[6] = {-1, 1, 0, 1, 0, 1};
    std::copy(b, b + 6, s.crystals[0]->boundary);
    // The x range spans two cells, so the octahedron of eight triangles appears twice. The cell
    // edge is 2, which puts the copy of the point at x = 1 at 1 - 2 = -1.
    EXPECT_EQ(create_isosurface(s), 16);
    std::set<float> xs;
    for (IsoVertex* v : s.crystals[0]->iso_vertices) xs.insert(v->x);
    EXPECT_EQ(xs, (std::set<float>{-1.5f, -1.0f, -0.5f, 0.5f, 1.0f, 1.5f}));  // the copy at x = -1
}

TEST(IsosurfaceBuild, CornerAtTheLevelPutsThePointOnTheCorner) {
    GridCell cell;
    for (int c = 0; c < 8; ++c) {
        for (int k = 0; k < 3; ++k) cell.p[c][k] = (float)corner_offset[c][k];
        cell.val[c] = 0;
    }
    // Only corners 0 and 6 are above the level. The other six bits are set, which makes row 0xbe.
    cell.val[6] = 1.0f;
    cell.val[0] = 0.500004f;  // case 0xbe: corner 0 counts as above, its edge points lie on it
    float t[5][3][3];
    int n = triangulate_cell(cell, 0.5f, t);
    ASSERT_GT(n, 0);
    int on_corner = 0;
    // 0.500004 is within the tolerance of the level, so points on the edges of corner 0 move onto
    // the corner itself. The triangle there may shrink to a point, yet its vertices are still
    // returned.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            if (t[i][k][0] == 0 && t[i][k][1] == 0 && t[i][k][2] == 0) ++on_corner;
    EXPECT_GT(on_corner, 0);
}

// ---------------------------------------------------------------- bad grids

TEST(IsosurfaceBadInput, UnusableGridsGiveAMessageAndNoGeometry) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each entry spoils one thing in a grid that has just been built from. Setting grid[2] to 40
    // asks for 11 * 11 * 41 = 4961 values where 1331 are held, and a boundary of 1e7 with 10 cells
    // asks for about 1e8 grid steps.
    const struct {
        const char* name;
        std::function<void(Crystal&)> spoil;
        const char* message;
    } cases[] = {
        {"fewer values than the grid", [](Crystal& c) { c.density_count -= 1; },
         "Grid size does not match its values\n"},
        {"grid larger than the values", [](Crystal& c) { c.grid[2] = 40; },
         "Grid size does not match its values\n"},
        {"zero grid size", [](Crystal& c) { c.grid[1] = 0; },
         "Grid size does not match its values\n"},
        {"not a number", [nan](Crystal& c) { c.density[7] = nan; },
         "Grid values are not all numbers\n"},
        {"infinite", [](Crystal& c) { c.density[3] = std::numeric_limits<float>::infinity(); },
         "Grid values are not all numbers\n"},
        {"huge range", [](Crystal& c) { c.boundary[1] = 1e7f; },
         "Drawing range too large for the grid\n"},
        {"range not a number", [nan](Crystal& c) { c.boundary[3] = nan; },
         "Drawing range too large for the grid\n"},
    };
    for (const auto& c : cases) {
        zkLog::CaptureSink log;
        zkLog::ScopedSink scope(&log);
        Scene s(1);
        set_grid(s, 10, 10, 10, [](int i, int j, int k) { return bump_and_dip(i, j, k, 10); });
        s.iso_level = 0.5f;
        // Building once with the good grid fills the lists, so the empty lists further down prove
        // that the failed calls drop the old geometry instead of leaving it on screen.
        ASSERT_GT(create_isosurface(s), 0);  // a surface from before
        ASSERT_EQ(create_section(s), 0);
        c.spoil(*s.crystals[0]);
        // Clears the messages of the good build, so the text found below comes from the refused
        // calls.
        log.log.clear();
        EXPECT_EQ(create_isosurface(s), -1) << c.name;
        // Only create_isosurface reports the refusal through its result; create_section still
        // returns 0 and simply leaves its lists empty.
        EXPECT_EQ(create_section(s), 0) << c.name;
        Crystal& p = *s.crystals[0];
        EXPECT_EQ(p.iso_triangles.size(), 0u) << c.name;
        EXPECT_EQ(p.iso_vertices.size(), 0u) << c.name;
        EXPECT_EQ(s.tri_sort.size(), 0u) << c.name;
        for (auto& list : p.sections) EXPECT_EQ(list.size(), 0u) << c.name;
        std::string framed = std::string(50, '=') + "\n" + c.message + std::string(50, '=') + "\n";
        EXPECT_NE(log.log.find(framed), std::string::npos) << c.name << ": " << log.log;
        // Sorting has to cope with the emptied triangle list.
        s.Sort_polygon();  // the document stays usable
    }
}

TEST(IsosurfaceBadInput, TriangleLimitKeepsTheTrianglesMadeSoFar) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scope(&log);
    Scene s(1);
    set_grid(s, 2, 2, 2, single_point, 2.0f);
    Crystal& c = *s.crystals[0];
    int range[6] = {0, 2, 0, 2, 0, 2};
    // The range here is in grid steps, not cell fractions, and the last argument is the limit. The
    // full surface needs 8 triangles, so a limit of 3 stops it partway. Unlike a refused grid, the
    // result is -1 but the three triangles already made stay in the list.
    EXPECT_EQ(build_isosurface(c, c.density.get(), c.grid, range, 0.5f, 0, c.c_to_xyz, 3), -1);
    EXPECT_EQ(c.iso_triangles.size(), 3u);
    std::string frame(50, '=');
    EXPECT_EQ(log.log, frame +
                           "\nNumber of triangle vertices out of range\n"
                           "Increase initial isosurface level.\n" +
                           frame + "\n");
}

// ---------------------------------------------------------------- sections

TEST(Sections, SaddleSquaresGiveTwoTriangles) {
    const struct { int below_a, below_b; } saddles[] = {{0, 2}, {1, 3}};
    // Two opposite corners are put below the level. Each of the other two keeps a triangle made of
    // itself and the points on its two edges.
    for (const auto& c : saddles) {
        SectionSquare sq = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, 1, 1, 1}};
        sq.val[c.below_a] = sq.val[c.below_b] = 0;
        SquarePolygons out;
        EXPECT_EQ(clip_square(sq, 0.5f, 1, 0, 1, 0, out), 2);
        EXPECT_EQ(out.n[0], 3);
        EXPECT_EQ(out.n[1], 3);
    }
}

TEST(Sections, ColourCoordinateByColourMode) {
    // one square, values 0.5 ... 2 at the corners, all above the level 0.1
    SectionSquare sq = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0.5f, 1, 2, 1.5f}};
    const struct {
        const char* name;
        float scale, lo, hi, offset;
        float t[4];
    } cases[] = {
        {"magnitude", 1, 0, 2, 0, {0.25f, 0.5f, 0.999f, 0.75f}},
        {"min to max", 1, 0.5f, 2, 0.5f, {0, 1 / 3.0f, 0.999f, 2 / 3.0f}},
        {"scaled", 2, 0, 2, 0, {0.125f, 0.25f, 0.5f, 0.375f}},
        {"below the offset", 1, 0, 2, 1.0f, {0, 0, 0.5f, 0.25f}},
        {"constant range", 1, 2, 2, 2, {0, 0, 0, 0}},
        {"zero scale", 0, 0, 2, 0, {0, 0, 0, 0}},
    };
    // The expected coordinate is (value - offset) / (scale * (hi - lo)), held between 0 and 0.999.
    // In the min to max case a value of 1 gives (1 - 0.5) / 1.5 = 1/3, and 2 would give 1 but is
    // kept at 0.999. Values under the offset give 0, as do a constant range and a zero scale,
    // where the division has no meaning.
    for (const auto& c : cases) {
        SquarePolygons out;
        ASSERT_EQ(clip_square(sq, 0.1f, c.scale, c.lo, c.hi, c.offset, out), 1);
        ASSERT_EQ(out.n[0], 4);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(out.t[0][k], c.t[k], 1e-6) << c.name << " " << k;
    }
}

TEST(Sections, FacesOfUniformGrids) {
    const struct {
        const char* name;
        float value;
        float boundary[6];
        int squares[6];  // polygons expected per face
    } cases[] = {
        {"all above", 2.0f, {0, 1, 0, 1, 0, 1}, {12, 12, 12, 12, 12, 12}},
        {"all below", 0.5f, {0, 1, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0}},
        {"empty x range", 2.0f, {0.5f, 0.5f, 0, 1, 0, 1}, {12, 0, 0, 12, 0, 0}},
    };
    for (const auto& c : cases) {
        zkLog::CaptureSink log;
        zkLog::ScopedSink scope(&log);
        Scene s(1);
        float v = c.value;
        set_grid(s, 4, 3, 4, [v](int, int, int) { return v; });
        std::copy(c.boundary, c.boundary + 6, s.crystals[0]->boundary);
        s.iso_level = 1.0f;
        s.iso_sign = 1;
        s.section_sign = 1;  // min to max: a constant grid, hi equal to lo
        EXPECT_EQ(create_section(s), 0);
        Crystal& p = *s.crystals[0];
        int expected[6];
        // squares per face: the two walked axes of the range (x 4, y 3, z 4 cells)
        for (int f = 0; f < 6; ++f) {
            expected[f] = c.squares[f];
            // A 12 in the table marks a full face, and the real count follows from the grid of 4 x
            // 3 x 4. Faces across x have 3 * 4 = 12 squares, across y 4 * 4 = 16 and across z 4 *
            // 3 = 12. With an empty x range only faces 0 and 3 keep any area.
            if (c.squares[f] == 12) expected[f] = f % 3 == 0 ? 12 : f % 3 == 1 ? 16 : 12;
            EXPECT_EQ((int)p.sections[f].size(), expected[f]) << c.name << " face " << f;
            for (POLYGON* poly : p.sections[f]) {
                ASSERT_EQ(poly->n, 4);
                // On a constant grid hi equals lo, so the coordinate is 0 and not the result of a
                // division by zero.
                for (int k = 0; k < 4; ++k) EXPECT_EQ(poly->val[k], 0.0f) << c.name;
            }
        }
    }
}

TEST(Sections, FacePositionsAndBothSigns) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scope(&log);
    Scene s(1);
    // +2 on the plane x = 0, -2 elsewhere: with both signs every square of face 0 is
    // covered by the positive pass, every square of face 3 (x = 1, value -2) by the
    // negative one
    set_grid(
        s, 2, 2, 2, [](int i, int, int) { return i == 0 ? 2.0f : -2.0f; }, 4.0f);
    s.iso_level = 1.0f;
    s.iso_sign = 0;
    s.section_sign = 0;
    // The x range ends at half the cell, which is grid step 1, the plane where the value is
    // already -2. With a cell edge of 4 that plane lies at x = 2.
    float b[6] = {0, 0.5f, 0, 1, 0, 1};
    std::copy(b, b + 6, s.crystals[0]->boundary);
    create_section(s);
    Crystal& p = *s.crystals[0];
    // Each x face walks 2 cells in y and 2 in z, giving four squares.
    ASSERT_EQ(p.sections[0].size(), 4u);
    ASSERT_EQ(p.sections[3].size(), 4u);
    for (POLYGON* poly : p.sections[0])
        for (int k = 0; k < poly->n; ++k) {
            EXPECT_FLOAT_EQ(poly->xyz[3 * k], 0.0f);
            EXPECT_NEAR(poly->val[k], 0.999f, 1e-6);  // 2 / (2 * 1), kept below 1
        }
    for (POLYGON* poly : p.sections[3])
        for (int k = 0; k < poly->n; ++k) EXPECT_FLOAT_EQ(poly->xyz[3 * k], 2.0f);  // x = 1 of 2
    EXPECT_NE(log.log.find("Total number of polygons (slice) generated: 4\n"), std::string::npos);
}

TEST(Sections, PolygonLimit) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scope(&log);
    Scene s(1);
    set_grid(s, 4, 4, 4, [](int, int, int) { return 2.0f; });
    Crystal& c = *s.crystals[0];
    int range[6] = {0, 4, 0, 4, 0, 4};
    // The whole face would take 4 * 4 = 16 polygons, all above the level. The limit of 5 in the
    // last argument ends the build with -1, and the five made before it remain in the list.
    EXPECT_EQ(build_section_face(c, c.sections[0], c.density.get(), 1.0f, 1.0f, c.grid, range, 0, 1,
                                 1, c.c_to_xyz, 2, 2, 5),
              -1);
    EXPECT_EQ(c.sections[0].size(), 5u);
    EXPECT_NE(log.log.find("Number of polygons out of range\nIncrease initial isosurface level.\n"),
              std::string::npos);
}

}  // namespace
