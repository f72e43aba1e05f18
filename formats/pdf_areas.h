// Where the shapes of a PDF page lie, as convex polygons on the page: enough to tell
// whether two things drawn meet, and so whether the order they are drawn in matters
// to any pixel. No wx, no GL.
#pragma once

#include <cstddef>
#include <vector>

// A polygon as x, y pairs.
using PdfPolygon = std::vector<double>;

// The corners of a polygon where they lie, x, y pairs: size numbers from xy.
struct PdfCorners {
    const double* xy;
    size_t size;
};

struct PdfBox {
    double x0, y0, x1, y1;
};

PdfBox boxOf(const PdfPolygon& p);
PdfBox boxOf(PdfCorners p);

// The smallest convex polygon holding the points (x, y pairs), counter-clockwise; a
// single point or a segment when they allow no more.
PdfPolygon convexHull(const std::vector<double>& points);

// Whether a polygon is convex, of some area and of finite corners: every corner
// turns the same way and it goes round once (a star goes round more than once).
bool isConvex(const PdfPolygon& p);

// Whether two convex polygons come nearer than margin to one another: with a margin
// below zero, whether they overlap by more than that much.
bool polygonsMeet(const PdfPolygon& a, const PdfPolygon& b, double margin);
bool polygonsMeet(PdfCorners a, PdfCorners b, double margin);

// Whether two convex polygons overlap by more than a sliver: a shared edge or corner
// is no overlap.
bool polygonsOverlap(const PdfPolygon& a, const PdfPolygon& b);
bool polygonsOverlap(PdfCorners a, PdfCorners b);

// A convex polygon cut by the lines of the sides of another, around (convex and
// counter-clockwise): the part within around first (when there is one), then those
// outside, each convex; parts of no area left out.
std::vector<PdfPolygon> cutAround(const PdfPolygon& p, const PdfPolygon& around);

// What a drawing operation may paint: convex parts, or anywhere on the page.
struct PdfArea {
    bool everywhere = false;
    std::vector<PdfPolygon> parts;
    std::vector<PdfBox> boxes;
    PdfBox box{0, 0, 0, 0};

    void add(PdfPolygon convex);
    // Whether the area comes nearer than margin to the convex polygon p of box b.
    bool meets(const PdfPolygon& p, const PdfBox& b, double margin) const;
};
