// The colours of a stick too thin to show its shading: the mean of its whole tube,
// lit as the stick program lights the sides of a wider one. A stick under half a
// pixel across takes the tube whole or nearly at each of its pixels, so one colour
// per stick stands for them all. Lit here, once per stick and off the drawing
// thread, rather than in the vertex stage: a software GL runs that stage on the
// drawing thread, four times per stick, and a large frame's many thin sticks spent
// a good part of the frame there.
#pragma once

#include <cmath>
#include <cstdint>

// Light 0, the light model and the front material as the GL holds them (positions
// and directions in eye coordinates), with the view the sticks are drawn in.
struct TubeLight {
    float position[4];
    float ambient[3], diffuse[3], specular[3];
    float attenuation[3];  // constant, linear, quadratic
    float spotCutoff, spotDirection[3], spotExponent;
    float modelAmbient[3];
    float emission[3], materialSpecular[3], shininess;
    float modelView[16];  // column-major
    bool perspective;
    int slices;  // sides of the tessellated tube whose shading is kept
};

// Whether a stick of that line width (see ImpostorBatch::stick) shows the mean
// colour of its whole tube at every pixel.
inline bool showsWholeTube(float lineWidth) {
    return lineWidth > 0 && lineWidth <= 0.5f;
}

// A colour channel (0-1) as the stick and ball programs read it.
inline uint8_t impostorByte(float v) {
    return (uint8_t)(v <= 0 ? 0 : v >= 1 ? 255 : std::lround(v * 255));
}

class WholeTubeLight {
  public:
    explicit WholeTubeLight(const TubeLight& light);
    // Replaces the colours rgbA and rgbB of the tube from a to b (model units) with
    // the mean of their lit tube seen from the eye: three even steps across its
    // outline, each the side's colour there, blended between the lit vertices of the
    // facet as the tessellated sides are. x is the direction of its first side.
    void light(const float* a, const float* b, const float* x, uint8_t* rgbA, uint8_t* rgbB) const;

  private:
    TubeLight l;
    double normal[9];   // the normal matrix, row-major
    double eyeAt[3];    // the eye in model coordinates (perspective)
    double towards[3];  // towards the eye, model coordinates (parallel)
    float turns[2 * 257];
};
