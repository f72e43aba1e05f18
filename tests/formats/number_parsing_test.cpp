// The readers' number parsing reads exactly what the C library reads: files written
// before keep giving the same values to the last bit. What the C library reads of a
// word in part (an esd read up to its first letter, a number no float holds) is no
// number.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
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

// What each reader did with the C library, for a number a float holds.
bool c_parse_float(const std::string& t, float& v) {
    if (t.empty()) return false;
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    if (*end != '\0' || !(std::fabs(d) <= FLT_MAX)) return false;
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

    int i = -7, j = -7;
    ASSERT_EQ(parse_int(t, i), c_parse_int(t, j));
    EXPECT_EQ(i, j);

    // value(esd) and coordinates: the value is strtod's, when strtod reads the whole
    // text up to the esd, which is digits alone in the parentheses that end the text
    float v = -7, e = -7;
    char* end = nullptr;
    double d = std::strtod(t.c_str(), &end);
    const char* close = *end == '(' ? std::strchr(end, ')') : nullptr;
    const std::string rest = close ? std::string(close + 1) : std::string(end);
    const std::string inside = close ? std::string((const char*)end + 1, close) : std::string();
    bool ok = end != t.c_str() && std::fabs(d) <= FLT_MAX && (*end != '(' || close) &&
              rest.find_first_not_of(" \t") == std::string::npos &&
              (!close || (!inside.empty() && inside.size() < 19 &&
                          inside.find_first_not_of("0123456789") == std::string::npos));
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
    const char* texts[] = {
        "0", "-0", "+1.5", ".5", "-.5", "5.", "1.2.3", "0.1", "0.3", "135.364807", "0.020833",
        "-0.000001", "1.0000", "123456789012345", "1234567890123456", "9007199254740993",
        "0.1234567890123456789", "0.00000000000000000000001", "1e3", "1E-2", "2.5e", "2.5e+", "inf",
        "-Infinity", "nan", " 7", "\t-3", "1/2", "12abc", "1,5", "99999999999999999999",
        // 2^64 + 1 and its negative: a sum that wraps comes back as 1
        "18446744073709551617", "-18446744073709551617", "9223372036854775808",
        "-9223372036854775809", "2147483647", "2147483648", "-2147483648", "-2147483649",
        "0000000000012", "1.0(3)", "5.4307(2)", "-0.5(12)", "3.1234567", "16777217", "0.99999995",
        "-", "+", ".", "", "(2)", "0.25(-3)", "7(1.5e1)", "?", ".e1", "1e400", "4.9e-324",
        "1.4e-45", "3.4028236e38", "3.4028234e38", "-3.4028236e38", "1e39", "-1e39", "1e308",
        "5.6402(3abc)", "0.1234(0x1A)", "0.1234(1e1)", "0.1234( 5)", "0.1234()",
        "0.1234(99999999999999999999)", "1e39(2)"};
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
    // Nor is an esd: a value whose esd is no esd is no value with its esd either.
    float v = -7, e = -7;
    EXPECT_FALSE(read_value_esd("2.5(0x10)", v, e));
    EXPECT_EQ(v, -7);
    EXPECT_EQ(e, -7);
}

// The esd is the whole text in its parentheses, digits alone: one read in part
// ("5.6402(3abc)" as 3, "(0x1A)" or "(-5)" as 0, ten thousand digits as an infinity)
// would give a measurement a precision the file does not state.
TEST(ReaderNumbers, AnEsdIsItsDigitsWhole) {
    const std::string minus = "\xE2\x88\x92";  // U+2212, the Unicode minus sign
    const struct {
        std::string text;
        bool read;
        float value, esd;
    } cases[] = {
        {"5.6402(3)", true, 5.6402f, 0.0003f},
        {"5.6402(03)", true, 5.6402f, 0.0003f},
        {"120(12)", true, 120.0f, 12.0f},
        {"5.6402(3abc)", false, 0, 0},
        {"5.6402(3)abc", false, 0, 0},
        {"0.1234(0x1A)", false, 0, 0},
        {"0.1234(-5)", false, 0, 0},
        {"0.1234(+5)", false, 0, 0},
        {"0.1234(" + minus + "5)", false, 0, 0},
        {"0.1234(5.0)", false, 0, 0},
        {"0.1234(5" + std::string(1, '\0') + ")", false, 0, 0},
        {"0.1234()", false, 0, 0},
        {"0.1234((5))", false, 0, 0},
        {"0.1234(" + std::string(100000, '9') + ")", false, 0, 0},
        {"1e37(" + std::string(18, '9') + ")", false, 0, 0},
        {"1e39(2)", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text);
        float v = -7, e = -7;
        ASSERT_EQ(read_value_esd(c.text, v, e), c.read);
        float cv = -7, ce = -7;
        EXPECT_EQ(read_coordinate(c.text, cv, ce), c.read);
        if (!c.read) {
            EXPECT_EQ(v, -7);
            EXPECT_EQ(e, -7);
            continue;
        }
        EXPECT_FLOAT_EQ(v, c.value);
        EXPECT_FLOAT_EQ(e, c.esd);
    }
}

// A number a double holds but no float ("1e39", a GAMESS charge or a coordinate) is no
// number to a reader that keeps floats: taken, it would be an infinity.
TEST(ReaderNumbers, BeyondTheFloatRangeIsNoNumber) {
    for (const char* t : {"1e39", "-1e39", "3.5e38", "1e300", "1e39/1", "1/1e-39"}) {
        SCOPED_TRACE(t);
        float f = -7, e = -7;
        EXPECT_FALSE(parse_float(t, f));
        EXPECT_FALSE(wholeNumber(t, f));
        EXPECT_TRUE(std::isnan(f));
        f = -7;
        EXPECT_FALSE(read_coordinate(t, f, e));
        EXPECT_EQ(f, -7);
        EXPECT_TRUE(readsAsNonFinite(t) || std::string(t).find('/') != std::string::npos);
    }
    float f = -7;
    ASSERT_TRUE(parse_float("3.4028234e38", f));
    EXPECT_EQ(f, FLT_MAX);
    ASSERT_TRUE(parse_float("-1e38", f));
    EXPECT_FLOAT_EQ(f, -1e38f);
    double d = -7;
    EXPECT_TRUE(parseDouble("1e39", d));
    EXPECT_EQ(d, 1e39);
}

// A whole number is checked against the range as its digits come, not after them: a
// sum that wraps past 2^64 would come back in range ("18446744073709551617" as 1).
TEST(ReaderNumbers, AWholeNumberBeyondTheRangeIsNone) {
    const struct {
        const char* text;
        bool read;
        long long value;
    } cases[] = {
        {"9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, (-9223372036854775807LL - 1)},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"18446744073709551615", false, 0},
        {"18446744073709551616", false, 0},
        {"18446744073709551617", false, 0},
        {"-18446744073709551617", false, 0},
        {"36893488147419103233", false, 0},
        {"00000000000000000000000000001", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long long v = -7;
        ASSERT_EQ(parseWhole(c.text, v), c.read);
        EXPECT_EQ(v, c.read ? c.value : -7);
        int i = -7;
        EXPECT_EQ(parse_int(c.text, i), c.read && c.value == 1);
    }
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
