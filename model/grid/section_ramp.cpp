/*
 * Builds the colour table by blending linearly between five stops over four runs of 256 texels,
 * then sets the two end texels.
 */
#include "model/grid/section_ramp.h"

#include <cstddef>

std::vector<unsigned char> sectionRamp() {
    static const unsigned char stops[5][3] = {
        {0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
    // Runs 0 and 1 share texel 256, runs 2 and 3 texel 767, where both give the same stop; texels
    // 0 and 1023 lie outside them.
    static const int firstTexel[4] = {1, 256, 512, 767};
    std::vector<unsigned char> ramp((std::size_t)kSectionRampTexels * 3, 0);
    for (int seg = 0; seg < 4; ++seg) {
        for (int j = 0; j < 256; ++j) {
            int t = firstTexel[seg] + j;
            for (int c = 0; c < 3; ++c) {
                int a = stops[seg][c], b = stops[seg + 1][c];
                ramp[(std::size_t)t * 3 + c] = (unsigned char)((a * (255 - j) + b * j) / 255);
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        ramp[(std::size_t)c] = stops[0][c];
        ramp[(std::size_t)(kSectionRampTexels - 1) * 3 + (std::size_t)c] = stops[4][c];
    }
    return ramp;
}
