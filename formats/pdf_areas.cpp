// Convex polygons on a PDF page and whether they meet.
#include "formats/pdf_areas.h"

#include <algorithm>
#include <cmath>

namespace {

// Overlaps thinner than this (in points, a fortieth of a pixel at 72 dpi) are the
// rounding of a shared edge.
const double kSliver = 0.025;

// A positive margin lets boxes meet across a gap smaller than it, a negative one asks for an
// overlap deeper than its size. With margin 0 boxes sharing only an edge do not meet: x1 = 10
// against x0 = 10 gives 10 <= 10.
bool boxesMeet(const PdfBox& a, const PdfBox& b, double margin) {
    return !(a.x1 + margin <= b.x0 || b.x1 + margin <= a.x0 || a.y1 + margin <= b.y0 ||
             b.y1 + margin <= a.y0);
}

// Whether the polygons' shadows on the normal of one of a's edges lie margin apart.
bool apartAlongEdgesOf(PdfCorners ac, PdfCorners bc, double margin) {
    const double* a = ac.xy;
    const double* b = bc.xy;
    const size_t n = ac.size / 2;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        double nx = a[2 * j + 1] - a[2 * k + 1], ny = a[2 * k] - a[2 * j];
        const double length = std::hypot(nx, ny);
        // A repeated corner gives an edge without direction, and dividing by its length would make
        // the normal NaN.
        if (length == 0) continue;
        // At length 1 the normal measures the shadows in the polygons' own units, so that margin
        // can be compared with them.
        nx /= length, ny /= length;
        double a0 = INFINITY, a1 = -INFINITY, b0 = INFINITY, b1 = -INFINITY;
        for (size_t q = 0; q + 1 < ac.size; q += 2) {
            const double d = a[q] * nx + a[q + 1] * ny;
            a0 = std::min(a0, d), a1 = std::max(a1, d);
        }
        for (size_t q = 0; q + 1 < bc.size; q += 2) {
            const double d = b[q] * nx + b[q + 1] * ny;
            b0 = std::min(b0, d), b1 = std::max(b1, d);
        }
        // One axis with a gap proves convex polygons apart. With margin -0.025 the shadows 0..10
        // and 9.99..20 count as apart, as 9.975 <= 9.99.
        if (a1 + margin <= b0 || b1 + margin <= a0) return true;
    }
    // No normal of a's edges parts them, which alone does not prove that they meet: an edge of b
    // still may. A single point has no edge to try and ends here.
    return false;
}

// The part of a convex polygon on one side of the line through (ax, ay) of normal
// (nx, ny): where the normal points away from, or towards.
PdfPolygon clipped(const PdfPolygon& p, double ax, double ay, double nx, double ny, bool behind) {
    PdfPolygon out;
    const size_t n = p.size() / 2;
    auto side = [&](size_t k) { return (p[2 * k] - ax) * nx + (p[2 * k + 1] - ay) * ny; };
    // A corner on the line itself is kept on both sides, so the two pieces share their cut without
    // a gap.
    auto kept = [&](double d) { return behind ? d <= 0 : d >= 0; };
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        const double dk = side(k), dj = side(j);
        if (kept(dk)) out.push_back(p[2 * k]), out.push_back(p[2 * k + 1]);
        if (kept(dk) != kept(dj) && dk != dj) {
            // The signed distances give the crossing's share of the side, whatever the length of
            // the normal: dk = -2 and dj = 6 give t = 0.25.
            const double t = dk / (dk - dj);
            out.push_back(p[2 * k] + t * (p[2 * j] - p[2 * k]));
            out.push_back(p[2 * k + 1] + t * (p[2 * j + 1] - p[2 * k + 1]));
        }
    }
    return out;
}

// Shoelace sum, its sign dropped so that the direction of the corners does not matter. A square of
// side 2 at the origin sums to 8, area 4.
double area(const PdfPolygon& p) {
    const size_t n = p.size() / 2;
    double a = 0;
    for (size_t k = 0; k < n; ++k)
        a += p[2 * k] * p[2 * ((k + 1) % n) + 1] - p[2 * ((k + 1) % n)] * p[2 * k + 1];
    return std::fabs(a) / 2;
}

}  // namespace

