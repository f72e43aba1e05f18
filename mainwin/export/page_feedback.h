// One pass of a vector page drawn into the GL's feedback and read back as the page's
// primitives, as gl2ps reads its own: polygons as fans of triangles, the alpha of their
// corners kept only where the page blends, and each primitive's role in the order from
// the marks the view sends (mainwin/view/page_marks.h). The buffer is held within the
// export's budget.
#pragma once

#include <functional>
#include <string>

#include "mainwin/export/page_order.h"

class ExportBudget;

struct FeedbackPass {
    const std::function<void()>* draw = nullptr;  // draws the pass (the canvas current)
    bool blending = false;                        // the page keeps the alpha of faces (a PDF)
    double firstFloats = 4e6;                     // the buffer tried first, in floats
    double maxFloats = 1e9;                       // and the largest
};

// Draws the pass and reads what it drew into set (emptied first; the memory it holds is the
// caller's to count, see pageSetBytes). False with why when the feedback does not fit into
// what the budget leaves (the budget then says so), into maxFloats, or the GL wrote what it
// does not write.
bool readFeedback(const FeedbackPass& pass, ExportBudget& budget, PageSet& set, std::string& why);
