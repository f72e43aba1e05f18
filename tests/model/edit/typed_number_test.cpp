// What a number field takes of a typed text, for each kind of variable, and the message for
// what it refuses.
#include "model/edit/typed_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using V = WholeNumberVerdict;

// Every field kind is fed the same texts: a decimal, a fraction, letters, nothing and a
// number beyond what it holds.
TEST(TypedNumber, EachKindTakesWhatItHoldsAndRefusesTheRest) {
    // Built without limits, an int field still has those of its type: 3000000000 comes back
    // OutOfRange, while 2147483647, the largest int, is taken.
    const NumberField whole = numberField(NumberKind::Int);
    const NumberField single = numberField(NumberKind::Float);
    const NumberField dbl = numberField(NumberKind::Double);
    // The limits belong to the range: -1e6 is taken and -1000001 refused. A float holds both
    // numbers exactly, so rounding cannot blur that edge.
    const NumberField ranged = numberField(NumberKind::Float, -1e6, 1e6);
    const struct {
        const char* name;
        NumberField field;
        const char* text;
        V verdict;
        // What the field keeps after rounding to its kind, so "0.1" in a float field expects
        // (double)0.1f and not 0.1. The float rows turn on whether the typed digits survive that
        // rounding: from 16777216 (2^24) floats lie 2 apart, so 16777217 would become 16777216 and
        // is TooPrecise. A quotient such as 1/3 is taken rounded, but 1e11*1 is refused like 1e11
        // itself. In a refused row the 0 is not read.
        double value;
    } cases[] = {
        {"int", whole, "12.5", V::NotWhole, 0},
        {"int", whole, "0.5", V::NotWhole, 0},
        {"int", whole, "abc", V::NoNumber, 0},
        {"int", whole, "", V::NoNumber, 0},
        {"int", whole, "3000000000", V::OutOfRange, 0},
        {"int", whole, "-12", V::Taken, -12},
        {"int", whole, "7/2", V::NotWhole, 0},
        {"int", whole, "6/2", V::Taken, 3},
        {"int", whole, "2147483647", V::Taken, 2147483647.0},
        {"float", single, "12.5", V::Taken, 12.5},
        {"float", single, "0.5", V::Taken, 0.5},
        {"float", single, "abc", V::NoNumber, 0},
        {"float", single, "", V::NoNumber, 0},
        {"float", single, "1e39", V::OutOfRange, 0},
        {"float", single, "0.1", V::Taken, (double)0.1f},
        {"float", single, "0.04", V::Taken, (double)0.04f},
        {"float", single, "1.2345678", V::Taken, (double)1.2345678f},
        {"float", single, "16777216", V::Taken, 16777216},
        {"float", single, "1e7", V::Taken, 1e7},
        {"float", single, "99999999999", V::TooPrecise, 0},  // a float keeps 99999997952
        {"float", single, "1e11", V::TooPrecise, 0},
        {"float", single, "16777217", V::TooPrecise, 0},
        {"float", single, "1.23456789", V::TooPrecise, 0},
        {"float", single, "1e11*1", V::TooPrecise, 0},
        {"float", single, "1/3", V::Taken, (double)(float)(1.0 / 3)},
        // Zeros that end the decimals name the same number: no digit more to keep.
        {"float", single, "0.27740000", V::Taken, (double)0.2774f},
        {"float", single, "10.2070000", V::Taken, (double)10.207f},
        {"float", single, "-0.12345600000000", V::Taken, (double)-0.123456f},
        {"float", single, "1.2345678000e2", V::Taken, (double)123.45678f},
        {"float", single, "0.123456780", V::Taken, (double)0.12345678f},
        {"float", single, "0.1234567890", V::TooPrecise, 0},
        {"float", single, "1000000000.0", V::Taken, 1e9},
        {"float", single, "1000000001.0", V::TooPrecise, 0},
        {"double", dbl, "99999999999", V::Taken, 99999999999.0},
        {"double", dbl, "12.5", V::Taken, 12.5},
        {"double", dbl, "0.5", V::Taken, 0.5},
        {"double", dbl, "abc", V::NoNumber, 0},
        {"double", dbl, "", V::NoNumber, 0},
        {"double", dbl, "1e999", V::NoNumber, 0},
        {"double", dbl, "0.1", V::Taken, 0.1},
        {"ranged", ranged, "12.5", V::Taken, 12.5},
        {"ranged", ranged, "0.5", V::Taken, 0.5},
        {"ranged", ranged, "abc", V::NoNumber, 0},
        {"ranged", ranged, "", V::NoNumber, 0},
        {"ranged", ranged, "2e6", V::OutOfRange, 0},
        {"ranged", ranged, "-1e6", V::Taken, -1e6},
        {"ranged", ranged, "-1000001", V::OutOfRange, 0},
    };
    for (const auto& c : cases) {
        // No row expects -7 as a taken value, so finding it afterwards shows that the call wrote
        // nothing.
        double v = -7;
        // The kind goes into the failure text because several kinds are fed the same text: "12.5"
        // is NotWhole for the int and Taken for the others.
        EXPECT_EQ(judgeTypedNumber(c.text, c.field, &v), c.verdict)
            << c.name << " \"" << c.text << '"';
        // A refusal must leave the caller's number as it was. The comparison is exact, since a
        // neighbouring float or an unrounded double would not be the value the field keeps.
        EXPECT_EQ(v, c.verdict == V::Taken ? c.value : -7) << c.name << " \"" << c.text << '"';
    }
}

