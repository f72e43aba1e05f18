/*
 * Works out a mean colour for each end of a thin tube by evaluating the GL's lighting on the
 * processor. The constructor does what depends only on the view and the light: it inverts the
 * modelview and tabulates the directions of the sides. light then takes one tube, lights it at its
 * midpoint for three directions around the eye's, and averages the results. It writes only to the
 * caller's two colours, so one object serves many tubes while the view and the light stay the
 * same.
 */
#include "mainwin/view/whole_tube_light.h"

#include <algorithm>
#include <cmath>

#include "model/math/matrix3d.h"
#include "model/math/vector3.h"

namespace {

using V3 = Vector3f;

// v at unit length (a zero vector as it is)
V3 normalize(V3 v) {
    const float n = length(v);
    return n > 0 ? (1 / n) * v : v;
}
V3 v3(const float* p) {
    return {p[0], p[1], p[2]};
}
float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

}  // namespace

WholeTubeLight::WholeTubeLight(const TubeLight& light) : l(light) {
    double m[16];
    std::copy(l.modelView, l.modelView + 16, m);
    Matrix3d inv;
    inv.Initialize(m);
    inv.Inverse();
    // the normals' matrix is the inverse's transpose
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) normal[3 * i + j] = inv.m[j][i];
    for (int i = 0; i < 3; ++i) {
        // The eye is the origin of eye coordinates, so its model position is minus the inverse
        // times the translation: without rotation, a translation of (0, 0, -10) gives (0, 0, 10).
        eyeAt[i] = -(inv.m[i][0] * m[12] + inv.m[i][1] * m[13] + inv.m[i][2] * m[14]);
        towards[i] = inv.m[i][2];
    }
    const double pi = 3.14159265358979;
    // turns holds 257 pairs, so 256 sides is the limit. The pair at index slices repeats the first
    // direction, which lets light read vertex k + 1 without wrapping.
    l.slices = std::clamp(l.slices, 3, 256);
    for (int j = 0; j <= l.slices; ++j) {
        turns[2 * j] = (float)std::sin(2 * pi * j / l.slices);
        turns[2 * j + 1] = (float)std::cos(2 * pi * j / l.slices);
    }
}

