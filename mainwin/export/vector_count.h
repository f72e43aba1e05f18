// Counting what a view sends to a vector page, as the page's shapes are made (see
// mainwin/view/page_shapes.cpp), without drawing anything.
#pragma once

#include "mainwin/export/vector_cost.h"

class Scene;

// What exporting the view of s in the format of the vector index would cost, counted
// from the shapes it draws at the current GL transform and window (the canvas current).
VectorCost estimateVectorExport(Scene& s, int index);
