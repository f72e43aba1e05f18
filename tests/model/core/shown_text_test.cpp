#include "model/core/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "model/core/log.h"
#include "model/core/log_capture.h"

namespace {

TEST(ShownText, BytesThatAreNoTextAreEscaped) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain 5.64 (a=1)\n\tnext", "plain 5.64 (a=1)\n\tnext"},
        {"5.64\xc2\xb0 Angstr\xc3\xb6m \xe2\x80\x93 \xf0\x9f\x94\xac",
         "5.64\xc2\xb0 Angstr\xc3\xb6m \xe2\x80\x93 \xf0\x9f\x94\xac"},
        // A Latin-1 degree sign and e acute.
        {"_cell_length_b 5.64\xb0", "_cell_length_b 5.64\\xB0"},
        {"caf\xe9.cif", "caf\\xE9.cif"},
        // The line readers' stand-in for a NUL, and a NUL itself.
        {"b=5\x1a.64", "b=5<NUL>.64"},
        {std::string("b=5\0.64", 7), "b=5<NUL>.64"},
        // A sequence cut short, at the end and before a character.
        {"end \xe2\x80", "end \\xE2\\x80"},
        {"\xe2\x80x", "\\xE2\\x80x"},
        // A continuation byte alone, an overlong '/', an encoded surrogate, beyond U+10FFFF.
        {"\x80", "\\x80"},
        {"\xc0\xaf", "\\xC0\\xAF"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        // Control characters other than the line end and the tab.
        {"bell\x07 esc\x1b del\x7f cr\r", "bell\\x07 esc\\x1B del\\x7F cr\\x0D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shownText(c.text), c.shown) << c.text;
        EXPECT_EQ(needsShowing(c.text), c.text != c.shown) << c.text;
        EXPECT_FALSE(needsShowing(shownText(c.text))) << c.text;
    }
}

// What the log panel, the status bar and the boxes get is valid UTF-8 however the
// message was made: a Latin-1 byte in the text handed on empties the whole message.
TEST(ShownText, EveryMessageReachesTheSinkAsText) {
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scope(&sink);
    const char* line = "_cell_length_b 5.64\xb0";
    zkLog::Printf("Not a cell: %s\n", line);
    zkLog::StatusTxt("Reading %s", "caf\xe9.cif");
    zkLog::Error("b=%s", "5\x1a.64");
    EXPECT_EQ(sink.log, "Not a cell: _cell_length_b 5.64\\xB0\n");
    EXPECT_EQ(sink.statuses, std::vector<std::string>{"Reading caf\\xE9.cif"});
    EXPECT_EQ(sink.errors, std::vector<std::string>{"b=5<NUL>.64"});
    EXPECT_EQ(zkLog::lastMessage(), "b=5<NUL>.64");
}

// A name a file chooser can propose: it takes only UTF-8, and a name that is none is read as
// the Latin-1 a system of old wrote it in.
TEST(ShownText, NamesAsTextForAChooser) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"quartz", "quartz"},
                 {"na\xc3\xafve", "na\xc3\xafve"},
                 {"na\xefve", "na\xc3\xafve"},
                 {"caf\xe9 \xb0 C", "caf\xc3\xa9 \xc2\xb0 C"},
                 {"\xff\xfe", "\xc3\xbf\xc3\xbe"},
                 {"a\x80\x9f.b", "a__.b"},
                 {"tab\there\x7f", "tab_here_"},
                 {"cut \xe2\x82", "cut \xc3\xa2_"},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(nameAsText(c.bytes), c.text) << shownText(c.bytes);
        EXPECT_FALSE(needsShowing(nameAsText(c.bytes))) << shownText(c.bytes);
    }
}

}  // namespace
