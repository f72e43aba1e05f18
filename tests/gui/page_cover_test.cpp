// Faces and lines over a ball on a vector page: their pieces keep their place on the
// page, and each piece over the ball sorts wholly in front of the ball's nearest
// point or behind its middle, never among its visible facets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

namespace {

// A ball of the page with the facets it is drawn with: bands of quads about a tilted
// axis, each quad as either pair of triangles, as the page may get them.
struct Ball {
    float centre[3];
    float radius;
    double middle;       // its centre's depth
    double nearest = 0;  // the mean depths of its facets that face the eye: the least
    double deepest = 0;  // and the greatest
};

Ball ballOf(const PageCover& cover, bool perspective, float x, float y, float z, float r) {
    Ball b{{x, y, z}, r, cover.depth(std::array<float, 3>{x, y, z}.data())};
    const int slices = 24, stacks = 16;
    const double ax = 0.7, ay = 0.3;  // the tilt of its axis
    auto corner = [&](int i, int j, PageVertex& v) {
        const double p = M_PI * i / stacks, t = 2 * M_PI * j / slices;
        double q[3] = {r * std::sin(p) * std::cos(t), r * std::sin(p) * std::sin(t),
                       r * std::cos(p)};
        const double ty = q[1] * std::cos(ax) - q[2] * std::sin(ax),
                     tz = q[1] * std::sin(ax) + q[2] * std::cos(ax);
        const double ux = q[0] * std::cos(ay) + tz * std::sin(ay),
                     uz = -q[0] * std::sin(ay) + tz * std::cos(ay);
        const float at[3] = {(float)(x + ux), (float)(y + ty), (float)(z + uz)}, up[3] = {0, 0, 1};
        v = cover.vertex(at, up);
    };
    const float n[3] = {0, 0, 1};
    const PageVertex centre = cover.vertex(b.centre, n);
    const double* c = centre.e;
    b.nearest = 1e9, b.deepest = -1e9;
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            PageVertex q[4];
            corner(i, j, q[0]), corner(i + 1, j, q[1]), corner(i + 1, j + 1, q[2]),
                corner(i, j + 1, q[3]);
            const int pairs[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}, {1, 2, 3}};
            for (auto& t : pairs) {
                const double* a = q[t[0]].e;
                const double *c1 = q[t[1]].e, *c2 = q[t[2]].e;
                double u[3], w[3], f[3], mid[3], out = 0, toEye = 0;
                for (int k = 0; k < 3; ++k)
                    u[k] = c1[k] - a[k], w[k] = c2[k] - a[k], mid[k] = (a[k] + c1[k] + c2[k]) / 3;
                f[0] = u[1] * w[2] - u[2] * w[1], f[1] = u[2] * w[0] - u[0] * w[2],
                f[2] = u[0] * w[1] - u[1] * w[0];
                for (int k = 0; k < 3; ++k) {
                    out += f[k] * (mid[k] - c[k]);
                    toEye += f[k] * (perspective ? -mid[k] : (k == 2 ? 1 : 0));
                }
                if (f[0] * f[0] + f[1] * f[1] + f[2] * f[2] < 1e-20) continue;  // at a pole
                if ((out > 0) != (toEye > 0)) continue;                         // facing away
                b.nearest = std::min(b.nearest, -mid[2]);
                b.deepest = std::max(b.deepest, -mid[2]);
            }
        }
    return b;
}

