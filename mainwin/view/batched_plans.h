// How each plain ball and lit stick of the batches is drawn in the present frame:
// the one answer shared by the frame and by the pass that finds what the shapes
// hide (see occlusion_map.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mainwin/view/batched_geometry.h"

class Scene;
class Crystal;
struct ScreenScale;

struct BallPlan {
    enum Form { Shaded, Mesh, Cap } form = Cap;  // impostor, the settings' mesh, a facing cap
    float centre[3];
    float r, px;  // model units, and pixels on the screen
    const float* rgb;
};
// False when atom i is not drawn as a plain ball now.
bool planBall(const Scene& s, const Crystal& c, size_t i, const ScreenScale& screen, bool shaded,
              bool turning, BallPlan& p);

struct StickPlan {
    float a[3], b[3];  // the ends as drawn
    double rot[9];     // the unit cylinder's turn onto the bond
    float radius;      // the bond's radius; r as drawn, widened to stay visible
    float r, px;
    float length, split;  // where the colour changes, from a
    const float *rgbA, *rgbB;
    bool shaded, sub;  // an impostor; fewer sides than the settings
    float line;        // a stick a few pixels thick: an impostor's width (below 0: its whole
                       // pixels across), a band's whole pixels
    float alpha;       // a band's share of its width that the tube spans
    float toEye[3];    // a band's direction towards the eye
    bool rims;         // a band two pixels across or more: lit across as the tube
    int slices, stacks;
};
// False when bond j is not drawn as a lit stick now. Without the turn, rot is left
// unset and b found from the ends' positions (no angles: quicker, for the pass
// that only needs the ends).
bool planStick(const Scene& s, const Crystal& c, size_t j, const ScreenScale& screen, bool shaded,
               int lineScale, StickPlan& p, bool turn = true);

// Eye-space z (larger is nearer) of atom i, and of bond j's first end, under the
// modelview mv; 0 for an index out of range. The depth the batches are ordered by.
float atomEyeZ(const Crystal& c, const float* mv, uint32_t i);
float bondEyeZ(const Crystal& c, const float* mv, uint32_t j);
