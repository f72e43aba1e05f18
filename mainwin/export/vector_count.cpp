// Counting what the view sends to a vector page.
#include "mainwin/export/vector_count.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "mainwin/export/vector_dots.h"
#include "mainwin/export/vector_page.h"
#include "mainwin/export/vector_passes.h"
#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"

namespace {

// Share of the window a polygon of model points covers, up to all of it.
double windowShare(const ScreenScale& screen, const aryVector<float*>& points) {
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const double window = (double)std::max(vp[2], 1) * std::max(vp[3], 1);
    std::vector<double> xy;
    for (const float* p : points) {
        float x, y;
        if (!screen.toWindow(p, x, y)) return 1;
        xy.push_back(x);
        xy.push_back(y);
    }
    double area = 0;
    for (size_t k = 0; k + 1 < xy.size(); k += 2) {
        const size_t n = (k + 2) % xy.size();
        area += xy[k] * xy[n + 1] - xy[n] * xy[k + 1];
    }
    return std::min(std::fabs(area) / 2 / window, 1.0);
}

// A ball or stick of the page: the segment between its ends' centres (one point for a
// ball), its radius and its facets.
struct PageSolid {
    float a[3], b[3];
    float r;
    double facets;
};

// The unit normal of the triangle pqu; false for a triangle of no area.
bool unitNormal(const IsoVertex* p, const IsoVertex* q, const IsoVertex* u, double n[3]) {
    const double e1[3] = {q->x - p->x, q->y - p->y, q->z - p->z};
    const double e2[3] = {u->x - p->x, u->y - p->y, u->z - p->z};
    n[0] = e1[1] * e2[2] - e1[2] * e2[1];
    n[1] = e1[2] * e2[0] - e1[0] * e2[2];
    n[2] = e1[0] * e2[1] - e1[1] * e2[0];
    const double len = std::hypot(n[0], n[1], n[2]);
    if (!(len > 0)) return false;
    for (int k = 0; k < 3; ++k) n[k] /= len;
    return true;
}

// What the planes of the isosurface's triangles cut: a triangle cuts a ball or stick
// whose middle lies near it when its plane passes through the solid. Each cut counts the
// solid's facets along it (the square root of its facets: a line across it), for the
// pieces the page splits them into.
double surfaceCrossings(const objVector<IsoTriangle>& triangles,
                        const std::vector<PageSolid>& solids) {
    if (solids.empty() || triangles.empty()) return 0;
    double most = 0;  // the farthest a solid reaches from its middle
    std::vector<double> reachOf(solids.size());
    for (size_t i = 0; i < solids.size(); ++i) {
        const PageSolid& o = solids[i];
        reachOf[i] = std::hypot(o.b[0] - o.a[0], o.b[1] - o.a[1], o.b[2] - o.a[2]) / 2 + o.r;
        most = std::max(most, reachOf[i]);
    }
    const double cell = std::max(2 * most, 0.5);
    auto key = [](long x, long y, long z) {
        return (uint64_t)(x & 0x1fffff) << 42 | (uint64_t)(y & 0x1fffff) << 21 |
               (uint64_t)(z & 0x1fffff);
    };
    auto middle = [](const PageSolid& o, int d) { return ((double)o.a[d] + o.b[d]) / 2; };
    std::unordered_map<uint64_t, std::vector<size_t>> grid;
    for (size_t i = 0; i < solids.size(); ++i)
        grid[key((long)std::floor(middle(solids[i], 0) / cell),
                 (long)std::floor(middle(solids[i], 1) / cell),
                 (long)std::floor(middle(solids[i], 2) / cell))]
            .push_back(i);
    double crossings = 0;
    for (const IsoTriangle* t : triangles) {
        if (!t->v[0] || !t->v[1] || !t->v[2]) continue;
        const IsoVertex *p = t->v[0], *q = t->v[1], *u = t->v[2];
        const double m[3] = {(p->x + q->x + u->x) / 3.0, (p->y + q->y + u->y) / 3.0,
                             (p->z + q->z + u->z) / 3.0};
        double reach = 0;
        for (const IsoVertex* v : {p, q, u})
            reach = std::max(reach, std::hypot(v->x - m[0], v->y - m[1], v->z - m[2]));
        double n[3];
        if (!unitNormal(p, q, u, n)) continue;
        auto side = [&](const float* x) {
            return (x[0] - m[0]) * n[0] + (x[1] - m[1]) * n[1] + (x[2] - m[2]) * n[2];
        };
        const long span = (long)std::ceil((reach + most) / cell);
        const long gx = (long)std::floor(m[0] / cell), gy = (long)std::floor(m[1] / cell),
                   gz = (long)std::floor(m[2] / cell);
        for (long x = gx - span; x <= gx + span; ++x)
            for (long y = gy - span; y <= gy + span; ++y)
                for (long z = gz - span; z <= gz + span; ++z) {
                    const auto found = grid.find(key(x, y, z));
                    if (found == grid.end()) continue;
                    for (size_t i : found->second) {
                        const PageSolid& o = solids[i];
                        const double gap = std::hypot(middle(o, 0) - m[0], middle(o, 1) - m[1],
                                                      middle(o, 2) - m[2]);
                        if (gap > reach + reachOf[i]) continue;
                        const double sa = side(o.a), sb = side(o.b);
                        if (std::min(sa, sb) > o.r || std::max(sa, sb) < -o.r) continue;
                        crossings += std::sqrt(o.facets);
                    }
                }
    }
    return crossings;
}

// The solids the planes of the triangles cut anywhere on the page, each counted by
// the facets along its cut: the page sorts its split faces in a tree of their planes,
// and a plane parts all that straddles it, near or far. Triangles are sampled when
// there are many.
double surfacePlaneCuts(const objVector<IsoTriangle>& triangles,
                        const std::vector<PageSolid>& solids) {
    if (solids.empty() || triangles.empty()) return 0;
    const size_t stride = std::max<size_t>(1, triangles.size() * solids.size() / 4000000);
    double cuts = 0;
    for (size_t k = 0; k < triangles.size(); k += stride) {
        const IsoTriangle* t = triangles[k];
        if (!t->v[0] || !t->v[1] || !t->v[2]) continue;
        const IsoVertex *p = t->v[0], *q = t->v[1], *u = t->v[2];
        double n[3];
        if (!unitNormal(p, q, u, n)) continue;
        const double d = n[0] * p->x + n[1] * p->y + n[2] * p->z;
        for (const PageSolid& o : solids) {
            const double sa = n[0] * o.a[0] + n[1] * o.a[1] + n[2] * o.a[2] - d;
            const double sb = n[0] * o.b[0] + n[1] * o.b[1] + n[2] * o.b[2] - d;
            if (std::min(sa, sb) > o.r || std::max(sa, sb) < -o.r) continue;
            cuts += std::sqrt(o.facets);
        }
    }
    return cuts * (double)stride;
}

}  // namespace

