// Ctrl+Q pressed while work holds the program's one thread waits in the input queue: it is
// taken from there when the work ends, whatever window it was pressed in, and answered as
// File > Exit once the program is idle, no work under way; the window's picture is not
// drawn first. Every other key stays queued, in its order.
#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <utility>
#include <vector>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/busy_work.h"
#include "mainwin/window/gtk_quit_keys.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"

#ifdef GDK_WINDOWING_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <wx/textctrl.h>
#endif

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

// A close request of the window manager (the close box) waiting in the queue as the toolkit
// reads it.
void closeBox(wxWindow* top) {
    GdkWindow* g = gtk_widget_get_window(top->GetHandle());
    GdkEvent* e = gdk_event_new(GDK_DELETE);
    e->any.window = GDK_WINDOW(g_object_ref(g));
    e->any.send_event = TRUE;
    gdk_display_put_event(gdk_window_get_display(g), e);
    gdk_event_free(e);
}

// Whether a close request for `top` is still queued; it is taken off the queue.
bool closeQueued(wxWindow* top) {
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* g = gtk_widget_get_window(top->GetHandle());
    bool found = false;
    std::vector<GdkEvent*> rest;
    while (GdkEvent* e = gdk_display_get_event(display)) {
        if (e->type == GDK_DELETE && e->any.window == g) {
            found = true;
            gdk_event_free(e);
        } else {
            rest.push_back(e);
        }
    }
    for (GdkEvent* e : rest) {
        gdk_display_put_event(display, e);
        gdk_event_free(e);
    }
    return found;
}

// The main window's close box clicked while work holds the program is heard as Ctrl+Q is: the
// work is asked to stop, and the window answers it once the program is idle. A dialog's
// close box is the dialog's own: it stays queued for it, and nothing quits.
TEST_F(QuitKeys, TheMainWindowsCloseBoxIsHeardDuringWorkAndADialogsIsLeftToIt) {
    zkFrame* frame = w->frame;
    wxDialog* dialog = new wxDialog(frame->canvas, wxID_ANY, "Boundary");
    dialog->Show();
    for (int i = 0; i < 300 && !dialog->IsShownOnScreen(); ++i) doctest::flush();
    {
        zkBusyWork work(frame, "Building the model...");
        closeBox(dialog);
        // the input is read at most every kStopCheckMs: looked at for longer than that
        bool asked = false;
        for (wxStopWatch t; t.Time() < 3 * kStopCheckMs;) asked |= zkBusyWork::stopAsked();
        EXPECT_FALSE(asked) << "a dialog's close box stops no work";
    }
    EXPECT_FALSE(zkQuitWaiting(frame));
    EXPECT_TRUE(closeQueued(dialog)) << "the dialog's close box stays for the dialog";
    {
        zkBusyWork work(frame, "Building the model...");
        closeBox(frame);
        bool asked = false;
        for (wxStopWatch t; t.Time() < 3 * kStopCheckMs && !asked;) asked = zkBusyWork::stopAsked();
        EXPECT_TRUE(asked) << "the main window's close box stops the work";
        EXPECT_EQ(exits, 0) << "answered only once the program is idle";
    }
    EXPECT_TRUE(zkQuitWaiting(frame));
    EXPECT_FALSE(closeQueued(frame)) << "taken, so that it is answered once only";
    wxTheApp->ProcessIdle();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(zkQuitWaiting(frame));
    dialog->Destroy();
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

// Runs the toolkit's events of the categories `kinds` until `done` or a minute has gone;
// returns `done()`. Idle work (which answers a waiting quit) runs only with all of them.
template <class Done>
bool runUntil(Done done, long kinds) {
    wxGUIEventLoop loop;
    for (int i = 0; i < 6000 && !done(); ++i) {
        loop.YieldFor(kinds);
        if (!done()) wxMilliSleep(10);
    }
    return done();
}

// The same for the toolkit's input and painting, with idle work when `idle`.
template <class Done>
bool runUntil(Done done, bool idle) {
    return runUntil(done, idle ? long(wxEVT_CATEGORY_ALL) : long(wxEVT_CATEGORY_UI));
}

#ifdef GDK_WINDOWING_X11
// A key pressed in the top-level window `top` as the server sends it: an X event that the
// toolkit reads from the server only when it next reads, with the server time `time`.
void pressOnServer(wxWindow* top, unsigned keysym, unsigned state, Time time) {
    GdkWindow* g = gtk_widget_get_window(top->GetHandle());
    Display* d = GDK_WINDOW_XDISPLAY(g);
    XEvent x{};
    x.xkey.type = KeyPress;
    x.xkey.display = d;
    x.xkey.window = GDK_WINDOW_XID(g);
    x.xkey.root = DefaultRootWindow(d);
    x.xkey.time = time;
    x.xkey.state = state;
    x.xkey.keycode = XKeysymToKeycode(d, keysym);
    x.xkey.same_screen = True;
    XSendEvent(d, x.xkey.window, False, 0, &x);  // to the window's own client: the program
    XSync(d, False);
}

// Notes the keys the toolkit reads from the server (any window's), by their keysyms.
GdkFilterReturn noteKeys(GdkXEvent* raw, GdkEvent*, gpointer seen) {
    const XEvent* x = static_cast<const XEvent*>(raw);
    if (x->type == KeyPress)
        static_cast<std::vector<unsigned>*>(seen)->push_back(
            (unsigned)XkbKeycodeToKeysym(x->xkey.display, (KeyCode)x->xkey.keycode, 0, 0));
    return GDK_FILTER_CONTINUE;
}

// Work started while the toolkit dispatches events it has already read (a click's release
// dispatched in a frame, after the frame's motion): it reads nothing new from the server
// until the frame ends, so keys pressed during the work wait in Xlib's queue, not the
// toolkit's. The Ctrl+Q among them is still taken when the work ends, before the work goes
// on to draw; the toolkit reads the other keys, in their order, and never the Ctrl+Q.
TEST_F(QuitKeys, AKeyTheToolkitHasNotReadIsTakenWhenTheWorkEnds) {
    zkFrame* frame = w->frame;
    wxDialog* dialog = new wxDialog(frame->canvas, wxID_ANY, "Boundary");
    dialog->Show();
    GdkWindow* g = gtk_widget_get_window(dialog->GetHandle());
    ASSERT_TRUE(g && GDK_IS_X11_WINDOW(g));
    struct Work {
        wxDialog* dialog;
        Time pressed;
        bool done = false, found = false;
        gulong handler = 0;
    } work{dialog, gdk_x11_get_server_time(g)};
    GdkFrameClock* clock = gdk_window_get_frame_clock(g);
    ASSERT_TRUE(clock);
    // connected after the toolkit's own, which stops reading from the server
    work.handler = g_signal_connect(
        clock, "flush-events", G_CALLBACK(+[](GdkFrameClock* c, Work* work) {
            g_signal_handler_disconnect(c, work->handler);
            {
                zkBusyWork busy(work->dialog, "Building the model in the new range...");
                pressOnServer(work->dialog, XK_a, 0, work->pressed);
                pressOnServer(work->dialog, XK_q, ControlMask, work->pressed);
                pressOnServer(work->dialog, XK_b, 0, work->pressed);
            }
            work->found = zkQuitWaiting(work->dialog);
            work->done = true;
        }),
        &work);
    std::vector<unsigned> read;
    gdk_window_add_filter(nullptr, noteKeys, &read);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS);
    ASSERT_TRUE(runUntil([&work] { return work.done; }, false))
        << "waited a minute for the toolkit to flush its events: it did not";
    EXPECT_TRUE(work.found) << "the Ctrl+Q pressed during the work asks to quit when it ends";
    const bool all = runUntil([&read] { return read.size() >= 2; }, false);
    gdk_window_remove_filter(nullptr, noteKeys, &read);
    ASSERT_TRUE(all) << "waited a minute for the toolkit to read the keys pressed: it did not";
    EXPECT_EQ(read, (std::vector<unsigned>{XK_a, XK_b})) << "the other keys, in their order";
    EXPECT_EQ(exits, 0) << "answered only once the program is idle";
    wxTheApp->ProcessIdle();
    EXPECT_EQ(exits, 1);
    dialog->Destroy();
}

