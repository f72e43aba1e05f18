// What a whole-number box takes of a typed text, and the message for what it refuses.
#include "model/edit/whole_number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using V = WholeNumberVerdict;

// The texts run from accepted to refused against the range 0 to 100. The verdict depends on the
// value and not on the spelling: 1e1 counts as 10 and 12.0 as 12. Wholeness is judged before the
// range, so -0.5 is NotWhole although it also lies below 0, while -5 is OutOfRange. A number must
// fill the text apart from blanks at the ends, which is why "5a" and "6 2" fail, and 1e999 fails
// because it overflows a double.
TEST(WholeNumberText, TakenOnlyWhenWholeAndWithinTheRange) {
    const struct {
        const char* text;
        V verdict;
        int value;
    } cases[] = {
        {"57", V::Taken, 57},      {" 8", V::Taken, 8},       {"8 ", V::Taken, 8},
        {"+5", V::Taken, 5},       {"0", V::Taken, 0},        {"100", V::Taken, 100},
        {"12.0", V::Taken, 12},    {"1e1", V::Taken, 10},     {"0.5", V::NotWhole, 0},
        {"12.5", V::NotWhole, 0},  {"99.9", V::NotWhole, 0},  {"-0.5", V::NotWhole, 0},
        {"-5", V::OutOfRange, 0},  {"150", V::OutOfRange, 0}, {"1e9", V::OutOfRange, 0},
        {"abc", V::NoNumber, 0},   {"", V::NoNumber, 0},      {" ", V::NoNumber, 0},
        {"-", V::NoNumber, 0},     {".", V::NoNumber, 0},     {"e5", V::NoNumber, 0},
        {"5a", V::NoNumber, 0},    {"1e", V::NoNumber, 0},    {"6 2", V::NoNumber, 0},
        {"0x10", V::NoNumber, 0},  {"inf", V::NoNumber, 0},   {"nan", V::NoNumber, 0},
        {"1e999", V::NoNumber, 0},
    };
    for (const auto& c : cases) {
        // -1 lies outside 0 to 100, so a refused text that still wrote to v would show up below.
        int v = -1;
        EXPECT_EQ(judgeWholeNumber(c.text, 0, 100, &v), c.verdict) << '"' << c.text << '"';
        if (c.verdict == V::Taken) {
            EXPECT_EQ(v, c.value) << c.text;
        } else {
            EXPECT_EQ(v, -1) << c.text;  // untouched
        }
    }
}

TEST(WholeNumberText, TheMessageSaysWhyAndWhatStays) {
    EXPECT_EQ(wholeNumberRefusal("Opacity (%)", "0.5", V::NotWhole, 0, 100, 60),
              "Opacity (%): \"0.5\" is not a whole number. Type a whole number from 0 to 100; "
              "the value stays 60.");
    EXPECT_EQ(wholeNumberRefusal("Opacity (%)", "-5", V::OutOfRange, 0, 100, 60),
              "Opacity (%): \"-5\" lies outside 0 to 100. Type a whole number from 0 to 100; "
              "the value stays 60.");
    // An empty label drops the leading "label: " altogether, while an empty typed text is still
    // quoted, as in the Stacks case.
    EXPECT_EQ(wholeNumberRefusal("", "abc", V::NoNumber, 3, 10000, 20),
              "\"abc\" is not a number. Type a whole number from 3 to 10000; the value stays 20.");
    EXPECT_EQ(wholeNumberRefusal("Stacks", "", V::NoNumber, 3, 10000, 20),
              "Stacks: \"\" is not a number. Type a whole number from 3 to 10000; the value "
              "stays 20.");
}

}  // namespace
