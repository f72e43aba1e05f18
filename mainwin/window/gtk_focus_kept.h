// GTK tells a window that it lost the keyboard focus whenever the X input focus leaves the
// child window GTK keeps it in, also when it never left the window: a window manager's key
// binding grabs the keyboard while it acts (Alt+F4, Alt+Tab), and a window manager that
// focuses an active window again (on a click, an activation) puts the focus on its top-level
// window, from which GTK takes it back at once. wx tells the focused control of such a loss
// at the next idle time, unless the focus came back first: on a slow machine it often has
// not. And a user in the middle of a value may go to another program to read or copy it.
#pragma once

class wxWindow;

// True when `control` is still its window's focused widget for GTK and the X server's input
// focus is now in no other window of the program: in the control's own window, in another
// program's, or in none. The focus has not moved on within the program: what the control
// holds stays as typed, to be judged once the user is back in it and leaves it, or by OK and
// Apply. False when the focus went to another control or another window of the program.
bool zkFocusKept(wxWindow* control);
