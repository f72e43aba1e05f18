/*
 * Keeps one plain counter, so begins and ends must pair.
 */
#include "mainwin/window/work_depth.h"

namespace {
int g_depth = 0;
}

bool zkWorkBegins() {
    return g_depth++ == 0;
}

// Tests the lowered count: 2 to 1 is false, 1 to 0 true.
bool zkWorkEnds() {
    return --g_depth == 0;
}

bool zkWorkUnderWay() {
    return g_depth > 0;
}
