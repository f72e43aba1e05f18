#include <gtest/gtest.h>

#include <string>

#include "mainwin/log_panel.h"

namespace {

std::string lines(int from, int to) {
    std::string s;
    for (int i = from; i < to; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
}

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
    wxTextCtrl* ta = new wxTextCtrl(a, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                    wxTE_MULTILINE);
    wxTextCtrl* tb = new wxTextCtrl(b, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                    wxTE_MULTILINE);
    zkLogPanel::registerWindow(a, ta);
    zkLogPanel::registerWindow(b, tb);
    zkLogPanel::attach(a, ta);  // a was activated last
    zkLogPanel::unregisterWindow(b);
    EXPECT_EQ(zkLogPanel::text(), ta) << "another window's going changes nothing";
    zkLogPanel::registerWindow(b, tb);
    zkLogPanel::attach(b, tb);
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

}  // namespace
