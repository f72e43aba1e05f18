// The model's passes of a vector page, each drawn into the GL's feedback and, on a page cut
// where its faces cross, put in order (page_order.h): what the export writes and what its
// estimate counts, found by one search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mainwin/export/page_order.h"
#include "mainwin/export/page_written.h"
#include "mainwin/view/page_passes.h"

class ExportBudget;
class Scene;
class zkGLCanvas;

struct DrawnPass {
    std::vector<WrittenPrim> written;         // what the pass writes
    bool ordered = false;                     // in the order it is painted in (else gl2ps sorts it)
    float offsetFactor = 0, offsetUnits = 0;  // the faces' polygon offset (for gl2ps's sort)
};

struct DrawnPage {
    explicit DrawnPage(ExportBudget& b) : budget(b) {}
    ~DrawnPage();
    DrawnPage(const DrawnPage&) = delete;
    DrawnPage& operator=(const DrawnPage&) = delete;

    ExportBudget& budget;
    std::vector<DrawnPass> passes;  // kept: empty when only counted
    PageCount count;                // the search's work, over the passes put in order
    double primitives = 0;          // the feedback gave, over every pass
    double written = 0;             // triangles, lines and points handed to gl2ps
    double translucentWritten = 0;  // of which translucent triangles
    double runs = 0;                // runs of one kind of primitive, each an object of gl2ps
    double held = 0;                // memory held for the passes kept
};

// What the page is drawn as.
struct PageWay {
    bool ordered = false;   // cut where its faces cross (else gl2ps sorts it by depth)
    bool blending = false;  // a PDF, which keeps the faces' alpha
    double firstFloats = 4e6, maxFloats = 1e9;  // the feedback buffers, in floats
};

// Draws each of the passes (the compass apart, which gl2ps reads itself) into the
// feedback, the canvas current with its page shapes made, and orders the passes of a cut
// page, counting the work; keep holds what is drawn for writing, else each pass is let go
// once counted. False with why when a pass cannot be read, or when the budget stopped the
// work (why then empty).
bool drawPagePasses(zkGLCanvas& canvas, Scene& s, const std::vector<PagePass>& passes,
                    const PageWay& way, bool keep, DrawnPage& page, std::string& why);

// The passes a page of s is drawn in: those between its lattice planes, else one of the
// whole model.
std::vector<PagePass> modelPasses(Scene& s);
