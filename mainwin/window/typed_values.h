// Commits what is typed in a dialog's bound controls before a button reads them: a spin box
// may not have told its variable of a typed number yet (the toolkit's spin box on GTK
// sends nothing until its text is activated), and the field being typed in may still hold
// the focus. A dialog whose button finds a refused text stays as it is, with that control
// focused and its text selected, so that the next key types the value again.
#pragma once

#include <string>

class wxWindow;

// False when a control refused its text now, or a moment ago as the click took the focus
// from it (it keeps its value and says why): the button that asked should then do
// nothing. The first such control, on a notebook page brought to front, takes the focus
// with its text selected.
bool commitTypedValues(wxWindow* dialog);

// Says why a value is refused in the warning box, once the event under way is over, and
// gives the control the focus to type it again (as focusToRetype).
void refuseAndFocus(wxWindow* control, const std::string& message);

// Gives the focus to a bound control (its notebook page brought to front) with its text
// selected, ready to be typed over.
void focusToRetype(wxWindow* control);