void WholeTubeLight::light(const float* pa, const float* pb, const float* px, uint8_t* rgbA,
                           uint8_t* rgbB) const {
    const V3 a = v3(pa), b = v3(pb), x = v3(px);
    const float span = length(b - a);
    // A tube without length, or with a NaN in its ends, has no axis: both colours stay as they
    // were given.
    if (!(span > 0)) return;
    const V3 axis = (1 / span) * (b - a);
    const V3 y = cross(axis, x);
    const V3 mid = 0.5f * (a + b);
    // towards the eye, across the axis
    V3 toEye = l.perspective ? V3{(float)eyeAt[0], (float)eyeAt[1], (float)eyeAt[2]} - mid
                             : V3{(float)towards[0], (float)towards[1], (float)towards[2]};
    // Seen straight along the axis, nothing is left of toEye after this, and y stands in as the
    // facing direction.
    toEye = toEye - dot(toEye, axis) * axis;
    toEye = dot(toEye, toEye) > 0 ? normalize(toEye) : y;
    // light 0 at the middle (eye coordinates), its colour's part left out
    const float* m = l.modelView;
    const V3 p = {m[0] * mid.x + m[4] * mid.y + m[8] * mid.z + m[12],
                  m[1] * mid.x + m[5] * mid.y + m[9] * mid.z + m[13],
                  m[2] * mid.x + m[6] * mid.y + m[10] * mid.z + m[14]};
    V3 L = v3(l.position);
    float att = 1;
    // A fourth coordinate of zero means a light at infinity: the position is then already a
    // direction, and distance does not weaken it. Otherwise attenuation factors of 1, 0 and 0.25
    // at distance 2 give 1 / (1 + 2 * 0.5) = 0.5.
    if (l.position[3] != 0) {
        L = (1 / l.position[3]) * L - p;
        const float dist = length(L);
        att = 1 / (l.attenuation[0] + dist * (l.attenuation[1] + dist * l.attenuation[2]));
    }
    L = normalize(L);
    // A cutoff of 180 marks a light that shines all round. Below it, a midpoint outside the cone
    // loses the light's ambient part too, since att scales that as well.
    if (l.spotCutoff < 180) {
        const float sd = dot(-1.0f * L, normalize(v3(l.spotDirection)));
        const float cutoff = std::cos(l.spotCutoff * 3.14159265f / 180);
        att *= sd < cutoff ? 0 : std::pow(std::max(sd, 0.0f), l.spotExponent);
    }
    const V3 glow = v3(l.emission);
    const V3 ambient = v3(l.modelAmbient) + att * v3(l.ambient);
    const V3 lit = att * v3(l.diffuse);
    const V3 specular = {att * l.specular[0] * l.materialSpecular[0],
                         att * l.specular[1] * l.materialSpecular[1],
                         att * l.specular[2] * l.materialSpecular[2]};
    const V3 halfway = normalize(L + normalize(-1.0f * p));
    const float sh = l.shininess;
    const V3 ca = {rgbA[0] / 255.0f, rgbA[1] / 255.0f, rgbA[2] / 255.0f};
    const V3 cb = {rgbB[0] / 255.0f, rgbB[1] / 255.0f, rgbB[2] / 255.0f};
    // The sides' normals in eye coordinates are linear in the first side's and the
    // second's; the lit vertices the three steps share are lit once.
    auto eye = [this](V3 v) {
        return V3{(float)(normal[0] * v.x + normal[1] * v.y + normal[2] * v.z),
                  (float)(normal[3] * v.x + normal[4] * v.y + normal[5] * v.z),
                  (float)(normal[6] * v.x + normal[7] * v.y + normal[8] * v.z)};
    };
    const V3 ex = eye(x), ey = eye(y);
    struct Lit {
        int k;
        V3 by, shine;
    } lits[6];
    // Three steps with two vertices each ask for at most six different k, so lits cannot overflow.
    int nLits = 0;
    auto litAt = [&](int k) -> const Lit& {
        for (int i = 0; i < nLits; ++i)
            if (lits[i].k == k) return lits[i];
        Lit& out = lits[nLits++];
        out.k = k;
        const V3 v = normalize(turns[2 * k] * ex + turns[2 * k + 1] * ey);
        const float nl = dot(v, L);
        out.shine = {0, 0, 0};
        out.by = ambient;
        if (nl > 0) {
            out.shine = (sh > 0 ? std::pow(std::max(dot(v, halfway), 0.0f), sh) : 1.0f) * specular;
            out.by = out.by + nl * lit;
        }
        return out;
    };
    // the steps' angles from the second side towards the first: toEye's, and
    // across the outline by asin(2/3) either way (across lies a quarter turn back)
    const float pi = 3.14159265f, step = std::asin(2.0f / 3);
    // Angles run from y towards x, as in turns, where the sine goes with x and the cosine with y.
    const float facing = std::atan2(dot(toEye, x), dot(toEye, y));
    V3 sumA = {0, 0, 0}, sumB = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // Adding two full turns keeps fmod's argument positive. With 12 slices and facing 0, the
        // first step is -0.73 rad, which becomes 5.55 and then 10.61 slices: k is 10, and vertices
        // 10 and 11 weigh 0.39 and 0.61.
        float turn = std::fmod(facing + (i - 1) * step + 4 * pi, 2 * pi);
        turn *= l.slices / (2 * pi);
        // Rounding may bring turn up to slices itself; the limit keeps k + 1 inside the table.
        const int k = std::min((int)std::floor(turn), l.slices - 1);
        for (int j = 0; j < 2; ++j) {
            const Lit& v = litAt(k + j);
            const float weight = j == 0 ? 1 - (turn - k) : turn - k;
            // Clamped at each vertex before blending, as the GL clamps vertex colours; clamping
            // only the mean would let an overbright highlight lighten the darker steps.
            sumA = sumA + weight * V3{clamp01(glow.x + v.by.x * ca.x + v.shine.x),
                                      clamp01(glow.y + v.by.y * ca.y + v.shine.y),
                                      clamp01(glow.z + v.by.z * ca.z + v.shine.z)};
            sumB = sumB + weight * V3{clamp01(glow.x + v.by.x * cb.x + v.shine.x),
                                      clamp01(glow.y + v.by.y * cb.y + v.shine.y),
                                      clamp01(glow.z + v.by.z * cb.z + v.shine.z)};
        }
    }
    // The two weights of a step add up to 1, so the three steps' sum is divided by 3.
    rgbA[0] = impostorByte(sumA.x / 3), rgbA[1] = impostorByte(sumA.y / 3),
    rgbA[2] = impostorByte(sumA.z / 3);
    rgbB[0] = impostorByte(sumB.x / 3), rgbB[1] = impostorByte(sumB.y / 3),
    rgbB[2] = impostorByte(sumB.z / 3);
}
