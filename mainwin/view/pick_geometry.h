// The geometry of a pick: the line of sight through a window point as a ray in
// model coordinates, and the projection of model points into the window, for a
// given modelview, projection and viewport.
#pragma once

#include "mainwin/view/drawn_shapes.h"

class PickGeometry {
  public:
    PickGeometry(const double* modelview, const double* projection, const int* viewport);

    // The ray through window point (wx, wy), y upwards; parameter 0 on the near
    // plane, 1 on the far one (between them it grows with the depth).
    void aim(double wx, double wy);

    // Ray parameters of the nearest visible hit within half a pixel of the ray,
    // or -1. Spheres and cylinders are solid; lines are hit within half a pixel.
    double hitAtom(const AtomShape& a) const;
    double hitBond(const BondShape& b) const;
    // Whether the ray passes within r of model point c, plus the half pixel that the
    // hits allow anywhere in that ball: false when nothing inside it can be hit.
    bool passesNear(const float* c, double r) const;
    // A flat convex polygon of n vertices (x, y, z each, plus `offset`), either side.
    double hitPolygon(const float* const* vertices, int n, const float* offset) const;

    // Window point (x, y, depth 0..1) of a model point; false behind the eye.
    bool project(const float* p, double* win) const;
    // Pixels per model unit across the line of sight at a model point.
    double pixelsPerUnit(const float* p) const;

    // Whether the object's outline on the window meets the rectangle
    // [x0, x1] x [y0, y1] (window pixels, y upwards) within the depth range.
    bool atomInBox(const AtomShape& a, const double* box) const;
    bool bondInBox(const BondShape& b, const double* box) const;
    bool polygonInBox(const float* const* vertices, int n, const float* offset,
                      const double* box) const;

  private:
    double mv[16], pj[16], all[16];
    int vp[4];
    bool perspective;
    double unitScale;   // pixels per eye unit at eye depth 1 (or everywhere when parallel)
    double depthScale;  // eye depth per model unit along the line of sight
    double origin[3], dir[3];
    double halfPixel(const double* p) const;
};
