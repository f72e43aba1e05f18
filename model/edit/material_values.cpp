/*
 * Converts between the Scene's floats and the whole numbers a page shows, and decides on
 * write-back whether the edited number or the untouched opening float goes out.
 */
#include "model/edit/material_values.h"

#include <cmath>
#include <cstring>

// 0.5 gives 128 here but 127 in colourToByteTruncated. Neither clamps: 2.0 gives 510.
int colourToByte(float c) {
    return (int)std::floor(c * 255.0f + 0.5f);
}

int colourToByteTruncated(float c) {
    return (int)(c * 255.0f);
}

float byteToColour(int k) {
    return (float)k / 255.0f;
}

MaterialPercent materialPercent(const float m[13]) {
    MaterialPercent p;
    p.ambient = (int)std::floor(100.0f * m[0] + 0.5f);
    p.diffuse = (int)std::floor(100.0f * m[4] + 0.5f);
    p.specular = (int)std::floor(100.0f * m[8] + 0.5f);
    // Full scale is 128, so a shininess of 64 shows as 50.
    p.shininess = (int)std::floor(m[12] / 1.28f + 0.5f);
    return p;
}

void writeMaterial(const float opening[13], const MaterialPercent& shown,
                   const MaterialPercent& working, float mat[13]) {
    std::memcpy(mat, opening, 13 * sizeof(float));
    // The level goes to elements 8 to 10 alike, so an edited specular colour turns grey; element
    // 11 keeps its opening value.
    if (working.specular != shown.specular)
        for (int i = 8; i < 11; ++i) mat[i] = (float)working.specular / 100.0f;
    if (working.shininess != shown.shininess) mat[12] = (float)working.shininess * 1.28f;
}

int opacityPercent(float tran) {
    return (int)std::floor(tran * 100.0f + 0.5f);
}

float writtenOpacity(int working, int shown, float opening) {
    return working == shown ? opening : (float)working / 100.0f;
}

float writtenValue(float working, float shown, float opening) {
    return working == shown ? opening : working;
}

bool sameRgb(const int a[3], const int b[3]) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

void writeRgb(const int working[3], const int shown[3], const float opening[3], float out[3]) {
    const bool same = sameRgb(working, shown);
    // One changed channel sends all three through bytes.
    for (int k = 0; k < 3; ++k) out[k] = same ? opening[k] : byteToColour(working[k]);
}
