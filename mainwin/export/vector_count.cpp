// Counting what the view sends to a vector page.
#include "mainwin/export/vector_count.h"

#include <algorithm>
#include <cmath>

#include "mainwin/export/vector_dots.h"
#include "mainwin/export/vector_export.h"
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

}  // namespace

VectorCost estimateVectorExport(Scene& s, int index) {
    VectorCost cost;
    if (s.crystals.empty()) return cost;
    Crystal& c = *s.crystals[0];
    // the transform the page is drawn under
    const ScreenScale screen = modelScreenScale(s);
    AtomShape atom;
    for (size_t i = 0; i < c.atoms.size(); ++i) {
        if (!atomShape(s, i, atom)) continue;
        cost.shapes += 1;
        const float px = screen.radiusPx(atom.radius, atom.centre);
        // as the page draws it: a large ball takes as many sides as keep it round
        const std::pair<int, int> r = roundBallResolution(px, s.atom_slices, s.atom_stacks);
        cost.facets += 2.0 * r.first * r.second;
    }
    // the points of dot surfaces, each a shape of the page
    for (size_t i = 0; i < c.atoms.size(); ++i) cost.dots += dotSurfacePoints(s, i);
    cost.facets += cost.dots;
    // a PDF draws them after the model where it may (see vector_dots.h)
    if (index == VECTOR_PDF && cost.dots > 0 && dotsDrawnLast(s)) cost.lastDots = cost.dots;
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
    for (const PagePass& pass : passes) cost.passes += pass.plane < 0;
    // a plane's triangles and edges, and in passes its pieces between the other
    // planes: each line of another plane across it, or the crossing of two, cuts one
    // piece in two, two triangles and two edge pieces more
    const double others = passes.empty() ? 0 : (double)c.planes.size() - 1;
    const double cuts = others + others * (others - 1) / 2;
    for (const _LATTICEPL* p : c.planes) {
        const double n = (double)p->vertices.size();
        cost.shapes += 1;
        cost.facets += std::max(n - 2, 1.0) + 2 * cuts + (s.hkl_edges ? n + 2 * cuts : 0);
        if (s.hkl_tran < 1) cost.translucent += 1;
        if (passes.empty()) cost.splitShare += windowShare(screen, p->vertices);
    }
    cost.surface = (double)s.tri_sort.size();
    cost.shapes += cost.surface;
    cost.facets += cost.surface;
    cost.translucent += cost.surface;
    for (auto& list : c.sections) cost.sections += (double)list.size();
    cost.shapes += cost.sections;
    cost.facets += cost.sections;
    priceVectorCost(cost, index == VECTOR_PDF);
    return cost;
}