std::vector<PdfPolygon> cutAround(const PdfPolygon& p, const PdfPolygon& around) {
    // Slot 0 is held for the part within around, which is known only after the last cut.
    std::vector<PdfPolygon> parts(1);
    PdfPolygon rest = p;
    const size_t n = around.size() / 2;
    // around runs counter-clockwise: its outside lies to the right of each side
    for (size_t k = 0; k < n && rest.size() >= 6; ++k) {
        const size_t j = (k + 1) % n;
        const double ax = around[2 * k], ay = around[2 * k + 1];
        const double nx = around[2 * j + 1] - ay, ny = ax - around[2 * j];
        if (nx == 0 && ny == 0) continue;
        // What lies outside this side is finished as a piece, and the next sides cut only the
        // rest, so the pieces do not overlap. A square strictly inside a larger one gives four
        // outer pieces and the middle.
        parts.push_back(clipped(rest, ax, ay, nx, ny, false));
        rest = clipped(rest, ax, ay, nx, ny, true);
    }
    parts[0] = rest;
    std::vector<PdfPolygon> kept;
    // When nothing lies within around, slot 0 is dropped here too, and the first piece returned is
    // then an outside one.
    for (const PdfPolygon& c : parts)
        if (c.size() >= 6 && area(c) > 1e-6) kept.push_back(c);
    return kept;
}

PdfBox boxOf(const PdfPolygon& p) {
    return boxOf(PdfCorners{p.data(), p.size()});
}

PdfBox boxOf(PdfCorners c) {
    const double* p = c.xy;
    // This box looks like that of a point at the origin, so PdfArea::add and polygonsMeet test the
    // size before they ask for it.
    if (c.size < 2) return PdfBox{0, 0, 0, 0};
    PdfBox b{p[0], p[1], p[0], p[1]};
    for (size_t k = 0; k + 1 < c.size; k += 2) {
        b.x0 = std::min(b.x0, p[k]), b.x1 = std::max(b.x1, p[k]);
        b.y0 = std::min(b.y0, p[k + 1]), b.y1 = std::max(b.y1, p[k + 1]);
    }
    return b;
}

PdfPolygon convexHull(const std::vector<double>& points) {
    std::vector<std::pair<double, double>> v;
    for (size_t k = 0; k + 1 < points.size(); k += 2) v.emplace_back(points[k], points[k + 1]);
    std::sort(v.begin(), v.end());
    // The test for fewer than three points below counts distinct ones, so repeats must go first.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    if (v.size() < 3) {
        PdfPolygon p;
        for (auto& q : v) p.push_back(q.first), p.push_back(q.second);
        return p;
    }
    auto turn = [](const std::pair<double, double>& o, const std::pair<double, double>& a,
                   const std::pair<double, double>& b) {
        return (a.first - o.first) * (b.second - o.second) -
               (a.second - o.second) * (b.first - o.first);
    };
    // Andrew's monotone chain: the lower half, then the upper
    std::vector<std::pair<double, double>> h(2 * v.size());
    size_t k = 0;
    // A turn of 0 also drops the middle point, so points along a straight side do not become
    // corners.
    for (size_t i = 0; i < v.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], v[i]) <= 0) --k;
        h[k++] = v[i];
    }
    // The upper half goes back from the point before the rightmost; low keeps it from removing the
    // rightmost point, where the lower half ended.
    for (size_t i = v.size() - 1, low = k + 1; i-- > 0;) {
        while (k >= low && turn(h[k - 2], h[k - 1], v[i]) <= 0) --k;
        h[k++] = v[i];
    }
    // The upper half ends on the starting point again, and that repeat is cut off.
    h.resize(k - 1);
    PdfPolygon p;
    for (auto& q : h) p.push_back(q.first), p.push_back(q.second);
    return p;
}