VectorCost estimateVectorExport(Scene& s, int index) {
    VectorCost cost;
    if (s.crystals.empty()) return cost;
    Crystal& c = *s.crystals[0];
    // the transform the page is drawn under
    const ScreenScale screen = modelScreenScale(s);
    AtomShape atom;
    std::vector<PageSolid> solids;  // what an isosurface may cut
    for (size_t i = 0; i < c.atoms.size(); ++i) {
        if (!atomShape(s, i, atom)) continue;
        cost.shapes += 1;
        const float px = screen.radiusPx(atom.radius, atom.centre);
        // as the page draws it: a large ball takes as many sides as keep it round
        const std::pair<int, int> r = roundBallResolution(px, s.atom_slices, s.atom_stacks);
        const double facets = 2.0 * r.first * r.second;
        cost.facets += facets;
        if (!s.tri_sort.empty())
            solids.push_back({{atom.centre[0], atom.centre[1], atom.centre[2]},
                              {atom.centre[0], atom.centre[1], atom.centre[2]},
                              atom.radius,
                              facets});
    }
    // the points of dot surfaces, each a shape of the page
    for (size_t i = 0; i < c.atoms.size(); ++i) cost.dots += dotSurfacePoints(s, i);
    cost.facets += cost.dots;
    // a PDF draws them after the model where it may and the GL can find them (see
    // vector_dots.h), with buffers the size of the window
    if (cost.dots > 0 && dotsDrawnLast(s, index) && dotSearchPossible()) {
        cost.lastDots = cost.dots;
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        cost.searchPixels = (double)std::max(vp[2], 0) * std::max(vp[3], 0);
    }
    // the cell's edges in short pieces
    if (s.show_cell == 1) cost.facets += 12 * kPageCellEdgePieces;
    BondShape bond;
    for (size_t j = 0; j < c.bonds.size(); ++j) {
        if (!bondShape(s, j, bond)) continue;
        cost.shapes += 1;
        if (bond.kind != BondShape::Cylinder) {
            cost.facets += 1;
            continue;
        }
        const StickOnScreen on =
            stickOnScreen(screen, bond.from, bond.axis, bond.length, bond.radius);
        const std::pair<int, int> cut =
            pageStickResolution(on.radiusPx, on.lengthPx, s.bond_slices);
        cost.facets += 2.0 * cut.first * cut.second;
        if (!s.tri_sort.empty()) {
            PageSolid stick{{bond.from[0], bond.from[1], bond.from[2]},
                            {},
                            bond.radius,
                            2.0 * cut.first * cut.second};
            for (int d = 0; d < 3; ++d) stick.b[d] = bond.from[d] + bond.axis[d] * bond.length;
            solids.push_back(stick);
        }
    }
    const bool translucentPolyhedra = s.poly_tran < 1;
    if (s.model == 2)
        for (const POLYHEDRON* p : c.polyhedra) {
            cost.shapes += 1;
            for (const PolyFace* f : p->faces) {
                const double n = (double)f->vertices.size();
                // a face and its outline
                cost.facets += std::max(n - 2, 1.0) + (s.poly_edges ? n : 0);
                if (translucentPolyhedra) {
                    cost.translucent += std::max(n - 2, 1.0);
                    cost.translucentFaces += std::max(n - 2, 1.0);
                }
            }
        }
    // planes drawn in passes make the GL draw the model once for each region; else
    // the page is split where its facets cross
    const std::vector<PagePass> passes = vectorPagePasses(s);
    cost.passes = (double)regionCount(passes);
    // a plane's triangles and edges; in passes, a piece of it in each region of the
    // planes above it that it reaches, each half-space that clips it a corner more
    for (size_t j = 0; j < c.planes.size(); ++j) {
        const _LATTICEPL* p = c.planes[j];
        const double n = (double)p->vertices.size();
        cost.shapes += 1;
        if (passes.empty()) {
            cost.facets += std::max(n - 2, 1.0) + (s.hkl_edges ? n : 0);
            cost.splitShare += windowShare(screen, p->vertices);
        }
        for (const PagePass& pass : passes) {
            if (pass.plane != (int)j) continue;
            const double corners = n + (double)pass.keep.size();
            cost.facets += std::max(corners - 2, 1.0) + (s.hkl_edges ? corners : 0);
        }
        if (s.hkl_tran < 1) cost.translucent += 1;
    }
    cost.surface = (double)s.tri_sort.size();
    cost.surfaceCrossings = surfaceCrossings(s.tri_sort, solids);
    cost.surfaceCuts = surfacePlaneCuts(s.tri_sort, solids);
    cost.shapes += cost.surface;
    cost.facets += cost.surface;
    cost.translucent += cost.surface;
    for (auto& list : c.sections) cost.sections += (double)list.size();
    cost.shapes += cost.sections;
    cost.facets += cost.sections;
    priceVectorCost(cost, index == VECTOR_PDF);
    return cost;
}
