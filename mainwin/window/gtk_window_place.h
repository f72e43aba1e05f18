// Placing a top-level window under a window manager: GTK details wx does not reach.
#pragma once

#include <functional>

class wxTopLevelWindow;
class wxPoint;

// Runs then() once, when the window is first mapped: the window manager has placed it and
// put its frame around it by then.
void zkWhenMapped(wxTopLevelWindow* window, std::function<void()> then);

// Asks the window manager to put the window's frame at where, even when wx takes the window
// for standing there already (wx knows only the last place it asked for or was told of).
void zkMoveFrame(wxTopLevelWindow* window, const wxPoint& where);

// For a window not shown yet: gives the GTK window the size wx holds for it. Before its first
// show wx realizes a hidden window at a placeholder size of 2 by 1 pixels, and GTK then lays
// the menu bar and scroll bars out in that (with a Gtk-CRITICAL for each); a window that
// already has a size is realized at that size.
void zkSizeBeforeFirstShow(wxTopLevelWindow* window);

// Where the window's frame stands on the screen, the window manager's border and title bar
// included: the place to give the window again for it to stand there. What wx tells of
// the window may be the place of its inside instead, after events of the window manager.
wxPoint zkFramePlace(wxTopLevelWindow* window);