// Whether the piece comes within the ball's outline on the page (a little inside
// it: where the piece only grazes the outline, either order looks the same).
bool overBall(const PageCover& cover, const Page& page, const Ball& b,
              const std::vector<PageVertex>& piece) {
    double cx, cy, r = 0.9 * b.radius;
    const float n[3] = {0, 0, 1};
    page.at(cover.vertex(b.centre, n), cx, cy);
    if (page.perspective) r /= b.middle;
    bool inside = piece.size() > 2;
    double turn = 0;
    for (size_t i = 0; i < piece.size(); ++i) {
        double x0, y0, x1, y1;
        page.at(piece[i], x0, y0);
        page.at(piece[(i + 1) % piece.size()], x1, y1);
        const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        const double t =
            len2 > 0 ? std::clamp(((cx - x0) * dx + (cy - y0) * dy) / len2, 0.0, 1.0) : 0;
        if (std::hypot(x0 + t * dx - cx, y0 + t * dy - cy) < r) return true;
        const double cross = dx * (cy - y0) - dy * (cx - x0);
        if (turn == 0) turn = cross;
        if ((cross > 0) != (turn > 0)) inside = false;
    }
    return inside;
}

// The depth of the face through a, b, c (or, with c null, of the line from a to b)
// where the page shows the point v.
double depthBefore(const Page& page, const PageVertex& v, const PageVertex& a, const PageVertex& b,
                   const PageVertex* c) {
    double x, y;
    page.at(v, x, y);
    // the line of sight of (x, y): points s + t d
    const double s[3] = {page.perspective ? 0 : x, page.perspective ? 0 : y, 0};
    const double d[3] = {page.perspective ? x : 0, page.perspective ? y : 0, -1};
    if (c) {
        double u[3], w[3];
        for (int k = 0; k < 3; ++k) u[k] = b.e[k] - a.e[k], w[k] = c->e[k] - a.e[k];
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                             u[0] * w[1] - u[1] * w[0]};
        double num = 0, den = 0;
        for (int k = 0; k < 3; ++k) num += n[k] * (a.e[k] - s[k]), den += n[k] * d[k];
        return num / den;  // t, the depth along -z
    }
    // the point of the line that the page shows at (x, y)
    double ax, ay, bx, by;
    page.at(a, ax, ay);
    page.at(b, bx, by);
    const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    double f = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / len2;
    if (page.perspective) {
        // on the page a point moves along the line unevenly: from the page's
        // fraction f to the line's
        const double da = -a.e[2], db = -b.e[2];
        f = f * da / (db + f * (da - db));
    }
    return -(a.e[2] + f * (b.e[2] - a.e[2]));
}

}  // namespace

