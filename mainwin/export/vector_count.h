// Counting what a view sends to a vector page, as the page's shapes are made (see
// mainwin/view/page_shapes.cpp), and, on a page cut where its faces cross, the work of the
// search that orders it (mainwin/export/page_order.h).
#pragma once

#include "mainwin/export/vector_cost.h"

class Scene;
class zkGLCanvas;
struct DrawnPage;

// The shapes and facets exporting the view of s in the format of the vector index would
// draw, counted from the shapes at the current GL transform and window (the canvas
// current), and priced; a page to be cut only at what its facets certainly take.
VectorCost countVectorShapes(Scene& s, int index);

// The estimate of the export: the count above and, on a page cut where its faces cross,
// what the search that orders it counts over the page's feedback, as the export runs it
// and within the same bound (kVectorMargin times the limits), writing nothing. The canvas
// is left as it was.
VectorCost estimateVectorExport(zkGLCanvas& canvas, Scene& s, int index,
                                double secondsLimit = kVectorSecondsLimit,
                                double bytesLimit = kVectorBytesLimit);

// The counts of a page drawn and searched, into cost.
void takePageCount(VectorCost& cost, const DrawnPage& page);
