// What a headless benchmark sets up of the program, and the CPU clock it reads.
#pragma once

#include <time.h>

#include <string>

#include "model/core/elements.h"
#include "model/core/log.h"
#include "model/core/settings.h"
#include "tests/quiet_log.h"

// The default preferences and the element table, with the log kept quiet.
inline void LoadProgramData() {
    static QuietLog sink;
    zkLog::setSink(&sink);
    reset_default_pref();
    progvar = std::string(ZELK_DATA_DIR) + "/";
    loadDefPar();
}

// CPU seconds of the process so far.
inline double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}
