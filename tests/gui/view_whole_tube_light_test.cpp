// The colour a stick under half a pixel shows: the mean of its whole tube as seen
// from the eye. Under perspective the eye sees a stick above the middle of the view
// from below and one beneath it from above; a parallel view sees every stick along
// the same line.
#include <gtest/gtest.h>

#include <cstdint>

#include "mainwin/view/whole_tube_light.h"

namespace {

// Light 0 from above and in front, with a highlight; the eye 10 units in front of
// the model's origin.
TubeLight lightFromAbove(bool perspective) {
    TubeLight t{};
    const float position[4] = {0, 1, 1, 0};
    for (int k = 0; k < 4; ++k) t.position[k] = position[k];
    for (int k = 0; k < 3; ++k) {
        t.ambient[k] = 0.2f, t.diffuse[k] = 0.8f, t.specular[k] = 1;
        t.modelAmbient[k] = 0.2f, t.materialSpecular[k] = 1;
    }
    t.attenuation[0] = 1;
    t.spotCutoff = 180;
    t.shininess = 20;
    for (int k = 0; k < 16; ++k) t.modelView[k] = k % 5 == 0 ? 1.0f : 0.0f;
    t.modelView[14] = -10;
    t.perspective = perspective;
    t.slices = 8;
    return t;
}

// The lit colour of a grey stick along x at height y, and the sum of its channels.
int litGrey(const WholeTubeLight& light, float y, uint8_t* rgb) {
    const float a[3] = {-0.5f, y, 0}, b[3] = {0.5f, y, 0}, x[3] = {0, 1, 0};
    uint8_t other[4] = {150, 150, 150, 255};
    for (int k = 0; k < 3; ++k) rgb[k] = 150;
    rgb[3] = 255;
    light.light(a, b, x, rgb, other);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(rgb[k], other[k]) << "both ends alike";
    return rgb[0] + rgb[1] + rgb[2];
}

}  // namespace

TEST(WholeTubeLight, PerspectiveSeesAStickFromWhereTheEyeIs) {
    const WholeTubeLight parallel(lightFromAbove(false)), perspective(lightFromAbove(true));
    uint8_t p[4], q[4];
    // straight ahead of the eye both views see the same half of the tube
    litGrey(parallel, 0, p);
    litGrey(perspective, 0, q);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1) << "channel " << k;
    // above and beneath the middle perspective sees the dark underside of the upper
    // one and the lit top of the lower one, where the parallel view sees the side
    // that faces along its line of sight
    const int parallelUp = litGrey(parallel, 3, p), parallelDown = litGrey(parallel, -3, p);
    const int up = litGrey(perspective, 3, q), down = litGrey(perspective, -3, q);
    EXPECT_LT(up, parallelUp - 30);
    EXPECT_GT(down, parallelDown + 30);
    EXPECT_GT(up, 0);
}
