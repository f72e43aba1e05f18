// The "idle" line follows every frame however the toolkit came to paint it. A paint that
// no input and no queued event brought (the toolkit's own frame clock) must not leave the
// last frame without it: a script waiting for the finished picture would wait in vain.
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "mainwin/view/test_probe.h"
#include "tests/gui/gui_test_env.h"

namespace {

std::string lines(const char* path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs the toolkit's main loop until nothing is left for it to do.
void rest() {
    for (int calm = 0, i = 0; calm < 20 && i < 100000; ++i)
        calm = g_main_context_iteration(nullptr, FALSE) ? 0 : calm + 1;
}

TEST(ProbeLines, AFramePaintedWhileTheProgramRestsIsFollowedByAnIdleLine) {
    ZK_REQUIRE_DISPLAY();
    const char* path = "probe_lines_test.txt";  // in the build tree
    std::remove(path);
    setenv("ZELK_PROBE_LOG", path, 1);
    probeKeysStart();
    rest();
    // a paint from a source of the main loop that is neither input nor a queued event
    g_timeout_add(
        0,
        [](gpointer) -> gboolean {
            probeFrameFinished();
            return G_SOURCE_REMOVE;
        },
        nullptr);
    bool idle = false;
    for (int i = 0; i < 2000 && !idle; ++i) {  // twenty seconds at most, loaded
        if (!g_main_context_iteration(nullptr, FALSE)) wxMilliSleep(10);
        idle = lines(path).find("frame\nidle\n") != std::string::npos;
    }
    probeKeysEnd();
    unsetenv("ZELK_PROBE_LOG");
    EXPECT_TRUE(idle) << "waited twenty seconds for an idle line after the frame; the lines:\n"
                      << lines(path);
    std::remove(path);
}

}  // namespace
