// Test environment of the GUI tests: the toolkit is started once for the whole
// binary when an X display is reachable. Tests that need one begin with
// ZK_REQUIRE_DISPLAY(), which fails with a clear message instead of letting GTK crash.
#pragma once

#include <gtest/gtest.h>

bool zkTestHasDisplay();

#define ZK_REQUIRE_DISPLAY()                                                                \
    do {                                                                                    \
        if (!zkTestHasDisplay())                                                            \
            GTEST_FAIL() << "this test needs an X display: DISPLAY is unset or cannot be "  \
                            "opened (run under xvfb-run -a -s \"-screen 0 1280x1024x24\")"; \
    } while (0)
