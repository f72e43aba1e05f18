// The readers' number parsing reads exactly what the C library reads: files written
// before keep giving the same values to the last bit.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "formats/reader_utils.h"

namespace {

bool same_bits(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What each reader did with the C library.
bool c_parse_float(const std::string& t, float& v) {
    if (t.empty()) return false;
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    if (*end != '\0' || !std::isfinite(d)) return false;
    v = (float)d;
    return true;
}

bool c_parse_int(const std::string& t, int& v) {
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long l = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || l < INT_MIN || l > INT_MAX) return false;
    v = (int)l;
    return true;
}

void expect_as_c_library(const std::string& t) {
    SCOPED_TRACE("\"" + t + "\"");
    float a = -7, b = -7;
    ASSERT_EQ(parse_float(t, a), c_parse_float(t, b));
    EXPECT_TRUE(same_bits(a, b)) << a << " " << b;

    a = b = -7;
    ASSERT_EQ(scan_float(t.c_str(), a), std::sscanf(t.c_str(), "%f", &b) == 1);
    EXPECT_TRUE(same_bits(a, b)) << a << " " << b;

    int i = -7, j = -7;
    ASSERT_EQ(parse_int(t, i), c_parse_int(t, j));
    EXPECT_EQ(i, j);

    // value(esd) and coordinates: the value is strtod's, when strtod reads the whole
    // text up to the esd in parentheses
    float v = -7, e = -7;
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    const char* close = *end == '(' ? std::strchr(end, ')') : nullptr;
    const std::string rest = close ? std::string(close + 1) : std::string(end);
    bool ok = end != t.c_str() && std::isfinite(d) && (*end != '(' || close) &&
              rest.find_first_not_of(" \t") == std::string::npos;
    ASSERT_EQ(read_value_esd(t.c_str(), v, e), ok);
    if (!ok) return;
    EXPECT_TRUE(same_bits(v, (float)d)) << v << " " << d;
    // the esd in units of the value's last decimal place
    float esd = 0;
    const char* open = std::strchr(t.c_str(), '(');
    if (open && open >= end) {
        int decimals = 0;
        const char* dot = std::strchr(t.c_str(), '.');
        if (dot && dot < open)
            for (const char* p = dot + 1; p < open && *p >= '0' && *p <= '9'; ++p) ++decimals;
        double digits = std::strtod(open + 1, nullptr);
        for (int k = 0; k < decimals; ++k) digits /= 10.0;
        esd = (float)digits;
    }
    EXPECT_TRUE(same_bits(e, esd)) << e << " " << esd;
}

TEST(ReaderNumbers, EveryFormReadsAsTheCLibraryReadsIt) {
    const char* texts[] = {"0",
                           "-0",
                           "+1.5",
                           ".5",
                           "-.5",
                           "5.",
                           "1.2.3",
                           "0.1",
                           "0.3",
                           "135.364807",
                           "0.020833",
                           "-0.000001",
                           "1.0000",
                           "123456789012345",
                           "1234567890123456",
                           "9007199254740993",
                           "0.1234567890123456789",
                           "0.00000000000000000000001",
                           "1e3",
                           "1E-2",
                           "2.5e",
                           "2.5e+",
                           "inf",
                           "-Infinity",
                           "nan",
                           " 7",
                           "\t-3",
                           "1/2",
                           "12abc",
                           "1,5",
                           "99999999999999999999",
                           "2147483647",
                           "2147483648",
                           "-2147483648",
                           "-2147483649",
                           "0000000000012",
                           "1.0(3)",
                           "5.4307(2)",
                           "-0.5(12)",
                           "3.1234567",
                           "16777217",
                           "0.99999995",
                           "-",
                           "+",
                           ".",
                           "",
                           "(2)",
                           "0.25(-3)",
                           "7(1.5e1)",
                           "?",
                           ".e1",
                           "1e400",
                           "4.9e-324",
                           "1.4e-45",
                           "3.4028236e38"};
    for (const char* t : texts) expect_as_c_library(t);
}

// strtod reads C's hexadecimal floats; no structure file writes them, and a word such
// as 0x1p-2 in a coordinate is no number.
TEST(ReaderNumbers, HexadecimalIsNoNumber) {
    for (const char* t : {"0x1p3", "0X10", "-0x1p-2", "+0x10", " 0x1"}) {
        SCOPED_TRACE(t);
        float v = -7, e = -7;
        EXPECT_FALSE(parse_float(t, v));
        EXPECT_FALSE(read_value_esd(t, v, e));
        EXPECT_FALSE(read_coordinate(t, v, e));
        EXPECT_EQ(v, -7);
    }
    // Nor is an esd: the value stands without one.
    float v = -7, e = -7;
    ASSERT_TRUE(read_value_esd("2.5(0x10)", v, e));
    EXPECT_EQ(v, 2.5f);
    EXPECT_EQ(e, 0);
}

// A number is the whole text: what stands inside or after it (a NUL read from the
// file, a decimal comma, a second point, letters) makes it no number, where strtod
// would read its first part and stop.
TEST(ReaderNumbers, ANumberIsTheWholeText) {
    const std::string nul = std::string("5") + '\0' + ".64";
    const struct {
        std::string text;
        bool read;
        float value, esd;
    } cases[] = {
        {"5.64", true, 5.64f, 0},
        {"5.64(2)", true, 5.64f, 0.02f},
        {"5.64(2) ", true, 5.64f, 0.02f},
        {"1.25e-1(2)", true, 0.125f, 0.002f},
        {"1.25E+2(3)", true, 125.0f, 3.0f},
        {"125e-2(4)", true, 1.25f, 0.04f},
        {"5.980", true, 5.98f, 0},
        {"5,980", false, 0, 0},
        {"5\x1a.64", false, 0, 0},
        {"0.\x1a"
         "5",
         false, 0, 0},
        {"1.2.3", false, 0, 0},
        {"12abc", false, 0, 0},
        {"5.64(2", false, 0, 0},
        {"5.64(2)x", false, 0, 0},
        {"5.64 (2)", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float v = -7, e = -7;
        ASSERT_EQ(read_value_esd(c.text.c_str(), v, e), c.read);
        if (!c.read) {
            EXPECT_EQ(v, -7);
            float f = -7;
            EXPECT_FALSE(parse_float(c.text, f));
            continue;
        }
        EXPECT_FLOAT_EQ(v, c.value);
        EXPECT_FLOAT_EQ(e, c.esd);
    }
    // A token that holds a NUL is no number, though a C string of it would end there.
    float f = -7;
    int i = -7;
    double d = -7;
    EXPECT_FALSE(parse_float(nul, f));
    EXPECT_FALSE(parseDouble(nul, d));
    EXPECT_FALSE(parse_int(std::string("5") + '\0' + "1", i));
    EXPECT_FALSE(parse_int("5,1", i));
    // Fractions too: both parts whole.
    for (const char* t : {"1/2x", "1x/2", "1/2/3", "1/2,5"}) {
        SCOPED_TRACE(t);
        float v = -7, e = -7;
        EXPECT_FALSE(read_coordinate(t, v, e));
    }
    float v = -7, e = -7;
    ASSERT_TRUE(read_coordinate("-1/4", v, e));
    EXPECT_FLOAT_EQ(v, -0.25f);
}

// The first words of a line as whole numbers; words after them are the caller's.
TEST(ReaderNumbers, LeadingNumbersOfALine) {
    const struct {
        const char* line;
        bool read;
    } cases[] = {
        {"  5.64 0 0", true},
        {"0.5 0.5 0.5 T T F", true},
        {"1e0\t2\t3", true},
        {"5.64 0", false},
        {"5.64 0 zero", false},
        {"5,64 0 0", false},
        {"0.\x1a"
         "5 0 0",
         false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        double out[3] = {-7, -7, -7};
        EXPECT_EQ(readNumbers(c.line, 3, out), c.read);
    }
    double out[3];
    ASSERT_TRUE(readNumbers(" -1.5 2e1 .25 x", 3, out));
    EXPECT_EQ(out[0], -1.5);
    EXPECT_EQ(out[1], 20.0);
    EXPECT_EQ(out[2], 0.25);
}

// Numbers as programs write them: fixed decimals of every length and size.
TEST(ReaderNumbers, FixedDecimalsReadAsTheCLibraryReadsThem) {
    std::mt19937_64 rng(27);
    char buf[64];
    for (int k = 0; k < 60000; ++k) {
        int decimals = (int)(rng() % 12);
        double x = std::ldexp((double)(rng() >> 11), -(int)(rng() % 70)) * ((rng() & 1) ? -1 : 1);
        int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
        if (k % 3 == 0) std::snprintf(buf + n, sizeof buf - (size_t)n, "(%d)", (int)(rng() % 40));
        expect_as_c_library(buf);
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
