// The main window a window belongs to, for what acts on a whole main window (its busy
// state, its quit) whichever of its windows asked.
#pragma once

class wxFrame;
class wxWindow;

// The main window a window belongs to (a dialog belongs to the window of its parent); null
// when there is none.
wxFrame* mainWindowOf(wxWindow* window);
