/*
 * Finds what a line of sight or a window rectangle touches among balls, ellipsoids, sticks and
 * polygons. The matrices are copied at construction and give the pixel scales that the tests
 * share. The ray tests use the segment that aim leaves in origin and dir, so aim comes first; they
 * give the place of the hit along it, 0 at the near plane and 1 at the far one, or -1 for a miss,
 * so that hits on different shapes compare directly. The box tests project shapes to the window
 * instead and need no aim.
 */
#include "mainwin/view/pick_geometry.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mainwin/view/window_scale.h"
#include "model/math/vector3.h"

namespace {

// Squared distance from point (px, py) to the segment a-b.
double pointSegment2(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    // A segment of no length takes t = 0, which leaves the distance to its point a. For the point
    // (3, 4) and the segment (0, 0) to (10, 0), t = 30 / 100 = 0.3 and the result is 16.
    double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return ex * ex + ey * ey;
}

// A box is stored as low x, high x, low y, high y, and its edges count as inside.
bool inside(double x, double y, const double* box) {
    return x >= box[0] && x <= box[1] && y >= box[2] && y <= box[3];
}

bool segmentsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                   double dy) {
    // Twice the signed area of the triangle o, p, q: its sign tells on which side of the line o-p
    // the point q lies.
    auto side = [](double ox, double oy, double px, double py, double qx, double qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    const double d1 = side(cx, cy, dx, dy, ax, ay), d2 = side(cx, cy, dx, dy, bx, by);
    const double d3 = side(ax, ay, bx, by, cx, cy), d4 = side(ax, ay, bx, by, dx, dy);
    // Segments along one line give four zeros and so do not cross here; segmentBox2 still finds
    // them touching, by a corner at distance 0.
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Squared distance from the segment a-b to the rectangle, 0 when they meet.
double segmentBox2(double ax, double ay, double bx, double by, const double* box) {
    if (inside(ax, ay, box) || inside(bx, by, box)) return 0;
    const double cx[4] = {box[0], box[1], box[1], box[0]}, cy[4] = {box[2], box[2], box[3], box[3]};
    double best = 1e300;
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        if (segmentsCross(ax, ay, bx, by, cx[k], cy[k], cx[n], cy[n])) return 0;
        best = std::min(best, pointSegment2(cx[k], cy[k], ax, ay, bx, by));
    }
    // an end beside an edge, closer to it than to its corners
    for (double px : {ax, bx}) {
        const double py = px == ax ? ay : by;
        const double ex = std::max({box[0] - px, 0.0, px - box[1]});
        const double ey = std::max({box[2] - py, 0.0, py - box[3]});
        best = std::min(best, ex * ex + ey * ey);
    }
    return best;
}
}  // namespace

PickGeometry::PickGeometry(const double* modelview, const double* projection, const int* viewport)
    : origin{0, 0, 0}, dir{0, 0, -1} {
    std::copy(modelview, modelview + 16, mv);
    std::copy(projection, projection + 16, pj);
    std::copy(viewport, viewport + 4, vp);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // The matrices are stored by columns, element (r, c) at 4 * c + r. The product applies
            // the modelview first, then the projection.
            double v = 0;
            for (int k = 0; k < 4; ++k) v += pj[4 * k + r] * mv[4 * c + k];
            all[4 * c + r] = v;
        }
    // A GL perspective matrix has 0 in its last element, a parallel one has 1.
    perspective = pj[15] == 0;
    unitScale = windowScale(mv, pj, vp[2]);
    depthScale = eyeScale(mv, 2);
}

// Window depths 0 and 1 are taken back to model space. dir is left at its full length from near to
// far plane: normalising it would break the 0 to 1 range tests of the hit methods. wy counts from
// the bottom, as the GL does.
void PickGeometry::aim(double wx, double wy) {
    double n[3], f[3];
    gluUnProject(wx, wy, 0, mv, pj, vp, &n[0], &n[1], &n[2]);
    gluUnProject(wx, wy, 1, mv, pj, vp, &f[0], &f[1], &f[2]);
    for (int k = 0; k < 3; ++k) origin[k] = n[k], dir[k] = f[k] - n[k];
}

