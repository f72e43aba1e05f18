// Resident-set figures of the benchmark process, read from /proc.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/core/proc_values.h"

// A value in kB of /proc/self/status, such as "VmRSS:" or "VmHWM:"; 0 when absent.
inline long StatusKb(const char* key) {
    return std::max(0L, std::lround(procValueKb("/proc/self/status", key)));
}

// Starts a fresh high-water mark of the resident set; returns the resident set.
inline long ResetPeak() {
    malloc_trim(0);
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    return StatusKb("VmRSS:");
}
