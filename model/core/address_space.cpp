#include "model/core/address_space.h"

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A limit in bytes; -1 when there is none.
double limitOf(int resource) {
    struct rlimit r;
    if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return -1;
    return (double)r.rlim_cur;
}

// VmSize and VmData of /proc/self/status, in bytes; false when they cannot be read.
bool mappedSizes(double& size, double& data) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return false;
    char line[256];
    size = data = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmSize:", 7) == 0) size = std::strtod(line + 7, nullptr) * 1024;
        if (std::strncmp(line, "VmData:", 7) == 0) data = std::strtod(line + 7, nullptr) * 1024;
    }
    std::fclose(f);
    return size >= 0 && data >= 0;
}

}  // namespace

double addressSpaceLeftFor(double asLimit, double mapped, double dataLimit, double dataMapped) {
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
