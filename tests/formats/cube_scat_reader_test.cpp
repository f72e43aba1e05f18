#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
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

TEST_F(CubeReader, AtomsBoxedAndCentred) {
    ASSERT_EQ(readCUBEfile(write("w.cube", waterCube("3", "-5.0 -5.0 -5.0")), *scene), 0);
    EXPECT_EQ(scene->title, "water");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.29177f);
    ASSERT_EQ(phase().sites.size(), 3u);
    const char* labels[] = {"O1", "H1", "H2"};
    const float x[] = {0.43197f, 0.61338f, 0.38662f}, y[] = {0.41213f, 0.41213f, 0.58787f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(site(i).label, labels[i]);
        EXPECT_NEAR(site(i).x, x[i], 1e-5);
        EXPECT_NEAR(site(i).y, y[i], 1e-5);
        EXPECT_NEAR(site(i).z, 0.5f, 1e-6);
    }
    EXPECT_EQ(phase().n_symmpos, 1);
    EXPECT_EQ(phase().bond_rules.size(), 1u);
}

TEST_F(CubeReader, CellFromOriginOrGrid) {
    struct {
        const char* count;
        const char* origin;
        float a;
        size_t atoms;
    } cases[] = {{"3", "0 0 0", 5.29177f, 3},
                 {"3", "-10 -10 -10", 10.58354f, 3},
                 {"-3", "0 0 0", 5.29177f, 3},
                 {"7", "0 0 0", 5.29177f, 3}};
    for (auto& c : cases) {
        fresh();
        ASSERT_EQ(readCUBEfile(write("c.cube", waterCube(c.count, c.origin)), *scene), 0);
        EXPECT_NEAR(phase().cell.a, c.a, 1e-4) << c.origin;
        EXPECT_EQ(phase().sites.size(), c.atoms) << c.count;
    }
}

// Zero origin components and oblique grids give no zero cell edge.
TEST_F(CubeReader, NoZeroEdges) {
    std::string text =
        "t\nx\n 1 -5.0 0.0 -5.0\n 20 0.0 0.4 0.4\n 20 0.4 0.0 0.4\n 20 0.4 0.4 0.0\n 14 1.0 0 0 "
        "0\n";
    ASSERT_EQ(readCUBEfile(write("o.cube", text), *scene), 0);
    EXPECT_GT(phase().cell.b, 0);
    EXPECT_FLOAT_EQ(site(0).y, 0.5f);
}

TEST_F(CubeReader, CorpusFile) {
    ASSERT_EQ(readCUBEfile(fixturePath("cube/cubegen_h2o_5points.cube"), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 3u);
    EXPECT_STREQ(site(0).symbol, "O");
    EXPECT_STREQ(site(2).label, "H2");
}

class ScatReader : public ReaderTest {
  protected:
    std::string f01() {
        return write(
            "f01",
            "header\n 8 0 0.0 0.0 0.0\n 1 0 1.814137 0.0 0.0\n 1 0 -0.453534 1.757446 0.0\n"
            "---------\n 1 Unit\n");
    }
};

TEST_F(ScatReader, WithCellFile) {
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
