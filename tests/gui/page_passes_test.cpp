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

// Only the regions that reach into the model's box are drawn, and the planes that
// touch their regions there: parallel planes part the box into one region more than
// there are planes, a plane outside the box leaves one side empty, planes that cross
// within it make every region of the tree.
TEST(PagePasses, OnlyRegionsThatHoldSomething) {
    const PageBounds box{{0, 0, 0}, {4, 4, 4}};
    auto xAt = [](double x) { return PlaneEquation{1, 0, 0, -x}; };
    const PlaneEquation y{0, 1, 0, -2}, z{0, 0, 1, -2}, slant{1, 1, 1, -6};
    struct Case {
        const char* what;
        std::vector<PlaneEquation> planes;
        size_t regions, planePasses;
    } cases[] = {
        {"one plane across the box", {xAt(2)}, 2, 1},
        {"four parallel planes", {xAt(0.5), xAt(1.5), xAt(2.5), xAt(3.5)}, 5, 4},
        {"eight parallel planes",
         {xAt(0.2), xAt(0.6), xAt(1), xAt(1.4), xAt(1.8), xAt(2.2), xAt(2.6), xAt(3)},
         9,
         8},
        {"a plane beyond the box", {xAt(2), xAt(9)}, 2, 1},
        {"two planes that coincide", {xAt(2), xAt(2)}, 2, 3},
        {"three planes crossing in the box", {xAt(2), y, z}, 8, 7},
        {"four planes crossing in the box", {xAt(2), y, z, slant}, 14, 0},
    };
    const double eye[4] = {0.3, 0.2, 1, 0};
    for (const Case& c : cases) {
        const std::vector<PagePass> passes = planePagePasses(c.planes, eye, &box);
        EXPECT_EQ(regionCount(passes), c.regions) << c.what;
        size_t planes = 0;
        for (const PagePass& p : passes) {
            planes += p.plane >= 0;
            // each keeps one half-space of every plane above it in the tree
            const size_t above = p.plane >= 0 ? (size_t)p.plane : c.planes.size();
            EXPECT_EQ(p.keep.size(), above) << c.what;
        }
        if (c.planePasses) {
            EXPECT_EQ(planes, c.planePasses) << c.what;
        }
        EXPECT_TRUE(passes.back().compass) << c.what;
        // every point of the box lies in a region drawn
        for (double px = 0.1; px < 4; px += 0.37)
            for (double py = 0.1; py < 4; py += 0.41)
                for (double pz = 0.1; pz < 4; pz += 0.43) {
                    const double p[3] = {px, py, pz};
                    bool drawn = false;
                    for (const PagePass& pass : passes) {
                        if (pass.plane >= 0) continue;
                        bool inside = true;
                        for (const PlaneEquation& e : pass.keep)
                            inside = inside && planeValue(e, p) >= 0;
                        drawn = drawn || inside;
                    }
                    EXPECT_TRUE(drawn) << c.what << ": " << px << " " << py << " " << pz;
                }
    }
}

}  // namespace
