// Triangle shadings written by one parameter: colours on one line, and the sections' ramp.
#include "formats/pdf_colour_line.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/grid/section_ramp.h"

namespace {

using Rgb = std::array<int, 3>;

// A shading as gl2ps writes it of the triangles of the given corner colours, the corners
// at made-up places.
TriangleShading shadingOf(const std::vector<Rgb>& corners) {
    TriangleShading s;
    s.components = 3;
    s.decode = {0, 100, 0, 100, 0, 1, 0, 1, 0, 1};
    uint32_t place = 1000;
    for (const Rgb& c : corners) {
        s.data.push_back(0);
        for (int axis = 0; axis < 2; ++axis, place += 7919)
            for (int shift = 24; shift >= 0; shift -= 8) s.data.push_back((char)(place >> shift));
        for (int k = 0; k < 3; ++k) s.data.push_back((char)c[k]);
    }
    return s;
}

// The parameter of each corner in data as the shading of one parameter holds it.
std::vector<double> parameters(const std::string& data) {
    std::vector<double> t;
    for (size_t at = 0; at + 11 <= data.size(); at += 11)
        t.push_back(((unsigned char)data[at + 9] << 8 | (unsigned char)data[at + 10]) / 65535.0);
    return t;
}

// The flags and places of each corner are kept as they were.
void expectPlacesKept(const TriangleShading& s, const std::string& data) {
    ASSERT_EQ(data.size() / 11, s.data.size() / 12);
    for (size_t i = 0; i < data.size() / 11; ++i)
        EXPECT_EQ(data.substr(i * 11, 9), s.data.substr(i * 12, 9)) << "corner " << i;
}

// A lit yellow face from dark to light is one line; its corners' places along it give
// their colours back within a step; a highlight off the line, two materials, a shading
// of grey or of one colour are no line.
TEST(PdfColourLine, ColoursOnOneLineAreWrittenByTheirPlaceAlongIt) {
    struct Case {
        const char* what;
        std::vector<Rgb> corners;
        bool line;
    };
    const Case cases[] = {
        {"a lit yellow surface",
         {{40, 40, 0}, {140, 140, 0}, {240, 240, 0}, {90, 90, 0}, {41, 41, 0}, {200, 200, 0}},
         true},
        {"a blue plane lit with an ambient term",
         {{25, 25, 35}, {51, 51, 71}, {77, 77, 107}},
         true},
        {"rounded off the line by a step", {{0, 0, 0}, {100, 51, 3}, {200, 100, 6}}, true},
        {"a white highlight on a red ball", {{80, 4, 4}, {160, 8, 8}, {255, 191, 191}}, false},
        {"a yellow and a cyan face",
         {{40, 40, 0}, {140, 140, 0}, {240, 240, 0}, {0, 40, 40}, {0, 140, 140}, {0, 240, 240}},
         false},
        {"one colour", {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, false},
    };
    for (const Case& c : cases) {
        const TriangleShading s = shadingOf(c.corners);
        std::string data;
        double from[3], to[3];
        ASSERT_EQ(onOneColourLine(s, data, from, to), c.line) << c.what;
        if (!c.line) continue;
        expectPlacesKept(s, data);
        const std::vector<double> t = parameters(data);
        for (size_t i = 0; i < c.corners.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(255 * (from[k] + t[i] * (to[k] - from[k])), c.corners[i][k], 1.0)
                    << c.what << ", corner " << i;
    }
    TriangleShading grey = shadingOf({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    grey.components = 1;
    std::string data;
    double from[3], to[3];
    EXPECT_FALSE(onOneColourLine(grey, data, from, to)) << "a grey shading";
}

// A section's corners, each a texel of the ramp, go by their texel's place along it (the
// first of equal texels); a
// colour no texel has (a lit ball beside it) keeps the shading as it is.
TEST(PdfColourLine, SectionsGoByTheirPlaceAlongTheRamp) {
    const std::vector<unsigned char> ramp = sectionRamp();
    auto texel = [&](int i) {
        return Rgb{ramp[3 * (size_t)i], ramp[3 * (size_t)i + 1], ramp[3 * (size_t)i + 2]};
    };
    const int picked[] = {0, 300, 1023, 600, 700, 800};
    std::vector<Rgb> corners;
    for (int i : picked) corners.push_back(texel(i));
    TriangleShading s = shadingOf(corners);
    std::string data;
    ASSERT_TRUE(onRamp(s, ramp, data));
    expectPlacesKept(s, data);
    const std::vector<double> t = parameters(data);
    for (size_t i = 0; i < corners.size(); ++i) {
        const double at = t[i] * (kSectionRampTexels - 1);
        EXPECT_NEAR(at, std::round(at), 0.01) << "corner " << i;
        EXPECT_EQ(texel((int)std::lround(at)), corners[i]) << "corner " << i;
    }
    // a step off a texel is still that texel
    corners[1][2] += corners[1][2] < 255 ? 1 : -1;
    ASSERT_TRUE(onRamp(shadingOf(corners), ramp, data));
    EXPECT_NEAR(parameters(data)[1] * (kSectionRampTexels - 1), 300, 2);
    corners[4] = {160, 8, 8};
    EXPECT_FALSE(onRamp(shadingOf(corners), ramp, data)) << "a red ball's colour";
}

// Faces of several materials lit without highlights, in one shading: each triangle's
// corners go by their places along one of a few lines, each line its own run of the
// parameter, and give their colours back within a step; the three corners of a triangle on
// one line, so that its inside is the corners' colours mixed. A highlight's triangle (its
// corners on no line) or more lines than allowed keep the shading as it is.
TEST(PdfColourLine, FacesOfSeveralMaterialsGoByTheirPlaceAlongTheirOwnLine) {
    const std::vector<Rgb> yellow = {{40, 40, 0}, {140, 140, 0}, {240, 240, 0}},
                           cyan = {{0, 40, 40}, {0, 90, 90}, {0, 200, 200}},
                           darkCyan = {{0, 12, 12}, {0, 13, 13}, {0, 12, 12}},
                           purple = {{34, 18, 48}, {43, 23, 60}, {98, 53, 139}},
                           grey = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}},
                           highlight = {{150, 81, 212}, {195, 124, 255}, {142, 76, 201}};
    auto join = [](std::vector<std::vector<Rgb>> parts) {
        std::vector<Rgb> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* what;
        std::vector<Rgb> corners;
        size_t most, lines;  // lines 0: refused
    };
    const Case cases[] = {
        {"a yellow and a cyan face", join({yellow, cyan}), 32, 2},
        {"three materials, one twice, a darker face on its line, one of one colour",
         join({cyan, yellow, purple, darkCyan, yellow, grey}), 32, 4},
        {"a triangle of one colour joins a line near it",
         join({yellow, {{90, 90, 0}, {90, 90, 0}, {91, 91, 0}}}), 32, 1},
        {"a white highlight on a purple ball", join({purple, highlight}), 32, 0},
        {"more materials than lines allowed", join({yellow, cyan, purple}), 2, 0},
    };
    for (const Case& c : cases) {
        const TriangleShading s = shadingOf(c.corners);
        std::string data;
        std::vector<ColourLine> lines;
        ASSERT_EQ(onColourLines(s, c.most, data, lines), c.lines > 0) << c.what;
        if (!c.lines) continue;
        EXPECT_EQ(lines.size(), c.lines) << c.what;
        expectPlacesKept(s, data);
        for (size_t i = 0; i < c.corners.size(); ++i) {
            const unsigned q =
                (unsigned char)data[i * 11 + 9] << 8 | (unsigned char)data[i * 11 + 10];
            size_t line = 0, first = 0;
            const double along = colourLinePlace(lines.size(), q, line);
            ASSERT_LT(line, lines.size()) << c.what << ", corner " << i;
            // (within half a step of the parameter)
            const double half = 0.5 / (3 * 65535.0 / (double)(colourLineSamples(lines.size()) - 1));
            EXPECT_TRUE(along >= -half && along <= 1 + half)
                << c.what << ", corner " << i << " off its run";
            const unsigned q0 = (unsigned char)data[(i / 3 * 3) * 11 + 9] << 8 |
                                (unsigned char)data[(i / 3 * 3) * 11 + 10];
            colourLinePlace(lines.size(), q0, first);
            EXPECT_EQ(line, first) << c.what << ", corner " << i << " off its triangle's line";
            const ColourLine& l = lines[line];
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(255 * (l.from[k] + along * (l.to[k] - l.from[k])), c.corners[i][k], 1.0)
                    << c.what << ", corner " << i;
        }
    }
}

// Each line's corners lie from its second sample to its fifth, a sample's steps of the
// parameter clear of the samples where the function goes to a neighbour's line: a reader
// that takes the parameter a little beyond a triangle's corners, smoothing its edge,
// finds that line's end and not a neighbour's colour. A step gives back its line and place.
TEST(PdfColourLine, EachLinesRunKeepsMarginsOfItsOwn) {
    for (size_t lines : {1, 7, 32, 64}) {
        const double sample = 65535.0 / (double)(colourLineSamples(lines) - 1);
        EXPECT_EQ(colourLineSamples(lines), 6 * lines);
        for (size_t line : {(size_t)0, lines / 2, lines - 1})
            for (double share : {-0.5, 0.0, 0.3, 1.0, 1.5}) {
                const unsigned q = colourLineStep(lines, line, share);
                EXPECT_GE(q + 0.5, (6.0 * (double)line + 1) * sample)
                    << lines << " lines, line " << line;
                EXPECT_LE(q - 0.5, (6.0 * (double)line + 4) * sample)
                    << lines << " lines, line " << line;
                size_t back = 0;
                EXPECT_NEAR(colourLinePlace(lines, q, back), std::min(1.0, std::max(0.0, share)),
                            1.0 / (3 * sample))
                    << lines << " lines, line " << line;
                EXPECT_EQ(back, line);
            }
    }
}

}  // namespace