// Counts the presses and releases of Q that reach the program's controls.
class QKeys : public wxEventFilter {
  public:
    QKeys() { wxEvtHandler::AddFilter(this); }
    ~QKeys() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if ((type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) &&
            static_cast<wxKeyEvent&>(event).GetKeyCode() == 'Q')
            ++(type == wxEVT_KEY_DOWN ? pressed : released);
        return Event_Skip;
    }
    int pressed = 0, released = 0;
};

// The same work, and a Ctrl+Q typed on the keyboard (by another client, through XTEST): the
// server gives the program a keyboard's keys as XInput2 events, which Xlib holds with their
// data apart. The Ctrl+Q is taken when the work ends too, and the field focused in the
// dialog the work was started from never gets it; the other keys reach it.
TEST_F(QuitKeys, AKeyOfTheKeyboardTheToolkitHasNotReadIsTakenWhenTheWorkEnds) {
    ZK_REQUIRE_DISPLAY_ALONE("gui_keyboard_focus");
    zkFrame* frame = w->frame;
    wxDialog* dialog = new wxDialog(frame->canvas, wxID_ANY, "Boundary");
    wxTextCtrl* field = new wxTextCtrl(dialog, wxID_ANY, "2");
    dialog->Show();
    GdkWindow* g = gtk_widget_get_window(dialog->GetHandle());
    ASSERT_TRUE(g && GDK_IS_X11_WINDOW(g));
    field->SetFocus();
    gtk_window_present(GTK_WINDOW(dialog->GetHandle()));
    ASSERT_TRUE(
        runUntil([field] { return gtk_widget_has_focus(field->GetHandle()) != FALSE; }, true))
        << "waited a minute for the dialog's field to have the keyboard focus";
    Display* keyboard = XOpenDisplay(DisplayString(GDK_WINDOW_XDISPLAY(g)));
    ASSERT_TRUE(keyboard) << "no second connection to the display";
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(keyboard, &event, &error, &major, &minor))
        << "the server cannot type keys for a client (XTEST)";
    struct Work {
        wxDialog* dialog;
        Display* keyboard;
        bool done = false, found = false;
        gulong handler = 0;
    } work{dialog, keyboard};
    GdkFrameClock* clock = gdk_window_get_frame_clock(g);
    ASSERT_TRUE(clock);
    // connected after the toolkit's own, which stops reading from the server
    work.handler = g_signal_connect(
        clock, "flush-events", G_CALLBACK(+[](GdkFrameClock* c, Work* work) {
            g_signal_handler_disconnect(c, work->handler);
            {
                zkBusyWork busy(work->dialog, "Building the model in the new range...");
                Display* k = work->keyboard;
                const unsigned ctrl = XKeysymToKeycode(k, XK_Control_L);
                const unsigned q = XKeysymToKeycode(k, XK_q);
                XTestFakeKeyEvent(k, ctrl, True, CurrentTime);
                XTestFakeKeyEvent(k, q, True, CurrentTime);
                XTestFakeKeyEvent(k, q, False, CurrentTime);
                XTestFakeKeyEvent(k, ctrl, False, CurrentTime);
                XSync(k, False);  // the server has sent them
            }
            work->found = zkQuitWaiting(work->dialog);
            work->done = true;
        }),
        &work);
    QKeys keys;
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS);
    ASSERT_TRUE(runUntil([&work] { return work.done; }, false))
        << "waited a minute for the toolkit to flush its events: it did not";
    EXPECT_TRUE(work.found) << "the Ctrl+Q pressed during the work asks to quit when it ends";
    // The release of Q comes after its press: once it has reached the field, so has the
    // press, unless it was taken. (Input only: the idle work would answer the quit.)
    const bool released = runUntil([&keys] { return keys.released > 0; },
                                   long(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT));
    XCloseDisplay(keyboard);
    ASSERT_TRUE(released) << "waited a minute for the field to hear Q released";
    EXPECT_EQ(keys.pressed, 0) << "the Ctrl+Q reached the field, where nothing quits";
    EXPECT_TRUE(zkQuitWaiting(dialog));
    EXPECT_EQ(exits, 0) << "answered only once the program is idle";
    wxTheApp->ProcessIdle();
    EXPECT_EQ(exits, 1);
    dialog->Destroy();
}
#endif

