// Ctrl+Q pressed, or a main window's close box clicked, while work holds the program's one
// thread (a build, an export). The toolkit reads the input only once the work is over, and by
// then a box may be up (an export's outcome) or the focus in a dialog (Boundary's Apply),
// where the key would be lost. So the key is taken from the input queue, while the work looks
// for it and when the work ends (Xlib's queue too, when the toolkit had stopped reading from
// the server), and the main window it was pressed in is asked to quit, as File > Exit asks,
// as soon as no work is under way and no box is up. A close box clicked is taken alike (the
// window closes as File > Exit closes it); a dialog's close box is left to the dialog.
#pragma once

class wxWindow;

// Takes every Ctrl+Q waiting in the input queue, pressed in any window of the program, and
// every click on a main window's close box, and has the main window answer it; returns
// whether the main window of `inWindow` is to quit (asked now or before, and not answered
// yet).
bool zkTakeQuitKeys(wxWindow* inWindow);
// Whether the main window of `inWindow` is to quit and has not answered yet: what is left
// of the work that asked nothing (a picture, a box that says all went well) is skipped.
bool zkQuitWaiting(wxWindow* inWindow);
// A quit that asks a question first (a document to save) shows the window as it is behind
// the question: the picture skipped for the quit is drawn, over what a dialog closed
// meanwhile left on the view.
void zkDrawHeldPictures(wxWindow* inWindow);
