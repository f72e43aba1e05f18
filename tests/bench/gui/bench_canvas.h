// The view a display benchmark draws in: a borderless window of w x h pixels holding a GL
// canvas, shown, current and set up as the program sets up its view.
#pragma once

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/view_gl_setup.h"

// The canvas, or nullptr when it could not be made current.
inline zkGLCanvas* openBenchCanvas(int w, int h) {
    wxFrame* frame =
        new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
    zkGLCanvas* canvas = new zkGLCanvas(frame, nullptr, wxID_ANY, wxDefaultPosition, wxSize(w, h),
                                        wxWANTS_CHARS, "GLCanvas", gl_attrib);
    frame->SetClientSize(w, h);
    frame->Show();
    for (int i = 0; i < 500 && !canvas->IsShownOnScreen(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    canvas->SetSize(w, h);
    if (!canvas->MakeCurrent()) return nullptr;
    setUpViewGL(*canvas, w, h);
    return canvas;
}
