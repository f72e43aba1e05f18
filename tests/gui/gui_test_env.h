// Test environment of the GUI tests: the toolkit is started once for the whole
// binary when an X display is reachable. Tests that need one begin with
// ZK_REQUIRE_DISPLAY(), which fails with a clear message instead of letting GTK crash.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

bool zkTestHasDisplay();

#define ZK_REQUIRE_DISPLAY()                                                                \
    do {                                                                                    \
        if (!zkTestHasDisplay())                                                            \
            GTEST_FAIL() << "this test needs an X display: DISPLAY is unset or cannot be "  \
                            "opened (run under xvfb-run -a -s \"-screen 0 1280x1024x24\")"; \
    } while (0)

// Tests of the keyboard focus, or of the cursor the server shows, need the display to
// themselves: the focus is the server's one, and any other test's window takes it. ctest
// runs them alone (ZELK_TEST_ALONE_ON_DISPLAY, the tests gui_busy_cursor and
// gui_keyboard_focus); run elsewhere beside other tests, they are skipped, saying why.
#define ZK_REQUIRE_DISPLAY_ALONE(test)                                                 \
    do {                                                                               \
        ZK_REQUIRE_DISPLAY();                                                          \
        if (!std::getenv("ZELK_TEST_ALONE_ON_DISPLAY"))                                \
            GTEST_SKIP() << "needs the display to itself (the test " << (test) << ")"; \
    } while (0)
