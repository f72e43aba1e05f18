// Where the main window comes up: the place, size and log height the settings keep,
// fitted to the screen, so that the window, its menus and its log panel can be reached
// whatever numbers the settings file holds.
#pragma once

#include <string>

struct WindowPlace {
    int x, y, width, height;
    int logHeight;
};

struct ScreenArea {
    int x, y, width, height;
};

// The least main window that still shows its menus and a view beside the side panel.
const int kLeastWindowWidth = 320;
const int kLeastWindowHeight = 240;

// The stored place fitted to a work area: a size below the least or beyond the area, or
// a log panel lower than leastLog or leaving the rest of the window less than twice that,
// comes up at its built-in value (cut to an area smaller than that); the window is moved
// to lie wholly in the area. `said` receives what the log says of a size or height that
// was not kept ("" when the window was only moved, or not at all).
WindowPlace fittedWindowPlace(const WindowPlace& stored, const ScreenArea& area, int leastLog,
                              std::string* said = nullptr);

// Fits the settings globals window_x ... logwin_h to the work area of the display the
// window comes up on (that of its stored place, else the first), before the window is
// made; a size it cannot keep is named in the log with the settings file's line. The
// fitted place is what the settings file gets back, also when the window comes up
// maximised.
void fitMainWindowPlace();
