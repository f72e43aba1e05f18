/*
 * Scales a scene's zoom within its range and its shift by the ratio reached.
 */
#include "model/edit/view_zoom.h"

#include <algorithm>

#include "model/core/scene.h"
#include "model/edit/quantity_ranges.h"

void zoomView(Scene& s, double factor) {
    if (!(factor > 0) || !(s.zoom > 0)) return;
    const double zoom = std::clamp((double)s.zoom * factor, kViewZoomRange.min, kViewZoomRange.max);
    // Taken after the clamp: a doubling from 50 stopped by a maximum of 80 would scale the shift
    // by 1.6.
    const double made = zoom / s.zoom;
    s.zoom = (float)zoom;
    s.shift[0] = (float)(s.shift[0] * made);
    s.shift[1] = (float)(s.shift[1] * made);
}
