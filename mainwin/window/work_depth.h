// How many works that hold the program's one thread are under way, one inside the other
// (a build inside an open). Kept apart from the work itself so that what waits for the end
// of all work (a Ctrl+Q answered once none is under way) asks here, not the work.
#pragma once

// Counts a work in; returns whether it is the outermost one.
bool zkWorkBegins();
// Counts a work out; returns whether it was the outermost one, no work left under way.
bool zkWorkEnds();
// True while some work is under way.
bool zkWorkUnderWay();
