// Lines for scripts that drive the program, appended to the file named by ZELK_PROBE_LOG:
// "frame" for every finished frame of a view ("ball frame" for the light ball of the
// Properties dialog; "part X Y W H" before a frame drawn only in that window box), so
// that a script waits for the picture an action causes instead of guessing how long
// drawing takes, and the cells of a list as it
// was filled, so that a script reads what the list shows, and "keyup CODE" (the key's
// X keysym) once the events that came before a released key have been handled, so that a
// script knows its input was acted on; "idle" once the program has nothing left to do
// after a frame, so that a script takes the picture once it is finished. Without the
// variable nothing is written.
#pragma once

#include <string>

class wxListCtrl;

void probeFrameFinished(const char* line = "frame");
// Start and end of the "keyup" lines, and of the "active: TITLE" lines written when a window
// of the program becomes active (the focus came to it, from another program for instance),
// before the focus changes that follow are handled; both do nothing without the variable.
void probeKeysStart();
void probeKeysEnd();
// "busy WHAT" when work that holds the program starts (a build, a long export), "done" when
// it ends: a frame drawn in between is not yet the work's picture.
void probeBusy(const std::string& what);
// "shown" once the window shows the work: busy cursor, status line, window painted. When the
// file named by ZELK_PROBE_LOG with ".hold" after it holds the work's WHAT, the program
// deletes it and stops itself there (SIGSTOP) until a script lets it go on (SIGCONT).
void probeBusyShown();
// "stage WHAT" when the work goes on to its next stage (the build after the reading); held
// there as at "shown" when the ".hold" file names WHAT.
void probeBusyStage(const std::string& what);
void probeBusyEnd();
// "chooser FIELD: TEXT" each time the text of a field of a file chooser changes ("name" for
// the name or location field, "search" for the search field): what the chooser will take;
// "chooser accepts: yes" or "no" when its Open or Save button changes whether it can be
// pressed (Return does nothing while it cannot), and "chooser shown: " with the button as it
// is when a chooser comes on the screen, "chooser selection: " once it has taken in what its
// name field holds (a while after the last change), "chooser listed: " with the files its
// list shows once it is drawn with all of its folder's.
void probeChooserText(const char* field, const std::string& text);
// "focus kept: FIELD" when a field told that it lost the keyboard focus leaves its text as
// typed (the focus went to no other window of the program), "focus judged: FIELD" when it
// judges the text: a script learns that the program took in a focus it gave to another
// program, where no key of its own can tell it.
void probeFocusLoss(bool kept, const std::string& field);
// One line per row: "cells NAME ROW: first | second | ...".
void probeListCells(const char* name, const wxListCtrl& list);
