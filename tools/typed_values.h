// Commits what is typed in a dialog's bound controls before its OK reads them: a spin box
// may not have told its variable of a typed number yet (the toolkit's spin box on GTK
// sends nothing until its text is activated), and the field being typed in may still hold
// the focus.
#pragma once

class wxWindow;

// False when a control refused its text (it keeps its value and says why): the button
// that asked should then do nothing, so that the text can be typed again.
bool commitTypedValues(wxWindow* dialog);
