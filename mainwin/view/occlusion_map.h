// What the opaque balls and sticks of a frame are sure to hide, pixel by pixel, so
// that those behind them need not be sent at all. Large structures are mostly
// hidden: seen from any side the front layers cover the window, and a software GL
// spends most of a frame on shapes that never show (it shades every fragment, the
// impostors writing their own depth).
// Conservative both ways: a shape marks only pixels that its drawn form (true
// sphere or tube, or inscribed mesh) is sure to cover, at a depth no nearer than
// its own plus the polygon offset; a shape is left out only if every pixel it
// could touch holds something nearer than its nearest point. Depths are
// distances from the eye along the line of sight, in eye units.
#pragma once

#include <vector>

class OcclusionMap {
  public:
    // Starts a frame with the view's modelview and projection (column-major, as GL
    // gives them), viewport (x, y, width, height) and polygon offset of the filled
    // shapes (factor and units; zero when off). Leaves the map off (nothing hidden)
    // for a projection it does not know or a viewport too large to hold.
    void reset(const float* modelview, const float* projection, const int* viewport,
               float offsetFactor, float offsetUnits);
    bool on() const { return active; }

    // Whether a ball of radius r (model units) about c is hidden.
    bool ballHidden(const float* c, float r) const;
    // Marks what a drawn ball of radius r about c covers; inner is the share of r
    // that its shape is sure to reach in every direction (1 for a true sphere, less
    // for an inscribed mesh).
    void coverBall(const float* c, float r, float inner);
    // Whether a stick of radius r (model units, as drawn) from a to b is hidden.
    bool stickHidden(const float* a, const float* b, float r) const;
    // Marks what a drawn open tube of radius r from a to b covers (a true tube, as
    // the shaded sticks are; not a prism).
    void coverStick(const float* a, const float* b, float r);

  private:
    bool active = false;
    bool perspective = false;
    bool round = true;  // the view scales depth as it scales across the line of sight
    float mv[16];
    float p0 = 1, p5 = 1, p8 = 0, p9 = 0, p12 = 0, p13 = 0;
    float halfW = 0, halfH = 0;  // half the viewport, pixels
    int width = 0, height = 0;
    float lateral = 1;  // model to eye scale across the line of sight
    float along = 1;    // and along it (the view may squash depth)
    float factor = 0, units = 0;
    std::vector<float> depth;  // per pixel, row 0 at the bottom; +inf where nothing

    struct Eye {
        float x, y, z, d;  // eye coordinates, d = -z the distance along the line of sight
    };
    Eye toEye(const float* p) const;
    // Window position (pixels from the viewport's corner) of an eye point.
    void toWindow(const Eye& e, float& wx, float& wy) const;
    // Pixels per eye unit across the line of sight at distance d (x and y).
    void pixelScale(float d, float& kx, float& ky) const;
    // Radius in pixels that the outline of a ball of eye radius reach about e
    // cannot exceed.
    float outlinePx(const Eye& e, float reach) const;
    // The columns i0 .. i1 of the viewport whose pixel centres lie in [lo, hi].
    void columns(float lo, float hi, int& i0, int& i1) const;
    // Whether every pixel whose centre lies within rad of the segment from
    // (x0, y0) to (x1, y1) holds a depth below nearest.
    bool covered(float x0, float y0, float x1, float y1, float rad, float nearest) const;
};
