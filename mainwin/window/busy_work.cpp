#include "mainwin/window/busy_work.h"

#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "mainwin/view/test_probe.h"
#include "mainwin/window/gtk_busy_cursor.h"
#include "mainwin/window/gtk_quit_keys.h"
#include "mainwin/window/log_panel.h"
#include "mainwin/window/main_window_of.h"
#include "mainwin/window/work_depth.h"

zkBusyWork* zkBusyWork::innermost = nullptr;

zkBusyWork::zkBusyWork(wxWindow* inWindow, const wxString& what)
    : window(mainWindowOf(inWindow)), outer(innermost) {
    innermost = this;
    const bool outermost = zkWorkBegins();
    if (outermost) {
        probeBusy(std::string(what.utf8_str()));
        wxBeginBusyCursor();
        zkShowCursorEverywhere(*wxHOURGLASS_CURSOR);
    }
    show(what);
    if (window) zkPaintNow(window);
    if (outermost) probeBusyShown();
}

zkBusyWork::~zkBusyWork() {
    innermost = outer;
    if (outer && left)
        outer->leave(after);
    else if (outer)
        show(outer->shown);
    else
        show(left ? after : wxString());
    if (zkWorkEnds()) {
        // a Ctrl+Q pressed meanwhile is taken now: a box the command shows next would get it
        zkTakeQuitKeys(window);
        zkClearCursorEverywhere();
        wxEndBusyCursor();
        probeBusyEnd();
    }
}

bool zkBusyWork::stopAsked() {
    if (!innermost || !innermost->window) return false;
    wxFrame* frame = innermost->window;
    if (zkQuitWaiting(frame)) return true;
    static wxLongLong next = 0;
    const wxLongLong now = wxGetLocalTimeMillis();
    if (now < next) return false;
    next = now + kStopCheckMs;
    return zkTakeQuitKeys(frame);
}

void zkBusyWork::stage(const wxString& what) {
    if (innermost) innermost->say(what);
}

void zkBusyWork::say(const wxString& what) {
    probeBusyStage(std::string(what.utf8_str()));
    show(what);
}

void zkBusyWork::leave(const wxString& text) {
    after = text;
    left = true;
}

void zkBusyWork::show(const wxString& text) {
    shown = text;
    if (!window || !window->GetStatusBar()) return;
    // Painted now: the event loop that would paint it waits for the work. Painting the
    // status line paints whatever else of the window waits, a tab just added too: the
    // window is laid out first.
    zkLayOutNow(window);
    zkLogPanel::statusOf(window, text);
    window->GetStatusBar()->Update();
}

zkBusyPause::zkBusyPause() : paused(zkBusyWork::busy()) {
    if (paused) zkClearCursorEverywhere();
}

zkBusyPause::~zkBusyPause() {
    if (paused && zkBusyWork::busy()) zkShowCursorEverywhere(*wxHOURGLASS_CURSOR);
}