// Faces and lines over balls: where a piece passes over a ball, it sorts in front of
// every facet the ball shows and holds only points in front of the ball's middle, or
// sorts behind them all and holds only points behind it. The balls' facets are those
// of a sphere of 24 slices and 16 stacks with a tilted axis, whose facets around the
// outline reach a little behind its middle.
TEST(PageCover, PiecesOverBallsSortClearOfEveryFacetTheyShow) {
    struct BallAt {
        float x, y, z, r;
    };
    struct Case {
        const char* what;
        bool perspective;
        bool line;
        std::vector<BallAt> balls;
        float corners[4][3];
    };
    // slanting: its left half nearer the eye than the ball's middle
    const float slant[4][3] = {
        {-0.8f, -0.3f, 0.48f}, {0.8f, -0.3f, -0.48f}, {0.8f, 0.3f, -0.48f}, {-0.8f, 0.3f, 0.48f}};
    // flat, facing the eye, at depth z
    auto flat = [](float z, float w, float h, float(&c)[4][3]) {
        const float xy[4][2] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
        for (int i = 0; i < 4; ++i) c[i][0] = xy[i][0], c[i][1] = xy[i][1], c[i][2] = z;
    };
    std::vector<Case> cases;
    for (int perspective = 0; perspective < 2; ++perspective)
        for (int line = 0; line < 2; ++line) {
            Case c{"a piece slanting through a ball's middle",
                   perspective != 0,
                   line != 0,
                   {{0, 0, 0, 0.5f}},
                   {}};
            std::copy(&slant[0][0], &slant[0][0] + 12, &c.corners[0][0]);
            cases.push_back(c);
            // in front of the middle of the ball on the left, a little behind that of
            // the one on the right, which is nearer: only its halves over each ball
            // can sort clear of it
            c.what = "a piece between the middles of two balls";
            c.balls = {{-0.6f, 0, -0.1f, 0.3f}, {0.6f, 0, 0.1f, 0.3f}};
            flat(0, 1.2f, 0.2f, c.corners);
            cases.push_back(c);
        }
    for (int line = 0; line < 2; ++line) {
        Case c{"a piece through a ball's middle, facing the eye",
               false,
               line != 0,
               {{0, 0, 0, 0.5f}},
               {}};
        flat(0, 0.8f, 0.3f, c.corners);
        cases.push_back(c);
        c.what = "a piece a hair behind a ball's middle, facing the eye";
        flat(-0.01f, 0.8f, 0.3f, c.corners);
        cases.push_back(c);
    }
    const float n[3] = {0, 0, 1};
    for (const Case& c : cases) {
        const std::string what = std::string(c.what) + (c.line ? ", a line" : ", a face") +
                                 (c.perspective ? ", in perspective" : ", parallel view");
        PageCover cover(kModelview, c.perspective ? kFrustum : kOrtho);
        const Page page{c.perspective};
        std::vector<Ball> balls;
        std::vector<int> near;
        for (const BallAt& b : c.balls) {
            balls.push_back(ballOf(cover, c.perspective, b.x, b.y, b.z, b.r));
            near.push_back(cover.addBall(balls.back().centre, b.r));
            // seen along parallel lines, facets around the outline that face the eye
            // reach behind the middle
            if (!c.perspective) {
                ASSERT_GT(balls.back().deepest, balls.back().middle) << what << ": outline";
            }
        }
        std::vector<PageVertex> in, out;
        for (auto& p : c.corners) in.push_back(cover.vertex(p, n));
        const size_t k = c.line ? 2 : 3;
        if (c.line)
            cover.segments(in[0], in[1], near.data(), near.size(), out);
        else
            cover.triangles(in, near.data(), near.size(), out);
        ASSERT_EQ(out.size() % k, 0u) << what;
        if (!c.line) {
            double covered = 0;
            for (size_t i = 0; i < out.size(); i += 3)
                covered += area(page, {out[i], out[i + 1], out[i + 2]});
            EXPECT_NEAR(covered, area(page, in), 1e-6 * area(page, in)) << what;
        }
        std::vector<int> before(balls.size()), behind(balls.size());
        for (size_t i = 0; i < out.size(); i += k) {
            const std::vector<PageVertex> piece(out.begin() + (long)i, out.begin() + (long)(i + k));
            double depth = 0;
            for (const PageVertex& v : piece) depth += -v.e[2] / (double)k;
            for (size_t b = 0; b < balls.size(); ++b) {
                const Ball& ball = balls[b];
                if (!overBall(cover, page, ball, piece)) continue;
                const bool front = depth<ball.nearest, back = depth> ball.deepest;
                if (!front && !back) {
                    ADD_FAILURE() << what << ": a piece over ball " << b << " at depth " << depth
                                  << ", among its facets (" << ball.nearest << " to "
                                  << ball.deepest << ")";
                    continue;
                }
                ++(front ? before : behind)[b];
                // where the piece lay before it was moved: on its side of the middle
                for (const PageVertex& v : piece) {
                    const double was =
                        depthBefore(page, v, in[0], in[1], c.line ? nullptr : &in[2]);
                    EXPECT_TRUE(front ? was <= ball.middle + 1e-6 : was >= ball.middle - 1e-6)
                        << what << ": a piece over ball " << b << " sorted "
                        << (front ? "in front" : "behind") << " holds a point at depth " << was
                        << ", the ball's middle at " << ball.middle;
                }
            }
        }
        for (size_t b = 0; b < balls.size(); ++b)
            EXPECT_GT(before[b] + behind[b], 0) << what << ": pieces over ball " << b;
    }
}
