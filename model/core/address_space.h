// The address space the process may still map under the limits it runs with (ulimit -v
// or -d on shared login machines), which can be far less than the memory the machine has
// available.
#pragma once

#include <string>

// Bytes the process may still map: the least of what its address-space limit
// (RLIMIT_AS) leaves beside all it has mapped and what its data limit (RLIMIT_DATA)
// leaves beside its private writable mappings. HUGE_VAL when neither limit is set.
double addressSpaceLeft();

// The address space the view's drawing maps beyond the model it draws: the software GL's
// compiler (its code for each kind of picture) and scenes, and the kept frame and the map
// of hidden pixels of a large picture; about 100 MB for 30,000 atoms of forsterite. The
// record pool and the builds leave it free under a limit, so that the GL driver never
// finds the limit reached, which it does not survive.
const double kDrawingRoom = 128.0 * 1024 * 1024;
// The room kept for the drawing: kDrawingRoom, or nothing once a program whose views do not
// draw (startRoomFor) has said so with keepDrawingRoom(false).
double drawingRoom();
void keepDrawingRoom(bool keep);

// What the address space left at start allows, before the first window is made: the
// window with its software GL takes about 130 MB of it then, the drawing kDrawingRoom more,
// and the documents need some room beside them (forsterite, drawn, about 20 MB).
enum class StartRoom {
    draw,       // the window and its drawing
    noDrawing,  // the window, its view not drawn: the driver would not survive drawing
    tooLittle   // not even the window (its threads could not start)
};
const double kLeastToDraw = 280.0 * 1024 * 1024;
const double kLeastToRun = 110.0 * 1024 * 1024;
StartRoom startRoomFor(double left);
// What the program says of a start with `left` bytes left: empty when it draws. `limit`
// is the address-space limit (or data limit) in bytes, negative when unknown;
// `foreseen`: `left` is what the toolkit will leave, foreseen before it starts.
std::string startRoomMessage(StartRoom room, double left, double limit, bool foreseen = false);

// What the toolkit maps as it starts: its libraries, the software GL's driver with its
// compiler and the Unicode tables (202 MB on Debian 12), of which little is data (5 MB).
// Under a limit that leaves less than that and the window's room, GTK, Pango or
// Fontconfig fail as they start and end the program by a signal: the program foresees it
// and ends first, saying why.
const double kToolkitStart = 210.0 * 1024 * 1024, kToolkitData = 16.0 * 1024 * 1024;
// What addressSpaceLeft() will be once the toolkit has started, foreseen before.
double addressSpaceLeftAfterToolkit();
// The least of the address-space and data limits of the process, in bytes; negative
// when neither is set.
double addressSpaceLimit();

// The same for the given limits (negative: not set) and mapped sizes, in bytes.
double addressSpaceLeftFor(double asLimit, double mapped, double dataLimit, double dataMapped);
