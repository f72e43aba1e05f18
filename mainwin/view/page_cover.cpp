/*
 * Cuts the triangles and lines that pass over balls and shifts the pieces in depth, so that a sort
 * by mean depth puts them on the right side of each ball. Balls come first, since the near lists
 * hold indices that addBall returned, and planes set by keepSides limit the shifts. triangles and
 * segments work alike: a piece over no ball passes straight through, others are cut at the balls'
 * middle depths and stacked as jobs. For each job moveFor proposes a shift, withinSides shortens
 * it, and a piece still short of frontMove is halved and tried again.
 */
#include "mainwin/view/page_cover.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far a piece in front of a ball is moved, in the ball's depth radii: past its
// nearest facet.
const double kPastFront = 1.05;
// How far behind a ball's middle a piece behind it is kept, in its depth radii: the
// facets around the ball's outline lie about its middle depth.
const double kBehindMiddle = 0.1;
// Pieces that must move in front of one ball and stay behind another are halved
// this many times at most.
const int kMostHalvings = 4;

// Eye space looks down negative z, so a negative result is nearer than the middle: with c[2] = -5,
// a vertex at z = -7 gives 2, behind, and one at -4 gives -1, in front.
double w(const double* c, const PageVertex& v) {
    return c[2] - v.e[2];  // depth behind the ball's middle
}

PageVertex between(const PageVertex& a, const PageVertex& b, double t) {
    PageVertex v;
    for (int k = 0; k < 3; ++k) {
        v.e[k] = a.e[k] + t * (b.e[k] - a.e[k]);
        v.n[k] = (float)(a.n[k] + t * (b.n[k] - a.n[k]));
    }
    const double len = std::sqrt(v.n[0] * v.n[0] + v.n[1] * v.n[1] + v.n[2] * v.n[2]);
    // A blend of two unit normals comes out shorter than one; opposite normals can cancel to zero,
    // and are then left so.
    if (len > 0)
        for (float& x : v.n) x = (float)(x / len);
    return v;
}

// The polygon's parts in front of (w < 0) and behind the ball's middle depth.
void split(const std::vector<PageVertex>& poly, const double* c, std::vector<PageVertex>& front,
           std::vector<PageVertex>& back) {
    front.clear();
    back.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const PageVertex &a = poly[i], &b = poly[(i + 1) % n];
        const double wa = w(c, a), wb = w(c, b);
        (wa < 0 ? front : back).push_back(a);
        // The signs differ, so the divisor cannot be zero: wa = -1 and wb = 3 cut at t = 0.25. The
        // cut point goes to both parts, which leaves no gap between them.
        if ((wa < 0) != (wb < 0)) {
            const PageVertex x = between(a, b, wa / (wa - wb));
            front.push_back(x);
            back.push_back(x);
        }
    }
}

}  // namespace

PageCover::PageCover(const double* modelview, const double* projection, bool order_)
    : order(order_) {
    std::copy(modelview, modelview + 16, m);
    // An OpenGL perspective matrix has 0 in this element, an orthographic one 1.
    perspective = projection[15] == 0;
    // A(i, j) = m[4 j + i]
    auto A = [&](int i, int j) { return m[4 * j + i]; };
    const double det = A(0, 0) * (A(1, 1) * A(2, 2) - A(1, 2) * A(2, 1)) -
                       A(0, 1) * (A(1, 0) * A(2, 2) - A(1, 2) * A(2, 0)) +
                       A(0, 2) * (A(1, 0) * A(2, 1) - A(1, 1) * A(2, 0));
    // A singular view leaves inv all zero; toModel then gives the origin for every point, and
    // withinSides sees no crossing.
    const double d = det != 0 ? 1 / det : 0;
    // inv(i, j) = inv[3 i + j]
    inv[0] = (A(1, 1) * A(2, 2) - A(1, 2) * A(2, 1)) * d;
    inv[1] = (A(0, 2) * A(2, 1) - A(0, 1) * A(2, 2)) * d;
    inv[2] = (A(0, 1) * A(1, 2) - A(0, 2) * A(1, 1)) * d;
    inv[3] = (A(1, 2) * A(2, 0) - A(1, 0) * A(2, 2)) * d;
    inv[4] = (A(0, 0) * A(2, 2) - A(0, 2) * A(2, 0)) * d;
    inv[5] = (A(0, 2) * A(1, 0) - A(0, 0) * A(1, 2)) * d;
    inv[6] = (A(1, 0) * A(2, 1) - A(1, 1) * A(2, 0)) * d;
    inv[7] = (A(0, 1) * A(2, 0) - A(0, 0) * A(2, 1)) * d;
    inv[8] = (A(0, 0) * A(1, 1) - A(0, 1) * A(1, 0)) * d;
}

