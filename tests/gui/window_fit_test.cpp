// The main window comes up usable on the screen whatever place, size and log height the
// settings file holds: sizes no window can have, or larger than the screen, take the
// built-in ones, and the window is moved to lie on the screen.
#include <gtest/gtest.h>

#include <string>

#include "mainwin/window/window_fit.h"
#include "model/core/settings.h"

namespace {

// Pins down fittedWindowPlace() as a table of stored places and the places they must come out as.
// Each row is fitted once and all five fields are compared, then the result is fitted again to
// show that it is already settled. The other test takes a screen that cannot hold even the
// built-in size.
TEST(WindowFit, EveryStoredPlaceComesUpOnTheScreen) {
    // Left, top, width and height: the bottom lies at 24 + 1000 = 1024, so a window 700 high
    // stored at y = 900 moves up to 324, and one 900 wide far to the right stops at 1280 - 900 =
    // 380.
    const ScreenArea area = {0, 24, 1280, 1000};
    // A log of 10 falls below this and becomes 160. The upper bound depends on the window: at a
    // height of 700 a log of 600 is kept, one of 700 is not.
    const int leastLog = 34;
    const struct {
        const char* what;
        WindowPlace stored, fitted;
        // True where a size or log height is replaced; a window that is merely moved gives no
        // message.
        bool said;
    } cases[] = {
        {"as stored", {40, 60, 900, 700, 160}, {40, 60, 900, 700, 160}, false},
        {"partly off the screen", {-40, 900, 900, 700, 160}, {0, 324, 900, 700, 160}, false},
        {"far off the screen",
         {99999999, -99999999, 900, 700, 160},
         {380, 24, 900, 700, 160},
         false},
        {"negative size", {10, 30, -5, -5, 160}, {10, 30, 900, 700, 160}, true},
        {"no size", {10, 30, 0, 0, 160}, {10, 30, 900, 700, 160}, true},
        {"too small for the menus", {10, 30, 100, 700, 160}, {10, 30, 900, 700, 160}, true},
        {"larger than the screen",
         {10, 30, 99999999, 99999999, 160},
         {10, 30, 900, 700, 160},
         true},
        {"a little wider than the screen", {0, 30, 1300, 700, 160}, {0, 30, 900, 700, 160}, true},
        {"as large as the screen", {0, 24, 1280, 1000, 160}, {0, 24, 1280, 1000, 160}, false},
        {"the least window",
         {10, 30, kLeastWindowWidth, kLeastWindowHeight, 160},
         {10, 30, kLeastWindowWidth, kLeastWindowHeight, 160},
         false},
        {"negative log", {40, 60, 900, 700, -1}, {40, 60, 900, 700, 160}, true},
        {"log lower than a line", {40, 60, 900, 700, 10}, {40, 60, 900, 700, 160}, true},
        {"log as high as the window", {40, 60, 900, 700, 700}, {40, 60, 900, 700, 160}, true},
        {"huge log", {40, 60, 900, 700, 99999999}, {40, 60, 900, 700, 160}, true},
        {"tall log the window holds", {40, 60, 900, 700, 600}, {40, 60, 900, 700, 600}, false},
        {"log in the least window", {10, 30, 320, 240, 300}, {10, 30, 320, 240, 160}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string said;
        const WindowPlace p = fittedWindowPlace(c.stored, area, leastLog, &said);
        EXPECT_EQ(p.x, c.fitted.x);
        EXPECT_EQ(p.y, c.fitted.y);
        EXPECT_EQ(p.width, c.fitted.width);
        EXPECT_EQ(p.height, c.fitted.height);
        EXPECT_EQ(p.logHeight, c.fitted.logHeight);
        EXPECT_EQ(!said.empty(), c.said) << said;
        // fitted once, a place stays
        std::string again;
        // The output must be a fixed point, or a place stored after fitting would shift or raise a
        // message again at the next fit.
        const WindowPlace q = fittedWindowPlace(p, area, leastLog, &again);
        EXPECT_EQ(again, "");
        EXPECT_EQ(q.x, p.x);
        EXPECT_EQ(q.y, p.y);
    }
}

// The size of -1 calls for the built-in 900 by 700, which is then cut to 800 by 600.
TEST(WindowFit, AScreenSmallerThanTheBuiltInWindowCutsIt) {
    const WindowPlace p = fittedWindowPlace({0, 0, -1, -1, 160}, {0, 0, 800, 600}, 34);
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 600);
}

}  // namespace
