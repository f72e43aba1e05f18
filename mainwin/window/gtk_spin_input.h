// GTK reads a spin box's text itself (on Enter, on focus loss, before a step) and by default
// takes letters for 0. This hooks a reader of our own into that step.
#pragma once

class wxSpinCtrl;

// Reads a spin box's text; false when it is no number.
using zkSpinTextReader = bool (*)(const char* text, double* value);
// Told that the text typed is committed (Enter, or the keyboard focus leaves the box),
// before GTK reads it.
using zkSpinLeaving = void (*)(wxSpinCtrl* box);

// From now on the box takes any text typed and, when GTK reads it, only a text that read()
// reads as a number the box can hold: within its range and with no more decimals than it
// shows. Any other text is refused, and the box shows its value again. leaving (may be
// null) hears of each Enter and focus loss first, so that the box can say why it refuses
// a text; with it, a focus loss that has not moved on within the program (zkFocusKept)
// leaves the text as typed, unread and unheard of.
void zkReadSpinTextWith(wxSpinCtrl* box, zkSpinTextReader read, zkSpinLeaving leaving);

// Ends the telling of Enter and focus losses: called as the box goes, whose own part is gone when
// the toolkit takes its focus away while destroying it.
void zkStopHearingLeaving(wxSpinCtrl* box);