// A field whose value is kept to tenths (a settings line) takes no number of more decimals,
// whatever the text looks like.
TEST(TypedNumber, AFieldOfTenthsRefusesHundredths) {
    // Lowest value, highest value, then the number of decimals kept. The range is judged before
    // the decimals: 0.04 breaks both rules and is OutOfRange, whereas 0.15 lies inside and is
    // TooManyDecimals. What counts is the number, not its spelling: 2.50 and 0.30000 pass, 7/2
    // passes as 3.5, and 1/3 fails.
    const NumberField tenths = numberField(NumberKind::Float, 0.1, 360, 1);
    const struct {
        const char* text;
        V verdict;
    } cases[] = {
        {"0.04", V::OutOfRange}, {"0.1", V::Taken},     {"0.15", V::TooManyDecimals},
        {"2.50", V::Taken},      {"7/2", V::Taken},     {"1/3", V::TooManyDecimals},
        {"5e-1", V::Taken},      {"0", V::OutOfRange},  {"-5", V::OutOfRange},
        {"360", V::Taken},       {"12.3", V::Taken},    {"12.34", V::TooManyDecimals},
        {"359.9", V::Taken},     {"0.30000", V::Taken}, {"abc", V::NoNumber},
    };
    // The out pointer may be null when the verdict is all the caller wants.
    for (const auto& c : cases)
        EXPECT_EQ(judgeTypedNumber(c.text, tenths, nullptr), c.verdict) << c.text;
    // The last argument is the text of the value that stays, and it closes the sentence as given.
    // The limits and the number of decimals come from the field.
    EXPECT_EQ(typedNumberRefusal("Step (deg.)", "0.15", V::TooManyDecimals, tenths, "5"),
              "Step (deg.): \"0.15\" has more decimals than the field keeps. Type a number from "
              "0.1 to 360 with at most 1 decimal; the value stays 5.");
}

