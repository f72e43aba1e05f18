// The batches that a frame's plain balls and lit sticks go into, each shape as its
// plan says (see batched_plans.h) and in the material of its kind, so that balls
// and sticks may be sent in any order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/batched_plans.h"
#include "mainwin/view/impostors.h"

class Scene;

class BallBatches {
  public:
    // `most`: the number of shapes the frame may send; `mesh`: the settings the balls
    // drawn as meshes take (see frameMeshResolution).
    BallBatches(ImpostorPrograms& programs, const Scene& s, const ScreenScale& screen, size_t most,
                std::pair<int, int> mesh);
    void send(const BallPlan& p);
    std::pair<int, int> meshSettings() const { return mesh; }
    // Draws what was sent so far.
    void flush();

  private:
    const Scene& s;
    const ScreenScale& screen;
    std::pair<int, int> mesh;
    TriangleBatch meshes;
    ImpostorBatch impostors;
};

// Runs draw twice: first (mostly true) for the pixels its shapes cover more than
// half of, with depth, then for the rest, blended without depth.
void coverPasses(const std::function<void(bool mostly)>& draw);
// Whether a stick laid over the pixels by its share of them may cover one more than
// half: the first of the cover passes has nothing to draw of one that cannot.
bool mayCoverHalfAPixel(const ScreenScale& screen, const StickPlan& p);
// Whether translucent faces or an isosurface are drawn after the opaque shapes.
bool translucentAhead(const Scene& s);

class StickBatches {
  public:
    // `finest`: the most slices and stacks of the sticks drawn as meshes (see
    // zkGLCanvas::frameStickMesh).
    StickBatches(ImpostorPrograms& programs, const Scene& s, const ScreenScale& screen, size_t most,
                 std::pair<int, int> finest);
    // Draws the sticks laid over what is behind them last (see send).
    ~StickBatches();
    void send(const StickPlan& p);

  private:
    // Sticks a few pixels thick are laid over what is behind them by the share of
    // each pixel they cover, and a later shape behind one fails the depth test
    // where it lies: they are held until every opaque shape is drawn, then drawn
    // farthest first, in an order that the order they were sent in does not change.
    // Shaded ones are held as what their batch needs of the plan (a fraction of its
    // size: a frame may hold hundreds of thousands), bands whole.
    struct HeldStick {
        float a[3], b[3];
        float r, split, radius, line;
        float x[3];  // the direction of the first side
        const float *rgbA, *rgbB;
        bool sub;
        bool half;          // may cover a pixel more than half
        uint8_t lit[2][4];  // where it shows its whole tube, its colours lit
    };
    struct Held {
        std::vector<HeldStick> sticks;
        std::vector<StickPlan> bands;
        // farthest first: the eye depth's order in the upper half, which stick in
        // the lower (bands from kBand up)
        std::vector<uint64_t> order, spare;
    } held;
    static constexpr uint32_t kBand = 1u << 31;
    // the memory of the held sticks kept from one frame to the next (fresh pages
    // each frame cost a large frame more than filling them)
    static Held& keptHeld();
    void drawOver();
    // Lights the held sticks that show their whole tube, on helper threads while
    // `meanwhile` runs on this one.
    void lightHeld(const std::function<void()>& meanwhile);
    void draw(const StickPlan& p);
    void draw(const HeldStick& h);
    const ScreenScale& screen;
    std::pair<int, int> meshMost;  // the mesh sticks' slices and stacks at most
    // only where translucent faces are drawn after them do their faint pixels go
    // in a pass of their own (see coverPasses): it costs a second pass
    bool splitCover;
    // thin sticks as bands of whole pixels, laid over by their true share of them
    // (declared first: the last drawn, over the rest)
    TriangleBatch faint;
    TriangleBatch mesh;
    ImpostorBatch impostors;
    ImpostorBatch thin;  // sticks the tessellation gives fewer sides, shaded as such
};
