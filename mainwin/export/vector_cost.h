// What a vector export would cost before it is made: the facets the view sends to the
// page (balls and sticks by their size on the page, faces of polyhedra, planes and
// isosurfaces) and, on a page cut where its faces cross, the work of the search that
// orders it, priced in time and memory, so that an export that could not end within its
// bound is refused before any work starts. No wx, no GL.
#pragma once

#include <string>

struct VectorCost {
    double shapes = 0;            // balls, sticks and faces the view draws
    double facets = 0;            // polygons and lines they send to the page
    double translucent = 0;       // translucent facets, split and joined again in a PDF
    double translucentFaces = 0;  // of which faces of polyhedra, each over many facets
    double ballFacets = 0;        // of the facets, those of balls
    double stickFacets = 0;       // of sticks and lines of bonds
    double faceFacets = 0;        // of polyhedra's faces and their outlines
    double planeFacets = 0;       // of lattice planes and their outlines
    double surface = 0;           // isosurface triangles (among the facets)
    double sections = 0;          // section polygons (among the facets)
    double dots = 0;              // points of dot surfaces (among the facets)
    double lastDots = 0;          // of which drawn after the model (not sorted among it)
    double searchPixels = 0;      // the window's pixels, where the dots drawn last are found
    double passes = 0;            // regions between lattice planes, each drawn on its own
    // A page cut where its faces cross (page_order.h) is priced by the search that puts it
    // in order, run over the primitives of its feedback: until it has run, only what it
    // certainly takes is known.
    bool ordered = false;
    bool searched = false;          // the search ran over the whole page
    bool searchStopped = false;     // the search alone passed the bound an export keeps
    double primitives = 0;          // the feedback gave
    double pieces = 0;              // painted, after cutting
    double written = 0;             // triangles, lines and points handed to gl2ps
    double translucentWritten = 0;  // of which translucent
    double runs = 0;                // runs of one kind, each an object of gl2ps (a PDF's shading)
    double cuts = 0;                // primitives cut in two
    double tests = 0;               // primitives tried against planes
    double sorted = 0;              // primitives sorted by depth in the regions
    double searchBytes = 0;         // the most the search held
    double bytes = 0;               // memory the export takes beyond the document
    double fileBytes = 0;           // the file written
    double seconds = 0;
    // of which the writing by gl2ps (and a PDF's finishing), after the page is in order
    double writeSeconds = 0, writeBytes = 0;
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
// - a point of a dot surface: a shape of its own; seen from the side the points lie
//   among the balls' facets in depth order, each a stroke of its own that parts the
//   balls' shadings into many small objects of a PDF (several times the time of a
//   view down an axis), and the price is that of such views; a PDF draws them after
//   the model where nothing could show through them, the one the screen shows at each
//   pixel, after a picture and a feedback of the model that tell which
//   (vector_dots.h): fewer than the points when they crowd, and priced as all;
// - a page cut where its faces cross (isosurfaces, sections, lattice planes beyond the
//   passes): priced below, by what the search that orders it counts.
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
const double kVectorBytesPerPage = 10e6;
const double kVectorBytesPerFacet = 200;
const double kPdfBytesPerFacet = 250;
// a PDF's file: forsterite over two cells, ball-and-stick, 44 bytes a facet once its balls'
// highlights are written as strips (26 before); one cell 32, rock salt's balls over sections 20
const double kPdfFileBytesPerFacet = 45;
const double kEpsFileBytesPerFacet = 40;
// A page cut where its faces cross, by the counts of its search: each primitive of the
// feedback drawn, read and sorted, each try of a primitive against a plane, each
// primitive handed to gl2ps (in an EPS culled below kMostCulledPrimitives, which takes
// longer), and in a PDF each run of one kind of primitive, which gl2ps writes as one
// shading (under a mask where translucent) and the finishing reads, mends and rewrites;
// with the memory of the feedback, the search, and of what gl2ps and a PDF's finishing hold
// for each primitive handed. Measured on views of three grids from three sides (the
// densities of tests/corpus/cube/si2_00001.cube and AlN.tden.cube and of
// tests/bench/make_graphene_chgcar.py, over 1 to 4 cells, --tilt 0,0, 20,30 and 45,45; see
// tests/bench/gui/vector_surfaces.sh), each price about 1.3 times the most measured.
const double kOrderedSecondsPerPage = 0.4;
const double kSecondsPerFeedbackPrimitive = 2e-6;
const double kSecondsPerPlaneTest = 60e-9;
const double kPdfSecondsPerWritten = 4e-6;
const double kPdfSecondsPerRun = 550e-6;
const double kEpsSecondsPerWritten = 5.5e-6;
const double kEpsSecondsPerCulled = 7.5e-6;
const double kMostCulledPrimitives = 2e5;
const double kBytesPerFeedbackPrimitive = 300;
const double kEpsBytesPerWritten = 450;
const double kPdfBytesPerWritten = 800;
const double kEpsFileBytesPerWritten = 100;
const double kPdfFileBytesPerWritten = 60;
// a facet drawn again into the feedback for another region between lattice planes, and
// each region's own sort and the pieces of planes about it
const double kSecondsPerPassFacet = 0.35e-6;
const double kSecondsPerPass = 0.03;

// An export within these: answered within 10 s on an idle machine and within 1 GB beyond
// the document. An export stops itself once it passes kVectorMargin times either; beforehand
// it refuses only a view whose estimate, which may be up to kVectorEstimateSpread times its
// work, shows that it would.
const double kVectorSecondsLimit = 10;
const double kVectorBytesLimit = 1e9;
const double kVectorMargin = 1.5;
const double kVectorEstimateSpread = 2.5;

// The time and memory of the counts in cost, for a PDF or not. A page to be cut whose
// search has not run is priced at what its primitives certainly take, uncut.
void priceVectorCost(VectorCost& cost, bool pdf);

// Empty when the export may be tried: its estimate does not show that it would pass the
// bound an export keeps (kVectorMargin times the limits); else the message that refuses
// it, with the estimate and the way to such a picture.
std::string vectorCostRefusal(const VectorCost& cost, double secondsLimit = kVectorSecondsLimit,
                              double bytesLimit = kVectorBytesLimit);

// A size as the messages of vector export give it: "630 MB", "1.5 GB" (decimal units).
std::string megabytesText(double bytes);

// "It draws 412 shapes, 21,000 facets on the page (300 translucent)." and, for a page
// searched, the pieces its faces cut it into; with the kind of shape that takes most of
// the work, when one does ("Most of the work is the balls' 3.6 million facets.").
std::string vectorCostShapes(const VectorCost& cost);
// What to show instead for a page of fewer facets: fewer cells, or what makes fewer of the
// kind that takes most of the work ("fewer cells, or no dot surfaces").
std::string vectorCostFewer(const VectorCost& cost);
