#include "model/core/box_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Characters, not bytes: a UTF-8 sequence counts once.
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(BoxText, ShortTextsStayAsTheyAre) {
    for (const char* t : {"", "The file was not found.", "two\nlines\n", "\n\n"})
        EXPECT_EQ(boxText(t), t);
}

TEST(BoxText, LongLinesAreBrokenAndVeryLongOnesShortened) {
    std::string dir;
    for (int i = 0; i < 600; ++i) dir += "abcdé/";  // 3600 characters, 4200 bytes
    const std::string path = "/" + dir + "end.cif";
    const std::string text = "The file (" + path + ") was not opened.\nSecond line.";
    const std::string box = boxText(text, 80, 480);
    std::vector<std::string> got = lines(box);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.back(), "Second line.");
    std::string joined;
    for (size_t i = 0; i + 1 < got.size(); ++i) {
        EXPECT_LE(characters(got[i]), 80u) << got[i];
        // Broken after a slash where one falls in the second half of the piece.
        if (i + 2 < got.size()) {
            EXPECT_GT(characters(got[i]), 40u) << i;
        }
        joined += got[i];
    }
    // The line keeps its start and end with " ... " between; no character is cut.
    EXPECT_EQ(joined.rfind("The file (/abcdé/", 0), 0u) << joined;
    EXPECT_NE(joined.find(" ... "), std::string::npos);
    const std::string tail = "abcdé/end.cif) was not opened.";
    EXPECT_EQ(joined.substr(joined.size() - tail.size()), tail);
    EXPECT_EQ(characters(joined), 480u + 5u);
    EXPECT_LE(got.size(), 8u);

    // Without a place to break, the pieces are exactly `width` characters.
    const std::string word(200, 'x');
    EXPECT_EQ(boxText(word, 80, 480),
              std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" + std::string(40, 'x'));
}

}  // namespace