PageVertex PageCover::vertex(const float* p, const float* n) const {
    PageVertex v;
    for (int i = 0; i < 3; ++i) {
        v.e[i] = m[12 + i] + m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2];
        v.n[i] = n[i];
    }
    return v;
}

double PageCover::depth(const float* p) const {
    return -(m[14] + m[2] * p[0] + m[6] * p[1] + m[10] * p[2]);
}

void PageCover::toModel(const double* e, float* p) const {
    const double d[3] = {e[0] - m[12], e[1] - m[13], e[2] - m[14]};
    for (int i = 0; i < 3; ++i)
        p[i] = (float)(inv[3 * i] * d[0] + inv[3 * i + 1] * d[1] + inv[3 * i + 2] * d[2]);
}

// Perspective divides by the distance, so (2, 1, -4) lands on (0.5, 0.25). The projection's own
// scale is left out, as balls and pieces are compared in the same units. The floor keeps points at
// or behind the eye from dividing by zero or changing sign.
void PageCover::onPage(const double* e, double& x, double& y) const {
    const double z = perspective ? std::max(-e[2], 1e-9) : 1;
    x = e[0] / z;
    y = e[1] / z;
}

int PageCover::addBall(const float* centre, float radius) {
    Ball b;
    const float n[3] = {0, 0, 1};
    const PageVertex v = vertex(centre, n);
    std::copy(v.e, v.e + 3, b.c);
    // the scale of the model across the page and in depth (the depth may be squashed)
    b.r = radius * std::sqrt(m[0] * m[0] + m[4] * m[4] + m[8] * m[8]);
    b.depthR = radius * std::sqrt(m[2] * m[2] + m[6] * m[6] + m[10] * m[10]);
    onPage(b.c, b.sx, b.sy);
    b.sr = perspective ? b.r / std::max(-b.c[2], 1e-9) : b.r;
    b.modelR = radius;
    ball.push_back(b);
    return (int)ball.size() - 1;
}

// True when a side of the piece comes nearer to the disc's centre than its radius, or the centre
// lies inside. Depth plays no part, so pieces behind the ball count too. The outline must be
// convex with at least one vertex; a line of two has no inside.
bool PageCover::overlaps(const Ball& b, const PageVertex* v, size_t n) const {
    double x[2], y[2];
    bool inside = n > 2;
    double turn = 0;
    onPage(v[n - 1].e, x[0], y[0]);
    const double r2 = b.sr * b.sr;
    for (size_t i = 0; i < n; ++i) {
        onPage(v[i].e, x[1], y[1]);
        const double dx = x[1] - x[0], dy = y[1] - y[0];
        const double px = b.sx - x[0], py = b.sy - y[0];
        const double len2 = dx * dx + dy * dy;
        // Nearest point of the side to the centre, held between its ends; a side of no length
        // counts as a point.
        const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0;
        const double ex = px - t * dx, ey = py - t * dy;
        if (ex * ex + ey * ey < r2) return true;
        // the centre inside: on the same side of every side
        const double cross = dx * py - dy * px;
        if (cross != 0) {
            if (turn == 0) turn = cross;
            if ((cross > 0) != (turn > 0)) inside = false;
        }
        x[0] = x[1], y[0] = y[1];
    }
    return inside && turn != 0;
}

bool PageCover::overAny(const PageVertex* v, size_t n, const int* near, size_t count) const {
    for (size_t k = 0; k < count; ++k)
        if (overlaps(ball[(size_t)near[k]], v, n)) return true;
    return false;
}

