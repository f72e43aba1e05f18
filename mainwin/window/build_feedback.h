// A build and its first picture hold the window's one thread, so the window cannot
// answer meanwhile: it shows a busy cursor and says on its status line what it is doing,
// and a build that took longer than a second leaves there what it made and how long it
// took.
#pragma once

#include <wx/stopwatch.h>

#include "mainwin/window/busy_work.h"

class Scene;
class wxWindow;
class zkGLCanvas;

class zkBuildFeedback {
  public:
    // `inWindow`: any window of the main window whose document is built.
    explicit zkBuildFeedback(wxWindow* inWindow, const wxString& what = "Building the model...");
    zkBuildFeedback(const zkBuildFeedback&) = delete;
    zkBuildFeedback& operator=(const zkBuildFeedback&) = delete;

    // A new stage of the build.
    void say(const wxString& what) { work.say(what); }
    // Draws the first picture of the built `scene` in `view` now, still under the busy
    // cursor, and tells the time when it was long, the picture drawn. False when the user
    // asked the work to stop (Ctrl+Q, the close box) before the picture was shown or while
    // it was drawn: it is then not shown, and the caller leaves the document as it was.
    bool drawn(const Scene& scene, zkGLCanvas* view);

  private:
    zkBusyWork work;
    wxStopWatch watch;
};

// Builds longer than this are told on the status line once they are drawn.
const long kToldBuildMs = 1000;
