/*
 * Reads small cube and SCAT files, written by the tests or taken from the corpus, and checks the
 * cell and the atoms that come out. In a cube file the step vectors make the cell, and atoms
 * become fractions measured from the origin. For SCAT a C04D file, which has to be written before
 * f01 is read, decides between a cell and a bare cluster. One cube file also goes through
 * read_density_data, which must find the same cell.
 */
#include "formats/readers.h"
#include "formats/volumetric_readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
// Forty steps of 0.25 bohr make a cube of 10 bohr, or 5.29177 A. Only the atom count and the
// origin vary; the three atom lines and one short line of grid values stay the same.
std::string waterCube(const char* count, const char* origin) {
    return std::string("water\ncube test\n    ") + count + "   " + origin +
           "\n   40    0.250000    0.000000    0.000000\n"
           "   40    0.000000    0.250000    0.000000\n"
           "   40    0.000000    0.000000    0.250000\n"
           "    8    0.000000    0.000000    0.000000    0.000000\n"
           "    1    0.000000    1.814137    0.000000    0.000000\n"
           "    1    0.000000   -0.453534    1.757446    0.000000\n"
           "  1.0E-01 2.0E-01\n";
}
}  // namespace

class CubeReader : public ReaderTest {};

// The atoms sit in the cell the grid spans, the origin at its corner.
TEST_F(CubeReader, AtomsInTheCellOfTheGrid) {
    ASSERT_EQ(readCUBEfile(write("w.cube", waterCube("3", "-5.0 -5.0 -5.0")), *scene), 0);
    EXPECT_EQ(scene->title, "water");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.29177f);
    ASSERT_EQ(phase().sites.size(), 3u);
    const char* labels[] = {"O1", "H1", "H2"};
    // Measured from the corner at -5 bohr: H1 is at (1.814137 + 5) / 10 = 0.6814137 and the oxygen
    // at 5 / 10.
    const float x[] = {0.5f, 0.6814137f, 0.4546466f}, y[] = {0.5f, 0.5f, 0.6757446f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(site(i).label, labels[i]);
        EXPECT_NEAR(site(i).x, x[i], 1e-6);
        EXPECT_NEAR(site(i).y, y[i], 1e-6);
        EXPECT_NEAR(site(i).z, 0.5f, 1e-6);
    }
    EXPECT_EQ(phase().n_symmpos, 1);
    EXPECT_EQ(phase().bond_rules.size(), 1u);
}

// N steps along each step vector make the cell, wherever the origin lies; the origin
// only shifts the atoms.
TEST_F(CubeReader, CellFromTheSteps) {
    // A count of -3 means three atoms, and 7 still gives three because the line after them is too
    // short for an atom. Positions are not folded into the cell: origin -10 gives 10 / 10 = 1, and
    // 2.5 gives -2.5 / 10 = -0.25.
    struct {
        const char* count;
        const char* origin;
        float x;  // of the oxygen at (0, 0, 0)
        size_t atoms;
    } cases[] = {{"3", "0 0 0", 0, 3},
                 {"3", "-10 -10 -10", 1, 3},
                 {"-3", "0 0 0", 0, 3},
                 {"7", "0 0 0", 0, 3},
                 {"3", "2.5 0 0", -0.25f, 3}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.origin);
        fresh();
        ASSERT_EQ(readCUBEfile(write("c.cube", waterCube(c.count, c.origin)), *scene), 0);
        const float* cell = phase().cell.params();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(cell[k], 5.29177f, 1e-4);
        for (int k = 3; k < 6; ++k) EXPECT_FLOAT_EQ(cell[k], 90);
        EXPECT_EQ(phase().sites.size(), c.atoms) << c.count;
        EXPECT_NEAR(site(0).x, c.x, 1e-6);
    }
}