double PageCover::moveFor(const PageVertex* v, size_t n, const int* near, size_t count) const {
    double front = 0, limit = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < count; ++k) {
        const Ball& b = ball[(size_t)near[k]];
        if (!overlaps(b, v, n)) continue;
        double mean = 0;
        for (size_t i = 0; i < n; ++i) mean += w(b.c, v[i]) / n;
        if (mean < 0)
            front = std::max(front, kPastFront * b.depthR);
        else
            limit = std::min(limit, mean - kBehindMiddle * b.depthR);
    }
    // With no ball to pass in front of, the piece stays or is pushed away: 0.05 behind a middle
    // with depthR 1 gives -0.05, which leaves it 0.1 behind.
    return front > 0 ? std::min(front, limit) : std::min(0.0, limit);
}

// Same front demand as in moveFor but without the cap, so that comparing the two shows whether a
// move was cut short.
double PageCover::frontMove(const PageVertex* v, size_t n, const int* near, size_t count) const {
    double front = 0;
    for (size_t k = 0; k < count; ++k) {
        const Ball& b = ball[(size_t)near[k]];
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += w(b.c, v[i]);
        if (sum < 0 && overlaps(b, v, n)) front = std::max(front, kPastFront * b.depthR);
    }
    return front;
}

void PageCover::moved(const PageVertex& v, double by, PageVertex& out) const {
    out = v;
    if (by == 0) return;
    if (!perspective) {
        out.e[2] += by;
        return;
    }
    // along the line of sight, which keeps the point's place on the page
    const double depth = std::max(-v.e[2], 1e-9);
    // Scaling all three coordinates keeps x/z and y/z: (2, 1, -4) moved by 1 becomes (1.5, 0.75,
    // -3). The floor of 1e-6 stops a large move short of the eye.
    const double scale = std::max(depth - by, 1e-6) / depth;
    for (double& x : out.e) x *= scale;
}

// The strictest corner sets the share for the whole piece. Plane values of 2 before and -1 after
// give 0.9 * 2 / 3 = 0.6, which stops that corner at 0.2, still on its own side. A corner that
// starts exactly on a plane sets no limit.
double PageCover::withinSides(const PageVertex* v, size_t n, double by) const {
    double share = 1;
    for (const PlaneEquation& e : sides)
        for (size_t i = 0; i < n; ++i) {
            PageVertex to;
            moved(v[i], by, to);
            float a[3], b[3];
            toModel(v[i].e, a);
            toModel(to.e, b);
            const double pa[3] = {a[0], a[1], a[2]}, pb[3] = {b[0], b[1], b[2]};
            const double fa = planeValue(e, pa), fb = planeValue(e, pb);
            // the value changes in proportion to the move, under either projection
            if ((fa > 0 && fb < 0) || (fa < 0 && fb > 0))
                share = std::min(share, 0.9 * fa / (fa - fb));
        }
    return by * share;
}

