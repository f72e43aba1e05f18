// A zoom step keeps the view's magnification within what a project keeps, however large the
// step Preferences took, and keeps the point at the centre where it is.
#include "model/edit/view_zoom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "model/core/scene.h"
#include "model/edit/quantity_ranges.h"

namespace {

TEST(ViewZoom, TheLargestStepStopsAtTheEdgeOfTheRangeAndComesBack) {
    Scene s(0);
    s.zoom = 1;
    s.shift[0] = 0.5f;
    s.shift[1] = -0.25f;
    const double in = (100.0 + kZoomFactorRange.max) / 100.0;
    for (int press = 0; press < 5; ++press) zoomView(s, in);
    EXPECT_EQ(s.zoom, (float)kViewZoomRange.max);
    EXPECT_TRUE(std::isfinite(s.shift[0]) && std::isfinite(s.shift[1]));
    EXPECT_FLOAT_EQ(s.shift[0] / s.zoom, 0.5f) << "the centre stays";
    EXPECT_FLOAT_EQ(s.shift[1] / s.zoom, -0.25f);
    for (int press = 0; press < 5; ++press) zoomView(s, 1 / in);
    EXPECT_EQ(s.zoom, (float)kViewZoomRange.min);
    EXPECT_FLOAT_EQ(s.shift[0] / s.zoom, 0.5f);
    zoomView(s, 2);
    EXPECT_FLOAT_EQ(s.zoom, (float)(2 * kViewZoomRange.min));
    // the lowest step, -99 %, shrinks
    zoomView(s, (100.0 + kZoomFactorRange.min) / 100.0);
    EXPECT_EQ(s.zoom, (float)kViewZoomRange.min);
}

}  // namespace