double PickGeometry::pixelsPerUnit(const float* p) const {
    if (!perspective) return unitScale;
    // The third row of the modelview gives the eye's z, negative in front of the eye, hence the
    // sign. Under perspective unitScale is the pixels per unit at depth 1; the floor keeps the
    // quotient finite at or behind the eye.
    const double depth = -(mv[2] * p[0] + mv[6] * p[1] + mv[10] * p[2] + mv[14]);
    return unitScale / std::max(depth, 1e-6);
}

double PickGeometry::halfPixel(const double* p) const {
    const float q[3] = {(float)p[0], (float)p[1], (float)p[2]};
    // Half a pixel as a length in model units: at 40 pixels per unit, 0.0125.
    return 0.5 / pixelsPerUnit(q);
}

// Solves for the ray's entry into a sphere. An ellipsoid is turned into one by taking the ray
// through the inverse of its matrix; origin and direction change together, so t means the same
// depth as before.
double PickGeometry::hitAtom(const AtomShape& s) const {
    double o[3], d[3];
    double r = s.radius, tolerance = 0;
    if (s.kind == AtomShape::Ellipsoid) {
        // into the frame where the ellipsoid is the sphere of that radius
        const double* m = s.m;
        const double A = m[4] * m[8] - m[7] * m[5], B = m[7] * m[2] - m[1] * m[8],
                     C = m[1] * m[5] - m[4] * m[2];
        const double det = m[0] * A + m[3] * B + m[6] * C;
        // A matrix that flattens the ellipsoid has no inverse, and the shape counts as missed.
        if (std::fabs(det) < 1e-300) return -1;
        const double inv[9] = {A / det,
                               B / det,
                               C / det,
                               (m[6] * m[5] - m[3] * m[8]) / det,
                               (m[0] * m[8] - m[6] * m[2]) / det,
                               (m[3] * m[2] - m[0] * m[5]) / det,
                               (m[3] * m[7] - m[6] * m[4]) / det,
                               (m[6] * m[1] - m[0] * m[7]) / det,
                               (m[0] * m[4] - m[3] * m[1]) / det};
        double rel[3];
        for (int k = 0; k < 3; ++k) rel[k] = origin[k] - s.centre[k] - s.offset[k];
        for (int k = 0; k < 3; ++k) {
            o[k] = inv[k] * rel[0] + inv[3 + k] * rel[1] + inv[6 + k] * rel[2];
            d[k] = inv[k] * dir[0] + inv[3 + k] * dir[1] + inv[6 + k] * dir[2];
        }
    } else {
        for (int k = 0; k < 3; ++k) o[k] = origin[k] - s.centre[k], d[k] = dir[k];
        const double c[3] = {s.centre[0], s.centre[1], s.centre[2]};
        tolerance = halfPixel(c);
    }
    const double a = dot(d, d), b = dot(o, d), oo = dot(o, o);
    if (a <= 0) return -1;
    // Within half a pixel of the ray the surface counts, at its nearest depth
    // there, as a pick window of one pixel finds it.
    const double t0 = -b / a, miss = std::sqrt(std::max(0.0, oo - b * b / a));
    if (miss > r + tolerance) return -1;
    // The ray is moved inwards by the tolerance before the depth is taken. With r = 1, tolerance
    // 0.1 and miss 1.05, inner is 0.95 and the hit lies sqrt(1 - 0.9025), about 0.31, before the
    // closest point; without this the root would be of a negative number.
    const double inner = std::max(0.0, miss - tolerance);
    const double t = t0 - std::sqrt(std::max(0.0, r * r - inner * inner) / a);
    if (t >= 0 && t <= 1) return t;
    return -1;  // behind the eye or cut open by the near plane (its back is culled)
}

// A coarse test of the whole line against a ball, without limits on t: true does not yet mean a
// hit. A ray without direction rules nothing out.
bool PickGeometry::passesNear(const float* c, double r) const {
    const double o[3] = {origin[0] - c[0], origin[1] - c[1], origin[2] - c[2]};
    const double a = dot(dir, dir), b = dot(o, dir);
    if (a <= 0) return true;
    const double miss2 = std::max(0.0, dot(o, o) - b * b / a);
    // half a pixel at the farthest depth in the ball (it grows with the depth)
    double depth = 1;
    if (perspective)
        depth = -(mv[2] * c[0] + mv[6] * c[1] + mv[10] * c[2] + mv[14]) + r * depthScale;
    // With unitScale 500 and a farthest depth of 10, r grows by 0.5 * 10 / 500 = 0.01. Under a
    // parallel projection depth stays 1 and the same formula holds.
    const double reach = r + 0.5 * std::max(depth, 1e-6) / unitScale;
    return miss2 <= reach * reach;
}