bool isConvex(const PdfPolygon& p) {
    const size_t n = p.size() / 2;
    if (n < 3) return false;
    for (double v : p)
        if (!std::isfinite(v)) return false;
    // the sides, repeated corners left out
    std::vector<double> side;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        const double dx = p[2 * j] - p[2 * k], dy = p[2 * j + 1] - p[2 * k + 1];
        if (dx != 0 || dy != 0) side.push_back(dx), side.push_back(dy);
    }
    const size_t m = side.size() / 2;
    if (m < 3) return false;
    // every turn one way, and the turns adding up to one round: a star turns the
    // same way at every corner but goes round more than once
    int sign = 0;
    double turning = 0;
    for (size_t k = 0; k < m; ++k) {
        const size_t j = (k + 1) % m;
        const double ax = side[2 * k], ay = side[2 * k + 1], bx = side[2 * j], by = side[2 * j + 1];
        const double c = ax * by - ay * bx, d = ax * bx + ay * by;
        // The bound grows with both sides' lengths, so the scale of the polygon does not decide
        // what counts as straight.
        if (std::fabs(c) <= 1e-12 * std::hypot(ax, ay) * std::hypot(bx, by)) {
            if (d < 0) return false;  // doubling back along itself
            continue;
        }
        const int s = c > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
        turning += std::atan2(c, d);
    }
    double area = 0;
    for (size_t k = 0; k < n; ++k)
        area += p[2 * k] * p[2 * ((k + 1) % n) + 1] - p[2 * ((k + 1) % n)] * p[2 * k + 1];
    // A square turns four times by a quarter, 2 pi in all, while a five-pointed star reaches 4 pi.
    // The area here is not halved, so the bound applies to twice the area.
    return sign != 0 && std::fabs(std::fabs(turning) - 2 * M_PI) < 1e-6 && std::fabs(area) > 1e-9;
}

bool polygonsMeet(PdfCorners a, PdfCorners b, double margin) {
    if (a.size < 2 || b.size < 2) return false;
    // Points and segments have too few normals to be told apart by them: two segments end to end
    // on one line share their only normal's shadow. The boxes add the page's axes for those.
    return !apartAlongEdgesOf(a, b, margin) && !apartAlongEdgesOf(b, a, margin) &&
           boxesMeet(boxOf(a), boxOf(b), margin);
}

bool polygonsMeet(const PdfPolygon& a, const PdfPolygon& b, double margin) {
    return polygonsMeet(PdfCorners{a.data(), a.size()}, PdfCorners{b.data(), b.size()}, margin);
}

bool polygonsOverlap(PdfCorners a, PdfCorners b) {
    return polygonsMeet(a, b, -kSliver);
}

bool polygonsOverlap(const PdfPolygon& a, const PdfPolygon& b) {
    return polygonsMeet(a, b, -kSliver);
}

void PdfArea::add(PdfPolygon convex) {
    if (convex.size() < 2) return;
    const PdfBox b = boxOf(convex);
    // The first part sets the box outright; joining it to the initial zeros would stretch the box
    // to the origin.
    if (parts.empty()) {
        box = b;
    } else {
        box.x0 = std::min(box.x0, b.x0), box.y0 = std::min(box.y0, b.y0);
        box.x1 = std::max(box.x1, b.x1), box.y1 = std::max(box.y1, b.y1);
    }
    parts.push_back(std::move(convex));
    // boxes[k] must stay the box of parts[k], since meets reads both by one index.
    boxes.push_back(b);
}

bool PdfArea::meets(const PdfPolygon& p, const PdfBox& b, double margin) const {
    if (everywhere) return true;
    // The boxes only rule parts out cheaply, so b must really enclose p or a meeting is missed.
    if (parts.empty() || !boxesMeet(box, b, margin)) return false;
    for (size_t k = 0; k < parts.size(); ++k)
        if (boxesMeet(boxes[k], b, margin) && polygonsMeet(p, parts[k], margin)) return true;
    return false;
}
