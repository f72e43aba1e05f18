#include "mainwin/window/main_window_of.h"

#include <wx/frame.h>
#include <wx/toplevel.h>

wxFrame* mainWindowOf(wxWindow* window) {
    while (window) {
        wxWindow* top = wxGetTopLevelParent(window);
        if (!top) return nullptr;
        // not wxDynamicCast, which casts a dialog down to a frame before it asks
        if (auto* frame = dynamic_cast<wxFrame*>(top)) return frame;
        window = top->GetParent();
    }
    return nullptr;
}
