// File > Export Vector Image: the view written as EPS, PDF or PostScript by gl2ps
// from OpenGL's feedback of one repaint.
#pragma once

#include <cstdint>
#include <string>

#include "mainwin/export/image_export.h"
#include "mainwin/export/vector_cost.h"
#include "mainwin/export/vector_page.h"

extern const char* const kVectorFilter;
// Extension of a vector filter index ("eps", "pdf", "ps"); null when out of range.
const char* vectorExtension(int index);

// Writes the Scene shown by the canvas, at the window's size, to path in the format
// of the vector index, balls and sticks tessellated by their size on the page.
// A view whose estimate is beyond the limits (see vector_cost.h) is refused before
// anything is drawn or written. A page that still overflows at maxBuffer, a page gl2ps
// reports as failed and a failed write all leave no file and return the reason.
ExportResult exportVectorImage(zkGLCanvas& canvas, Scene& s, const std::string& path, int index,
                               int64_t maxBuffer = kLastFeedbackBuffer,
                               double secondsLimit = kVectorSecondsLimit,
                               double bytesLimit = kVectorBytesLimit);
