// Counting what the view sends to a vector page.
#include "mainwin/export/vector_count.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mainwin/export/export_budget.h"
#include "mainwin/export/vector_dots.h"
#include "mainwin/export/vector_page.h"
#include "mainwin/export/vector_pages.h"
#include "mainwin/export/vector_passes.h"
#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"

VectorCost countVectorShapes(Scene& s, int index) {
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
        const std::pair<int, int> r = pageBallResolution(px, s.atom_slices, s.atom_stacks);
        const double facets = 2.0 * r.first * r.second;
        cost.facets += facets;
        cost.ballFacets += facets;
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
            cost.stickFacets += 1;
            continue;
        }
        const StickOnScreen on =
            stickOnScreen(screen, bond.from, bond.axis, bond.length, bond.radius);
        const std::pair<int, int> cut =
            pageStickResolution(on.radiusPx, on.lengthPx, s.bond_slices);
        cost.facets += 2.0 * cut.first * cut.second;
        cost.stickFacets += 2.0 * cut.first * cut.second;
    }
    const bool translucentPolyhedra = s.poly_tran < 1;
    if (s.model == 2)
        for (const POLYHEDRON* p : c.polyhedra) {
            cost.shapes += 1;
            for (const PolyFace* f : p->faces) {
                const double n = (double)f->vertices.size();
                // a face and its outline
                cost.facets += std::max(n - 2, 1.0) + (s.poly_edges ? n : 0);
                cost.faceFacets += std::max(n - 2, 1.0) + (s.poly_edges ? n : 0);
                if (translucentPolyhedra) {
                    cost.translucent += std::max(n - 2, 1.0);
                    cost.translucentFaces += std::max(n - 2, 1.0);
                }
            }
        }
    // planes drawn in passes make the GL draw the model once for each region; else
    // the page is cut where its faces cross (see page_order.h)
    const std::vector<PagePass> passes = vectorPagePasses(s);
    cost.passes = (double)regionCount(passes);
    // a plane's triangles and edges; in passes, a piece of it in each region of the
    // planes above it that it reaches, each half-space that clips it a corner more
    for (size_t j = 0; j < c.planes.size(); ++j) {
        const _LATTICEPL* p = c.planes[j];
        const double n = (double)p->vertices.size();
        cost.shapes += 1;
        const double before = cost.facets;
        if (passes.empty()) cost.facets += std::max(n - 2, 1.0) + (s.hkl_edges ? n : 0);
        for (const PagePass& pass : passes) {
            if (pass.plane != (int)j) continue;
            const double corners = n + (double)pass.keep.size();
            cost.facets += std::max(corners - 2, 1.0) + (s.hkl_edges ? corners : 0);
        }
        cost.planeFacets += cost.facets - before;
        if (s.hkl_tran < 1) cost.translucent += 1;
    }
    cost.surface = (double)s.tri_sort.size();
    cost.shapes += cost.surface;
    cost.facets += cost.surface;
    cost.translucent += cost.surface;
    for (auto& list : c.sections) cost.sections += (double)list.size();
    cost.shapes += cost.sections;
    cost.facets += cost.sections;
    cost.ordered = drawsSplitFaces(s) || (passes.empty() && drawsOtherFaces(s));
    priceVectorCost(cost, index == VECTOR_PDF);
    return cost;
}

void takePageCount(VectorCost& cost, const DrawnPage& page) {
    cost.searched = page.count.complete;
    cost.primitives = page.primitives;
    cost.pieces = page.count.pieces;
    cost.written = page.written;
    cost.translucentWritten = page.translucentWritten;
    cost.runs = page.runs;
    cost.cuts = page.count.cuts;
    cost.tests = page.count.tests;
    cost.sorted = page.count.sorted;
    cost.searchBytes = page.count.bytes;
}

VectorCost estimateVectorExport(zkGLCanvas& canvas, Scene& s, int index, double secondsLimit,
                                double bytesLimit) {
    VectorCost cost = countVectorShapes(s, index);
    // a page cut where its faces cross: the search that orders it counts the pieces,
    // bounded as the export is, over what the feedback gives
    if (!cost.ordered || !vectorCostRefusal(cost, secondsLimit, bytesLimit).empty()) return cost;
    ExportBudget budget(kVectorMargin * secondsLimit, kVectorMargin * bytesLimit);
    const std::vector<PagePass> passes = vectorPagePasses(s);
    PageWay way;
    way.ordered = true;
    way.blending = index == VECTOR_PDF;
    way.firstFloats = std::max((double)kFirstFeedbackBuffer, 32 * cost.facets);
    way.maxFloats = (double)kLastFeedbackBuffer;
    const PagePass* pass = canvas.pagePass;
    canvas.setPageShapes(true, false,
                         passes.empty() ? std::vector<PlaneEquation>{} : vectorPassPlanes(s));
    canvas.set_display_List(s);
    {
        DrawnPage page(budget);
        std::string why;
        const std::vector<PagePass> drawn = passes.empty() ? std::vector<PagePass>(1) : passes;
        if (drawPagePasses(canvas, s, drawn, way, false, page, why)) {
            takePageCount(cost, page);
        } else {
            // the count alone passed the bound (or the feedback could not be read: the
            // export will say why)
            cost.searchStopped = why.empty();
        }
    }
    canvas.pagePass = pass;
    canvas.setPageShapes(false);
    canvas.set_display_List(s);
    priceVectorCost(cost, index == VECTOR_PDF);
    return cost;
}
