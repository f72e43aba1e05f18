/*
 * Works out how many bytes the process can still map and what a start with that room allows. Two
 * helpers read the system, one for the limits and one for the mapped sizes; the sums and choices
 * work on plain numbers passed in. A limit that is not set is negative until the room is computed,
 * where it leaves HUGE_VAL standing. The only state is the flag that turns the drawing reserve
 * off.
 */
#include "model/core/address_space.h"

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

#include "model/core/proc_values.h"

namespace {

bool g_keepDrawingRoom = true;

// A limit in bytes; -1 when there is none.
double limitOf(int resource) {
    struct rlimit r;
    // The soft limit is the one the kernel enforces; a failed call counts as no limit.
    if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return -1;
    return (double)r.rlim_cur;
}

// VmSize and VmData of /proc/self/status, in bytes; false when they cannot be read.
bool mappedSizes(double& size, double& data) {
    size = procValueKb("/proc/self/status", "VmSize:") * 1024;
    data = procValueKb("/proc/self/status", "VmData:") * 1024;
    return size >= 0 && data >= 0;
}

}  // namespace

double addressSpaceLeftFor(double asLimit, double mapped, double dataLimit, double dataMapped) {
    // Starts without a bound, and each limit that is set can only lower it; a limit already
    // exceeded gives 0, not a negative room. With 1000 MB of which 900 are mapped, and a data
    // limit of 300 MB with 250 used, 50 MB is left.
    double left = HUGE_VAL;
    if (asLimit >= 0) left = std::fmin(left, std::fmax(0.0, asLimit - mapped));
    if (dataLimit >= 0) left = std::fmin(left, std::fmax(0.0, dataLimit - dataMapped));
    return left;
}

double addressSpaceLeft() {
    const double asLimit = limitOf(RLIMIT_AS), dataLimit = limitOf(RLIMIT_DATA);
    if (asLimit < 0 && dataLimit < 0) return HUGE_VAL;
    double size = 0, data = 0;
    // Limits without a way to see what is mapped: only the limits themselves are known.
    if (!mappedSizes(size, data)) size = data = 0;
    return addressSpaceLeftFor(asLimit, size, dataLimit, data);
}

double addressSpaceLeftAfterToolkit() {
    const double asLimit = limitOf(RLIMIT_AS), dataLimit = limitOf(RLIMIT_DATA);
    if (asLimit < 0 && dataLimit < 0) return HUGE_VAL;
    double size = 0, data = 0;
    if (!mappedSizes(size, data)) size = data = 0;
    // Counts the toolkit as already mapped: a 512 MB address-space limit with 100 MB in use leaves
    // 202 MB.
    return addressSpaceLeftFor(asLimit, size + kToolkitStart, dataLimit, data + kToolkitData);
}

double addressSpaceLimit() {
    const double asLimit = limitOf(RLIMIT_AS), dataLimit = limitOf(RLIMIT_DATA);
    // With neither limit set this returns dataLimit, itself negative.
    if (asLimit < 0) return dataLimit;
    return dataLimit < 0 ? asLimit : std::fmin(asLimit, dataLimit);
}

StartRoom startRoomFor(double left) {
    // HUGE_VAL draws; 200 MB gives noDrawing and 100 MB tooLittle.
    if (!(left < kLeastToDraw)) return StartRoom::draw;
    return left < kLeastToRun ? StartRoom::tooLittle : StartRoom::noDrawing;
}

std::string startRoomMessage(StartRoom room, double left, double limit, bool foreseen) {
    if (room == StartRoom::draw) return std::string();
    const double MB = 1024.0 * 1024;
    const double need = room == StartRoom::tooLittle ? kLeastToRun : kLeastToDraw;
    char text[600];
    // the limit that would leave enough, in the kilobytes ulimit takes, rounded up
    char raise[120] = "";
    // A 500 MB limit with 150 MB left and 280 MB needed asks for 630 MB, which is 645120 kB,
    // rounded up to 650000.
    if (limit > 0)
        std::snprintf(raise, sizeof raise, " (ulimit -v %.0f)",
                      std::ceil((limit + need - left) / 1024 / 10000) * 10000);
    if (room == StartRoom::tooLittle)
        std::snprintf(text, sizeof text,
                      "The address-space limit of this process leaves %.0f MB %s, too "
                      "little for the window, which takes about %.0f MB. ZELK-II cannot start; "
                      "raise the limit%s.",
                      left / MB, foreseen ? "once the toolkit has started" : "at start", need / MB,
                      raise);
    else
        std::snprintf(text, sizeof text,
                      "The address-space limit of this process leaves %.0f MB at start, too "
                      "little for the OpenGL driver to draw, which takes about %.0f MB. ZELK-II "
                      "runs without drawing: files open, are built, measured, edited and saved, "
                      "but the view stays empty and no image can be exported. Raise the "
                      "limit%s to draw.",
                      left / MB, need / MB, raise);
    return text;
}

double drawingRoom() {
    return g_keepDrawingRoom ? kDrawingRoom : 0.0;
}

void keepDrawingRoom(bool keep) {
    g_keepDrawingRoom = keep;
}
