/*
 * Splits a shading's triangles into groups whose widened boxes lie clear of one another. Each
 * triangle starts as its own group, and sweeps from left to right join groups whose boxes meet,
 * repeating until a sweep joins nothing. The triangles are then copied out by group, with the
 * margin taken off the boxes again.
 */
#include "formats/pdf_shading_parts.h"

#include <algorithm>
#include <numeric>

namespace {

struct Box {
    double x0, y0, x1, y1;
    // Touching counts as meeting: with a margin of 1, spans 0 to 4 and 6 to 10 widen to -1 to 5
    // and 5 to 11, and meet.
    bool meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    void add(const Box& o) {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
};

// Halves the path as it climbs, so later lookups are shorter.
size_t root(std::vector<size_t>& up, size_t i) {
    while (up[i] != i) i = up[i] = up[up[i]];
    return i;
}

}  // namespace

std::vector<ShadingPart> partsApart(const TriangleShading& s, double margin, size_t most) {
    std::vector<ShadingPart> parts;
    std::vector<double> corners;
    const size_t vertex = 9 + (size_t)s.components, triangle = 3 * vertex;
    if (!s.components || s.data.size() % triangle != 0 || !triangleCorners(s, corners))
        return parts;
    const size_t n = s.data.size() / triangle;
    // Empty data passes the size check above, but groups[0] below needs at least one triangle.
    if (!n || n > most || corners.size() != 6 * n) return parts;
    std::vector<Box> boxes(n);
    for (size_t t = 0; t < n; ++t) {
        const double* c = &corners[6 * t];
        boxes[t] = {std::min({c[0], c[2], c[4]}) - margin, std::min({c[1], c[3], c[5]}) - margin,
                    std::max({c[0], c[2], c[4]}) + margin, std::max({c[1], c[3], c[5]}) + margin};
    }
    // join what meets until the boxes of what is joined meet no other: joined triangles'
    // box may reach one that none of them met alone
    std::vector<size_t> up(n);
    std::iota(up.begin(), up.end(), 0);
    std::vector<size_t> groups(n);
    std::iota(groups.begin(), groups.end(), 0);
    std::vector<Box> of = boxes;  // a group's box, at its root
    for (bool joined = true; joined && groups.size() > 1;) {
        joined = false;
        // across the boxes by their left sides, each against those still open to its right
        std::sort(groups.begin(), groups.end(),
                  [&](size_t a, size_t b) { return of[a].x0 < of[b].x0; });
        std::vector<size_t> open;
        for (size_t g : groups) {
            size_t keep = 0;
            for (size_t o : open) {
                // Later groups start no further left, so a box that ends before this one is done
                // for this sweep.
                if (of[o].x1 < of[g].x0) continue;
                open[keep++] = o;
            }
            open.resize(keep);
            for (size_t o : open) {
                const size_t a = root(up, o), b = root(up, g);
                if (a == b || !of[a].meets(of[b])) continue;
                // Only a root's box grows; a joined group keeps its old one in the open list, so a
                // meeting missed through that is left to the next sweep.
                up[b] = a;
                of[a].add(of[b]);
                joined = true;
            }
            open.push_back(g);
        }
        std::vector<size_t> roots;
        for (size_t g : groups)
            if (root(up, g) == g) roots.push_back(g);
        groups.swap(roots);
    }
    if (groups.size() < 2) {
        parts.push_back({s.data,
                         {of[groups[0]].x0 + margin, of[groups[0]].y0 + margin,
                          of[groups[0]].x1 - margin, of[groups[0]].y1 - margin}});
        return parts;
    }
    // n marks a root without a part, as part indices stay below n.
    std::vector<size_t> partOf(n, n);  // a root's part
    for (size_t t = 0; t < n; ++t) {
        const size_t r = root(up, t);
        if (partOf[r] == n) {
            partOf[r] = parts.size();
            parts.push_back(
                {std::string(),
                 {of[r].x0 + margin, of[r].y0 + margin, of[r].x1 - margin, of[r].y1 - margin}});
        }
        parts[partOf[r]].data.append(s.data, t * triangle, triangle);
    }
    return parts;
}
