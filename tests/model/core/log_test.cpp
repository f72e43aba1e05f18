/*
 * Drives the logging functions through a capturing sink that a scoped guard installs for one test,
 * then compares what reached the log, the status line, the error list and the prompts. Percent
 * signs occur in file names and prompts as well as in formats, so the tests can tell text that is
 * formatted from text that is passed on. One case runs with no sink and reads standard output; the
 * last needs no sink, because it checks a function from panel text to new panel text.
 */
#include "model/core/log.h"

#include <gtest/gtest.h>

#include <string>

#include "model/core/log_capture.h"

namespace {

TEST(ZkLog, MessagesReachTheInstalledSink) {
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scope(&sink);
    zkLog::Printf("%i atoms, %i bonds\n", 12, 7);
    zkLog::Printf("%s", "second\n");
    zkLog::StatusTxt("(%.3f, %.3f)", 0.5, 0.25);
    // Text from a file (here a name with '%') is shown as it is, never as a format.
    zkLog::Error("The file (%s) was not opend.\n", "100%s%n.ini");

    EXPECT_EQ(sink.log, "12 atoms, 7 bonds\nsecond\n");
    // Each Printf call makes one append, while status and error texts stay out of the log text.
    EXPECT_EQ(sink.appends.size(), 2u);
    EXPECT_EQ(sink.statuses, std::vector<std::string>{"(0.500, 0.250)"});
    EXPECT_EQ(sink.errors, std::vector<std::string>{"The file (100%s%n.ini) was not opend.\n"});
    EXPECT_EQ(zkLog::lastMessage(), "The file (100%s%n.ini) was not opend.\n");
}

TEST(ZkLog, PrintfWithoutAWindowGoesToStandardOutputWithANewline) {
    zkLog::ScopedSink scope(nullptr);
    testing::internal::CaptureStdout();
    zkLog::Printf("a=%d", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a=3\n");
}

TEST(ZkLog, LongMessagesAreFormattedWhole) {
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scope(&sink);
    const std::string big(5000, 'w');
    zkLog::Printf("<%s|%d>", big.c_str(), 42);
    EXPECT_EQ(sink.log, "<" + big + "|42>");
}

TEST(ZkLog, ScanfShowsTheMessageVerbatimAndWaitsForInputThatScans) {
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scope(&sink);
    const char* msg = "Input 100% of %s %n: ";
    float v = 0;
    // "abc" does not scan as %f, so the second answer is taken, yet only one prompt is recorded.
    sink.answers = {"abc", "1.5"};
    EXPECT_EQ(zkLog::Scanf(msg, "%f", &v), 1);
    EXPECT_FLOAT_EQ(v, 1.5f);
    ASSERT_EQ(sink.prompts.size(), 1u);
    EXPECT_EQ(sink.prompts[0], msg);

    sink.answers = {"abc"};  // then the prompt is closed
    // The preset 7 shows that a closed prompt leaves the target untouched.
    v = 7;
    EXPECT_EQ(zkLog::Scanf(msg, "%f", &v), 0);
    EXPECT_FLOAT_EQ(v, 7);
}

std::string numberedLines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

TEST(ZkLogRedo, OverflowDropsTenLinesAndTheUnfinishedOneThenAppendsTheMessageOnce) {
    const std::string msg = "3 atoms, 2 bonds, 0 polyhedra; CPU time = 1 ms\n\n";
    const struct {
        const char* name;
        std::string panel;
        std::string expected;
    } cases[] = {
        {"partial last line", numberedLines(14) + "3 atoms, 2 bo",
         "line 10\nline 11\nline 12\nline 13\n" + msg},
        {"complete last line", numberedLines(12), "line 10\nline 11\n" + msg},
        {"exactly ten lines", numberedLines(10), msg},
        {"fewer than ten lines", numberedLines(3) + "3 at", msg},
        {"empty panel", "", msg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zkLog::redoText(c.panel, msg), c.expected);
    }
}

}  // namespace
