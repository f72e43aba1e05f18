#include "mainwin/view/occlusion_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mainwin/view/window_scale.h"

namespace {

// Pixels an outline may stray from the ideal one: the float rounding of the ray
// tests and rasterization (parallel projection), or of the bounds used under
// perspective.
const float kParallelSlack = 0.05f;
const float kPerspectiveSlack = 0.75f;
// Share of a ball's radius whose pixels it marks under perspective, where only
// the centre plane is sure.
const float kPerspectiveShare = 0.6f;
// A 24-bit depth buffer over the depth range, in eye units, with room to spare.
float depthSlack(float d) {
    return 2e-5f * (1 + d * d);
}

// Narrows [lo, hi] to the x where lower <= slope * x + offset <= upper.
void within(float slope, float offset, float lower, float upper, float& lo, float& hi) {
    if (slope == 0) {
        if (offset < lower || offset > upper) lo = 1, hi = 0;
        return;
    }
    float a = (lower - offset) / slope, b = (upper - offset) / slope;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a), hi = std::min(hi, b);
}

// The x of row height y within rad of the segment from (x0, y0) along (dx, dy),
// between the shares t0 and t1 of its length (the band about it, without ends).
void bandSpan(float x0, float y0, float dx, float dy, float t0, float t1, float rad, float y,
              float& lo, float& hi) {
    const float len2 = dx * dx + dy * dy, len = std::sqrt(len2);
    lo = -1e30f, hi = 1e30f;
    // share along: ((x - x0) dx + (y - y0) dy) / len2; across: ((y - y0) dx - (x - x0) dy) / len
    within(dx / len2, (-x0 * dx + (y - y0) * dy) / len2, t0, t1, lo, hi);
    within(-dy / len, (x0 * dy + (y - y0) * dx) / len, -rad, rad, lo, hi);
}

// The x of row height y within rad of the point (x0, y0).
void discSpan(float x0, float y0, float rad, float y, float& lo, float& hi) {
    const float h2 = rad * rad - (y - y0) * (y - y0);
    if (h2 < 0) {
        lo = 1, hi = 0;
        return;
    }
    const float h = std::sqrt(h2);
    lo = x0 - h, hi = x0 + h;
}

}  // namespace

void OcclusionMap::reset(const float* m, const float* p, const int* vp, float offsetFactor,
                         float offsetUnits) {
    active = false;
    // glOrtho and glFrustum, possibly off-centre (tiles); nothing else is known
    const bool plain = p[1] == 0 && p[2] == 0 && p[3] == 0 && p[4] == 0 && p[6] == 0 && p[7] == 0;
    const bool ortho = p[11] == 0 && p[15] == 1, frustum = p[11] == -1 && p[15] == 0;
    if (!plain || !(ortho || frustum) || vp[2] <= 0 || vp[3] <= 0) return;
    if ((long)vp[2] * vp[3] > 16L * 1024 * 1024) return;
    std::copy(m, m + 16, mv);
    lateral = eyeScale(m, 0);
    const float lateralY = eyeScale(m, 1);
    along = eyeScale(m, 2);
    // the view turns and scales; a shear across the line of sight is not expected
    if (!(lateral > 0) || std::fabs(lateralY - lateral) > 1e-3f * lateral || !(along > 0)) return;
    round = std::fabs(along - lateral) <= 1e-3f * lateral;
    perspective = frustum;
    p0 = p[0], p5 = p[5], p8 = p[8], p9 = p[9], p12 = p[12], p13 = p[13];
    width = vp[2], height = vp[3];
    halfW = width / 2.0f, halfH = height / 2.0f;
    factor = std::max(offsetFactor, 0.0f);
    units = std::max(offsetUnits, 0.0f);
    depth.assign((size_t)width * height, std::numeric_limits<float>::infinity());
    active = true;
}

OcclusionMap::Eye OcclusionMap::toEye(const float* q) const {
    const float x = mv[0] * q[0] + mv[4] * q[1] + mv[8] * q[2] + mv[12];
    const float y = mv[1] * q[0] + mv[5] * q[1] + mv[9] * q[2] + mv[13];
    const float z = mv[2] * q[0] + mv[6] * q[1] + mv[10] * q[2] + mv[14];
    return {x, y, z, -z};
}

void OcclusionMap::toWindow(const Eye& e, float& wx, float& wy) const {
    const float w = perspective ? e.d : 1;
    wx = halfW * ((p0 * e.x + p8 * e.z + p12) / w + 1);
    wy = halfH * ((p5 * e.y + p9 * e.z + p13) / w + 1);
}

