/*
 * Looks up one keyed number in a text file, the first match winning.
 */
#include "model/core/proc_values.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

double procValueKb(const char* path, const char* key) {
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            // strtod skips the blanks before the number; with no digits it gives 0, not -1.
            kb = std::strtod(line + n, nullptr);
            break;
        }
    std::fclose(f);
    return kb;
}
