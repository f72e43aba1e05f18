// What a vector export would cost before it is made: the facets the view sends to the
// page (balls and sticks by their size on the page, faces of polyhedra, planes and
// isosurfaces), priced in time and memory, so that an export that would leave the
// window without an answer for long or exhaust the memory is refused before any work
// starts. No wx, no GL.
#pragma once

#include <string>

struct VectorCost {
    double shapes = 0;            // balls, sticks and faces the view draws
    double facets = 0;            // polygons and lines they send to the page
    double splitShare = 0;        // windows' worth of planes, cut by the facets over them
    double translucent = 0;       // translucent facets, split and joined again in a PDF
    double translucentFaces = 0;  // of which faces of polyhedra, each over many facets
    double surface = 0;           // isosurface triangles (among the facets)
    double surfaceCrossings = 0;  // facets along the cuts of the balls and sticks it passes
    double surfaceCuts = 0;       // facets along the cuts of its planes across the page
    double sections = 0;          // section polygons (among the facets)
    double dots = 0;              // points of dot surfaces (among the facets)
    double lastDots = 0;          // of which drawn after the model (not sorted among it)
    double searchPixels = 0;      // the window's pixels, where the dots drawn last are found
    double passes = 0;            // regions between lattice planes, each drawn on its own
    double bytes = 0;             // memory the export takes beyond the document
    double fileBytes = 0;         // the file written
    double seconds = 0;
};

// The work and memory of one facet, in seconds and bytes of the release build with the
// software GL (tests/bench/gui/structure_bench.cpp --vector, tests/bench/pdf_finish_bench.cpp),
// each above the largest of the views measured (the table in structure_bench.cpp), from
// the CPU time of the export, which stands for the time on an idle machine:
// - a facet: drawn into the feedback buffer, depth sorted and written (PDF: as a
//   shading object, which the finishing reads, rewrites and checks again);
// - a translucent facet: joined with the other pieces of its face;
// - a translucent face of a polyhedron: the PDF's finishing joins its pieces over
//   the facets of the balls and faces behind it; a view from the side, where the
//   faces cover more, takes up to three times as long as one down an axis, and the
//   price is that of views from the side;
// - a plane drawn in passes: the GL draws the model once for each region, cutting
//   only what crosses (more planes than the passes take are priced as below);
// - a plane split facet by facet: cut by the planes of the facets over it, and the
//   pieces by those of the others, which grows as the square of the facets it covers;
// - a point of a dot surface: a shape of its own; seen from the side the points lie
//   among the balls' facets in depth order, each a stroke of its own that parts the
//   balls' shadings into many small objects of a PDF (several times the time of a
//   view down an axis), and the price is that of such views; a PDF draws them after
//   the model where nothing could show through them, the one the screen shows at each
//   pixel, after a picture and a feedback of the model that tell which
//   (vector_dots.h): fewer than the points when they crowd, and priced as all;
// - an isosurface: the page is sorted in a tree of its triangles' planes, which cut
//   the balls and sticks they cross (a surface that passes through balls: lobes about
//   large balls) and, less, those they pass anywhere on the page (a surface that winds
//   in every direction, not a flat sheet), and a PDF joins the translucent pieces
//   again: priced by the triangles and by the facets along the cuts of the balls and
//   sticks (vector_count.cpp); its memory grows with its time; an EPS, which keeps
//   the pieces apart, hardly feels the cuts across the page;
// - a section polygon: in a PDF its plane cuts the other facets of the page; an EPS
//   writes it at a price of its own.
// Surfaces and sections cost most seen from the side: their prices are those of the
// costliest of three sides, and stay within about twice it.
const double kVectorSecondsPerPage = 1.0;
const double kVectorSecondsPerFacet = 3.5e-6;
const double kPdfSecondsPerFacet = 4.5e-6;
const double kPdfSecondsPerTranslucent = 10e-6;
const double kPdfSecondsPerTranslucentFace = 1.35e-3;
const double kPdfBytesPerFaceFacet = 0.15;
const double kVectorSecondsPerDot = 3.5e-6;
const double kPdfSecondsPerDot = 23e-6;
const double kPdfBytesPerDot = 1400;
const double kPdfSecondsPerLastDot = 3e-6;
const double kPdfSecondsToFindLastDots = 0.5;  // the picture and feedback that find them
const double kPdfBytesPerLastDot = 200;
// the search's framebuffer (colour and depth), the depth read back and the point
// found at each pixel of the window
const double kBytesPerSearchPixel = 24;
const double kSplitSecondsPerCrossing = 3.5e-7;
const double kVectorBytesPerPage = 10e6;
const double kVectorBytesPerFacet = 200;
const double kPdfBytesPerFacet = 250;
const double kPdfFileBytesPerFacet = 8;
const double kEpsFileBytesPerFacet = 40;
const double kPdfSecondsPerSurfaceTriangle = 0.1e-3;
const double kVectorSecondsPerSurfaceTriangle = 0.12e-3;
const double kPdfSecondsPerSurfaceCrossing = 0.08e-3;
const double kVectorSecondsPerSurfaceCrossing = 0.04e-3;
const double kPdfSecondsPerSurfaceCut = 1.45e-6;
const double kVectorSecondsPerSurfaceCut = 0;
const double kPdfBytesPerSurfaceSecond = 55e6;
const double kVectorBytesPerSurfaceSecond = 50e6;
const double kFileBytesPerSurfaceTriangle = 1300;
const double kPdfSecondsPerSectionCut = 4.5e-10;  // per section polygon and other facet
const double kVectorSecondsPerSection = 0.09e-3;
const double kBytesPerSection = 4e3;
// a facet drawn again into the feedback for another region between lattice planes, and
// each region's own sort and the pieces of planes about it
const double kSecondsPerPassFacet = 0.35e-6;
const double kSecondsPerPass = 0.03;

// An export within these: answered within 10 s on an idle machine (the estimate is
// above every export measured) and within 1 GB beyond the document.
const double kVectorSecondsLimit = 10;
const double kVectorBytesLimit = 1e9;

// The time and memory of the counts in cost, for a PDF or not.
void priceVectorCost(VectorCost& cost, bool pdf);

// Empty when the cost is within the limits; else the message that refuses the export,
// with the estimate and the way to such a picture.
std::string vectorCostRefusal(const VectorCost& cost, double secondsLimit = kVectorSecondsLimit,
                              double bytesLimit = kVectorBytesLimit);
