// The cursor the X server shows, for tests of the busy cursor. Kept apart from the tests
// themselves: the X headers define names (None, Bool, Status) that clash with gtest's and wx's.
#pragma once

// Whether the server can tell the cursor it shows (its XFIXES extension).
bool xCanTellCursor();
// Puts the pointer at (x, y) of the screen and returns the cursor shown there, by its serial
// (one per cursor; an animated cursor shows several). The server alone decides it: no event
// of the program's is read.
unsigned long xCursorAt(int x, int y);
