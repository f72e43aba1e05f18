// File > Export Vector Image: the view written as EPS, PDF or PostScript by gl2ps from
// OpenGL's feedback, read and put in order here.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "mainwin/export/image_export.h"
#include "mainwin/export/vector_cost.h"
#include "mainwin/export/vector_page.h"

extern const char* const kVectorFilter;
// Extension of a vector filter index ("eps", "pdf", "ps"); null when out of range.
const char* vectorExtension(int index);

// What an export may take. The export stops itself once its CPU time or the memory it
// holds passes kVectorMargin times its limit; beforehand it refuses only a view whose
// estimate shows that it would (see vector_cost.h).
struct VectorLimits {
    double seconds = kVectorSecondsLimit;
    double bytes = kVectorBytesLimit;
    int64_t maxBuffer = kLastFeedbackBuffer;  // the largest feedback buffer, in floats
    bool refuseBeforehand = true;
    // The process's CPU seconds (processCpuSeconds()) when the user's wait began, at the
    // confirmation in the file chooser: the time is counted from there, what the window
    // draws before the export included. From the call when not a number.
    double since = std::nan("");
};

// Writes the Scene shown by the canvas, at the window's size, to path in the format of
// the vector index, balls and sticks tessellated by their size on the page. A view beyond
// the limits, found before or while it is made, a page that overflows maxBuffer, a page
// gl2ps reports as failed and a failed write leave no file and return the reason; so does
// the user's asking the work to stop (zkLog::StopAsked(): Ctrl+Q, the close box), heard
// within a fraction of a second, without a reason (`stopped`). The Scene and the canvas
// are as they were.
ExportResult exportVectorImage(zkGLCanvas& canvas, Scene& s, const std::string& path, int index,
                               const VectorLimits& limits = VectorLimits());
