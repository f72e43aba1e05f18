#include "formats/format_detect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "formats/read_dispatch.h"
#include "formats/reader_utils.h"
#include "model/core/crystal.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

TEST(FormatDetect, TableOfPaths) {
    struct Case {
        const char* path;
        int code;
    } cases[] = {
        {"a/b.cif", 3},  {"x.cifx", 3},    {"x.Cif", -1},
        {"x.instr", 15}, {"x.amcsd", 1},   {"run.1/structure", 17},
        {"/d/f01", 21},  {"/d/x.f01", -1}, {"/d/noext", -1},
        {"p.zlk", 0},    {"p.ZLK", 0},     {"a.CUBE", 9},
        {"a.cub", 9},    {"a.struct", 17}, {"file06.dat", 22},
        {"feff.inp", 8}, {"x.Inp", -1},    {"x.cc1", 2},
        {"x.Cc1", -1},   {"x.cssr", 6},    {"x.csd", 7},
        {"x.mol2", 11},  {"POSCAR", -1},   {"x.str", 17},
        {"x.ics", 10},   {"x.cmt", 4},     {"x.cry", 5},
        {"x.min", 12},   {"x.mld", 13},    {"x.pdb", 14},
        {"x.vasp", 16},  {"x.xsf", 18},    {"x.xyz", 19},
        {"x.asse", 20},
    };
    for (const Case& c : cases) EXPECT_EQ(check_format(c.path), c.code) << c.path;
}

TEST(ReaderUtils, Strcspns) {
    EXPECT_EQ(strcspns("90(1)", "."), 0);
    EXPECT_EQ(strcspns("5.43(2)", "("), 4);
    EXPECT_EQ(strcspns("abc", "xy"), 3);
}

TEST(ReaderUtils, Up2LoLowersOnlySixCapitals) {
    char text[] = "ABCDEFMN";
    EXPECT_EQ(Up2Lo(text), 0);
    EXPECT_STREQ(text, "abcdEFmn");
}

TEST(ReaderUtils, BlankOrComment) {
    for (const char* yes : {"   \t", "# x 1", " -- .", ""})
        EXPECT_EQ(is_blank_or_comment(yes), 1) << yes;
    for (const char* no : {" x", " 1", "  #a1"}) EXPECT_EQ(is_blank_or_comment(no), 0) << no;
}

TEST(ReaderUtils, ValueWithEsd) {
    struct Case {
        const char* text;
        float value, esd;
    } cases[] = {
        {"5.4307(2)", 5.4307f, 0.0002f}, {"90", 90.f, 0.f},
        {"120(1)", 120.f, 1.f},          {"0.1234(5)", 0.1234f, 0.0005f},
        {"2.4473(10)", 2.4473f, 0.001f}, {"-0.5(12)", -0.5f, 1.2f},
    };
    for (const Case& c : cases) {
        float v = -1, e = -1;
        ASSERT_TRUE(read_value_esd(c.text, v, e)) << c.text;
        EXPECT_FLOAT_EQ(v, c.value) << c.text;
        EXPECT_NEAR(e, c.esd, 1e-7) << c.text;
    }
    float v = 7, e = 7;
    EXPECT_FALSE(read_value_esd("?", v, e));
    EXPECT_EQ(v, 7);
    ASSERT_TRUE(read_coordinate("1/4", v, e));
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_EQ(e, 0);
    ASSERT_TRUE(read_coordinate("-2/3", v, e));
    EXPECT_FLOAT_EQ(v, -2.f / 3.f);
}

TEST(ReaderUtils, SymbolFromLabel) {
    struct Case {
        const char* token;
        const char* symbol;
    } cases[] = {{"Ca1a", "Ca"},    {"Na2", "Na"},  {"Fe3+", "Fe"}, {"O2-", "O"},
                 {"Oxygen", "Oxy"}, {"Wat", "Wat"}, {"H", "H"},     {"12", ""}};
    for (const Case& c : cases) EXPECT_EQ(symbol_from_label(c.token), c.symbol) << c.token;
}

