// A shading's triangles in parts apart on the page: what meets stays together and in
// order, what lies apart is parted, and every triangle is kept once.
#include "formats/pdf_shading_parts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A triangle at (x, y) to (x + w, y + w), its corners' colour its number.
struct Tri {
    double x, y, w;
};

// The triangles as gl2ps writes them over a page of 0..1000 each way.
TriangleShading shadingOf(const std::vector<Tri>& triangles) {
    TriangleShading s;
    s.components = 3;
    s.decode = {0, 1000, 0, 1000, 0, 1, 0, 1, 0, 1};
    int number = 0;
    for (const Tri& t : triangles) {
        const double corners[3][2] = {{t.x, t.y}, {t.x + t.w, t.y}, {t.x, t.y + t.w}};
        for (const auto& c : corners) {
            s.data.push_back(0);
            for (double v : c) {
                const uint32_t u = (uint32_t)(v / 1000 * 4294967295.0);
                for (int shift = 24; shift >= 0; shift -= 8) s.data.push_back((char)(u >> shift));
            }
            for (int k = 0; k < 3; ++k) s.data.push_back((char)number);
        }
        ++number;
    }
    return s;
}

// The numbers of a part's triangles, in its order.
std::vector<int> numbers(const std::string& data) {
    std::vector<int> n;
    for (size_t at = 0; at + 36 <= data.size(); at += 36) n.push_back((unsigned char)data[at + 9]);
    return n;
}

TEST(PdfShadingParts, TrianglesThatMeetStayTogetherInTheirOrder) {
    struct Case {
        const char* what;
        std::vector<Tri> triangles;
        std::vector<std::vector<int>> parts;
    };
    const Case cases[] = {
        {"two balls apart, their triangles interleaved",
         {{10, 10, 5}, {500, 500, 5}, {12, 12, 5}, {502, 498, 5}},
         {{0, 2}, {1, 3}}},
        {"within the margin of one another",
         {{10, 10, 5}, {16.5, 10, 5}, {300, 10, 5}},
         {{0, 1}, {2}}},
        // 0 meets neither 1 nor 3 alone, but the box of the two joined reaches it
        {"joined through a box of what was joined",
         {{15, 0, 3}, {0, 0, 10}, {300, 300, 5}, {11, 11, 10}},
         {{0, 1, 3}, {2}}},
        {"all in one place", {{10, 10, 50}, {20, 20, 50}}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<ShadingPart> parts = partsApart(shadingOf(c.triangles), 2, 100);
        ASSERT_EQ(parts.size(), c.parts.size()) << c.what;
        for (size_t p = 0; p < parts.size(); ++p) {
            EXPECT_EQ(numbers(parts[p].data), c.parts[p]) << c.what << ", part " << p;
            for (size_t q = p + 1; q < parts.size(); ++q) {
                const double* a = parts[p].box;
                const double* b = parts[q].box;
                EXPECT_TRUE(a[2] + 4 < b[0] || b[2] + 4 < a[0] || a[3] + 4 < b[1] ||
                            b[3] + 4 < a[1])
                    << c.what << ", parts " << p << " and " << q << " meet";
            }
        }
    }
}

TEST(PdfShadingParts, ManyTrianglesOrNoneAreNotParted) {
    std::vector<Tri> many;
    for (int k = 0; k < 50; ++k) many.push_back({20.0 * k, 0, 5});
    EXPECT_EQ(partsApart(shadingOf(many), 2, 100).size(), 50u);
    EXPECT_TRUE(partsApart(shadingOf(many), 2, 49).empty());
    TriangleShading broken = shadingOf(many);
    broken.data.pop_back();
    EXPECT_TRUE(partsApart(broken, 2, 100).empty());
}

}  // namespace
