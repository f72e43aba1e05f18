// GTK reads a spin box's text itself (on Enter, on focus loss, before a step) and by default
// takes letters for 0. This hooks a reader of our own into that step.
#pragma once

class wxSpinCtrl;

// Reads a spin box's text; false when it is no number.
using zkSpinTextReader = bool (*)(const char* text, double* value);

// From now on the box takes any text typed and, when GTK reads it, only a text that read()
// reads: the number is kept within the box's range and cut to its decimals; any other text
// is refused, and the box shows its value again.
void zkReadSpinTextWith(wxSpinCtrl* box, zkSpinTextReader read);