void OcclusionMap::pixelScale(float d, float& kx, float& ky) const {
    kx = halfW * std::fabs(p0), ky = halfH * std::fabs(p5);
    if (perspective) kx /= d, ky /= d;
}

float OcclusionMap::outlinePx(const Eye& e, float reach) const {
    float kx, ky;
    pixelScale(e.d, kx, ky);
    if (!perspective) return reach * std::max(kx, ky) + kParallelSlack;
    // seen off the axis the outline reaches farther on one side
    const float t = reach / std::sqrt(e.d * e.d - reach * reach);
    const float off = std::sqrt(e.x * e.x + e.y * e.y) / e.d;
    if (off * t > 0.5f) return -1;
    return std::max(kx, ky) * e.d * t * (1 + off * off) / (1 - off * t) + kPerspectiveSlack;
}

void OcclusionMap::columns(float lo, float hi, int& i0, int& i1) const {
    i0 = std::max(0, (int)std::ceil(lo - 0.5f));
    i1 = std::min(width - 1, (int)std::floor(hi - 0.5f));
}

bool OcclusionMap::covered(float x0, float y0, float x1, float y1, float rad, float nearest) const {
    const int j0 = std::max(0, (int)std::floor(std::min(y0, y1) - rad - 0.5f));
    const int j1 = std::min(height - 1, (int)std::ceil(std::max(y0, y1) + rad - 0.5f));
    // most shapes that show do so at their middle: one look settles them (the
    // pixel holding the middle is the shape's own when rad reaches its corners)
    const int ci = (int)std::floor((x0 + x1) / 2), cj = (int)std::floor((y0 + y1) / 2);
    if (rad > 0.75f && ci >= 0 && ci < width && cj >= 0 && cj < height &&
        !(depth[(size_t)cj * width + ci] < nearest))
        return false;
    const float dx = x1 - x0, dy = y1 - y0;
    const bool point = dx * dx + dy * dy <= 1e-12f;
    for (int j = j0; j <= j1; ++j) {
        // the row's pixel centres within rad of the segment: one span, the shape
        // being convex (both end discs and the band between them)
        const float y = j + 0.5f;
        float lo, hi, l2, h2;
        discSpan(x0, y0, rad, y, lo, hi);
        if (!point) {
            discSpan(x1, y1, rad, y, l2, h2);
            if (l2 <= h2) lo = std::min(lo, l2), hi = std::max(hi, h2);
            bandSpan(x0, y0, dx, dy, 0, 1, rad, y, l2, h2);
            if (l2 <= h2) lo = std::min(lo, l2), hi = std::max(hi, h2);
        }
        if (lo > hi) continue;
        int i0, i1;
        columns(lo, hi, i0, i1);
        const float* row = depth.data() + (size_t)j * width;
        for (int i = i0; i <= i1; ++i)
            if (!(row[i] < nearest)) return false;
    }
    return true;  // pixels outside the viewport are never drawn
}

bool OcclusionMap::ballHidden(const float* c, float r) const {
    if (!active) return false;
    const Eye e = toEye(c);
    const float depthR = r * along, reach = r * std::max(lateral, along);
    if (perspective && !(e.d > reach + 1e-3f)) return false;
    const float rad = outlinePx(e, perspective ? reach : r * lateral);
    if (rad < 0) return false;
    float wx, wy;
    toWindow(e, wx, wy);
    return covered(wx, wy, wx, wy, rad, e.d - depthR - depthSlack(e.d));
}

bool OcclusionMap::stickHidden(const float* pa, const float* pb, float r) const {
    if (!active) return false;
    const Eye a = toEye(pa), b = toEye(pb);
    const float depthR = r * along, reach = r * std::max(lateral, along);
    const Eye& nearer = a.d < b.d ? a : b;
    if (perspective && !(nearer.d > reach + 1e-3f)) return false;
    float rad = outlinePx(nearer, perspective ? reach : r * lateral);
    if (perspective) {
        // the farther end's offset from the axis may be the larger one
        const float other = outlinePx(a.d < b.d ? b : a, reach);
        if (rad < 0 || other < 0) return false;
        rad = std::max(rad, other);
    }
    float ax, ay, bx, by;
    toWindow(a, ax, ay);
    toWindow(b, bx, by);
    return covered(ax, ay, bx, by, rad, nearer.d - depthR - depthSlack(std::max(a.d, b.d)));
}

