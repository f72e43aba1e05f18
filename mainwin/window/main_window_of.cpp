#include "mainwin/window/main_window_of.h"

#include <wx/frame.h>
#include <wx/toplevel.h>

wxFrame* mainWindowOf(wxWindow* window) {
    while (window) {
        wxWindow* top = wxGetTopLevelParent(window);
        if (!top) return nullptr;
        if (wxFrame* frame = wxDynamicCast(top, wxFrame)) return frame;
        window = top->GetParent();
    }
    return nullptr;
}
