// A vector page over lattice planes, drawn in passes that need no sort across them.
// The planes cut space into regions; the regions, and the planes between them, are
// painted back to front as a tree of the planes orders them (of each plane's two sides,
// the eye's last). Only the regions that reach the model are drawn: n parallel planes
// part it into n + 1, not the 2^n leaves of the tree. Within a region balls, sticks and faces sort
// right by their depth alone, so each pass is sorted by depth on its own, and only what crosses a
// plane is cut (by the GL's clip planes): the work grows with the facets, not with their square, as
// when every facet of the page cut every other. No wx, no GL.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

// a x + b y + c z + d, in model coordinates
using PlaneEquation = std::array<double, 4>;

struct PagePass {
    std::vector<PlaneEquation> keep;  // the half-spaces drawn (the equation at least 0)
    int plane = -1;                   // the plane drawn alone, or -1: all but the planes
    bool compass = false;             // the compass and its labels, in front of all
    // points drawn in place of the model, seven numbers each: window x, y and depth (as
    // the GL's feedback gives them) and the colour, r, g, b, a
    const std::vector<float>* points = nullptr;
};

// Regions beyond these take too many passes (each draws the whole model, clipped):
// such a page is split facet by facet instead. Four planes that cross make sixteen.
const size_t kMostPassRegions = 32;

// A box around all that the model draws, in model coordinates.
struct PageBounds {
    double lo[3], hi[3];
};

// The passes for the planes, back to front as seen from the homogeneous model point
// eye (w = 0: from far away in that direction, as under a parallel projection); the
// last draws the compass. With bounds, only the regions and planes that reach into
// them (a region of some thickness, a plane anywhere); without, every leaf of the tree.
// Pass k keeps the half-space of plane k for each plane above it.
std::vector<PagePass> planePagePasses(const std::vector<PlaneEquation>& planes, const double* eye,
                                      const PageBounds* bounds = nullptr);
// The passes that draw the model, a region each.
size_t regionCount(const std::vector<PagePass>& passes);

// The value of the equation at the model point p.
double planeValue(const PlaneEquation& e, const double* p);
