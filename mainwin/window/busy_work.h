// Work that holds the program's one thread for a while: a build, a long export. The event
// loop that would show a busy cursor and repaint the window waits for the work, so it is
// done here at once: every window of the program shows the busy cursor wherever the pointer
// is, the main window is painted as it stands before the work starts, and its status line
// says what is being done. All goes back when the object goes.
#pragma once

#include <wx/string.h>

#include "mainwin/window/work_depth.h"

class wxFrame;
class wxWindow;

// How often long work reads the input for a Ctrl+Q, in milliseconds.
const long kStopCheckMs = 100;

class zkBusyWork {
  public:
    // `inWindow`: any window of the main window the work is for (a view, a dialog); null
    // when there is none. `what`: the status line's text while the work lasts.
    zkBusyWork(wxWindow* inWindow, const wxString& what);
    ~zkBusyWork();
    zkBusyWork(const zkBusyWork&) = delete;
    zkBusyWork& operator=(const zkBusyWork&) = delete;

    // A new stage of the work.
    void say(const wxString& what);
    // A new stage of the work under way, said by the innermost work; nothing without one.
    static void stage(const wxString& what);
    // The status line shows `text` once the work is over; else it is emptied, or given back
    // to the work this one is part of.
    void leave(const wxString& text);

    // The main window that shows the work; null when there is none.
    wxFrame* frame() const { return window; }
    // True while some work is under way.
    static bool busy() { return zkWorkUnderWay(); }
    // Whether the user asked the work under way to stop: Ctrl+Q pressed in its main
    // window (or in a dialog of it), or its close box clicked, as the work ends would take
    // it. The input is read at most every kStopCheckMs (a round trip to the display); once
    // asked, the answer stays until the window has answered the quit. Long work asks
    // through zkLog::StopAsked(), whose sink asks here.
    static bool stopAsked();

  private:
    void show(const wxString& text);

    wxFrame* window = nullptr;
    zkBusyWork* outer = nullptr;  // the work this one is part of
    wxString shown, after;
    bool left = false;
    static zkBusyWork* innermost;
};

// A question asked in the middle of work (a message box): the pointer is an arrow while the
// box is up, and the busy cursor comes back after.
class zkBusyPause {
  public:
    zkBusyPause();
    ~zkBusyPause();
    zkBusyPause(const zkBusyPause&) = delete;
    zkBusyPause& operator=(const zkBusyPause&) = delete;

  private:
    bool paused = false;
};
