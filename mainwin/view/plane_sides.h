// Where the lattice planes lie and on which side of them the eye is: what the window
// and the vector page both need to draw the regions between the planes back to front.
#pragma once

#include <cstddef>
#include <vector>

#include "mainwin/view/page_passes.h"

class Scene;

// The lattice planes' equations (unit normal, through the middle of each polygon), in
// the order of the Crystal's list.
std::vector<PlaneEquation> latticePlaneEquations(const Scene& s);

// The most lattice planes that drawn frames and vector pages draw the regions between,
// with the GL's context current: a clip plane each, and no more than the face batch
// parts its faces by. With more, a frame sorts the planes' pieces among the faces by
// depth and a page is split as a whole.
size_t mostRegionPlanes();

// The eye in model coordinates, homogeneous (w = 0 under a parallel projection: the
// direction towards it), from the GL's column-major modelview and projection matrices.
void eyeInModel(const double* modelview, const double* projection, double* eye);