// Slanted steps give a slanted cell.
TEST_F(CubeReader, SlantedAndDegenerateSteps) {
    // In the first case 20 steps of (0, 0.4, 0.4) make an edge of 8 * sqrt(2) = 11.314 bohr, or
    // 5.98696 A. The atom's offset (5, 0, 5) is 0.625 of the second edge (8, 0, 8) alone, hence 0,
    // 0.625, 0.
    const struct {
        const char* steps;
        float cell[6];
        float f[3];  // the atom at (0, 0, 0), origin (-5, 0, -5)
    } cases[] = {
        {" 20 0.0 0.4 0.4\n 20 0.4 0.0 0.4\n 20 0.4 0.4 0.0\n",
         {5.98696f, 5.98696f, 5.98696f, 60, 60, 60},
         {0, 0.625f, 0}},
        {" 10 1.0 0.0 0.0\n 10 -0.5 0.8660254 0.0\n 10 0.0 0.0 2.0\n",
         {5.29177f, 5.29177f, 10.58354f, 90, 90, 120},
         {0.5f, 0, 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        fresh();
        std::string text = std::string("t\nx\n 1 -5.0 0.0 -5.0\n") + c.steps + " 14 1.0 0 0 0\n";
        ASSERT_EQ(readCUBEfile(write("o.cube", text), *scene), 0);
        const float* cell = phase().cell.params();
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(cell[k], c.cell[k], 1e-3) << k;
        const float f[3] = {site(0).x, site(0).y, site(0).z};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(f[k], c.f[k], 1e-5) << k;
    }
}

TEST_F(CubeReader, CorpusFile) {
    ASSERT_EQ(readCUBEfile(fixturePath("cube/cubegen_h2o_5points.cube"), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 3u);
    EXPECT_STREQ(site(0).symbol, "O");
    EXPECT_STREQ(site(2).label, "H2");
}

// Negative point counts mark a file whose lengths are in A (the cube convention): the
// reader of the atoms and the reader of the grid take the same 5.64 A cell from it.
TEST_F(CubeReader, NegativePointCountsGiveAngstrom) {
    const std::string path = fixturePath("cube/nacl_angstrom.cube");
    ASSERT_EQ(readCUBEfile(path, *scene), 0);
    const float* cell = phase().cell.params();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(cell[k], 5.64f, 1e-5);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_NEAR(site(0).x, 0.5f, 1e-6);
    EXPECT_NEAR(site(1).z, 0.75f, 1e-6);

    fresh();
    ASSERT_EQ(read_density_data(102, path, *scene, 0), 1) << log.log;
    EXPECT_EQ(phase().grid[0], 4);
    // Four points a side are stored as five: (4 + 1)^3 = 125 values.
    EXPECT_EQ(phase().density_count, 125u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(phase().cell.params()[k], 5.64f, 1e-5);
}

class ScatReader : public ReaderTest {
  protected:
    // The dashes end the atoms, and the number before Unit tells the length unit: 1 is bohr, while
    // 2 leaves the coordinates unscaled.
    std::string f01() {
        return write(
            "f01",
            "header\n 8 0 0.0 0.0 0.0\n 1 0 1.814137 0.0 0.0\n 1 0 -0.453534 1.757446 0.0\n"
            "---------\n 1 Unit\n");
    }
};

TEST_F(ScatReader, WithCellFile) {
    // The second line holds the edges, 10 bohr = 5.29177 A. An atom at 0 comes out at 0.5, so H1
    // is at 0.5 + 1.814137 / 10 = 0.68141.
    write("C04D", "0 0 0\n10.0 10.0 10.0\n0.0 0.0 0.0\n");
    scene->type = 21;
    ASSERT_EQ(readSCATfile(f01(), *scene), 0);
    EXPECT_EQ(scene->type, 21);
    EXPECT_EQ(scene->title, "SCAT f01 file");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.29177f);
    ASSERT_EQ(phase().sites.size(), 3u);
    EXPECT_NEAR(site(0).x, 0.5f, 1e-6);
    EXPECT_NEAR(site(1).x, 0.68141f, 1e-5);
    EXPECT_NEAR(site(2).y, 0.67574f, 1e-5);
    EXPECT_STREQ(site(2).label, "H2");
}

TEST_F(ScatReader, WithoutCellFileIsACluster) {
    // Without C04D the type must change from 21 to 19 and positions stay Cartesian: 1.814137 bohr
    // times 0.529177 is 0.96 A.
    scene->type = 21;
    ASSERT_EQ(readSCATfile(f01(), *scene), 0);
    EXPECT_EQ(scene->type, 19);
    EXPECT_NEAR(site(1).x, 0.96f, 1e-4);
}

TEST_F(ScatReader, UnitTwoKeepsCoordinates) {
    std::string p = write("f01", "h\n 1 0 1.5 0 0\n-\n 2 Unit\n");
    ASSERT_EQ(readSCATfile(p, *scene), 0);
    EXPECT_FLOAT_EQ(site(0).x, 1.5f);
}
