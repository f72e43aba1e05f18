// Balls and sticks of large structures sent to GL in large vertex-array batches,
// each shape tessellated by its size on the screen, instead of a list call and a
// matrix push per object. Only for drawing: picking and vector export replay the
// named per-object lists.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

// Unit sphere as drawSolidSphere makes it (same vertices, same winding), as
// indexed triangles, each pole one vertex and without degenerate triangles.
struct UnitMesh {
    std::vector<float> vertices;  // x, y, z; the normal equals the position
    std::vector<uint32_t> indices;
};
const UnitMesh& unitSphere(int slices, int stacks);
// Share of the radius that the unit sphere's mesh holds whole (the ball inside
// all its facets).
float inscribedShare(int slices, int stacks);
// Unit cylinder as gluCylinder(q, 1, 1, 1, slices, stacks) makes it: vertices
// (sin, cos, z), normals (sin, cos, 0).
const UnitMesh& unitCylinder(int slices, int stacks);

// Slices and stacks for a ball whose radius covers radiusPx pixels: the settings
// (as drawn, see drawnTessellation) from 8 pixels up, fewer below.
std::pair<int, int> ballResolution(float radiusPx, int slices, int stacks);
// As ballResolution, but no finer than its size shows (see ballWithinPixels), and a
// ball so large that the settings' sides would show on its outline takes as many as
// keep it round at the pixel level, and rings in the settings' proportion: the rule
// of every drawing of a ball as a mesh.
std::pair<int, int> roundBallResolution(float radiusPx, int slices, int stacks);
// Slices and stacks for a ball of a vector page, whatever the settings ask beyond the
// defaults: as roundBallResolution at the settings, but no finer than a page shows. Its
// facets bow less than a quarter of a point from the ball (the sides that keep its outline
// round, rings in the defaults' proportion), and no coarser than the defaults unless the
// settings ask for coarser; the finest settings cut it as the defaults do.
std::pair<int, int> pageBallResolution(float radiusPx, int slices, int stacks);
// Slices and stacks for a stick of that radius in pixels (the settings as drawn from
// 4 pixels up); a mesh takes no more than stickWithinPixels leaves of them.
std::pair<int, int> stickResolution(float radiusPx, int slices, int stacks);
// The slices (at most the settings') and the pieces along it of a stick of a vector
// page, of that radius and length on the page in pixels: the page holds every facet
// of it, where a frame draws a thin stick as a few pixels.
std::pair<int, int> pageStickResolution(float radiusPx, float lengthPx, int slices);

// Pixels per model unit at the current modelview, projection and viewport, and
// whether the projection is a perspective one (then divide by the eye depth).
struct ScreenScale {
    float pixelsPerUnit = 1;
    bool perspective = false;
    float mv[16];  // the modelview, for eye depths
    ScreenScale();
    float radiusPx(float radius, const float* p) const;
    // Unit vector from p towards the eye, in model coordinates.
    void towardsEye(const float* p, float* d) const;
    // Window position of model point p (pixels); false behind the eye.
    bool toWindow(const float* p, float& x, float& y) const;

  private:
    float mvp[16];  // projection x modelview
    float viewport[4];
    double inv[9];     // inverse of the modelview's 3x3 part, column-major
    double eye[3];     // the eye in model coordinates (perspective)
    double facing[3];  // the direction to the eye (parallel projection)
};

// A stick's radius on screen at its middle, and its length on the page (0 when an
// end lies behind the eye): what decides how finely it is drawn and cut.
struct StickOnScreen {
    float radiusPx = 0, lengthPx = 0;
};
StickOnScreen stickOnScreen(const ScreenScale& screen, const float* from, const float* axis,
                            float length, float radius);

// The half of a ball that faces the eye, as rings about the direction towards it,
// the last on the outline (a little outside it, so that the polygon covers the
// circle's area), and one vertex on the line of sight, where a headlight's
// highlight lies.
struct FacingCap {
    int slices, rings;
    std::vector<float> ring;  // per ring: sin and cos of its angle from the line of sight
    std::vector<float> turn;  // per slice: cos and sin about it
    float outline = 1;        // the outline ring's scale: the polygon as large as the circle
    float outlineLift = 0;    // its normals' angle (radians) towards the eye
    std::vector<uint32_t> indices;
    FacingCap(int slices, int rings, float firstDeg);
    size_t vertexCount() const { return (size_t)slices * rings + 1; }
};
// The cap standing for a ball of the given resolution (from ballResolution).
const FacingCap& facingCap(int slices, int stacks);

// Sets the faces' specular colour and shininess from a material as the scene keeps it
// (specular at 8, shininess at 12; ambient and diffuse follow the colour).
void applyMaterial(const float* m, GLenum face = GL_FRONT);

