#include "model/core/address_space.h"

#include <sys/resource.h>

#include <cmath>

#include "model/core/proc_values.h"

namespace {

// A limit in bytes; -1 when there is none.
double limitOf(int resource) {
    struct rlimit r;
    if (getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return -1;
    return (double)r.rlim_cur;
}

// VmSize and VmData of /proc/self/status, in bytes; false when they cannot be read.
bool mappedSizes(double& size, double& data) {
    size = procValueKb("/proc/self/status", "VmSize:") * 1024;
    data = procValueKb("/proc/self/status", "VmData:") * 1024;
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