// The axis must have unit length, since products with it are compared with the stick's length. The
// wall is tried first, then the closest approach to the axis, which also serves bonds drawn as
// lines.
double PickGeometry::hitBond(const BondShape& s) const {
    const double u[3] = {s.axis[0], s.axis[1], s.axis[2]};
    const double w0[3] = {origin[0] - s.from[0], origin[1] - s.from[1], origin[2] - s.from[2]};
    const double a = dot(dir, dir), b = dot(dir, u), dd = dot(dir, w0), e = dot(u, w0);
    if (a <= 0) return -1;
    if (s.kind == BondShape::Cylinder && s.radius > 0) {
        // the tube's near wall; it has no caps
        double dp[3], wp[3];
        // Without their parts along the axis, ray and offset leave a flat problem: where a line
        // enters a circle.
        for (int k = 0; k < 3; ++k) dp[k] = dir[k] - b * u[k], wp[k] = w0[k] - e * u[k];
        const double A = dot(dp, dp), B = dot(dp, wp), C = dot(wp, wp) - s.radius * s.radius;
        // A ray almost along the axis would divide by nearly nothing here, so it goes on to the
        // closest approach.
        if (A > 1e-12 * a) {
            const double disc = B * B - A * C;
            if (disc >= 0) {
                const double t = (-B - std::sqrt(disc)) / A, along = e + t * b;
                if (t >= 0 && t <= 1 && along >= 0 && along <= s.length) return t;
            }
        }
    }
    // passing within half a pixel: the closest approach of the line of sight to the axis
    const double denom = a - b * b;
    double t = denom > 1e-12 * a ? (e * b - dd) / denom : 0;
    const double along = std::clamp(e + t * b, 0.0, (double)s.length);
    // The point on the axis may have been clamped to an end, so t is worked out again for that
    // point; the earlier t belongs to the endless axis.
    t = (along * b - dd) / a;
    if (t < 0 || t > 1) return -1;
    double p[3], miss[3];
    for (int k = 0; k < 3; ++k) {
        p[k] = s.from[k] + along * u[k];
        miss[k] = origin[k] + t * dir[k] - p[k];
    }
    // A line has no radius, so the half pixel is all that lets it be hit.
    const double reach = (s.kind == BondShape::Cylinder ? s.radius : 0) + halfPixel(p);
    return dot(miss, miss) <= reach * reach ? t : -1;
}

// The polygon is split into a fan from corner 0 (four corners give 0-1-2 and 0-2-3), which suits
// convex outlines. The sign of det is not looked at, so both faces can be hit, and the nearest hit
// is kept.
double PickGeometry::hitPolygon(const float* const* v, int n, const float* off) const {
    double best = -1;
    auto at = [&](int i, double* p) {
        for (int k = 0; k < 3; ++k) p[k] = (double)v[i][k] + off[k];
    };
    double p0[3], p1[3], p2[3];
    if (n < 3) return -1;
    at(0, p0);
    for (int i = 1; i + 1 < n; ++i) {
        at(i, p1);
        at(i + 1, p2);
        double e1[3], e2[3], s[3];
        for (int k = 0; k < 3; ++k) e1[k] = p1[k] - p0[k], e2[k] = p2[k] - p0[k];
        const double h[3] = {dir[1] * e2[2] - dir[2] * e2[1], dir[2] * e2[0] - dir[0] * e2[2],
                             dir[0] * e2[1] - dir[1] * e2[0]};
        const double det = dot(e1, h);
        if (std::fabs(det) < 1e-300) continue;
        for (int k = 0; k < 3; ++k) s[k] = origin[k] - p0[k];
        // bu and bv are the weights of p1 and p2 at the hit; the point is in the triangle when
        // neither is negative and their sum is at most 1.
        const double bu = dot(s, h) / det;
        if (bu < 0 || bu > 1) continue;
        const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                             s[0] * e1[1] - s[1] * e1[0]};
        const double bv = dot(dir, q) / det;
        if (bv < 0 || bu + bv > 1) continue;
        const double t = dot(e2, q) / det;
        if (t >= 0 && t <= 1 && (best < 0 || t < best)) best = t;
    }
    return best;
}