TEST(ReaderUtils, SymmetryTriplets) {
    struct Case {
        const char* text;
        int row0[3];
        double t[3];
    } cases[] = {
        {"x, y, z", {1, 0, 0}, {0, 0, 0}},
        {"-x+1/2,y,-z+1/2", {-1, 0, 0}, {0.5, 0, 0.5}},
        {"'1/4-x, 3/4+y, z'", {-1, 0, 0}, {0.25, 0.75, 0}},
        {"x-y,x,z+0.5", {1, -1, 0}, {0, 0, 0.5}},
        {"-X+Y, -x, z-1/3", {-1, 1, 0}, {0, 0, 2.0 / 3.0}},
    };
    for (const Case& c : cases) {
        _SYMMPOS p;
        ASSERT_TRUE(parse_symop_triplet(c.text, p)) << c.text;
        for (int col = 0; col < 3; ++col) EXPECT_EQ(p.W[3 * col], c.row0[col]) << c.text;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.t[i], c.t[i], 1e-9) << c.text;
    }
    _SYMMPOS p;
    for (const char* bad : {"x,y", "a,b,c", "x,y,z,1", "1/2,1/2,1/2", ""})
        EXPECT_FALSE(parse_symop_triplet(bad, p)) << bad;
}

class ReadDispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        old_ = zkLog::setSink(&sink_);
    }
    void TearDown() override { zkLog::setSink(old_); }
    std::string write(const std::string& name, const std::string& text) {
        std::string p = dir_ + name;
        FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p;
    }
    zkLog::CaptureSink sink_;
    zkLog::Sink* old_ = nullptr;
    std::string dir_ = [] {
        char t[] = "/tmp/zelk_dispatch_XXXXXX";
        return std::string(mkdtemp(t)) + "/";
    }();
    ~ReadDispatch() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
};

TEST_F(ReadDispatch, MissingFileIsReportedBeforeTheType) {
    Scene scene(1);
    EXPECT_EQ(readdata(-1, dir_ + "missing.cif", 0, scene), -1);
    EXPECT_NE(sink_.log.find("could not be opened"), std::string::npos);
}

TEST_F(ReadDispatch, UnsupportedTypeFailsSilently) {
    Scene scene(1);
    std::string p = write("x.txt", "hello\n");
    EXPECT_EQ(readdata(check_format(p.c_str()), p, 0, scene), -1);
    EXPECT_EQ(readdata(23, p, 0, scene), -1);
    EXPECT_TRUE(sink_.log.empty());
}

TEST_F(ReadDispatch, CifSetsDefaultsAndFogColour) {
    Scene scene(1);
    scene.bond_style = 3;
    scene.radii_type = 2;
    scene.bkgr_color[0] = 0.25f;
    std::string p = write("x.cif",
                          "data_x\n_cell_length_a 4\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                          "_atom_site_fract_y\n_atom_site_fract_z\nNa1 0 0 0\n");
    ASSERT_EQ(readdata(3, p, 0, scene), 0);
    EXPECT_EQ(scene.bond_style, 0);
    EXPECT_EQ(scene.radii_type, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene.fog_color[i], scene.bkgr_color[i]);
    EXPECT_EQ(scene.fog_color[3], 1.0f);
}

TEST_F(ReadDispatch, PerFormatDefaults) {
    struct Case {
        int type, bond, radii;
    } cases[] = {{14, 1, 2}, {1, 0, 1}, {19, 0, 0}, {3, 0, 0}, {2, 1, 2}, {10, 0, 1}};
    for (const Case& c : cases) {
        FormatDefaults d;
        ASSERT_TRUE(format_defaults(c.type, d));
        EXPECT_EQ(d.bond_style, c.bond) << c.type;
        EXPECT_EQ(d.radii_type, c.radii) << c.type;
    }
    FormatDefaults d;
    EXPECT_FALSE(format_defaults(23, d));
}

TEST_F(ReadDispatch, ReaderWithoutSymmetryGivesTheWarning) {
    Scene scene(1);
    std::string p =
        write("nogroup.zlk", "TITLE\nx\nGROUP\n999 1 Q 9 9 9\nSTRUC\n  0 0 0 0 0 0 0\n");
    EXPECT_EQ(readdata(0, p, 0, scene), -1);
    EXPECT_NE(sink_.log.find("Change the space group name."), std::string::npos);
    EXPECT_NE(sink_.log.find(std::string(52, '!')), std::string::npos);
}
