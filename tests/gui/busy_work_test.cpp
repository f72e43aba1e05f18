// Work that holds the program's one thread (a build, a long export) shows it at once, before
// the event loop runs again: the busy cursor over every window of the program, wherever the
// work was started, and its stages on the status line.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/statusbr.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/busy_work.h"
#include "mainwin/window/side_panel.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"
#include "tests/gui/x_cursor.h"

namespace {

// The cursor the X server shows in the middle of `window`.
unsigned long cursorOver(wxWindow* window) {
    const wxRect r = window->GetScreenRect();
    return xCursorAt(r.x + r.width / 2, r.y + r.height / 2);
}

wxString statusOf(zkFrame* frame) {
    return frame->GetStatusBar()->GetStatusText();
}

class BusyWork : public testing::Test {
  protected:
    void SetUp() override {
        ZK_REQUIRE_DISPLAY_ALONE("gui_busy_cursor");
        // Without it nothing here could be checked: a server without it is a fault of the
        // set-up, not a pass.
        ASSERT_TRUE(xCanTellCursor()) << "the X server cannot tell its cursor (XFIXES)";
        w = std::make_unique<doctest::DocWindow>();
        // beside the main window, as a dialog that starts a build stands
        dialog = new wxDialog(w->frame, wxID_ANY, "Boundary", wxPoint(960, 100), wxSize(200, 150));
        dialog->Show();
        for (int i = 0; i < 300 && !dialog->IsShownOnScreen(); ++i) doctest::flush();
        dialog->Move(960, 100);
        doctest::flush();
    }
    void TearDown() override {
        if (dialog) dialog->Destroy();
        w.reset();
    }

    std::unique_ptr<doctest::DocWindow> w;
    wxDialog* dialog = nullptr;
};

TEST_F(BusyWork, TheBusyCursorShowsAtOnceOverEveryWindowWhereverTheWorkStarted) {
    zkFrame* frame = w->frame;
    // The dialog, the view and the side panel: the cursor each shows when nothing is done.
    wxWindow* places[] = {dialog, frame->canvas, frame->sidePanel};
    unsigned long idle[3];
    for (int i = 0; i < 3; ++i) idle[i] = cursorOver(places[i]);
    struct {
        const char* started;
        wxWindow* in;
    } cases[] = {{"in a dialog", dialog}, {"in the view", frame->canvas}, {"nowhere", nullptr}};
    for (const auto& c : cases) {
        unsigned long busy[3];
        {
            zkBusyWork work(c.in, "Building the model...");
            EXPECT_TRUE(zkBusyWork::busy());
            for (int i = 0; i < 3; ++i) busy[i] = cursorOver(places[i]);
        }
        EXPECT_FALSE(zkBusyWork::busy());
        doctest::flush();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(busy[i], idle[i]) << "place " << i << ", work started " << c.started;
            EXPECT_EQ(cursorOver(places[i]), idle[i])
                << "place " << i << ", work started " << c.started;
        }
    }
}

TEST_F(BusyWork, AQuestionInTheMiddleOfWorkGetsTheArrowBack) {
    zkFrame* frame = w->frame;
    const unsigned long idle = cursorOver(frame->canvas);
    zkBusyWork work(frame->canvas, "Building the model...");
    EXPECT_NE(cursorOver(frame->canvas), idle);
    {
        zkBusyPause question;
        EXPECT_EQ(cursorOver(frame->canvas), idle);
    }
    EXPECT_NE(cursorOver(frame->canvas), idle) << "busy again once the question is answered";
}

TEST_F(BusyWork, TheStatusLineSaysEachStageAndIsGivenBackAfter) {
    zkFrame* frame = w->frame;
    {
        zkBusyWork reading(dialog, "Reading a.cif...");
        EXPECT_EQ(reading.frame(), frame) << "a dialog's work shows on its main window";
        EXPECT_EQ(statusOf(frame), "Reading a.cif...");
        {
            zkBusyWork building(frame->canvas, "Building the model...");
            EXPECT_EQ(statusOf(frame), "Building the model...");
        }
        EXPECT_EQ(statusOf(frame), "Reading a.cif...") << "the outer work's text comes back";
        reading.say("Drawing the model...");
        EXPECT_EQ(statusOf(frame), "Drawing the model...");
    }
    EXPECT_EQ(statusOf(frame), "") << "nothing is said once the work is over";
    {
        zkBusyWork reading(frame, "Reading a.cif...");
        zkBusyWork building(frame, "Building the model...");
        building.leave("3 atoms built");
    }
    EXPECT_EQ(statusOf(frame), "3 atoms built") << "what a part of the work leaves stays";
}

// What the program writes on its standard error while `work` runs (GTK's warnings go there).
template <class Work>
std::string stderrOf(Work work) {
    std::fflush(stderr);
    FILE* file = std::tmpfile();
    const int kept = dup(2);
    dup2(fileno(file), 2);
    work();
    std::fflush(stderr);
    dup2(kept, 2);
    close(kept);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += (char)c;
    std::fclose(file);
    return text;
}

TEST(WorkPainting, ADocumentOpenedInANewTabIsPaintedWithItsTabSized) {
    ZK_REQUIRE_DISPLAY();
    // The status line is painted during the work, before the event loop lays the window
    // out for the tab just added.
    const std::string said = stderrOf([] {
        doctest::DocWindow w;
        w.open(doctest::example("forsterite.zlk"));
        w.open(doctest::example("forsterite.zlk"));
        doctest::flush();
    });
    EXPECT_EQ(said.find("Gtk-"), std::string::npos) << said;
}

}  // namespace