// The reading is the one the fields had: a number or one operation of two numbers, with
// blanks around the text; nothing a person would not type as a number.
TEST(TypedNumber, NumbersAndTwoOperandExpressions) {
    // A double without limits keeps the whole-number and float precision rules out of the way, so
    // a refusal here comes from reading the text or working it out.
    const NumberField field = numberField(NumberKind::Double);
    const struct {
        const char* text;
        // The table does not fix which refusal a text gets. Blanks may stand around the text and
        // after the operator (1/ 2), but not before it (1 /2). In -2-3 the first minus is a sign
        // and the second the operator, giving -5. A divisor as small as 1e-8 is refused just as 0
        // is, although 1e8 would fit a double.
        bool taken;
        double value;
    } cases[] = {
        {"3.5", true, 3.5},   {"  -2", true, -2},  {"3.7 ", true, 3.7}, {"1e-3", true, 0.001},
        {"7/2", true, 3.5},   {"2*-3", true, -6},  {"3-4", true, -1},   {"-2-3", true, -5},
        {"1+2", true, 3},     {"1/ 2", true, 0.5}, {"1 /2", false, 0},  {"1/0", false, 0},
        {"1/1e-8", false, 0}, {"2^3", false, 0},   {"0x10", false, 0},  {"inf", false, 0},
        {"nan", false, 0},    {"1e", false, 0},    {"-", false, 0},     {".", false, 0},
        {"6 2", false, 0},    {"1/2/3", false, 0}, {" ", false, 0},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(judgeTypedNumber(c.text, field, &v) == V::Taken, c.taken) << '"' << c.text << '"';
        if (c.taken) {
            // Allows a few units in the last place, as the number may come from arithmetic.
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// A field keeps a typed number as typed, and names the value it keeps in full.
TEST(TypedNumber, SingleNumbersAndTheExactTextOfAValue) {
    const struct {
        const char* text;
        // True for one number on its own, with blanks and sign. An expression gives false even
        // where a field takes it (1/4), and so does a text that is no number, so false does not
        // mean refused.
        bool single;
    } texts[] = {{"0.25", true}, {" -1e-3 ", true}, {"1/4", false}, {"2*-3", false},
                 {"-2", true},   {"abc", false},    {"", false},    {"1 /2", false}};
    for (const auto& c : texts) EXPECT_EQ(singleNumberText(c.text), c.single) << c.text;
    const struct {
        // Values arrive as doubles, so 0.1f comes in as about 0.10000000149. The kind says how
        // many digits matter: as a Float that is "0.1", while 1/3 as a Double needs sixteen
        // digits.
        double value;
        NumberKind kind;
        const char* text;
    } values[] = {
        {0.25f, NumberKind::Float, "0.25"},
        {0.1f, NumberKind::Float, "0.1"},
        {0.123456789f, NumberKind::Float, "0.12345679"},
        {16777216.0, NumberKind::Float, "16777216"},
        {1.0 / 3, NumberKind::Double, "0.3333333333333333"},
        {0.04, NumberKind::Double, "0.04"},
        {-3, NumberKind::Int, "-3"},
    };
    for (const auto& c : values) EXPECT_EQ(exactNumberText(c.value, c.kind), c.text) << c.text;
}

// A field shows the value it holds: its decimals, or as many more as the value needs, never
// a rounding that names another number.
TEST(TypedNumber, AFieldShowsTheValueItHolds) {
    const struct {
        double value;
        NumberKind kind;
        // The least number of decimals, not the most: 2.0 keeps its zero at 1, and 0.25 gets a
        // second decimal. With -1 there is no least number, so 0.5 stays "0.5". Doubles stop at 15
        // digits, which turns 0.1 + 0.2 (0.30000000000000004) into 0.3, padded to "0.30" for 2
        // decimals.
        int decimals;
        const char* text;
    } cases[] = {
        {0.25f, NumberKind::Float, 1, "0.25"},  // not 0.2
        {0.04f, NumberKind::Float, 1, "0.04"},  // not 0.0
        {1.45f, NumberKind::Float, 1, "1.45"},  // not 1.5
        {2.0f, NumberKind::Float, 1, "2.0"},    // the field's decimals stay
        {1.6f, NumberKind::Float, 1, "1.6"},    // a float's own tail is no digit of it
        {0.2774f, NumberKind::Float, 6, "0.277400"},
        {0.12345678f, NumberKind::Float, 6, "0.12345678"},
        {10.207f, NumberKind::Float, 5, "10.20700"},
        {1e-30f, NumberKind::Float, 1, "0.000000000000000000000000000001"},
        {0.1 + 0.2, NumberKind::Double, 2, "0.30"},  // a double to 15 digits
        {0.123456789012, NumberKind::Double, 4, "0.123456789012"},
        {1.0 / 3, NumberKind::Double, -1, "0.333333333333333"},
        {0.12345678f, NumberKind::Float, -1, "0.12345678"},  // "%g" would show 0.123457
        {0.1234567, NumberKind::Double, -1, "0.1234567"},
        {(double)0.1f, NumberKind::Double, -1, "0.1"},  // a float's value in a double
        {(double)-0.35f, NumberKind::Double, 2, "-0.35"},
        {0.5, NumberKind::Double, -1, "0.5"},
        {-3, NumberKind::Int, 0, "-3"},
    };
    // Texts are compared, not numbers, so the padding zeros count: "10.207" in place of "10.20700"
    // would fail.
    for (const auto& c : cases)
        EXPECT_EQ(shownNumberText(c.value, c.kind, c.decimals), c.text) << c.text;
}

// Each message is compared whole, from the label and the typed text to the value that stays, so a
// change of wording must be made here too.
TEST(TypedNumber, TheMessageSaysWhyAndWhatStays) {
    const NumberField whole = numberField(NumberKind::Int);
    const NumberField ranged = numberField(NumberKind::Float, -1e6, 1e6);
    const NumberField dbl = numberField(NumberKind::Double);
    // With no limits set, the request is just for a whole number; the int range is named when the
    // text breaks it, as in the next message.
    EXPECT_EQ(typedNumberRefusal("h", "12.5", V::NotWhole, whole, "1"),
              "h: \"12.5\" is not a whole number. Type a whole number; the value stays 1.");
    EXPECT_EQ(typedNumberRefusal("h", "3000000000", V::OutOfRange, whole, "1"),
              "h: \"3000000000\" lies outside -2147483648 to 2147483647. Type a whole number "
              "from -2147483648 to 2147483647; the value stays 1.");
    // Limits are written out in plain digits, not as 1e+06, while the typed 2e6 is quoted as
    // typed.
    EXPECT_EQ(typedNumberRefusal("x(max)", "2e6", V::OutOfRange, ranged, "1"),
              "x(max): \"2e6\" lies outside -1000000 to 1000000. Type a number from -1000000 to "
              "1000000; the value stays 1.");
    EXPECT_EQ(typedNumberRefusal("x(min)", "", V::NoNumber, ranged, "0"),
              "x(min): \"\" is not a number. Type a number from -1000000 to 1000000; the value "
              "stays 0.");
    // Near 1e11 floats lie 8192 apart, and 99999997952 is the multiple of 8192 nearest to
    // 99999999999. A float is sure to give back six significant digits, hence the advice.
    EXPECT_EQ(typedNumberRefusal("Radius", "99999999999", V::TooPrecise,
                                 numberField(NumberKind::Float), "0.25"),
              "Radius: \"99999999999\" has more digits than the field keeps (it would hold "
              "99999997952). Type a number the field holds as typed, as any of 6 significant "
              "digits is; the value stays 0.25.");
    // The held value has nine digits here. The shorter 0.12345679, which exactNumberText gives for
    // this float, would look like a mere rounding of the typed text and hide the difference in the
    // ninth digit.
    EXPECT_EQ(typedNumberRefusal("x", "0.123456789", V::TooPrecise, numberField(NumberKind::Float),
                                 "0.12345678"),
              "x: \"0.123456789\" has more digits than the field keeps (it would hold "
              "0.123456791). Type a number the field holds as typed, as any of 6 significant "
              "digits is; the value stays 0.12345678.");
    // An empty label drops its colon too, and a double without limits asks for a number with no
    // range.
    EXPECT_EQ(typedNumberRefusal("", "abc", V::NoNumber, dbl, "0.5"),
              "\"abc\" is not a number. Type a number; the value stays 0.5.");
}

}  // namespace