void OcclusionMap::coverBall(const float* c, float r, float inner) {
    if (!active || !(inner > 0)) return;
    const Eye e = toEye(c);
    const float a = r * inner * lateral, depthIn = r * inner * along, depthR = r * along;
    float kx, ky;
    pixelScale(e.d, kx, ky);
    float radPx, share;
    if (perspective) {
        const float small = std::min(a, depthIn);  // the inner sphere of the ellipsoid
        if (!(e.d > r * std::max(lateral, along) + 1e-3f)) return;
        // the outline holds the circle of the inner sphere's angular radius
        radPx = e.d * small / std::sqrt(e.d * e.d - small * small) * 0.95f * std::min(kx, ky);
        share = kPerspectiveShare;
    } else {
        radPx = a * std::min(kx, ky);
        share = 1 - kParallelSlack / std::max(radPx, kParallelSlack);
    }
    const float rad = share * radPx;
    if (rad < 0.5f) return;
    float wx, wy;
    toWindow(e, wx, wy);
    const int j0 = std::max(0, (int)std::ceil(wy - rad - 0.5f));
    const int j1 = std::min(height - 1, (int)std::floor(wy + rad - 0.5f));
    // The polygon offset pushes a fragment back by factor x its depth slope: over
    // a mesh facet or an impostor's 2 x 2 block of pixels, never more than the
    // ball's whole depth radius.
    const float back = e.d + factor * depthR + depthSlack(e.d) * (1 + units);
    const float inv2 = 1 / (radPx * radPx);
    for (int j = j0; j <= j1; ++j) {
        const float dy = j + 0.5f - wy;
        float lo, hi;
        discSpan(wx, wy, rad, j + 0.5f, lo, hi);
        if (lo > hi) continue;
        int i0, i1;
        columns(lo, hi, i0, i1);
        float* row = depth.data() + (size_t)j * width;
        for (int i = i0; i <= i1; ++i) {
            const float dx = i + 0.5f - wx, u2 = (dx * dx + dy * dy) * inv2;
            // the surface in front of the centre plane: exactly so in parallel
            // projection; under perspective only the centre plane is sure
            const float front = perspective ? 0 : depthIn * std::sqrt(std::max(1 - u2, 0.0f));
            row[i] = std::min(row[i], back - front);
        }
    }
}

void OcclusionMap::coverStick(const float* pa, const float* pb, float r) {
    // only where the tube's outline is plain: parallel projection, depth not squashed
    if (!active || perspective || !round) return;
    const Eye a = toEye(pa), b = toEye(pb);
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float len = std::sqrt(ux * ux + uy * uy + uz * uz), side = std::sqrt(ux * ux + uy * uy);
    if (!(len > 0) || side < 0.5f * len) return;  // nearly end-on: its open end shows
    float kx, ky;
    pixelScale(a.d, kx, ky);
    const float R = r * lateral, w = R * std::min(kx, ky) - kParallelSlack;
    if (w < 0.5f) return;
    // A pixel whose centre lies over axis point s (of 0..len) shows the tube's front
    // at an axis point at most R cos / sin^2 of the angle to the line of sight away:
    // away from the open ends by that, it shows the tube.
    const float sin = side / len, cos = std::fabs(uz) / len;
    const float end = (R * cos / (sin * sin)) / len + 0.01f;
    if (end >= 0.5f) return;
    float ax, ay, bx, by;
    toWindow(a, ax, ay);
    toWindow(b, bx, by);
    const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    if (!(len2 > 0)) return;
    // the front lies before the farther end's depth plus the radius; the offset is
    // at most the tube's whole depth range
    const float depthR = r * along, farthest = std::max(a.d, b.d);
    const float d = farthest + depthR + factor * (std::fabs(a.d - b.d) + 2 * depthR) +
                    depthSlack(farthest) * (1 + units);
    const int j0 = std::max(0, (int)std::floor(std::min(ay, by) - w - 0.5f));
    const int j1 = std::min(height - 1, (int)std::ceil(std::max(ay, by) + w - 0.5f));
    for (int j = j0; j <= j1; ++j) {
        float lo, hi;
        bandSpan(ax, ay, dx, dy, end, 1 - end, w, j + 0.5f, lo, hi);
        if (lo > hi) continue;
        int i0, i1;
        columns(lo, hi, i0, i1);
        float* row = depth.data() + (size_t)j * width;
        for (int i = i0; i <= i1; ++i) row[i] = std::min(row[i], d);
    }
}