// Collects triangles with per-vertex normal and colour and sends them in batches.
class TriangleBatch {
  public:
    TriangleBatch();
    ~TriangleBatch();
    // A ball of radius r about centre, of colour rgb.
    void ball(const UnitMesh& m, const float* centre, float r, const float* rgb);
    // The cap of a ball facing along the unit vector towards the eye.
    void cap(const FacingCap& m, const float* centre, float r, const float* towardsEye,
             const float* rgb);
    // A stick from origin along rot's third column: the unit cylinder scaled by
    // (radius, radius, length) and turned by rot (3x3, column-major).
    void stick(const UnitMesh& m, const float* origin, const double* rot, float radius,
               float length, const float* rgb);
    // A thin stick as a flat band facing the eye: from origin along the unit axis,
    // halfWidth to either side and `back` behind the axis (a ball a pixel or two
    // across, not round in depth at its few pixels, would tie with it at its end),
    // its normals those of the tube's middle and (with `rims`) of its sides so that
    // it is lit as the tube; alpha the share of its colour laid over what is
    // behind (with `blend`).
    void band(const float* origin, const float* axis, float length, float halfWidth, float back,
              const float* towardsEye, bool rims, const float* rgb, float alpha);
    void flush();
    // The material (specular colour at 8, shininess at 12, as the scene keeps it) set
    // before each draw; none: the one in force.
    const float* material = nullptr;
    // Drawn blended by the vertices' alpha.
    bool blend = false;

  private:
    std::vector<float> pos, nrm, col;
    std::vector<uint32_t> idx;
    void reserveFor(size_t nv);
};

// The bands of depth that the nearest-first orders sort into.
const int kDepthBands = 256;

// Which of the bands of depth, nearest first, eye z falls in between hi and the
// farthest (scale: bands per unit of z); NaN in the first.
inline int depthBand(float z, float hi, float scale) {
    const float b = (hi - z) * scale;
    return b >= 0 && b < kDepthBands ? (int)b : b >= kDepthBands ? kDepthBands - 1 : 0;
}

// The bands of one ordering: which band eye z falls in.
struct DepthBands {
    float hi = 0, scale = 0;
    int of(float z) const { return depthBand(z, hi, scale); }
};

// The numbers 0 .. n-1 reordered nearest the eye first (eyeZ(k) the eye-space z
// of number k) into out, with each number's band in bands: both kept from frame
// to frame by the caller (fresh pages each frame cost more than the sort), and
// small, for lists of millions. The bands used go to used, when given.
template <class EyeZ>
void nearestFirstOf(size_t n, EyeZ eyeZ, std::vector<uint32_t>& out, std::vector<uint8_t>& bands,
                    DepthBands* used = nullptr) {
    out.resize(n);
    bands.resize(n);
    float lo = 0, hi = 0;
    for (size_t k = 0; k < n; ++k) {  // out holds the depths for a while
        const float z = eyeZ((uint32_t)k);
        std::memcpy(&out[k], &z, sizeof z);
        if (k == 0 || z < lo) lo = z;
        if (k == 0 || z > hi) hi = z;
    }
    const float scale = hi > lo ? (kDepthBands - 1) / (hi - lo) : 0;
    if (used) used->hi = hi, used->scale = scale;
    uint32_t start[kDepthBands + 1] = {};
    for (size_t k = 0; k < n; ++k) {
        float z;
        std::memcpy(&z, &out[k], sizeof z);
        bands[k] = (uint8_t)depthBand(z, hi, scale);
        ++start[1 + bands[k]];
    }
    for (int b = 0; b < kDepthBands; ++b) start[b + 1] += start[b];
    for (size_t k = 0; k < n; ++k) out[start[bands[k]]++] = (uint32_t)k;
}

// The items reordered nearest the eye first, in bands of depth: drawn in that
// order, what lies behind is mostly dropped by the depth test before it is
// shaded. eyeZ(item) is the item's eye-space z (larger is nearer).
template <class EyeZ>
std::vector<uint32_t> nearestFirst(const std::vector<uint32_t>& items, EyeZ eyeZ) {
    std::vector<uint32_t> out;
    std::vector<uint8_t> bands;
    auto itemZ = [&](uint32_t k) { return eyeZ(items[k]); };
    nearestFirstOf(items.size(), itemZ, out, bands);
    for (uint32_t& k : out) k = items[k];
    return out;
}

// The rotation of glRotated(angleDeg, x, y, z) as a 3x3 column-major matrix.
void rotationMatrix(double angleDeg, double x, double y, double z, double* rot);
