// GTK tells a window that it lost the keyboard focus whenever the X input focus leaves the
// child window GTK keeps it in, also when it never left the window: a window manager's key
// binding grabs the keyboard while it acts (Alt+F4), and a window manager that focuses an
// active window again (on a click, an activation) puts the focus on its top-level window,
// from which GTK takes it back at once. wx tells the focused control of such a loss at the
// next idle time, unless the focus came back first: on a slow machine it often has not.
#pragma once

class wxWindow;

// True when `control` is still its window's focused widget for GTK and the X server's input
// focus is now in that window: the focus has not left the control.
bool zkFocusInWindowOf(wxWindow* control);
