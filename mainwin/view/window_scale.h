// How large a model length shows in the window. One rule for drawing, picking and
// the map of hidden shapes: a shape they size differently would be drawn where it
// cannot be picked, or left out where it shows.
#pragma once

#include <cmath>

// Eye units per model unit along eye axis `row` (0 x, 1 y, 2 the line of sight) of
// a modelview (column-major, as GL gives it). The view turns and scales, x and y
// alike; the depth may be squashed.
template <class T>
T eyeScale(const T* modelview, int row) {
    const T* m = modelview;
    return std::sqrt(m[row] * m[row] + m[4 + row] * m[4 + row] + m[8 + row] * m[8 + row]);
}

// Window pixels per model unit across the line of sight, for a projection
// (column-major) and a viewport `viewportWidth` pixels wide: everywhere under a
// parallel projection, at eye depth 1 under a perspective one (divide by the depth).
template <class T>
T windowScale(const T* modelview, const T* projection, int viewportWidth) {
    return eyeScale(modelview, 0) * std::fabs(projection[0]) * viewportWidth / 2;
}
