// Where the lattice planes lie and on which side of them the eye is: what the window
// and the vector page both need to draw the regions between the planes back to front.
#pragma once

#include <vector>

#include "mainwin/view/page_passes.h"

class Scene;

// The lattice planes' equations (unit normal, through the middle of each polygon), in
// the order of the Crystal's list.
std::vector<PlaneEquation> latticePlaneEquations(const Scene& s);

// The eye in model coordinates, homogeneous (w = 0 under a parallel projection: the
// direction towards it), from the GL's column-major modelview and projection matrices.
void eyeInModel(const double* modelview, const double* projection, double* eye);
