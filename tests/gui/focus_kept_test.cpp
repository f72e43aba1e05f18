// A field's text is judged when the keyboard focus moves on within the program, and not when
// it is only borrowed: another X client's grab of the keyboard (what a window manager does
// while it acts on Alt+F4 or Alt+Tab) and a window of another program taking the focus (the
// user copying a number from a paper) leave the text as typed and bring up no box; the
// focus given to another window of the program judges it. The server's focus is the
// display's one: these run alone (gui_keyboard_focus), with no window manager.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwin/window/controls.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

// Runs the toolkit's input and idle work until `done` or a minute has gone; returns done().
bool runUntil(const std::function<bool()>& done) {
    wxGUIEventLoop loop;
    for (int i = 0; i < 6000 && !done(); ++i) {
        loop.YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessIdle();
        if (!done()) wxMilliSleep(10);
    }
    return done();
}

// Another program on the same display: its own connection to the server and a window.
class OtherProgram {
  public:
    OtherProgram() {
        Display* own = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        x = XOpenDisplay(DisplayString(own));
    }
    ~OtherProgram() {
        if (x) XCloseDisplay(x);
    }
    bool grabKeyboard() {
        const bool grabbed = XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync,
                                           GrabModeAsync, CurrentTime) == GrabSuccess;
        XSync(x, False);
        return grabbed;
    }
    void releaseKeyboard() {
        XUngrabKeyboard(x, CurrentTime);
        XSync(x, False);
    }
    // Its window mapped (at once: no window manager) and given the input focus.
    void takeFocus() {
        if (window == None) {
            window = XCreateSimpleWindow(x, DefaultRootWindow(x), 950, 0, 200, 100, 0, 0, 0);
            XMapWindow(x, window);
            XSync(x, False);
        }
        XSetInputFocus(x, window, RevertToParent, CurrentTime);
        XSync(x, False);
    }

    Display* x = nullptr;
    Window window = None;
};

// The program's window `top` given the server's input focus, as a click on it would.
void focusWindow(wxWindow* top) {
    gtk_window_present(GTK_WINDOW(top->GetHandle()));
}

// Counts the focus losses the toolkit tells a control of.
class Losses : public wxEventFilter {
  public:
    explicit Losses(wxWindow* of) : of(of) { wxEvtHandler::AddFilter(this); }
    ~Losses() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_KILL_FOCUS && event.GetEventObject() == of) ++count;
        return Event_Skip;
    }
    int count = 0;

  private:
    wxWindow* of;
};

struct Control {
    const char* name;
    wxWindow* window;
    std::vector<std::string>* refused;
};

class FocusKept : public testing::Test {
  protected:
    void SetUp() override {
        ZK_REQUIRE_DISPLAY_ALONE("gui_keyboard_focus");
        w = std::make_unique<doctest::DocWindow>();
        dialog = new wxDialog(w->frame, wxID_ANY, "Boundary");
        wxFlexGridSizer* rows = new wxFlexGridSizer(2, 4, 4);
        rows->Add(new wxStaticText(dialog, wxID_ANY, "x(max):"));
        field = new zkTextCtrl(dialog, wxID_ANY, &bound, 2);
        field->SetRange(-10, 10);
        rows->Add(field);
        rows->Add(new wxStaticText(dialog, wxID_ANY, "Slices:"));
        box = new zkSpinCtrl(dialog, wxID_ANY, &slices, wxDefaultPosition, wxDefaultSize,
                             wxSP_ARROW_KEYS, 4, 100, 20, "wxSpinCtrl");
        rows->Add(box);
        dialog->SetSizerAndFit(rows);
        field->onRefused = [this](const wxString& m) {
            fieldRefused.push_back(std::string(m.utf8_str()));
        };
        box->onRefused = [this](const wxString& t) {
            boxRefused.push_back(std::string(t.utf8_str()));
        };
        dialog->Show();
    }
    void TearDown() override {
        if (dialog) dialog->Destroy();
        w.reset();
    }

    // The control focused in its window, the window holding the server's focus.
    ::testing::AssertionResult focusedIn(wxWindow* control) {
        control->SetFocus();
        focusWindow(dialog);
        if (runUntil([control] { return gtk_widget_has_focus(control->GetHandle()) != FALSE; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waited a minute for the focus to come to it";
    }

    // Waits until the control has been told of a loss of the focus and has acted on it.
    ::testing::AssertionResult lost(Losses& losses, int before) {
        if (!runUntil([&losses, before] { return losses.count > before; }))
            return ::testing::AssertionFailure()
                   << "waited a minute for the control to hear that it lost the focus";
        doctest::flush();
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<doctest::DocWindow> w;
    wxDialog* dialog = nullptr;
    double bound = 1;
    int slices = 20;
    zkTextCtrl* field = nullptr;
    zkSpinCtrl* box = nullptr;
    std::vector<std::string> fieldRefused, boxRefused;
};

const char* textOf(wxWindow* control) {
    return gtk_entry_get_text(GTK_ENTRY(control->GetHandle()));
}

TEST_F(FocusKept, OnlyAMoveWithinTheProgramJudgesWhatIsTyped) {
    OtherProgram other;
    ASSERT_TRUE(other.x) << "no second connection to the display";
    for (Control c :
         {Control{"text field", field, &fieldRefused}, Control{"spin box", box, &boxRefused}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(focusedIn(c.window));
        gtk_entry_set_text(GTK_ENTRY(c.window->GetHandle()), "abc");
        Losses losses(c.window);

        // The keyboard grabbed and released by another client.
        ASSERT_TRUE(other.grabKeyboard()) << "another client holds the keyboard";
        ASSERT_TRUE(lost(losses, 0));
        EXPECT_TRUE(c.refused->empty()) << "refused at a grab: " << c.refused->front();
        EXPECT_STREQ(textOf(c.window), "abc");
        other.releaseKeyboard();
        ASSERT_TRUE(runUntil([&c] { return gtk_widget_has_focus(c.window->GetHandle()); }))
            << "waited a minute for the focus to come back after the grab";

        // Another program's window takes the focus, and gives it back.
        other.takeFocus();
        ASSERT_TRUE(lost(losses, 1));
        EXPECT_TRUE(c.refused->empty())
            << "refused as another program took the focus: " << c.refused->front();
        EXPECT_STREQ(textOf(c.window), "abc");
        ASSERT_TRUE(focusedIn(c.window));
        EXPECT_STREQ(textOf(c.window), "abc") << "the text typed is there to go on with";
        EXPECT_TRUE(c.refused->empty());

        // The main window takes it: the user moved on, and the text is judged.
        focusWindow(w->frame);
        ASSERT_TRUE(lost(losses, 2));
        ASSERT_EQ(c.refused->size(), 1u) << "the letters left for the main window";
        EXPECT_NE(c.refused->front().find("abc"), std::string::npos) << c.refused->front();
        EXPECT_STRNE(textOf(c.window), "abc");
    }
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(slices, 20);
}

}  // namespace
#endif
