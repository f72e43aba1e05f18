// Which polygons of a PDF page count as convex: only those that go round once, each
// corner turning the same way; stars, notches, spikes and polygons of no area do not.
#include "formats/pdf_areas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "formats/pdf_finish.h"

TEST(PdfAreas, ConvexOnlyWhenGoingRoundOnceTurningOneWay) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        PdfPolygon p;
        bool convex;
    } cases[] = {
        // convex
        {"a triangle, counter-clockwise", {0, 0, 4, 0, 0, 3}, true},
        {"a triangle, clockwise", {0, 0, 0, 3, 4, 0}, true},
        {"a square", {0, 0, 10, 0, 10, 10, 0, 10}, true},
        {"a hexagon", {2, 0, 1, 1.7, -1, 1.7, -2, 0, -1, -1.7, 1, -1.7}, true},
        {"a square with a corner on a side", {0, 0, 5, 0, 10, 0, 10, 10, 0, 10}, true},
        {"a square with a corner given twice", {0, 0, 10, 0, 10, 0, 10, 10, 0, 10}, true},
        {"a square closed on its first corner", {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, true},
        {"a thin sliver", {0, 0, 100, 0, 100, 0.01}, true},
        // concave
        {"an arrow head", {0, 0, 10, 5, 0, 10, 3, 5}, false},
        {"an L", {0, 0, 10, 0, 10, 4, 4, 4, 4, 10, 0, 10}, false},
        {"a notched sliver", {10, 10, 90, 10, 50, 12, 10, 20}, false},
        // crossing itself
        {"a pentagram", {0, 10, -5.878, -8.09, 9.511, 3.09, -9.511, 3.09, 5.878, -8.09}, false},
        {"a pentagram, clockwise",
         {0, 10, 5.878, -8.09, -9.511, 3.09, 9.511, 3.09, -5.878, -8.09},
         false},
        {"a star of seven points",
         {0, 10, -9.749, -2.225, 4.339, -9.010, 7.818, 6.235, -7.818, 6.235, -4.339, -9.010, 9.749,
          -2.225},
         false},
        {"a triangle gone round twice", {0, 0, 4, 0, 0, 3, 0, 0, 4, 0, 0, 3}, false},
        {"a bow tie", {0, 0, 10, 10, 10, 0, 0, 10}, false},
        // degenerate
        {"no corner", {}, false},
        {"two corners", {0, 0, 10, 0}, false},
        {"an odd number of coordinates", {0, 0, 10, 0, 5}, false},
        {"corners on a line", {0, 0, 5, 0, 10, 0}, false},
        {"a line there and back", {0, 0, 10, 0, 5, 0, 0, 0}, false},
        {"one point three times", {1, 1, 1, 1, 1, 1}, false},
        {"a triangle with a spike", {0, 0, 10, 0, 20, 0, 10, 0, 5, 5}, false},
        {"a square of no size", {0, 0, 1e-6, 0, 1e-6, 1e-6, 0, 1e-6}, false},
        {"a corner not a number", {0, 0, 10, 0, nan, 10}, false},
        {"a corner at infinity", {0, 0, 10, 0, 10, inf}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isConvex(c.p), c.convex) << c.what;
}

// A star filled next to a shape that holds one of its ends back is filled as it is
// written, not cut along its outline and so filled as the whole pentagon.
TEST(PdfAreas, StarsHeldBackAtOneEndStayWhole) {
    const std::string rest =
        "1 0 0 rg\n80 10 m 88 10 l 88 14 l 80 14 l h f\n"
        "0 1 0 rg\n20 58 m 40 58 l 40 62 l 20 62 l h f\n"
        "0 0 1 rg\n10 55 m 50 55 l 50 65 l h f\n10 55 m 50 65 l 10 65 l h f\n";
    // the corners of a convex pentagon, every second one
    const std::string star = "0 0 1 rg\n10 10 m 92 16 l 10 18 l 90 10 l 50 20 l h f\n";
    EXPECT_EQ(finishContent(star + rest),
              star +
                  "1 0 0 rg\n80 10 m 88 10 l 88 14 l 80 14 l h f\n"
                  "0 1 0 rg\n20 58 m 40 58 l 40 62 l 20 62 l h f\n"
                  "0 0 1 rg\n10 55 m 50 55 l 50 65 l h\n10 55 m 50 65 l 10 65 l h f\n");
}
