// The busy cursor and a repaint at once, while the program's one thread is held by work:
// GTK details wx does not reach.
//
// GTK changes the cursor only of the top-level window it last saw the pointer in, and
// learns where the pointer went only from events the held thread does not read. So the
// cursor is set here on every top-level window's X window itself, which the X server
// applies wherever the pointer is.
#pragma once

class wxCursor;
class wxTopLevelWindow;

// Every top-level window of the program shows `cursor` wherever the pointer is, at once.
void zkShowCursorEverywhere(const wxCursor& cursor);
// Gives the top-level windows back to the cursors GTK sets for the widgets under the
// pointer.
void zkClearCursorEverywhere();
// Paints the whole window now, menus, status bar and views included: what a window closed
// just before (a file chooser) left on it is gone before the work starts.
void zkPaintNow(wxTopLevelWindow* window);
// Gives every widget of the window the size it is due now, as the event loop would before
// painting: painted outside the loop (a status line shown during work), a tab just added
// would otherwise be drawn unsized.
void zkLayOutNow(wxTopLevelWindow* window);
