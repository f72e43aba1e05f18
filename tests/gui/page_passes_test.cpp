// The passes of a vector page over lattice planes: regions and planes back to front
// as the eye sees them, each region bounded by the planes above it, each plane drawn
// once between the regions beside it, and the compass last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwin/view/page_passes.h"

namespace {

// A pass written as its plane (or "r" for a region) and the signs of the half-spaces
// it keeps, one per plane above it: "r-+" is the region on the negative side of the
// first plane and the positive side of the second.
std::string written(const PagePass& pass, const std::vector<PlaneEquation>& planes) {
    std::string w = pass.plane < 0 ? "r" : "p" + std::to_string(pass.plane);
    for (size_t k = 0; k < pass.keep.size(); ++k) {
        const PlaneEquation& e = pass.keep[k];
        w += e[0] * planes[k][0] + e[1] * planes[k][1] + e[2] * planes[k][2] > 0 ? "+" : "-";
    }
    return w;
}

TEST(PagePasses, RegionsAndPlanesBackToFront) {
    const PlaneEquation x{1, 0, 0, -2}, y{0, 1, 0, 0}, z{0, 0, 1, 0};
    struct Case {
        const char* what;
        std::vector<PlaneEquation> planes;
        double eye[4];
        std::vector<std::string> passes;
    } cases[] = {
        {"no plane", {}, {0, 0, 1, 0}, {"r"}},
        {"one plane, the eye on its positive side far away", {x}, {1, 0, 0, 0}, {"r-", "p0", "r+"}},
        {"one plane, the eye on its negative side", {x}, {-1, 0.2, 0, 0}, {"r+", "p0", "r-"}},
        // the plane x = 2 seen from a near eye at x = 1 and from one at x = 3
        {"one plane, a near eye before it", {x}, {1, 5, 5, 1}, {"r+", "p0", "r-"}},
        {"one plane, a near eye beyond it", {x}, {3, 5, 5, 1}, {"r-", "p0", "r+"}},
        {"two planes", {x, y}, {1, -1, 0, 0}, {"r-+", "p1-", "r--", "p0", "r++", "p1+", "r+-"}},
        {"three planes",
         {x, y, z},
         {1, 1, 1, 0},
         {"r---", "p2--", "r--+", "p1-", "r-+-", "p2-+", "r-++", "p0", "r+--", "p2+-", "r+-+",
          "p1+", "r++-", "p2++", "r+++"}},
    };
    for (const Case& c : cases) {
        const std::vector<PagePass> passes = planePagePasses(c.planes, c.eye);
        std::vector<std::string> got;
        for (const PagePass& p : passes) got.push_back(written(p, c.planes));
        EXPECT_EQ(got, c.passes) << c.what;
        for (size_t i = 0; i < passes.size(); ++i)
            EXPECT_EQ(passes[i].compass, i + 1 == passes.size()) << c.what << ", pass " << i;
    }
}

// What a pass keeps holds its side of each plane above it, whatever the plane's offset.
TEST(PagePasses, KeptHalfSpacesHoldTheirSide) {
    const std::vector<PlaneEquation> planes{{0, 0, 2, -3}, {1, 1, 0, 0}};
    const double eye[4] = {0, 0, 1, 0};
    const double points[][3] = {{1, 0, 0}, {1, 1, 2}, {-1, -1, 2}, {-3, 1, 1}};
    for (const PagePass& pass : planePagePasses(planes, eye)) {
        if (pass.plane >= 0) continue;
        int inside = 0;
        for (const auto& p : points) {
            bool all = true;
            for (const PlaneEquation& e : pass.keep) all = all && planeValue(e, p) >= 0;
            inside += all;
        }
        // each of the four regions holds one of the points
        EXPECT_EQ(inside, 1);
    }
}

}  // namespace