// Counts the paint events the toolkit sends the window `of`, before any handler sees them.
class PaintsSent : public wxEventFilter {
  public:
    explicit PaintsSent(wxWindow* of) : of(of) { wxEvtHandler::AddFilter(this); }
    ~PaintsSent() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == of) ++count;
        return Event_Skip;
    }
    int count = 0;

  private:
    wxWindow* of;
};

// Whether the server has mapped the window: before that (under a window manager, some time
// after it is shown) the toolkit paints nothing of it.
bool viewable(wxWindow* window) {
    GdkWindow* g = gtk_widget_get_window(window->GetHandle());
    return g && gdk_window_is_viewable(g);
}

TEST_F(QuitKeys, TheViewIsNotPaintedUntilTheQuitIsCalledOff) {
    zkFrame* frame = w->frame;
    wxWindow* view = frame->canvas;
    ASSERT_TRUE(runUntil([view] { return viewable(view); }, true))
        << "waited a minute for the server to map the view: it is still not mapped";
    int paints = 0;
    // bound before the quit's own handler, so reached only when that one lets it through
    view->Bind(wxEVT_PAINT, [&paints](wxPaintEvent&) { ++paints; });
    {
        zkBusyWork work(frame, "Building the model...");
        press(frame, {GDK_KEY_q, kCtrl});
    }
    ASSERT_TRUE(zkQuitWaiting(frame));
    PaintsSent sent(view);
    const auto paint = [view] {
        view->Refresh(false);
        view->Update();
    };
    const auto paintsSent = [&sent, paint](int n) {
        paint();
        return runUntil([&sent, n] { return sent.count >= n; }, false);
    };
    ASSERT_TRUE(paintsSent(1)) << "waited a minute for the toolkit to paint the mapped view: "
                               << sent.count << " paint events";
    EXPECT_EQ(paints, 0) << "a window about to close draws no picture";
    EXPECT_TRUE(zkQuitWaiting(frame));
    wxTheApp->ProcessIdle();
    ASSERT_EQ(exits, 1);
    // the exit did not close the window: it shows its picture again
    ASSERT_TRUE(paintsSent(sent.count + 1))
        << "waited a minute for the toolkit to paint the view once the quit was called off: "
        << sent.count << " paint events";
    EXPECT_GE(paints, 1) << "of " << sent.count << " paint events";
}

}  // namespace
