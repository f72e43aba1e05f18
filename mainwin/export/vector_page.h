// What a vector page draws and how, decided in one place for the estimate that prices
// the page and the export that draws it: the formats, whether faces are drawn, which of
// them are split where they cross, and whether dot surfaces are drawn after the model.
// No GL.
#pragma once

#include <cstdint>

class Scene;

// Filter indices of the vector export dialog.
enum { VECTOR_EPS, VECTOR_PDF, VECTOR_PS, VECTOR_FORMATS };

// Whether the view of s draws faces (polyhedra, lattice planes, isosurfaces, sections),
// which a vector file must split where they cross to paint them in depth order.
bool drawsFaces(const Scene& s);
// Whether it draws faces other than polyhedra: lattice planes, isosurfaces, sections.
bool drawsOtherFaces(const Scene& s);
// Whether it draws faces that are cut where they cross (see page_order.h), in each region
// between lattice planes: an isosurface or sections, whose many faces wind about the balls.
bool drawsSplitFaces(const Scene& s);

// Whether a page of s in the format of the vector index may draw its dot surfaces, if
// any, last (see vector_dots.h): a PDF, where points among the facets cost most, with
// nothing a point could lie behind and still show through (translucent faces, lattice
// planes, isosurfaces, sections).
bool dotsDrawnLast(const Scene& s, int index);

// Feedback buffers a page is drawn into: 4 MiB first, four times larger after each
// overflow, up to 1 GiB (entries of four bytes), or to the largest that half the
// machine's memory holds.
const int64_t kFirstFeedbackBuffer = 4 << 20;
const int64_t kLastFeedbackBuffer = 1 << 30;
// The buffer to try after one of size entries overflowed, at most maxBuffer entries and
// within half the machine's memory (gl2ps cannot survive a refused allocation); 0 when
// there is none.
int64_t nextFeedbackBuffer(int64_t size, int64_t maxBuffer);
