// The passes a vector page of a view is drawn in (see mainwin/view/page_passes.h).
#pragma once

#include <vector>

#include "mainwin/view/page_passes.h"

class Scene;

// The passes of the page of s at the current GL projection, one plane at a time between
// the regions the lattice planes part that hold something of the model; empty when the
// page is drawn at once: without lattice planes, with more of them than
// mostRegionPlanes() (plane_sides.h), or with more than kMostPassRegions regions.
std::vector<PagePass> vectorPagePasses(Scene& s);

// The lattice planes' equations, in the order of the passes' plane indices.
std::vector<PlaneEquation> vectorPassPlanes(const Scene& s);
