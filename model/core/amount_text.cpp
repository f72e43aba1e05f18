/*
 * Formats a number with snprintf into a small local buffer, switching to a larger unit at a fixed
 * threshold.
 */
#include "model/core/amount_text.h"

#include <algorithm>
#include <cstdio>

std::string amountText(double v) {
    char buf[32];
    if (v >= 1e6)
        std::snprintf(buf, sizeof buf, "%.1f million", v / 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string secondsText(double v) {
    char buf[32];
    // The test comes before the rounding: 119.7 gives "120 s", while 120 gives "2 minutes".
    if (v >= 120)
        std::snprintf(buf, sizeof buf, "%.0f minutes", v / 60);
    else
        std::snprintf(buf, sizeof buf, "%.0f s", std::max(v, 1.0));
    return buf;
}

std::string bytesText(double v) {
    char buf[32];
    if (v >= 1024.0 * 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f GB", v / (1024.0 * 1024 * 1024));
    else
        std::snprintf(buf, sizeof buf, "%.0f MB", v / (1024.0 * 1024));
    return buf;
}
