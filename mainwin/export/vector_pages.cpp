// Drawing a vector page's passes into the feedback, and ordering them.
#include "mainwin/export/vector_pages.h"

#include <functional>

#include "mainwin/export/export_budget.h"
#include "mainwin/export/page_feedback.h"
#include "mainwin/export/vector_passes.h"
#include "mainwin/view/gl_canvas.h"

// Gives back what drawPagePasses held for the kept passes, also after it returned false midway;
// the budget is a reference and must outlive the page.
DrawnPage::~DrawnPage() {
    budget.release(held);
}

std::vector<PagePass> modelPasses(Scene& s) {
    std::vector<PagePass> passes = vectorPagePasses(s);
    // An empty list means the page is drawn at once, so one default pass stands for the whole
    // model and the drawing loop still runs.
    if (passes.empty()) passes.resize(1);
    for (PagePass& p : passes) p.compass = false;
    return passes;
}

bool drawPagePasses(zkGLCanvas& canvas, Scene& s, const std::vector<PagePass>& passes,
                    const PageWay& way, bool keep, DrawnPage& page, std::string& why) {
    why.clear();
    ExportBudget& budget = page.budget;
    const PagePass* kept = canvas.pagePass;
    const PagePass* drawn = nullptr;
    // Captures drawn by reference, so one callback serves the whole loop, which points drawn at
    // the current pass before each read. The canvas's own pagePass and the full depth range are
    // put back after each repaint.
    const std::function<void()> draw = [&] {
        canvas.pagePass = drawn;
        glDepthRange(kCompassDepth, 1);
        canvas.Repaint(s, canvas.aspect, -1, canvas.font);
        glDepthRange(0, 1);
        canvas.pagePass = kept;
    };
    FeedbackPass feedback;
    feedback.draw = &draw;
    feedback.blending = way.blending;
    feedback.firstFloats = way.firstFloats;
    feedback.maxFloats = way.maxFloats;
    WrittenWay writing;
    writing.joinTranslucent = way.blending;
    for (const PagePass& pass : passes) {
        PagePass model = pass;
        model.compass = false;
        drawn = &model;
        DrawnPass made;
        PageSet set;
        if (!readFeedback(feedback, budget, set, why)) return false;
        double bytes = pageSetBytes(set);
        // Held until the written primitives are built, as both copies are in memory meanwhile.
        budget.hold(bytes);
        page.primitives += (double)set.prims.size();
        made.ordered = way.ordered && pass.plane < 0;
        made.offsetFactor = set.offsetFactor;
        made.offsetUnits = set.offsetUnits;
        bool done = true;
        if (made.ordered) {
            PageCount count;
            std::vector<uint32_t> order;
            done = orderPage(set, &order, count, budget);
            page.count.primitives += count.primitives;
            page.count.pieces += count.pieces;
            page.count.triangles += count.triangles;
            page.count.translucent += count.translucent;
            page.count.cuts += count.cuts;
            page.count.tests += count.tests;
            page.count.sorted += count.sorted;
            // The largest pass rather than a sum, unlike the counts above: each pass's set is let
            // go before the next is read.
            page.count.bytes = std::max(page.count.bytes, count.bytes);
            if (done) writtenInOrder(set, order, writing, made.written);
        } else if (pass.plane >= 0) {
            // A plane drawn alone: its face, then its outline over it. Sorted by depth, the
            // outline's far side came between the face's triangles, which a PDF then painted
            // apart, a seam along the edge they share.
            std::vector<uint32_t> order;
            // Two sweeps keep the feedback's order within each group: first primitives of three or
            // more points, then lines and points. Faces and lines given as F1 L1 F2 L2 come out as
            // F1 F2 L1 L2.
            for (int lines = 0; lines < 2; ++lines)
                for (uint32_t i = 0; i < (uint32_t)set.prims.size(); ++i)
                    if ((set.prims[i].count < 3) == (lines == 1)) order.push_back(i);
            made.ordered = true;
            writtenInOrder(set, order, WrittenWay(), made.written);
        } else {
            writtenAsGiven(set, made.written);
        }
        budget.release(bytes);
        // Swapping with an empty vector frees the storage now, which clear() would not do, before
        // the kept copy is counted.
        std::vector<PagePoint>().swap(set.points);
        std::vector<PagePrim>().swap(set.prims);
        // what gl2ps is handed: each run of one kind of primitive becomes one of its
        // objects (a PDF's shading under its mask)
        int last = -1;
        // Kinds are 1 for points, 2 for lines, 3 for opaque triangles and 4 for triangles with any
        // corner's alpha below 1. Kinds 3 3 4 4 3 make three runs; last starts afresh in each
        // pass, so runs never join across passes.
        for (const WrittenPrim& w : made.written) {
            page.written += 1;
            bool clear = w.count == 3;
            for (int k = 0; k < w.count && clear; ++k) clear = w.p[k].rgba[3] >= 1;
            const int kind = w.count < 3 ? w.count : clear ? 3 : 4;
            if (kind == 4) page.translucentWritten += 1;
            if (kind != last) page.runs += 1;
            last = kind;
        }
        if (keep) {
            // Capacity, not size, since that is what the vector occupies; moving it into
            // page.passes keeps the same storage.
            bytes = (double)made.written.capacity() * sizeof(WrittenPrim);
            budget.hold(bytes);
            page.held += bytes;
            page.passes.push_back(std::move(made));
        }
        // Comes after the counting and keeping, so a stopped page may hold a partial last pass and
        // must not be taken as whole. why is still empty here, which tells a stop from a failed
        // read.
        if (!done || !budget.look()) {
            page.count.complete = false;
            return false;
        }
    }
    return true;
}
