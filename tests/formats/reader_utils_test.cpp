#include "formats/reader_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "model/core/records.h"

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
