/*
 * Moves the lighting and depth-cueing settings between a Scene and the copies being edited.
 * Loading keeps the Scene's exact floats beside the rounded percentages shown, and the write
 * functions use the difference between shown and working values to tell edits from untouched
 * fields. An untouched light setting thus gets its exact opening value back instead of a rounded
 * one. The depth corrections at the end are independent helpers for a start that lies beyond the
 * end.
 */
#include "model/edit/general1_values.h"

#include <cmath>
#include <cstring>

#include "model/edit/property_values.h"
#include "model/core/scene.h"

// Rounds to the nearest whole percent by adding a half and taking the floor: 0.754 gives 75 and
// 0.756 gives 76.
int intensityPercent(float c) {
    long double p = std::floor((long double)c * 100 + 0.5L);
    // The spin boxes hold 0..100; a stored value outside (or not a number) shows clamped.
    if (!(p >= 0)) return 0;
    return p > 100 ? 100 : (int)p;
}

float percentIntensity(int percent) {
    return (float)percent / 100.0f;
}

General1Copies loadGeneral1(const Scene& s) {
    General1Copies c;
    General1Opening& o = c.opening;
    std::memcpy(o.light_rot, s.light_rot, sizeof o.light_rot);
    std::memcpy(o.light_ambient, s.light_ambient, sizeof o.light_ambient);
    std::memcpy(o.light_diffuse, s.light_diffuse, sizeof o.light_diffuse);
    o.fog_start = s.fog_start;
    o.fog_end = s.fog_end;
    // Holds 0 or 2, the bit in its place in the flags, and not 0 or 1; the write and restore
    // functions mask it with 2 again.
    o.fog_flag = s.flags & 2;

    General1Values& w = c.shown;
    // The first colour component stands for the whole light; the others are not shown, but the
    // opening copy keeps them.
    w.ambient = intensityPercent(o.light_ambient[0]);
    w.diffuse = intensityPercent(o.light_diffuse[0]);
    w.fog_flag = o.fog_flag;
    // The depth fields show "%g": an unedited field commits that form on focus loss.
    w.fog_start = o.fog_start;
    w.fog_end = o.fog_end;
    for (int i = 0; i < 16; ++i) w.light_rot[i] = o.light_rot[i];
    c.working = c.shown;
    return c;
}

namespace {

// An unchanged percentage restores all three components: {0.2, 0.3, 0.4} shows as 20 and comes
// back intact. Changed to 50, it becomes 0.5 in all three, and a coloured light turns grey. The
// fourth component is not written.
void writeColour(int working, int shown, const float opening[4], float* out) {
    if (working == shown) {
        std::memcpy(out, opening, 3 * sizeof(float));
        return;
    }
    out[0] = out[1] = out[2] = percentIntensity(working);
}

}  // namespace

void writeGeneral1Lights(const General1Copies& c, Scene& s) {
    writeColour(c.working.ambient, c.shown.ambient, c.opening.light_ambient, s.light_ambient);
    writeColour(c.working.diffuse, c.shown.diffuse, c.opening.light_diffuse, s.light_diffuse);
}

void writeGeneral1Direction(const General1Copies& c, Scene& s) {
    // A byte comparison is enough, because working began as a copy of shown; any difference in the
    // 16 values writes the whole matrix from the working copy.
    if (std::memcmp(c.working.light_rot, c.shown.light_rot, sizeof c.working.light_rot) == 0) {
        std::memcpy(s.light_rot, c.opening.light_rot, sizeof s.light_rot);
        return;
    }
    for (int i = 0; i < 16; ++i) s.light_rot[i] = (float)c.working.light_rot[i];
}

void writeGeneral1Fog(const General1Copies& c, Scene& s) {
    s.fog_start = writtenValue(c.working.fog_start, c.shown.fog_start, c.opening.fog_start);
    s.fog_end = writtenValue(c.working.fog_end, c.shown.fog_end, c.opening.fog_end);
    s.flags = (uint8_t)((s.flags & ~2) | (c.working.fog_flag & 2));
}

void writeGeneral1(const General1Copies& c, Scene& s) {
    writeGeneral1Fog(c, s);
    writeGeneral1Lights(c, s);
    writeGeneral1Direction(c, s);
}

// Needs only the opening values, so it undoes earlier writes whatever the working copy holds. As
// in writeColour, the fourth light component is left alone.
void restoreGeneral1(const General1Opening& o, Scene& s) {
    s.fog_start = o.fog_start;
    s.fog_end = o.fog_end;
    s.flags = (uint8_t)((s.flags & ~2) | (o.fog_flag & 2));
    std::memcpy(s.light_ambient, o.light_ambient, 3 * sizeof(float));
    std::memcpy(s.light_diffuse, o.light_diffuse, 3 * sizeof(float));
    std::memcpy(s.light_rot, o.light_rot, sizeof s.light_rot);
}

// Gives a start just below the end: start 2 and end 1.5 yield about 1.4. For equal depths, or one
// that is not a number, it returns false and leaves *value unset.
bool startDepthCorrection(float start, float end, double* value) {
    if (!(start > end)) return false;
    *value = (double)((long double)end - (long double)0.1f);
    return true;
}

// The counterpart that moves the end instead: start 2 and end 1.5 yield about 2.1.
bool endDepthCorrection(float start, float end, double* value) {
    if (!(start > end)) return false;
    *value = (double)((long double)start + (long double)0.1f);
    return true;
}
