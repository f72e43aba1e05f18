// Resident-set figures of the benchmark process, read from /proc.
#pragma once

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

// A value in kB of /proc/self/status, such as "VmRSS:" or "VmHWM:"; 0 when absent.
inline long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(key), key) == 0)
            return std::stol(line.substr(std::strlen(key) + 1));
    return 0;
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
