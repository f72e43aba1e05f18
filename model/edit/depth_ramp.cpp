#include "model/edit/depth_ramp.h"

#include <cmath>

namespace {

// Depths and line ends far outside the picture change nothing it shows; bounding them keeps
// every conversion to int defined.
const long double kFar = 1e6L;

long double bounded(float d) {
    if (std::isnan(d)) return 3;  // not a number: as far as the axis goes, no fade shown
    long double x = d;
    return x < -kFar ? -kFar : x > kFar ? kFar : x;
}

int truncated(long double x) {
    return (int)(x < -kFar ? -kFar : x > kFar ? kFar : x);
}

int column(long double d) {
    return d >= 3 ? kRampWidth : truncated((d + 3) * 30);
}

void fillColumn(DepthRamp& r, int x, unsigned char v) {
    for (int y = 0; y < kRampHeight; ++y) {
        unsigned char* p = r.rgb + (y * kRampWidth + x) * 3;
        const int own = (y / 12) % 3;  // red, green, blue, red, green, blue
        for (int ch = 0; ch < 3; ++ch) p[ch] = ch == own ? 255 : v;
    }
}

}  // namespace

int rampColumn(float depth) {
    return column(bounded(depth));
}

void drawDepthRamp(float startDepth, float endDepth, DepthRamp& r) {
    const long double start = bounded(startDepth), end = bounded(endDepth);
    const long double range = end - start;
    r.has_line = true;

    int xs = column(start);
    for (int x = 0; x < xs; ++x) fillColumn(r, x, 0);
    if (xs < 0) {
        // Equal depths left of the axis: the line would need a division by zero.
        if (range == 0)
            r.has_line = false;
        else
            r.x0 = 0, r.y0 = truncated(72 * (-3 - start) / range);
        xs = 0;
    } else {
        r.x0 = xs, r.y0 = 0;
    }

    const int xe = column(end);
    for (int x = xs; x < xe; ++x) {
        long double d = (long double)x / 30 - 3;
        long double t = (end - d) / range;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        fillColumn(r, x, (unsigned char)(int)(255 * (1 - t)));
    }
    for (int x = xe > 0 ? xe : 0; x < kRampWidth; ++x) fillColumn(r, x, 255);

    if (end > 3) {
        if (range == 0)
            r.has_line = false;  // equal depths right of the axis
        else
            r.x1 = kRampWidth, r.y1 = truncated(72 * (3 - start) / range);
    } else {
        r.x1 = xe, r.y1 = 71;
    }
    if (!r.has_line) r.x0 = r.y0 = r.x1 = r.y1 = 0;
}
