// Faces and lines over a ball on a vector page: their pieces keep their place on the
// page, and each piece over the ball sorts wholly in front of the ball's nearest
// point or behind its middle, never among its visible facets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mainwin/view/page_cover.h"

namespace {

// The eye looks down -z at the ball, 5 units away; the page's own projection.
const double kModelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
const double kOrtho[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.2, 0, 0, 0, -1.2, 1};
const double kFrustum[16] = {5, 0, 0, 0, 0, 5, 0, 0, 0, 0, -1.2, -1, 0, 0, -2.2, 0};

struct Page {
    bool perspective;
    void at(const PageVertex& v, double& x, double& y) const {
        const double d = perspective ? -v.e[2] : 1;
        x = v.e[0] / d, y = v.e[1] / d;
    }
};

double area(const Page& page, const std::vector<PageVertex>& poly) {
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        double x0, y0, x1, y1;
        page.at(poly[i], x0, y0);
        page.at(poly[(i + 1) % poly.size()], x1, y1);
        a += x0 * y1 - x1 * y0;
    }
    return std::fabs(a) / 2;
}

}  // namespace

TEST(PageCover, PiecesOverABallSortClearOfItsFacetsAndKeepTheirPlace) {
    struct Case {
        const char* what;
        bool perspective;
        bool line;
    };
    const Case cases[] = {
        {"a face through the ball, parallel view", false, false},
        {"a face through the ball, in perspective", true, false},
        {"a line through the ball, parallel view", false, true},
        {"a line through the ball, in perspective", true, true},
    };
    const float centre[3] = {0, 0, 0}, n[3] = {0, 0, 1};
    for (const Case& c : cases) {
        PageCover cover(kModelview, c.perspective ? kFrustum : kOrtho);
        const Page page{c.perspective};
        const int ball = cover.addBall(centre, 0.5f);
        // slanting: its left half nearer the eye than the ball's middle
        const float corners[4][3] = {{-0.8f, -0.3f, 0.48f},
                                     {0.8f, -0.3f, -0.48f},
                                     {0.8f, 0.3f, -0.48f},
                                     {-0.8f, 0.3f, 0.48f}};
        std::vector<PageVertex> in, out;
        if (c.line) {
            cover.segments(cover.vertex(corners[0], n), cover.vertex(corners[1], n), &ball, 1, out);
            ASSERT_EQ(out.size() % 2, 0u) << c.what;
        } else {
            for (auto& p : corners) in.push_back(cover.vertex(p, n));
            cover.triangles(in, &ball, 1, out);
            ASSERT_EQ(out.size() % 3, 0u) << c.what;
            double covered = 0;
            for (size_t i = 0; i < out.size(); i += 3)
                covered += area(page, {out[i], out[i + 1], out[i + 2]});
            EXPECT_NEAR(covered, area(page, in), 1e-6 * area(page, in)) << c.what;
        }
        // every piece where its part of the face or line lies on the page: within
        // the same outline, which it fills
        double inLo[2] = {1e9, 1e9}, inHi[2] = {-1e9, -1e9}, lo[2] = {1e9, 1e9},
               hi[2] = {-1e9, -1e9};
        for (int i = 0; i < (c.line ? 2 : 4); ++i) {
            double p[2];
            page.at(cover.vertex(corners[i], n), p[0], p[1]);
            for (int d = 0; d < 2; ++d)
                inLo[d] = std::min(inLo[d], p[d]), inHi[d] = std::max(inHi[d], p[d]);
        }
        for (const PageVertex& v : out) {
            double p[2];
            page.at(v, p[0], p[1]);
            for (int d = 0; d < 2; ++d)
                lo[d] = std::min(lo[d], p[d]), hi[d] = std::max(hi[d], p[d]);
        }
        for (int d = 0; d < 2; ++d) {
            EXPECT_NEAR(lo[d], inLo[d], 1e-6) << c.what;
            EXPECT_NEAR(hi[d], inHi[d], 1e-6) << c.what;
        }
        // over the ball's disc on the page, every piece clear of its facets' depths
        const size_t k = c.line ? 2 : 3;
        int before = 0, behind = 0;
        for (size_t i = 0; i < out.size(); i += k) {
            double depth = 0, lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
            for (size_t j = 0; j < k; ++j) {
                double p[2];
                page.at(out[i + j], p[0], p[1]);
                depth += -out[i + j].e[2] / k;
                for (int d = 0; d < 2; ++d)
                    lo[d] = std::min(lo[d], p[d]), hi[d] = std::max(hi[d], p[d]);
            }
            const double disc = c.perspective ? 0.5 / 5 : 0.5;
            if (lo[0] > disc || hi[0] < -disc || lo[1] > disc || hi[1] < -disc) continue;
            if (depth < 4.5)
                ++before;
            else if (depth > 5)
                ++behind;
            else
                ADD_FAILURE() << c.what << ": a piece over the ball at depth " << depth
                              << ", among its facets (4.5 to 5)";
        }
        EXPECT_GT(before, 0) << c.what;
        EXPECT_GT(behind, 0) << c.what;
        // the line's pieces follow on from one another along the page
        if (c.line) {
            double length = 0;
            for (size_t i = 0; i < out.size(); i += 2) {
                double x0, y0, x1, y1;
                page.at(out[i], x0, y0);
                page.at(out[i + 1], x1, y1);
                length += std::hypot(x1 - x0, y1 - y0);
            }
            double x0, y0, x1, y1;
            page.at(cover.vertex(corners[0], n), x0, y0);
            page.at(cover.vertex(corners[1], n), x1, y1);
            EXPECT_NEAR(length, std::hypot(x1 - x0, y1 - y0), 1e-6) << c.what;
        }
    }
}
