/*
 * Checks three jobs of the log panel: rewriting the tail of a log, handing the log from a closing
 * window to one still open, and saving its text to disk. The first works on plain strings, while
 * the second needs a running toolkit and is skipped without one. The window and save tests both
 * replace the program-wide log sink, so each keeps the former one and puts it back at its end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "mainwin/window/log_panel.h"
#include "model/core/log_capture.h"
#include "tests/gui/image_decode.h"

namespace {

std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i < to; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

// Of the 15 whole lines, 0 to 9 go and 10 to 14 stay; the unfinished "partial mess" is replaced by
// the full message.
TEST(AppLogRedo, DropsTenLinesAndThePartialLineThenWritesTheMessageOnce) {
    std::string log = lines(0, 15) + "partial mess";
    EXPECT_EQ(zkLogPanel::redoneText(log, "partial message\n"),
              lines(10, 15) + "partial message\n");
}

TEST(AppLogRedo, ShortLogLeavesOnlyTheMessage) {
    EXPECT_EQ(zkLogPanel::redoneText(lines(0, 3) + "par", "msg\n"), "msg\n");
    EXPECT_EQ(zkLogPanel::redoneText("", "msg\n"), "msg\n");
}

}  // namespace

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "model/core/log.h"

namespace {

TEST(AppLogWindows, ClosingTheLoggingWindowHandsTheLogToAnOpenOne) {
    if (!wxTheApp) GTEST_SKIP() << "no toolkit";
    zkLog::Sink* before = zkLog::sink();
    zkLogPanel::install();
    wxFrame* a = new wxFrame(nullptr, wxID_ANY, "a");
    wxFrame* b = new wxFrame(nullptr, wxID_ANY, "b");
    wxTextCtrl* ta =
        new wxTextCtrl(a, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    wxTextCtrl* tb =
        new wxTextCtrl(b, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    zkLogPanel::registerWindow(a, ta);
    zkLogPanel::registerWindow(b, tb);
    zkLogPanel::attach(a, ta);  // a was activated last
    zkLogPanel::unregisterWindow(b);
    EXPECT_EQ(zkLogPanel::text(), ta) << "another window's going changes nothing";
    zkLogPanel::registerWindow(b, tb);
    zkLogPanel::attach(b, tb);
    // Only b, the window now logging, goes; a is still registered and takes over without another
    // attach.
    zkLogPanel::unregisterWindow(b);
    EXPECT_EQ(zkLogPanel::frame(), a);
    zkLog::Printf("to a");
    EXPECT_EQ(ta->GetValue(), "to a");
    EXPECT_EQ(tb->GetValue(), "");
    zkLogPanel::unregisterWindow(a);
    EXPECT_EQ(zkLogPanel::text(), nullptr);
    a->Destroy();
    b->Destroy();
    zkLog::setSink(before);
}

std::string slurp(const std::string& path) {
    const std::vector<unsigned char> bytes = imgtest::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The saved log is the text, whole, written where the name leads; a name that cannot take
// it is refused with the system's reason and keeps what it held.
TEST(AppLogSave, WritesThroughLinksAndGivesTheReasonForARefusal) {
    zkLog::CaptureSink sink;
    zkLog::Sink* before = zkLog::setSink(&sink);
    char t[] = "/tmp/zelk_log_XXXXXX";
    const std::string dir = std::string(mkdtemp(t)) + "/";
    const std::string text = "first line\nZELK-II \xc3\x85ngstr\xc3\xb6m\n";
    {
        // The old content is 35 bytes and the new text 30, so a save that did not truncate would
        // leave 5 old bytes behind.
        std::ofstream(dir + "real.txt") << "an older, longer log of many lines\n";
        ::chmod((dir + "real.txt").c_str(), 0640);
        ASSERT_EQ(::symlink("real.txt", (dir + "link.txt").c_str()), 0);
        EXPECT_TRUE(zkLogPanel::saveLog(dir + "link.txt", text));
        EXPECT_EQ(slurp(dir + "real.txt"), text);
        struct stat st;
        // lstat looks at the link itself, stat below at its target.
        ASSERT_EQ(::lstat((dir + "link.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
        ASSERT_EQ(::stat((dir + "real.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_TRUE(sink.errors.empty());
    }
    {
        // Opening a pipe for writing blocks while nobody reads it, so the refusal has to come
        // before such an open.
        ASSERT_EQ(::mkfifo((dir + "pipe.txt").c_str(), 0666), 0);
        EXPECT_FALSE(zkLogPanel::saveLog(dir + "pipe.txt", text));
        ASSERT_EQ(sink.errors.size(), 1u);
        EXPECT_EQ(sink.errors[0],
                  "Failed to save " + dir + "pipe.txt\n\nIt is a named pipe, not a regular file.");
    }
    {
        // Drops the pipe's message, so that the count of 1 below is this refusal's own.
        sink.errors.clear();
        EXPECT_FALSE(zkLogPanel::saveLog(dir + "gone/x.txt", text));
        ASSERT_EQ(sink.errors.size(), 1u);
        EXPECT_EQ(sink.errors[0],
                  "Failed to save " + dir + "gone/x.txt\n\nNo such file or directory.");
    }
    zkLog::setSink(before);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
