// Shadings cut into strips and runs written by one parameter: the same picture within a
// step of 255.
#include "formats/pdf_lined_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<double, 3>;

struct Triangle {
    double x[3], y[3];
    Rgb c[3];
};

// A 16-bit coordinate's share of its box.
double half(const std::string& d, size_t at) {
    return ((unsigned char)d[at] << 8 | (unsigned char)d[at + 1]) / 65535.0;
}

// A decoded coordinate on axis back in the shading's 32-bit units.
double raw(const TriangleShading& s, int axis, double v) {
    return (v - s.decode[2 * axis]) / (s.decode[2 * axis + 1] - s.decode[2 * axis]) * 4294967295.0;
}

// The triangles side by side, each of the given corner colours, as gl2ps writes them.
TriangleShading shadingOf(const std::vector<std::array<Rgb, 3>>& colours,
                          std::vector<Triangle>& placed) {
    TriangleShading s;
    s.components = 3;
    s.decode = {0, 1e5, 0, 1e5, 0, 1, 0, 1, 0, 1};  // triangles of some 500 points
    placed.clear();
    for (size_t i = 0; i < colours.size(); ++i) {
        const double left = 1e6 + 3e7 * (double)i;
        Triangle t = {{left, left + 2e7, left + 7e6}, {1e6, 4e6, 2.5e7}, {}};
        for (int j = 0; j < 3; ++j) {
            t.c[j] = colours[i][j];
            s.data.push_back(0);
            for (double v : {t.x[j], t.y[j]})
                for (int shift = 24; shift >= 0; shift -= 8)
                    s.data.push_back((char)((uint32_t)v >> shift));
            for (int k = 0; k < 3; ++k) s.data.push_back((char)(int)t.c[j][k]);
        }
        placed.push_back(t);
    }
    return s;
}

// The barycentric weights of (x, y) in t.
std::array<double, 3> weights(const Triangle& t, double x, double y) {
    const double d = (t.y[1] - t.y[2]) * (t.x[0] - t.x[2]) + (t.x[2] - t.x[1]) * (t.y[0] - t.y[2]);
    const double a = ((t.y[1] - t.y[2]) * (x - t.x[2]) + (t.x[2] - t.x[1]) * (y - t.y[2])) / d;
    const double b = ((t.y[2] - t.y[0]) * (x - t.x[2]) + (t.x[0] - t.x[2]) * (y - t.y[2])) / d;
    return {a, b, 1 - a - b};
}

double area(const double x[3], const double y[3]) {
    return std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2;
}

// Lit faces and highlights, one shading each: every piece lies in one of the triangles, in
// their order, its three corners on one line, each corner's colour within a step of the
// triangle's own there (the colours are straight across a piece, so its inside is too);
// the pieces fill the triangles; a triangle on a line stays whole; no run has more lines
// than allowed.
TEST(PdfLinedRuns, HighlightsAreCutIntoStripsOfOneLineEach) {
    const std::array<Rgb, 3> face = {Rgb{34, 18, 48}, Rgb{43, 23, 60}, Rgb{98, 53, 139}},
                             highlight = {Rgb{150, 81, 212}, Rgb{195, 124, 255}, Rgb{142, 76, 201}},
                             white = {Rgb{80, 4, 4}, Rgb{160, 8, 8}, Rgb{255, 191, 191}},
                             flat = {Rgb{9, 9, 9}, Rgb{9, 9, 9}, Rgb{9, 9, 9}},
                             grey = {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{0, 255, 0}};
    struct Case {
        const char* what;
        std::vector<std::array<Rgb, 3>> triangles;
        size_t most;
        size_t least, pieces;  // runs at least; pieces in all (0: more than the triangles)
    };
    const Case cases[] = {
        {"faces on one line stay whole", {face, face, flat}, 32, 1, 3},
        {"a highlight between faces", {face, highlight, face}, 32, 1, 0},
        {"a white highlight on a red ball, two lines a run", {face, white, face}, 2, 2, 0},
        {"black, white and green", {grey}, 64, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<Triangle> placed;
        const TriangleShading s = shadingOf(c.triangles, placed);
        const std::vector<LinedRun> runs = linedRuns(s, c.most);
        ASSERT_GE(runs.size(), c.least) << c.what;
        std::vector<double> covered(placed.size(), 0);
        size_t pieces = 0, last = 0;
        for (const LinedRun& run : runs) {
            ASSERT_LE(run.lines.size(), c.most) << c.what;
            ASSERT_EQ(run.data.size() % 21, 0u) << c.what;
            for (size_t at = 0; at < run.data.size(); at += 21, ++pieces) {
                double x[3], y[3];
                unsigned q[3];
                for (int j = 0; j < 3; ++j) {
                    const size_t v = at + 7 * (size_t)j;
                    // back to the shading's own coordinates, from the run's box
                    x[j] =
                        raw(s, 0, run.box[0] + half(run.data, v + 1) * (run.box[2] - run.box[0]));
                    y[j] =
                        raw(s, 1, run.box[1] + half(run.data, v + 3) * (run.box[3] - run.box[1]));
                    q[j] = (unsigned char)run.data[v + 5] << 8 | (unsigned char)run.data[v + 6];
                }
                // the triangle the piece lies in, by its middle
                const double mx = (x[0] + x[1] + x[2]) / 3, my = (y[0] + y[1] + y[2]) / 3;
                size_t in = placed.size();
                for (size_t i = 0; i < placed.size(); ++i) {
                    const auto w = weights(placed[i], mx, my);
                    if (w[0] > -1e-9 && w[1] > -1e-9 && w[2] > -1e-9) in = i;
                }
                ASSERT_LT(in, placed.size()) << c.what << ": a piece outside every triangle";
                EXPECT_GE(in, last) << c.what << ": the triangles' order";
                last = in;
                covered[in] += area(x, y);
                for (int j = 0; j < 3; ++j) {
                    size_t line = 0, first = 0;
                    const double along = colourLinePlace(run.lines.size(), q[j], line);
                    colourLinePlace(run.lines.size(), q[0], first);
                    EXPECT_EQ(line, first) << c.what << ": a piece on two lines";
                    const ColourLine& l = run.lines[line];
                    const auto w = weights(placed[in], x[j], y[j]);
                    for (int k = 0; k < 3; ++k) {
                        const double exact = w[0] * placed[in].c[0][k] + w[1] * placed[in].c[1][k] +
                                             w[2] * placed[in].c[2][k];
                        EXPECT_NEAR(255 * (l.from[k] + along * (l.to[k] - l.from[k])), exact, 1.0)
                            << c.what << ", piece " << pieces << ", corner " << j;
                    }
                }
            }
        }
        if (c.pieces) {
            EXPECT_EQ(pieces, c.pieces) << c.what;
        } else {
            EXPECT_GT(pieces, placed.size()) << c.what << ": nothing cut";
        }
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_NEAR(covered[i] / area(placed[i].x, placed[i].y), 1, 1e-3)
                << c.what << ", triangle " << i;
    }
    std::vector<Triangle> placed;
    TriangleShading greyShading = shadingOf({face}, placed);
    greyShading.components = 1;
    EXPECT_TRUE(linedRuns(greyShading, 32).empty()) << "a grey shading";
}

}  // namespace
