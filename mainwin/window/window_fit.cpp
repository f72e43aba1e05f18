#include "mainwin/window/window_fit.h"

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/font.h>

#include <algorithm>
#include <cstdio>

#include "model/edit/settings_file.h"
#include "model/core/log.h"
#include "model/core/settings.h"

namespace {

std::string pixels(int w, int h) {
    char text[64];
    std::snprintf(text, sizeof text, "%d by %d pixels", w, h);
    return text;
}

// One side of the window: below the least it is no window to come back to (a negative
// or zero one is none at all); beyond the screen the window manager's frame would push its
// edge off it. Either comes up at the built-in side, cut to a smaller screen.
int fittedSide(int stored, int least, int builtIn, int area) {
    const int side = stored < least || stored > area ? builtIn : stored;
    return std::max(1, std::min(side, area));
}

int fittedPlace(int stored, int size, int start, int length) {
    // in two steps: a window larger than the area keeps its top left corner in it
    return std::max(start, std::min(stored, start + length - size));
}

}  // namespace

WindowPlace fittedWindowPlace(const WindowPlace& stored, const ScreenArea& area, int leastLog,
                              std::string* said) {
    WindowPlace p = stored;
    p.width = fittedSide(stored.width, kLeastWindowWidth, kBuiltInWindowWidth, area.width);
    p.height = fittedSide(stored.height, kLeastWindowHeight, kBuiltInWindowHeight, area.height);
    p.x = fittedPlace(stored.x, p.width, area.x, area.width);
    p.y = fittedPlace(stored.y, p.height, area.y, area.height);
    // The log panel leaves the menus and the view room, and shows a line or two itself.
    const int mostLog = std::max(leastLog, p.height - 2 * leastLog);
    if (stored.logHeight < leastLog || stored.logHeight > mostLog)
        p.logHeight = std::max(leastLog, std::min(kBuiltInLogHeight, mostLog));
    if (said) {
        said->clear();
        if (p.width != stored.width || p.height != stored.height)
            *said = "a main window of " + pixels(stored.width, stored.height) +
                    " is no size a screen of " + pixels(area.width, area.height) +
                    " shows whole; it comes up at " + pixels(p.width, p.height);
        if (p.logHeight != stored.logHeight)
            *said += std::string(said->empty() ? "" : ", and ") + "a log panel " +
                     std::to_string(stored.logHeight) + " pixels high does not fit a window " +
                     std::to_string(p.height) + " pixels high; it comes up " +
                     std::to_string(p.logHeight) + " pixels high";
    }
    return p;
}

void fitMainWindowPlace() {
    int n = wxDisplay::GetFromPoint(wxPoint(window_x, window_y));
    if (n == wxNOT_FOUND) n = 0;
    const wxRect r = wxDisplay((unsigned)n).GetClientArea();
    // Two lines of the log panel's font.
    wxScreenDC dc;
    dc.SetFont(wxFont(def_font_size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                      false, wxString::FromUTF8(def_font)));
    const int leastLog = 2 * std::max(1, dc.GetCharHeight());
    std::string said;
    const WindowPlace p = fittedWindowPlace({window_x, window_y, window_w, window_h, logwin_h},
                                            {r.x, r.y, r.width, r.height}, leastLog, &said);
    window_x = p.x;
    window_y = p.y;
    window_w = p.width;
    window_h = p.height;
    logwin_h = p.logHeight;
    if (!said.empty())
        zkLog::Printf("The settings file (%s), line %d: %s.\n", prefvar.c_str(), kWindowPlaceLine,
                      said.c_str());
}
