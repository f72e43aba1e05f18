// Ctrl+Q pressed while work holds the program's one thread waits in the input queue: it is
// taken from there when the work ends, whatever window it was pressed in, and answered as
// File > Exit once the program is idle, no work under way; the window's picture is not
// drawn first. Every other key stays queued, in its order.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <utility>
#include <vector>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/busy_work.h"
#include "mainwin/window/gtk_quit_keys.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"

namespace {

using Key = std::pair<guint, guint>;  // keyval, modifiers

// A key pressed in the top-level window `top`, waiting in the queue as the toolkit reads it.
void press(wxWindow* top, Key key) {
    GdkWindow* g = gtk_widget_get_window(top->GetHandle());
    GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
    e->key.window = GDK_WINDOW(g_object_ref(g));
    e->key.send_event = TRUE;
    e->key.time = GDK_CURRENT_TIME;
    e->key.keyval = key.first;
    e->key.state = key.second;
    gdk_display_put_event(gdk_window_get_display(g), e);
    gdk_event_free(e);
}

// The keys press() queued that are still queued, in their order, taken off the queue (no
// window sees them); the rest of the queue stays as it was.
std::vector<Key> takeQueuedKeys() {
    GdkDisplay* display = gdk_display_get_default();
    std::vector<Key> keys;
    std::vector<GdkEvent*> rest;
    while (GdkEvent* e = gdk_display_get_event(display)) {
        if (e->type == GDK_KEY_PRESS && e->key.send_event) {
            keys.emplace_back(e->key.keyval, e->key.state);
            gdk_event_free(e);
        } else {
            rest.push_back(e);
        }
    }
    for (GdkEvent* e : rest) {
        gdk_display_put_event(display, e);
        gdk_event_free(e);
    }
    return keys;
}

class QuitKeys : public testing::Test {
  protected:
    void SetUp() override {
        ZK_REQUIRE_DISPLAY();
        w = std::make_unique<doctest::DocWindow>();
        // File > Exit, counted instead of closing the window
        w->frame->Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++exits; }, wxID_EXIT);
    }
    void TearDown() override {
        takeQueuedKeys();
        w.reset();
    }

    std::unique_ptr<doctest::DocWindow> w;
    int exits = 0;
};

const guint kCtrl = GDK_CONTROL_MASK;

TEST_F(QuitKeys, OnlyCtrlQIsTakenAndTheOtherKeysStayInTheirOrder) {
    zkFrame* frame = w->frame;
    const struct {
        const char* name;
        Key key;
        bool quits;
    } cases[] = {
        {"Ctrl+Q", {GDK_KEY_q, kCtrl}, true},
        {"Ctrl+Q with Caps Lock", {GDK_KEY_Q, kCtrl | GDK_LOCK_MASK}, true},
        {"Ctrl+Q with Num Lock", {GDK_KEY_q, kCtrl | GDK_MOD2_MASK}, true},
        {"q", {GDK_KEY_q, 0}, false},
        {"Ctrl+Shift+Q", {GDK_KEY_Q, kCtrl | GDK_SHIFT_MASK}, false},
        {"Ctrl+Alt+Q", {GDK_KEY_q, kCtrl | GDK_MOD1_MASK}, false},
        {"Ctrl+W", {GDK_KEY_w, kCtrl}, false},
    };
    for (const auto& c : cases) {
        exits = 0;
        const Key before{GDK_KEY_a, 0}, after{GDK_KEY_b, 0};
        {
            zkBusyWork work(frame, "Building the model...");
            press(frame, before);
            press(frame, c.key);
            press(frame, after);
        }
        EXPECT_EQ(zkQuitWaiting(frame->canvas), c.quits) << c.name;
        EXPECT_EQ(exits, 0) << c.name << ": answered only once the program is idle";
        std::vector<Key> rest = takeQueuedKeys();
        std::vector<Key> expected{before, after};
        if (!c.quits) expected.insert(expected.begin() + 1, c.key);
        EXPECT_EQ(rest, expected) << c.name;
        wxTheApp->ProcessIdle();
        EXPECT_EQ(exits, c.quits ? 1 : 0) << c.name;
        EXPECT_FALSE(zkQuitWaiting(frame)) << c.name;
    }
}

TEST_F(QuitKeys, AKeyPressedInADialogQuitsItsMainWindowOnceNoWorkIsUnderWay) {
    zkFrame* frame = w->frame;
    wxDialog* dialog = new wxDialog(frame->canvas, wxID_ANY, "Boundary");
    dialog->Show();
    for (int i = 0; i < 300 && !dialog->IsShownOnScreen(); ++i) doctest::flush();
    {
        zkBusyWork work(dialog, "Building the model in the new range...");
        press(dialog, {GDK_KEY_q, kCtrl});
    }
    EXPECT_TRUE(zkQuitWaiting(dialog));
    {
        // work started before the program was idle: the quit waits for its end
        zkBusyWork more(frame, "Reading a.cif...");
        wxTheApp->ProcessIdle();
        EXPECT_EQ(exits, 0);
    }
    wxTheApp->ProcessIdle();
    EXPECT_EQ(exits, 1);
    dialog->Destroy();
}

TEST_F(QuitKeys, TheViewIsNotPaintedUntilTheQuitIsCalledOff) {
    zkFrame* frame = w->frame;
    int paints = 0;
    // bound before the quit's own handler, so reached only when that one lets it through
    frame->canvas->Bind(wxEVT_PAINT, [&paints](wxPaintEvent&) { ++paints; });
    {
        zkBusyWork work(frame, "Building the model...");
        press(frame, {GDK_KEY_q, kCtrl});
    }
    const auto paint = [frame] {
        frame->canvas->Refresh(false);
        frame->canvas->Update();
    };
    paint();
    EXPECT_EQ(paints, 0) << "a window about to close draws no picture";
    wxTheApp->ProcessIdle();
    ASSERT_EQ(exits, 1);
    // the exit did not close the window: it shows its picture again
    paint();
    EXPECT_GE(paints, 1);
}

}  // namespace
