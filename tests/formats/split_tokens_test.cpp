// The readers' token splitter: runs of separators between tokens, nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/reader_utils.h"

TEST(SplitTokens, SeparatorRunsDivideAndNothingElseDoes) {
    using V = std::vector<std::string>;
    const struct {
        std::string text;
        const char* seps;
        V tokens;
    } rows[] = {
        {"", " ", {}},
        {"   \t ", " \t", {}},
        {"Na1 Na 0.5 0.25", " ", {"Na1", "Na", "0.5", "0.25"}},
        {"  a,,b , c\r\n", " ,\t\r\n", {"a", "b", "c"}},
        {"x,y,z", ",", {"x", "y", "z"}},
        {"a\tb", " ", {"a\tb"}},  // a tab is no blank unless named
        {std::string("a\0b c", 5), " ", {std::string("a\0b", 3), "c"}},  // NUL is kept
        {"\xc3\xa9t\xc3\xa9 \xff", " ", {"\xc3\xa9t\xc3\xa9", "\xff"}},  // bytes above 127
        {"abc", "", {"abc"}},
    };
    for (const auto& r : rows) EXPECT_EQ(split_tokens(r.text, r.seps), r.tokens) << r.text;
}
