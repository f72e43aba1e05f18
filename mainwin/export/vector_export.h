// File > Export Vector Image: the view written as EPS, PDF or PostScript by gl2ps
// from OpenGL's feedback of one repaint.
#pragma once

#include <cstdint>
#include <string>

#include "mainwin/export/image_export.h"
#include "mainwin/export/vector_count.h"

// Filter indices of the vector export dialog.
enum { VECTOR_EPS, VECTOR_PDF, VECTOR_PS, VECTOR_FORMATS };

extern const char* const kVectorFilter;
// Extension of a vector filter index ("eps", "pdf", "ps"); null when out of range.
const char* vectorExtension(int index);

// Feedback buffers tried: 4 MiB first, four times larger after each overflow, up to
// 1 GiB (entries of four bytes), or to the largest that half the machine's memory
// holds.
const int64_t kFirstFeedbackBuffer = 4 << 20;
const int64_t kLastFeedbackBuffer = 1 << 30;

// Whether the view of s draws faces (polyhedra, lattice planes, isosurfaces, sections),
// which a vector file must split where they cross to paint them in depth order.
bool drawsFaces(const Scene& s);
// Whether it draws faces other than polyhedra: lattice planes, isosurfaces, sections.
bool drawsOtherFaces(const Scene& s);

// Writes the Scene shown by the canvas, at the window's size, to path in the format
// of the vector index, balls and sticks tessellated by their size on the page.
// A view whose estimate is beyond the limits (see vector_cost.h) is refused before
// anything is drawn or written. A page that still overflows at maxBuffer, a page gl2ps
// reports as failed and a failed write all leave no file and return the reason.
ExportResult exportVectorImage(zkGLCanvas& canvas, Scene& s, const std::string& path, int index,
                               int64_t maxBuffer = kLastFeedbackBuffer,
                               double secondsLimit = kVectorSecondsLimit,
                               double bytesLimit = kVectorBytesLimit);
