/*
 * Checks that copying into a fixed array truncates to fit, keeps the terminator, and treats a null
 * source as empty.
 */
#include "model/core/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FixedText, CopyIsBoundedAndTerminated) {
    char label[8];
    copyText(label, "ABCDEFGHIJ");
    EXPECT_STREQ(label, "ABCDEFG");
    copyText(label, nullptr);
    EXPECT_STREQ(label, "");
    char sym[4];
    copyText(sym, std::string("Si"));
    EXPECT_STREQ(sym, "Si");
}

}  // namespace