bool PickGeometry::project(const float* p, double* win) const {
    double c[4];
    for (int r = 0; r < 4; ++r)
        c[r] = all[r] * p[0] + all[4 + r] * p[1] + all[8 + r] * p[2] + all[12 + r];
    // At or behind the eye the division would fail or mirror the point into the window.
    if (c[3] <= 0) return false;
    // From -1..1 to pixels: 0.5 in a viewport 800 wide starting at 0 gives 600.
    win[0] = vp[0] + (c[0] / c[3] + 1) / 2 * vp[2];
    win[1] = vp[1] + (c[1] / c[3] + 1) / 2 * vp[3];
    win[2] = (c[2] / c[3] + 1) / 2;
    return true;
}

bool PickGeometry::atomInBox(const AtomShape& a, const double* box) const {
    double w[3];
    if (!project(a.centre, w) || w[2] < 0 || w[2] > 1) return false;
    double r = a.radius;
    if (a.kind == AtomShape::Ellipsoid) {
        double longest = 0;
        for (int c = 0; c < 3; ++c)
            longest = std::max(longest,
                               std::sqrt(a.m[3 * c] * a.m[3 * c] + a.m[3 * c + 1] * a.m[3 * c + 1] +
                                         a.m[3 * c + 2] * a.m[3 * c + 2]));
        // The ellipsoid is judged as a ball stretched by the longest column of its matrix, so a
        // box beside its narrow side can also catch it.
        r *= longest;
    }
    const double rp = r * pixelsPerUnit(a.centre);
    const double dx = std::max({box[0] - w[0], 0.0, w[0] - box[1]});
    const double dy = std::max({box[2] - w[1], 0.0, w[1] - box[3]});
    // A centre at (23, 24) by a box of 10 to 20 both ways has gaps 3 and 4, so a radius of 5
    // pixels just reaches.
    return dx * dx + dy * dy <= rp * rp;
}

bool PickGeometry::bondInBox(const BondShape& b, const double* box) const {
    const float to[3] = {b.from[0] + b.length * b.axis[0], b.from[1] + b.length * b.axis[1],
                         b.from[2] + b.length * b.axis[2]};
    double p[3], q[3];
    if (!project(b.from, p) || !project(to, q)) return false;
    // A bond is dropped when both ends lie before the near plane or both beyond the far one; one
    // that passes through either plane stays.
    if (std::max(p[2], q[2]) < 0 || std::min(p[2], q[2]) > 1) return false;
    const float mid[3] = {(b.from[0] + to[0]) / 2, (b.from[1] + to[1]) / 2,
                          (b.from[2] + to[2]) / 2};
    // One radius, taken at the middle, stands for the whole stick, though perspective narrows it
    // with depth.
    const double rp = b.kind == BondShape::Cylinder ? b.radius * pixelsPerUnit(mid) : 0;
    return segmentBox2(p[0], p[1], q[0], q[1], box) <= rp * rp;
}

bool PickGeometry::polygonInBox(const float* const* v, int n, const float* off,
                                const double* box) const {
    if (n < 1) return false;
    std::vector<double> xy;
    xy.reserve(2 * (size_t)n);
    for (int i = 0; i < n; ++i) {
        const float p[3] = {v[i][0] + off[0], v[i][1] + off[1], v[i][2] + off[2]};
        double w[3];
        // A corner out of the depth range ends the test, unless an earlier corner was already
        // found in the box.
        if (!project(p, w) || w[2] < 0 || w[2] > 1) return false;
        if (inside(w[0], w[1], box)) return true;
        xy.push_back(w[0]);
        xy.push_back(w[1]);
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // The exact comparison works because segmentBox2 returns a plain 0 when the edge enters
        // the box.
        if (segmentBox2(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], box) == 0) return true;
    }
    // the box wholly inside the outline: its centre is
    const double cx = (box[0] + box[1]) / 2, cy = (box[2] + box[3]) / 2;
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const double yi = xy[2 * i + 1], yj = xy[2 * j + 1];
        // Counts the edges crossed to one side of the centre, an odd number meaning inside. The
        // first condition also skips level edges, which would divide by zero.
        if ((yi > cy) != (yj > cy) &&
            cx < (xy[2 * j] - xy[2 * i]) * (cy - yi) / (yj - yi) + xy[2 * i])
            in = !in;
    }
    return in;
}
