// Small balls and thin sticks drawn as shaded impostors: one quad per object,
// whose fragments a GLSL program casts a ray from onto the true sphere or tube,
// lights as the fixed-function light 0 and the materials do, fogs and writes the
// depth of. Four vertices per object instead of tens: the single-threaded vertex
// stage of a software GL was what bounded the frames of large structures.
// Drawing only; without GLSL 1.30 and fences nothing is drawn here and the callers
// keep their tessellated shapes.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mainwin/view/gl_backlog.h"
#include "mainwin/view/whole_tube_light.h"

// One ball or stick as the programs read it.
struct ImpostorBall {
    float centre[3], radius;
    uint8_t rgb[4];
};
struct ImpostorStick {
    float a[4], b[4];  // a's w the radius, b's w the split
    uint8_t rgbA[4], rgbB[4];
    float x[4];  // w the true radius
    float line;  // not 0 for a stick drawn by its coverage of the pixels (see stick)
    bool lit;    // colours lit as its whole tube's already (see litStick)
};

// Light 0, the light model, the material (none: the one in force, else set first)
// and the view as the GL holds them, for sticks of that many sides.
TubeLight tubeLightNow(const float* material, int slices);

// The two programs of one GL context, compiled on first use.
class ImpostorPrograms {
  public:
    // Whether the programs could be built in the current context (tried once).
    bool ready();
    GLuint ball = 0, stick = 0;
    // The batches' memory, kept from one frame to the next (fresh pages each frame
    // cost a software GL's frame more than filling them).
    std::vector<ImpostorBall> ballStore;
    std::vector<ImpostorStick> stickStore;
    std::vector<unsigned char> quadStore;  // a run of objects at their quads' corners
    std::vector<uint16_t> indexStore;      // a run's corners, where its shapes differ
    // how much of a large frame the GL holds at once
    GlBacklog backlog;
    // Whether a thin stick drops the fragments that the alpha test in force would
    // drop before lighting them (off: the fixed test alone drops them, later).
    bool earlyAlphaTest = true;
    // Whether a stick that shows its whole tube is drawn as one triangle about its
    // quad (off: as the quad).
    bool faintTriangles = true;

  private:
    int state = 0;  // 0 not tried, 1 ready, -1 unavailable
};

// Collects balls and sticks and draws them in batches.
class ImpostorBatch {
  public:
    // Shaded as the tessellated balls (slices x stacks about the model's z axis)
    // and sticks (stickSlices sides) of the named lists are; `most` bounds the
    // number of objects the frame sends.
    ImpostorBatch(ImpostorPrograms& programs, int ballSlices, int ballStacks, int stickSlices,
                  size_t most);
    ~ImpostorBatch();
    // A ball of radius r (model units) about centre.
    void ball(const float* centre, float r, const float* rgb);
    // A tube of radius r from a to b, open at both ends, coloured rgbA up to split
    // (model units from a) and rgbB beyond; x the direction of its first side
    // (across the axis). A stick a few pixels thick (`line` above 0; 0: a tube)
    // covers each pixel by the share of it that its true radius spans, widened to
    // r to reach those pixels; the true surface gives the depth. One below 0 takes
    // -line pixels across (whole ones), those whose centres fall in the band of that
    // width about its axis, each by the share of the tube's width it stands for.
    void stick(const float* a, const float* b, float r, float split, const float* rgbA,
               const float* rgbB, const double* x, float trueRadius, float line = 0);
    // A stick that shows its whole tube (showsWholeTube(line)), its colours (0-255)
    // lit already by a WholeTubeLight of this batch's material and sides. Those sent
    // to stick() are lit when their run is drawn, on the drawing thread.
    void litStick(const float* a, const float* b, float r, float split, const uint8_t* rgbA,
                  const uint8_t* rgbB, const double* x, float trueRadius, float line);
    int stickSlices() const { return (int)stickMesh[0]; }
    void flush();
    // The material set before each draw (see applyMaterial); none: the one in force.
    const float* material = nullptr;

  private:
    using Ball = ImpostorBall;
    using Stick = ImpostorStick;
    ImpostorPrograms& programs;
    // each run handed to the GL's threads as it is sent, or the frame cut into
    // parts by the backlog
    const bool handOverRuns;
    float ballMesh[2], stickMesh[2];
    std::vector<Ball> balls;
    std::vector<Stick> sticks;
    void addStick(const float* a, const float* b, float r, float split, const uint8_t* rgbA,
                  const uint8_t* rgbB, const double* x, float trueRadius, float line, bool lit);
    void flushBalls();
    void flushSticks();
    // the state a draw needs, set and put back
    void begin(GLuint program, const float* mesh);
    void end();
    GLboolean arrays[3] = {GL_FALSE, GL_FALSE, GL_FALSE};
    GLboolean culling = GL_FALSE;
    GLboolean blending = GL_FALSE;
    GLint blendFrom = GL_ONE, blendTo = GL_ZERO;
};