// Appends to out without clearing it. The polygon must be convex, since it is cut into a fan from
// its first corner.
void PageCover::triangles(const std::vector<PageVertex>& poly, const int* near, size_t count,
                          std::vector<PageVertex>& out) const {
    if (poly.size() < 3) return;
    // most pieces pass over no ball: as they are
    if (!order || !overAny(poly.data(), poly.size(), near, count)) {
        for (size_t i = 1; i + 1 < poly.size(); ++i)
            out.insert(out.end(), {poly[0], poly[i], poly[i + 1]});
        return;
    }
    std::vector<std::vector<PageVertex>> pieces{poly}, next;
    std::vector<PageVertex> front, back;
    for (size_t k = 0; k < count; ++k) {
        const Ball& b = ball[(size_t)near[k]];
        next.clear();
        for (auto& p : pieces) {
            bool before = false, behind = false;
            for (const PageVertex& v : p) (w(b.c, v) < 0 ? before : behind) = true;
            if (!(before && behind) || !overlaps(b, p.data(), p.size())) {
                next.push_back(std::move(p));
                continue;
            }
            split(p, b.c, front, back);
            if (front.size() >= 3) next.push_back(front);
            if (back.size() >= 3) next.push_back(back);
        }
        pieces.swap(next);
    }
    // each triangle moved as one: the page sorts it by its mean depth
    struct Job {
        PageVertex v[3];
        int halvings;
    };
    std::vector<Job> jobs;
    for (const auto& p : pieces)
        for (size_t i = 1; i + 1 < p.size(); ++i) jobs.push_back({{p[0], p[i], p[i + 1]}, 0});
    while (!jobs.empty()) {
        Job j = jobs.back();
        jobs.pop_back();
        const double by = withinSides(j.v, 3, moveFor(j.v, 3, near, count));
        // in front of one ball and behind another: halved at its longest side
        const double want = j.halvings < kMostHalvings ? frontMove(j.v, 3, near, count) : 0;
        // The move was cut short by a ball the piece lies behind, or by a plane. Halves have their
        // own means and overlaps, so each may fit where the whole did not. After four halvings
        // want is 0 and the piece goes out with the move it has, so one triangle yields at most
        // 16.
        if (want > 0 && by < want) {
            int longest = 0;
            double most = -1;
            for (int i = 0; i < 3; ++i) {
                const PageVertex &a = j.v[i], &c = j.v[(i + 1) % 3];
                const double d = (a.e[0] - c.e[0]) * (a.e[0] - c.e[0]) +
                                 (a.e[1] - c.e[1]) * (a.e[1] - c.e[1]) +
                                 (a.e[2] - c.e[2]) * (a.e[2] - c.e[2]);
                if (d > most) most = d, longest = i;
            }
            const PageVertex &a = j.v[longest], &c = j.v[(longest + 1) % 3],
                             &o = j.v[(longest + 2) % 3];
            const PageVertex mid = between(a, c, 0.5);
            // Both halves keep the corner order of the whole, so the winding is unchanged.
            jobs.push_back({{a, mid, o}, j.halvings + 1});
            jobs.push_back({{mid, c, o}, j.halvings + 1});
            continue;
        }
        for (const PageVertex& v : j.v) {
            out.emplace_back();
            moved(v, by, out.back());
        }
    }
}

void PageCover::segments(const PageVertex& a, const PageVertex& b, const int* near, size_t count,
                         std::vector<PageVertex>& out) const {
    const PageVertex ends[2] = {a, b};
    if (!order || !overAny(ends, 2, near, count)) {
        out.insert(out.end(), {a, b});
        return;
    }
    // cut where the line passes the middle depth of a ball it passes over
    std::vector<double> cuts{0, 1};
    for (size_t k = 0; k < count; ++k) {
        const Ball& ball_ = ball[(size_t)near[k]];
        const double wa = w(ball_.c, a), wb = w(ball_.c, b);
        if ((wa < 0) != (wb < 0) && overlaps(ball_, ends, 2)) cuts.push_back(wa / (wa - wb));
    }
    std::sort(cuts.begin(), cuts.end());
    struct Job {
        PageVertex v[2];
        int halvings;
    };
    std::vector<Job> jobs;
    // Equal neighbours are skipped: two balls with the same middle depth, or a cut at an end,
    // would otherwise give lines of no length.
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        if (cuts[i + 1] > cuts[i])
            jobs.push_back({{between(a, b, cuts[i]), between(a, b, cuts[i + 1])}, 0});
    // Same scheme as for triangles, halving at the midpoint; each stretch between cuts yields at
    // most 16 lines.
    while (!jobs.empty()) {
        Job j = jobs.back();
        jobs.pop_back();
        const double by = withinSides(j.v, 2, moveFor(j.v, 2, near, count));
        const double want = j.halvings < kMostHalvings ? frontMove(j.v, 2, near, count) : 0;
        if (want > 0 && by < want) {
            const PageVertex mid = between(j.v[0], j.v[1], 0.5);
            jobs.push_back({{j.v[0], mid}, j.halvings + 1});
            jobs.push_back({{mid, j.v[1]}, j.halvings + 1});
            continue;
        }
        for (const PageVertex& v : j.v) {
            out.emplace_back();
            moved(v, by, out.back());
        }
    }
}
