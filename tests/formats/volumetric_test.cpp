/*
 * Writes small density grids in many text and binary layouts, or takes fixture files, and has
 * read_density_data load them by type number into the scene's crystal. The tests then check the
 * stored values, cell, title, value range and isosurface settings. Storage has one point more per
 * axis than the grid has steps, the extra one repeating index 0, and VolumetricTest::value turns
 * three indices into an offset in it. Bytes and mem_binary assemble binary sets, while grid_file
 * and full_values produce a matching file for each entry of GRID_TYPES, which the failure tests
 * cut short or spoil.
 */
#include "formats/volumetric_readers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/grid/isosurface.h"
#include "model/math/matrix3d.h"
#include "reader_test_support.h"

namespace {

class VolumetricTest : public ReaderTest {
  protected:
    // x runs fastest in storage and each axis holds grid + 1 points. For a grid of 2, value(1, 1,
    // 2) is element 1 + 3 * (1 + 3 * 2) = 22 of 27. Indices up to and including grid[] are valid;
    // nothing checks them.
    float value(int i, int j, int k) {
        Crystal& c = phase();
        return c.density[i + (c.grid[0] + 1) * (j + (c.grid[1] + 1) * k)];
    }
    int read(int type, const std::string& name, const std::string& content) {
        return read_density_data(type, write(name, content), *scene, 0);
    }
};

// Little-endian binary writer of the MEM data sets.
struct Bytes {
    std::string s;
    // Shifting bytes out of an unsigned copy gives the same little-endian order on any host and
    // avoids shifts of a negative number. Each writer returns *this so that a record can be
    // written as one chain.
    Bytes& i32(int32_t v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        for (int k = 0; k < 4; ++k) s += (char)((u >> (8 * k)) & 0xff);
        return *this;
    }
    // Passes the bit pattern on, not the converted number, so 0.5f stays a float in the file.
    Bytes& f32(float v) {
        int32_t i;
        std::memcpy(&i, &v, 4);
        return i32(i);
    }
    // The title field is always 80 bytes, filled up with zeros, because the fields after it are
    // found by position. t may hold at most 80 characters.
    Bytes& title(const char* t) {
        std::string b(80, '\0');
        std::memcpy(&b[0], t, std::strlen(t));
        s += b;
        return *this;
    }
};

struct MemRecord {
    int x, y, z;
    float v;
};

// A binary MEM set of one kind-0 record list, cubic cell 4 A, one operation given as
// r1 ... r9 and t, and the centring vectors.
std::string mem_binary(int kind, int n, const std::vector<MemRecord>& records,
                       const std::vector<int>& op, int ninv, const std::vector<int>& centring) {
    // The fixed part takes 80 + 4 + 4 = 88 bytes, a kind 0 record 16 and the cell 24. grid_file
    // and BadFilesFailCleanly cut and patch at these offsets, so a change of layout here must be
    // carried over there.
    Bytes b;
    b.title("binary set").i32(kind).i32((int)records.size());
    for (const auto& r : records) {
        b.i32(r.x).i32(r.y).i32(r.z).f32(r.v);
        // A kind 1 record carries this second value, which the reader adds to the first: 1.0 is
        // expected back as 1.5.
        if (kind == 1) b.f32(0.5f);
    }
    for (float c : {4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f}) b.f32(c);
    // The counts are the grid, the operations, the inversion flag and the centring vectors. A
    // vector is three ints, so {0, 0, 0} counts as one vector, not as none.
    b.i32(n).i32(n).i32(n).i32(op.empty() ? 0 : 1).i32(ninv).i32((int)centring.size() / 3);
    for (int v : op) b.i32(v);
    for (int v : centring) b.i32(v);
    return b.s;
}

// ------------------------------------------------------------ sign mode and level

TEST_F(VolumetricTest, SignModeAndLevelFollowTheRangeOfValues) {
    // Sign 1 belongs to a range above zero, 2 to one below zero and 0 to one that spans it. A
    // level outside the range is replaced by the middle of the magnitudes: (0.5 + 2) / 2 = 1.25
    // and (1 + 3) / 2 = 2. Where the range spans zero, half the larger magnitude is expected, 3 /
    // 2 = 1.5.
    const struct {
        float min, max, level;
        int sign;
        float out;
    } cases[] = {
        {0.5f, 2, 1, 1, 1}, {0.5f, 2, 5, 1, 1.25f}, {-3, 2, 5, 0, 1.5f},
        {-3, -1, 5, 2, 2},  {-3, -1, -2, 2, -2},  // inside the range: kept
    };
    for (const auto& c : cases) {
        Scene& s = fresh();
        s.density_min = c.min;
        s.density_max = c.max;
        s.iso_level = c.level;
        update_iso_settings(s);
        EXPECT_EQ(s.iso_sign, c.sign) << c.min << " " << c.max;
        EXPECT_EQ(s.section_sign, c.sign);
        EXPECT_FLOAT_EQ(s.iso_level, c.out) << c.min << " " << c.max << " " << c.level;
    }
}

// ------------------------------------------------------------ text layouts

TEST_F(VolumetricTest, TextGridWithoutPeriodicPointsFillsTheCopies) {
    ASSERT_EQ(
        read(111, "t111.txt", "tiny periodic\n5.0 5.0 5.0 90 90 90\n2 2 2\n1 2 3 4 5 6 7 8\n"), 1);
    Crystal& c = phase();
    EXPECT_EQ(scene->title, "tiny periodic");
    EXPECT_EQ(c.grid[0], 2);
    EXPECT_EQ(c.grid[2], 2);
    // Two points per axis in the file become three in storage, 3 * 3 * 3 = 27.
    EXPECT_EQ(c.density_count, 27u);
    // z runs fastest in this layout, so (1, 1, 0) is number 4 + 2 + 1 = 7 in the file, and (0, 1,
    // 1) is number 2 + 1 + 1 = 4.
    EXPECT_FLOAT_EQ(value(1, 1, 2), 7);  // copy of (1, 1, 0)
    EXPECT_FLOAT_EQ(value(0, 1, 1), 4);
    // Running a and b up to 2 takes in the edges and corners, where two or three indices wrap at
    // once.
    for (int a = 0; a <= 2; ++a)
        for (int b = 0; b <= 2; ++b) {
            EXPECT_EQ(value(2, a, b), value(0, a, b));
            EXPECT_EQ(value(a, 2, b), value(a, 0, b));
            EXPECT_EQ(value(a, b, 2), value(a, b, 0));
        }
    EXPECT_FLOAT_EQ(scene->density_min, 1);
    EXPECT_FLOAT_EQ(scene->density_max, 8);
    EXPECT_FLOAT_EQ(c.cell.a, 5);
    EXPECT_EQ(scene->iso_sign, 1);
    EXPECT_EQ(c.density_type, 111);
    EXPECT_NE(c.density_path.find("t111.txt"), std::string::npos);
}

TEST_F(VolumetricTest, LayoutsWithThePeriodicEndPoint) {
    // Two points with the last one repeating the first make one step, hence grid 1 and 2 * 2 * 2 =
    // 8 stored values. The expected value at (0,0,1) tells the file order: 2 where z runs fastest,
    // 5 where x does. Types 107 and 109 take their lengths from the grid line, 7.5 times 0.529177,
    // not the 10 above it, and only 109 is expected to keep the angle of 120.
    const struct {
        int type;
        const char* content;
        const char* title;
        float a, gamma;
        float first, second;  // values at (0,0,0) and (0,0,1)
    } cases[] = {
        {103, "step\n2 2 2\n0 0 0\n1.5 2.0 2.5\n1 2 3 4 5 6 7 8\n", "step", 3.0f, 90, 1, 2},
        {104, "2 2 2 10.0 10.0 10.0\n1 2 3 4 5 6 7 8\n", "DVXa file", 5.29177f, 90, 1, 5},
        {106, "text\n4 4 4 90 90 120\n2 2 2\n1 2 3 4 5 6 7 8\n", "text", 4, 120, 1, 2},
        {107, "free\n10 10 10\n90 90 120\n2 2 2 7.5 7.5 7.5\n1 2 3 4 5 6 7 8\n", "WIEN2K file",
         7.5f * 0.529177f, 90, 1, 2},
        {109, "lattice\n10 10 10\n90 90 120\n2 2 2 7.5 7.5 7.5\n1 2 3 4 5 6 7 8\n", "WIEN2K file",
         7.5f * 0.529177f, 120, 1, 2},
        {108,
         "CRYSTAL\nBEGIN_BLOCK_DATAGRID_3D\nfield\nBEGIN_DATAGRID_3D_A\n2 2 2\n0 0 0\n"
         "3 0 0\n0 3 0\n0 0 3\n1 2 3 4 5 6 7 8\nEND_DATAGRID_3D\n",
         "ABINIT XSF file", 3, 90, 1, 5},
    };
    for (const auto& c : cases) {
        fresh();
        ASSERT_EQ(read(c.type, "grid", c.content), 1) << c.type << ": " << log.log;
        Crystal& p = phase();
        EXPECT_EQ(scene->title, c.title) << c.type;
        EXPECT_EQ(p.grid[0], 1) << c.type;
        EXPECT_EQ(p.density_count, 8u) << c.type;
        EXPECT_NEAR(p.cell.a, c.a, 1e-4) << c.type;
        EXPECT_NEAR(p.cell.gamma, c.gamma, 1e-4) << c.type;
        EXPECT_FLOAT_EQ(value(0, 0, 0), c.first) << c.type;
        EXPECT_FLOAT_EQ(value(0, 0, 1), c.second) << c.type;
        EXPECT_FLOAT_EQ(scene->density_max, 8) << c.type;
    }
    // The log is searched after the loop and is not cleared inside it, so both lines are found
    // whichever cases wrote them.
    EXPECT_NE(log.log.find("Mode = 1\n"), std::string::npos);
    EXPECT_NE(log.log.find("Mode = 0\n"), std::string::npos);
}

// A cube file's N points per axis are N steps of its cell: the points at index N repeat
// those at 0, whatever the origin, and each value keeps the place the file gives it.
TEST_F(VolumetricTest, CubePointsAreStepsOfTheCell) {
    // Two steps of 5.0 bohr make 10 bohr, or 5.29177 A. The negative atom count in the second text
    // announces an extra line, here two data sets numbered 10 and 11, whose values alternate in
    // the file. The first of each pair has to be taken, so that both texts give the same grid 1 to
    // 8.
    const struct {
        const char* content;
        const char* title;
    } cases[] = {
        {"grid test\ncomment\n    1   -5.0 -5.0 -5.0\n    2 5.0 0 0\n    2 0 5.0 0\n"
         "    2 0 0 5.0\n    8 0.0 0.0 0.0 0.0\n 1 2 3 4 5 6 7 8\n",
         "grid test"},
        {"origin zero\ncomment\n   -1 0.0 0.0 0.0\n    2 5.0 0 0\n    2 0 5.0 0\n"
         "    2 0 0 5.0\n    8 0.0 0.0 0.0 0.0\n 2 10 11\n 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0\n",
         "origin zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        fresh();
        ASSERT_EQ(read(102, "grid", c.content), 1) << log.log;
        Crystal& p = phase();
        EXPECT_EQ(scene->title, c.title);
        EXPECT_EQ(p.grid[0], 2);
        EXPECT_EQ(p.density_count, 27u);
        EXPECT_NEAR(p.cell.a, 5.29177f, 1e-4);
        EXPECT_NEAR(p.cell.gamma, 90, 1e-4);
        EXPECT_FLOAT_EQ(value(0, 0, 0), 1);
        EXPECT_FLOAT_EQ(value(0, 0, 1), 2);
        EXPECT_FLOAT_EQ(value(1, 1, 1), 8);
        EXPECT_FLOAT_EQ(value(0, 0, 2), 1);
        EXPECT_FLOAT_EQ(value(2, 1, 2), value(0, 1, 0));
        EXPECT_FLOAT_EQ(scene->density_max, 8);
    }
}

// A grid whose steps span no cell, or whose origin is no point, has no place to be
// drawn: it is refused rather than laid in a made-up box.
TEST_F(VolumetricTest, CubeStepsThatSpanNoCellAreRefused) {
    // In the first case the third step is the sum of the other two, so the three span no volume.
    // The said text ties each refusal to its own cause, since -1 alone would also come from an
    // unrelated error.
    const struct {
        const char* name;
        const char* origin;
        const char* steps;
        const char* said;
    } cases[] = {
        {"steps in a plane", "-5.0 -5.0 -5.0", "    2 5.0 0 0\n    2 0 5.0 0\n    2 5.0 5.0 0\n",
         "is not a cell"},
        {"zero step", "-5.0 -5.0 -5.0", "    2 5.0 0 0\n    2 0 5.0 0\n    2 0 0 0\n",
         "is not a cell"},
        // no float holds it: the word is no number
        {"step 1e300", "-5.0 -5.0 -5.0", "    2 5.0 0 0\n    2 0 5.0 0\n    2 0 0 1e300\n",
         "holds \"1e300\" where a number belongs"},
        {"origin nan", "nan -5.0 -5.0", "    2 5.0 0 0\n    2 0 5.0 0\n    2 0 0 5.0\n",
         "no readable atom count and origin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Without this a message from the case before could satisfy the search below.
        log.log.clear();
        std::string text = std::string("t\nc\n    1 ") + c.origin + "\n" + c.steps +
                           "    8 0.0 0.0 0.0 0.0\n 1 2 3 4 5 6 7 8\n";
        EXPECT_EQ(read(102, "grid", text), -1);
        EXPECT_NE(log.log.find(c.said), std::string::npos) << log.log;
        EXPECT_EQ(phase().density, nullptr);
    }
}

// Both reads go into the same scene, with no fresh() between them. The value 3 lies inside -5 to
// 100 and changes nothing, while -7 lies below and moves the minimum only.
TEST_F(VolumetricTest, ExtremesOnlyWiden) {
    scene->density_min = -5;
    scene->density_max = 100;
    ASSERT_EQ(read(111, "g", "t\n5 5 5 90 90 90\n1 1 1\n3\n"), 1);
    EXPECT_FLOAT_EQ(scene->density_min, -5);
    EXPECT_FLOAT_EQ(scene->density_max, 100);
    ASSERT_EQ(read(111, "g", "t\n5 5 5 90 90 90\n1 1 1\n-7\n"), 1);
    EXPECT_FLOAT_EQ(scene->density_min, -7);
}

// ------------------------------------------------------------ real files

TEST_F(VolumetricTest, VaspChargeDensity) {
    ASSERT_EQ(read_density_data(105, fixturePath("volumetric/Li_CHG"), *scene, 0), 1) << log.log;
    Crystal& c = phase();
    EXPECT_EQ(scene->title.substr(0, 14), "unknown system");
    // ten points per axis, none repeated: ten cells, copies added at index 10
    EXPECT_EQ(c.grid[0], 10);
    EXPECT_EQ(c.grid[2], 10);
    // Eleven stored points per axis, 11 * 11 * 11 = 1331.
    EXPECT_EQ(c.density_count, 1331u);
    EXPECT_NEAR(c.cell.a, std::sqrt(3.0) * 1.745, 1e-4);
    EXPECT_NEAR(c.cell.alpha, 109.4712, 1e-3);
    // The file stores density times cell volume, so the reader has to divide. For this
    // body-centred primitive cell, whose cube has the edge 2 * 1.745, the volume is half the cube,
    // 4 * 1.745^3 or about 21.25, and 0.40155 becomes about 0.0189.
    double volume = 4 * 1.745 * 1.745 * 1.745;
    EXPECT_NEAR(value(0, 0, 0), 0.40155 / volume, 1e-6);
    EXPECT_NEAR(value(1, 0, 0), 0.40130 / volume, 1e-6);
    EXPECT_EQ(value(10, 3, 4), value(0, 3, 4));
    EXPECT_EQ(value(2, 10, 10), value(2, 0, 0));
    EXPECT_GT(scene->density_min, 0);
    EXPECT_EQ(scene->iso_sign, 1);

    // the grid is drawable
    Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
    EXPECT_GT(create_isosurface(*scene), 0);
    EXPECT_EQ(create_section(*scene), 0);
}

// The isosurface of one cell of the Li charge density against an independent
// marching-cubes computation on the same grid: triangle count and area at three levels.
TEST_F(VolumetricTest, VaspChargeDensityIsosurfaceMatchesIndependentNumbers) {
    ASSERT_EQ(read_density_data(105, fixturePath("volumetric/Li_CHG"), *scene, 0), 1) << log.log;
    Crystal& c = phase();
    // The areas below are in A^2, so the matrix must be set from the cell before any surface is
    // made.
    Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
    const float one_cell[6] = {0, 1, 0, 1, 0, 1};
    // The reference numbers belong to exactly one cell, so the drawn range is set to 0 to 1 on
    // each axis; another range would change both count and area.
    std::memcpy(c.boundary, one_cell, sizeof one_cell);
    scene->iso_sign = 1;
    const struct {
        float level;
        int triangles;
        double area;  // A^2
    } cases[] = {{0.025f, 224, 4.27133}, {0.035f, 368, 8.47075}, {0.045f, 656, 14.29251}};
    for (const auto& k : cases) {
        scene->iso_level = k.level;
        EXPECT_EQ(create_isosurface(*scene), k.triangles) << k.level;
        double area = 0;
        // The sum starts at zero for each level, so iso_triangles must hold the triangles of the
        // latest call alone.
        for (const IsoTriangle* t : c.iso_triangles) {
            double e1[3] = {t->v[1]->x - t->v[0]->x, t->v[1]->y - t->v[0]->y,
                            t->v[1]->z - t->v[0]->z};
            double e2[3] = {t->v[2]->x - t->v[0]->x, t->v[2]->y - t->v[0]->y,
                            t->v[2]->z - t->v[0]->z};
            // The cross product of two edges is twice the triangle's area as a vector, so half its
            // length is added.
            double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                           e1[0] * e2[1] - e1[1] * e2[0]};
            area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        }
        EXPECT_NEAR(area, k.area, 1e-3 * k.area) << k.level;  // within 0.1 %
    }
}

TEST_F(VolumetricTest, GaussianCubeFile) {
    ASSERT_EQ(read_density_data(102, fixturePath("volumetric/cubegen_h2o_5points.cube"), *scene, 0),
              1);
    Crystal& c = phase();
    EXPECT_EQ(scene->title, " H2O_q+0 ub3lyp/cc-pvtz sp-stable fdensity=scf");
    // five points per axis are five steps of the cell, whatever the origin; the copies
    // at index 5 repeat the points at 0
    EXPECT_EQ(c.grid[0], 5);
    // 5 * 2.485368 bohr * 0.529177 is about 6.576 A; four steps instead of five would give about
    // 5.261.
    EXPECT_NEAR(c.cell.a, 5 * 2.485368 * 0.529177, 1e-4);
    EXPECT_NEAR(c.cell.c, 5 * 2.485368 * 0.529177, 1e-4);
    EXPECT_FLOAT_EQ(c.cell.gamma, 90);
    EXPECT_EQ(value(5, 1, 2), value(0, 1, 2));
    // EXPECT_FLOAT_EQ compares relative to the size of the number, which matters here: an absolute
    // tolerance such as 1e-6 would accept zero for all three values.
    EXPECT_FLOAT_EQ(value(0, 0, 0), 1.11902e-10f);
    EXPECT_FLOAT_EQ(value(0, 0, 1), 1.19192e-09f);  // z runs fastest in the file
    EXPECT_FLOAT_EQ(value(0, 1, 0), 2.93496e-09f);
}

TEST_F(VolumetricTest, XsfDataGrid) {
    ASSERT_EQ(read_density_data(108, fixturePath("volumetric/si2_small.xsf"), *scene, 0), 1);
    Crystal& c = phase();
    EXPECT_EQ(scene->title, "ABINIT XSF file");
    EXPECT_EQ(c.grid[0], 2);
    // A face-centred primitive cell has edges like (0, h, h), of length h * sqrt(2) and 60 degrees
    // apart.
    EXPECT_NEAR(c.cell.a, 7.9369285 * std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(c.cell.alpha, 60, 1e-4);
    EXPECT_FLOAT_EQ(value(1, 0, 0), 0.11103e-01f);  // x fastest
    EXPECT_FLOAT_EQ(value(0, 1, 0), 0.34652e-01f);
    EXPECT_FLOAT_EQ(scene->density_min, -0.34575e-01f);
    // The minimum is negative although the values checked above are positive, so the range spans
    // zero and the sign is 0.
    EXPECT_EQ(scene->iso_sign, 0);
}

// ------------------------------------------------------------ MEM data sets

const char* TINY_MEM =
    "# MEM text\n"
    "tiny grid\n"
    "8\n"
    "0 0 0 1.0E+00 1 0 0 2.0E+00\n"
    "0 1 0 3.0E+00 1 1 0 4.0E+00\n"
    "0 0 1 5.0E+00 1 0 1 6.0E+00\n"
    "0 1 1 7.0E+00 1 1 1 8.0E+00\n"
    "5.0 5.0 5.0 90 90 90\n"
    "2 2 2 1 0 1\n"
    "1 0 0 0 1 0 0 0 1 0 0 0\n"
    "0 0 0\n";

// Eight fields on a data line, two records of three indices and a value, select variant A. The
// line "2 2 2 1 0 1" gives the grid, then one operation, no inversion and one centring vector.
TEST_F(VolumetricTest, MemTextVariantA) {
    ASSERT_EQ(read(101, "tiny.mem", TINY_MEM), 1) << log.log;
    Crystal& c = phase();
    EXPECT_EQ(scene->title, "tiny grid");
    EXPECT_EQ(c.grid[1], 2);
    // Indices 0 and 2 are the same point in a grid of 2, so all eight corners must show the value
    // of (0, 0, 0).
    for (int i : {0, 2})
        for (int j : {0, 2})
            for (int k : {0, 2}) EXPECT_FLOAT_EQ(value(i, j, k), 1) << i << j << k;
    // y = 2 folds to 0, so this is the record 1 0 1 with the value 6.
    EXPECT_FLOAT_EQ(value(1, 2, 1), 6);
    EXPECT_EQ(c.n_symmpos, 1);
    EXPECT_EQ(c.symmpos[0].t[0], 0);
    EXPECT_EQ(c.symmpos[0].W[0], 1);
    EXPECT_EQ(c.symmpos[0].W[4], 1);
}

TEST_F(VolumetricTest, MemTextVariants) {
    // without a centring vector nothing is stored
    std::string none = TINY_MEM;
    none.replace(none.find("2 2 2 1 0 1"), 11, "2 2 2 1 0 0");
    // rfind is needed because the operation line ends in "0 0 0" too; the first match would damage
    // that line instead of removing the centring vector.
    none.erase(none.rfind("0 0 0\n"));
    ASSERT_EQ(read(101, "none.mem", none), 1);
    for (std::size_t i = 0; i < phase().density_count; ++i) EXPECT_EQ(phase().density[i], 0);

    // with the inversion the point and its inverse
    fresh();
    // The single point is listed twice to fill a line to eight fields. It must come back as 2.5,
    // not as the sum 5.
    ASSERT_EQ(read(101, "inv.mem",
                   "tiny\n2\n1 0 0 2.5 1 0 0 2.5\n4 4 4 90 90 90\n3 3 3 1 1 1\n"
                   "1 0 0 0 1 0 0 0 1 0 0 0\n0 0 0\n"),
              1);
    EXPECT_FLOAT_EQ(value(1, 0, 0), 2.5f);
    EXPECT_FLOAT_EQ(value(2, 0, 0), 2.5f);  // -1 folded into the grid
    EXPECT_FLOAT_EQ(value(2, 3, 3), 2.5f);  // periodic copies of the zero indices
    EXPECT_FLOAT_EQ(value(0, 0, 0), 0);

    // five fields a data line: variant B, the value the sum of the last two; the
    // title line is skipped
    fresh();
    scene->title = "kept";
    ASSERT_EQ(read(101, "b5.mem",
                   "* comment\nignored\n1\n1 1 1 2.0 0.5\n4 4 4 90 90 90\n2 2 2 1 0 1\n"
                   "1 0 0 0 1 0 0 0 1 0 0 0\n0 0 0\n"),
              1);
    EXPECT_EQ(scene->title, "kept");
    EXPECT_FLOAT_EQ(value(1, 1, 1), 2.5f);

    // four fields: rotations row by row, translations and centring as fractions
    fresh();
    ASSERT_EQ(read(101, "b4.mem",
                   "title\n1\n1 0 0 3.0\n4 4 4 90 90 90\n4 4 4 1 0 1\n"
                   "0 0 1 1 0 0 0 1 0 0.5 0 0\n0 0.25 0\n"),
              1);
    // x' = z + 2, y' = x, z' = y, then + (0, 1, 0): (1, 0, 0) -> (2, 2, 0)
    EXPECT_FLOAT_EQ(value(2, 2, 0), 3.0f);
    // The translation stays a fraction of the cell in symmpos, although the expansion above used
    // it as 0.5 * 4 = 2 grid steps.
    EXPECT_DOUBLE_EQ(phase().symmpos[0].t[0], 0.5);

    // an unexpected number of fields
    fresh();
    // Seven fields match none of the accepted forms of four, five or eight.
    EXPECT_EQ(read(101, "b7.mem", "t\n1\n1 1 1 2 3 4 5\n"), -1);
}

TEST_F(VolumetricTest, MemBinary) {
    const int identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::vector<int> id(identity, identity + 12);
    ASSERT_EQ(read(100, "set.bin", mem_binary(0, 2, {{0, 0, 0, 3.5f}}, id, 0, {0, 0, 0})), 1)
        << log.log;
    EXPECT_EQ(scene->title, "binary set");
    for (int i : {0, 2})
        for (int j : {0, 2})
            for (int k : {0, 2}) EXPECT_FLOAT_EQ(value(i, j, k), 3.5f);
    EXPECT_FLOAT_EQ(value(1, 1, 1), 0);  // not covered: zero, never garbage
    EXPECT_FLOAT_EQ(phase().cell.a, 4);

    // kind 1 adds the second value
    fresh();
    ASSERT_EQ(read(100, "k1.bin", mem_binary(1, 2, {{1, 1, 1, 1.0f}}, id, 0, {0, 0, 0})), 1);
    EXPECT_FLOAT_EQ(value(1, 1, 1), 1.5f);

    // the stored operation means what the expansion did with it: r1 ... r9 run
    // down the columns (x' = z, y' = x, z' = y), translation (1, 0, 0) steps of 4
    fresh();
    // The first three numbers are the first column of the rotation, and so on, with the
    // translation last. The point (1, 2, 3) goes to (3 + 1, 1, 2), and 4 folds to 0 in a grid of
    // 4.
    std::vector<int> turn = {0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0};
    ASSERT_EQ(read(100, "turn.bin", mem_binary(0, 4, {{1, 2, 3, 9.0f}}, turn, 0, {0, 0, 0})), 1);
    EXPECT_FLOAT_EQ(value(0, 1, 2), 9.0f);  // x' = 3 + 1 folded into the grid
    EXPECT_FLOAT_EQ(value(4, 1, 2), 9.0f);  // and its periodic copy
    const _SYMMPOS& s = phase().symmpos[0];
    const int q[3] = {1, 2, 3};
    int got[3];
    for (int r = 0; r < 3; ++r) {
        // t is a fraction, so 4 grid points turn 1/4 back into one step, and W is read by columns
        // as 3 * c + r. The result is not folded here, which is why 4 is expected for x and not 0.
        double v = s.t[r] * 4;
        for (int c = 0; c < 3; ++c) v += s.W[3 * c + r] * q[c];
        got[r] = (int)std::lround(v);
    }
    EXPECT_EQ(got[0], 4);
    EXPECT_EQ(got[1], 1);
    EXPECT_EQ(got[2], 2);
}

TEST_F(VolumetricTest, MemBinaryOfAnotherKind) {
    // The values lie on either side of the accepted kinds 0 and 1, so a check of the upper bound
    // alone would let -1 through.
    for (int kind : {2, -1}) {
        fresh();
        log.log.clear();
        Bytes b;
        b.title("title").i32(kind).i32(0);
        EXPECT_EQ(read(100, "kind.bin", b.s), -1);
        std::string frame(37, '=');
        // The whole log is compared, so a second message after the refusal would fail as well.
        EXPECT_EQ(log.log, frame + "\nWrong type of the MEM data set file.\n" + frame + "\n");
        EXPECT_EQ(phase().density, nullptr);
    }
}

// ------------------------------------------------------------ failures

TEST_F(VolumetricTest, FailuresStillUpdateSignLevelAndPath) {
    // The level 7 lies outside 0.5 to 2. Its change to 1.25 shows that the settings are updated
    // even though the read returns -1.
    scene->iso_level = 7;
    scene->density_min = 0.5f;
    scene->density_max = 2;
    EXPECT_EQ(read(108, "plain.xsf", "CRYSTAL\nPRIMVEC\n1 0 0\n0 1 0\n0 0 1\n"), -1);
    EXPECT_EQ(scene->iso_sign, 1);
    EXPECT_FLOAT_EQ(scene->iso_level, 1.25f);
    EXPECT_NE(phase().density_path.find("plain.xsf"), std::string::npos);

    // Type 110 is refused, but the scene still records which type was asked for.
    EXPECT_EQ(read(110, "any.grd", "1 2 3\n"), -1);
    EXPECT_EQ(phase().density_type, 110);
}

// Here the refusal comes before anything is touched, unlike a file that opens and then fails: the
// level stays 7 and no path is stored. A directory counts as not opened.
TEST_F(VolumetricTest, UnopenableFileLeavesTheSceneAlone) {
    scene->iso_level = 7;
    for (const std::string& path : {dir + "/missing", dir}) {
        log.log.clear();
        EXPECT_EQ(read_density_data(106, path, *scene, 0), -1);
        EXPECT_EQ(log.log, "The file (" + path + ") was not opened\n");
        EXPECT_FLOAT_EQ(scene->iso_level, 7);
        EXPECT_TRUE(phase().density_path.empty());
    }
}

// A file of the given type declaring a grid of n cells per axis (as that type counts
// them), with values values in it.
std::string grid_file(int type, int n, long values) {
    std::ostringstream o;
    // CHGCAR, cube files, MEM sets and type 111 list every point once; the others repeat
    // the point at the cell's end.
    bool periodic_points = type != 105 && type != 111 && type != 100 && type != 101 && type != 102;
    // With n = 3, type 106 declares 4 points per axis and type 105 declares 3; both must end as a
    // grid of 3.
    int N = periodic_points ? n + 1 : n;
    std::ostringstream v;
    // The numbers cycle through 0.25 to 3.25, six to a line. BadFilesFailCleanly searches for the
    // text "0.25", so it has to stay among them.
    for (long i = 0; i < values; ++i) v << (0.25 + 0.5 * (i % 7)) << (i % 6 == 5 ? "\n" : " ");
    v << "\n";
    switch (type) {
        case 100: {
            std::vector<MemRecord> r;
            // i is split into indices with x fastest: for n = 3, i = 5 gives (2, 1, 0). The full
            // set is built whatever values says, so n must stay small for this type.
            for (long i = 0; i < (long)n * n * n; ++i)
                r.push_back({(int)(i % n), (int)(i / n % n), (int)(i / n / n % n), 1.0f});
            std::string full =
                mem_binary(0, n, r, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 0, {0, 0, 0});
            // Cutting behind 88 + 16 * values bytes leaves whole records but fewer than the header
            // declares. For n = 3 and 13 values the file ends at byte 296.
            return values < (long)r.size() ? full.substr(0, 88 + 16 * values) : full;
        }
        case 101:
            o << "# MEM\ntitle\n" << (long)n * n * n << "\n";
            // Two records share a line to make the eight fields of variant A. n must not be 0
            // here, since the indices are taken modulo n.
            for (long i = 0; i < values; ++i)
                o << i % n << " " << i / n % n << " " << i / n / n % n << " 1.5E+00"
                  << (i % 2 ? "\n" : " ");
            // The cell, grid and operations follow only a complete list, so a short file ends
            // among the records.
            if (values == (long)n * n * n)
                o << "\n5 5 5 90 90 90\n"
                  << n << " " << n << " " << n << " 1 0 1\n"
                  << "1 0 0 0 1 0 0 0 1 0 0 0\n0 0 0\n";
            return o.str();
        case 102:
            o << "title\ncomment\n 1 0.0 0.0 0.0\n";
            for (int k = 0; k < 3; ++k)
                o << " " << N << (k == 0 ? " 0.5 0 0\n" : k == 1 ? " 0 0.5 0\n" : " 0 0 0.5\n");
            o << " 1 1.0 0.0 0.0 0.0\n";
            break;
        case 103:
            o << "title\n" << N << " " << N << " " << N << "\n0 0 0\n0.5 0.5 0.5\n";
            break;
        case 104:
            o << N << " " << N << " " << N << " 9 9 9\n";
            break;
        case 105:
            o << "title\n1.0\n5 0 0\n0 5 0\n0 0 5\nH\n1\nDirect\n0 0 0\n\n"
              << n << " " << n << " " << n << "\n";
            break;
        case 106:
            o << "title\n5 5 5 90 90 90\n" << N << " " << N << " " << N << "\n";
            break;
        case 107:
        case 109:
            o << "free\n5 5 5\n90 90 90\n" << N << " " << N << " " << N << " 5 5 5\n";
            break;
        case 108:
            o << "CRYSTAL\nBEGIN_BLOCK_DATAGRID_3D\nf\nBEGIN_DATAGRID_3D_A\n"
              << N << " " << N << " " << N << "\n0 0 0\n5 0 0\n0 5 0\n0 0 5\n";
            break;
        case 111:
            o << "title\n5 5 5 90 90 90\n" << N << " " << N << " " << N << "\n";
            break;
    }
    o << v.str();
    return o.str();
}

// Has to follow the same rule as grid_file, with the same list of types: for n = 3 it gives 27
// where points are listed once and 64 where the end point is repeated. If the two differ, the
// files meant to be valid hold the wrong number of values.
long full_values(int type, int n) {
    // CHGCAR, cube files, MEM sets and type 111 list every point once; the others repeat
    // the point at the cell's end.
    bool periodic_points = type != 105 && type != 111 && type != 100 && type != 101 && type != 102;
    long N = periodic_points ? n + 1 : n;
    return N * N * N;
}

// Type 110 is left out because the reader refuses it, as FailuresStillUpdateSignLevelAndPath
// expects.
const int GRID_TYPES[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 111};

TEST_F(VolumetricTest, EveryLayoutReadsItsOwnTestFile) {
    for (int type : GRID_TYPES) {
        fresh();
        ASSERT_EQ(read(type, "ok", grid_file(type, 3, full_values(type, 3))), 1)
            << type << ": " << log.log;
        EXPECT_EQ(phase().grid[0], 3) << type;
        // 64 is 4 * 4 * 4 for every type, whether the file listed the end points or the reader
        // added the copies.
        EXPECT_EQ(phase().density_count, 64u) << type;
    }
}

// Every way a file can be wrong, for every layout: -1 with a message, the grid read
// before left in place, no stream left open, no crash (run under the sanitizers).
TEST_F(VolumetricTest, BadFilesFailCleanly) {
    std::string noise;
    // Computed, not random, so a failure repeats. The factor is odd, so each run of 256 bytes
    // holds every byte value once, zero included.
    for (int i = 0; i < 4096; ++i) noise += (char)((i * 7919 + 13) % 256);
    std::string long_line(10000, 'x');
    for (int type : GRID_TYPES) {
        Bytes huge_mem;
        huge_mem.title("t").i32(0).i32(0);
        for (float c : {4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f}) huge_mem.f32(c);
        // This asks for 10^15 points, more than a 32-bit product can count, from a file of little
        // over a hundred bytes.
        huge_mem.i32(100000).i32(100000).i32(100000).i32(0).i32(0).i32(0);
        Bytes zero_mem = huge_mem;
        // The grid follows the 88 bytes of the fixed part and the 24 of the cell, so its three
        // ints are bytes 112 to 123.
        zero_mem.s.replace(88 + 24, 12, std::string(12, '\0'));
        // Types 100 and 101 get their own huge and zero texts because grid_file does not suit
        // them: for type 100 it would build all n^3 records in memory, and for type 101 with n = 0
        // it would divide by zero.
        const struct {
            const char* name;
            std::string content;
        } cases[] = {
            {"empty", ""},
            {"one line", "hello\n"},
            {"truncated", grid_file(type, 3, full_values(type, 3) / 2)},
            {"one value short", grid_file(type, 3, full_values(type, 3) - 1)},
            {"long line", long_line + "\n"},
            {"huge grid", type == 100 ? huge_mem.s
                          : type == 101
                              ? "t\n0\n5 5 5 90 90 90\n100000 100000 100000 0 0 1\n0 0 0\n"
                              : grid_file(type, 99999, 8)},
            {"zero grid", type == 100   ? zero_mem.s
                          : type == 101 ? "t\n0\n5 5 5 90 90 90\n0 0 0 0 0 1\n0 0 0\n"
                                        : grid_file(type, 0, 8)},
            {"not a number",
             [&] {
                 std::string s = grid_file(type, 3, full_values(type, 3));
                 const char* number = type == 101 ? "1.5E+00" : "0.25";
                 // The last match is replaced, so the reader has taken in much of the data before
                 // it meets the bad word. Type 100 has no such text; its content is returned
                 // unchanged and the case is skipped below.
                 std::size_t p = s.rfind(number);
                 return type == 100 ? s : s.replace(p, std::strlen(number), "nan");
             }()},
            {"binary noise", noise},
        };
        for (const auto& c : cases) {
            if (type == 100 && std::string(c.name) == "not a number") continue;
            fresh();
            // A valid grid of 2 is loaded first, so that there is something to lose. The spoiled
            // files mostly declare other sizes, so a grid still at 2 shows that the old one was
            // kept.
            ASSERT_EQ(read(type, "ok", grid_file(type, 2, full_values(type, 2))), 1) << type;
            auto before = phase().density;
            std::size_t count = phase().density_count;
            std::string title = scene->title;
            log.log.clear();
            int fds = openDescriptors();
            EXPECT_EQ(read(type, "bad", c.content), -1) << type << " " << c.name;
            EXPECT_EQ(openDescriptors(), fds) << type << " " << c.name;
            EXPECT_FALSE(log.log.empty()) << type << " " << c.name;
            // This compares the pointer, not the numbers, so the old buffer itself must still be
            // in place.
            EXPECT_EQ(phase().density, before) << type << " " << c.name;
            EXPECT_EQ(phase().density_count, count) << type << " " << c.name;
            EXPECT_EQ(phase().grid[0], 2) << type << " " << c.name;
            // The title is not checked for type 101, so its reader may have set it before the read
            // failed.
            if (type != 101) {
                EXPECT_EQ(scene->title, title) << type << " " << c.name;
            }
        }
        fresh();
        // The result is ignored because the folder may be left from an earlier type; either way
        // the path names a directory.
        mkdir((dir + "/folder").c_str(), 0700);
        EXPECT_EQ(read_density_data(type, dir + "/folder", *scene, 0), -1);
        EXPECT_EQ(phase().density, nullptr);
    }
}

}  // namespace
