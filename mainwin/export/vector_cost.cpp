// Pricing a vector export and the message that refuses one.
#include "mainwin/export/vector_cost.h"

#include <algorithm>
#include <cstdio>

#include "model/core/amount_text.h"

namespace {

// Decimal units, never below 1 MB: a file's size as file managers give it.
std::string megabytes(double v) {
    char buf[32];
    if (v >= 1e9)
        std::snprintf(buf, sizeof buf, "%.1f GB", v / 1e9);
    else
        std::snprintf(buf, sizeof buf, "%.0f MB", std::max(v / 1e6, 1.0));
    return buf;
}

// A kind of shape of the page: its facets, the work they take, and what makes fewer.
struct Share {
    double facets, seconds;
    const char* what;
    const char* fewer;
};

// The kind of shape that takes most of the work of a page, when one takes more than half
// of it; null else. A page cut where its faces cross takes the same for each facet before
// the search; its cuts, when they more than double the pieces, are the lattice planes'.
const Share* largestShare(const VectorCost& c, Share& out) {
    const bool cut = c.ordered && c.searched && c.pieces > 2 * c.primitives;
    const double facet = c.ordered ? 1 : kPdfSecondsPerFacet;
    const Share shares[] = {
        {c.ballFacets, c.ballFacets * facet, "the balls' %s facets",
         "a model without balls (Wire-frame or Stick)"},
        {c.stickFacets, c.stickFacets * facet, "the sticks' %s facets", "fewer bonds"},
        {c.faceFacets,
         c.faceFacets * facet + (c.ordered
                                     ? 0
                                     : c.translucent * kPdfSecondsPerTranslucent +
                                           c.translucentFaces * kPdfSecondsPerTranslucentFace),
         "the polyhedra's %s facets", "opaque polyhedra or none"},
        {c.planeFacets, cut ? c.pieces : c.planeFacets * facet, "the lattice planes' %s facets",
         "fewer lattice planes"},
        {c.surface, c.surface * facet, "the isosurface's %s triangles",
         "the isosurface at a higher level or none"},
        {c.sections, c.sections * facet, "the sections' %s polygons", "no sections"},
        {c.dots, c.dots * (c.ordered ? 1 : kPdfSecondsPerDot), "the dot surfaces' %s points",
         "no dot surfaces"},
    };
    double all = 0;
    const Share* most = nullptr;
    for (const Share& k : shares) {
        all += k.seconds;
        if (!most || k.seconds > most->seconds) most = &k;
    }
    if (!most || most->facets <= 0 || 2 * most->seconds <= all) return nullptr;
    out = *most;
    return &out;
}

}  // namespace

std::string megabytesText(double bytes) {
    return megabytes(bytes);
}

void priceVectorCost(VectorCost& cost, bool pdf) {
    // the GL draws the model again for each region between lattice planes
    const double passes =
        std::max(cost.passes - 1, 0.0) * (cost.facets * kSecondsPerPassFacet + kSecondsPerPass);
    if (cost.ordered) {
        // until the search has run: the primitives as counted, each drawn, read, sorted
        // and written once, uncut, in one run
        const double primitives = cost.searched ? cost.primitives : cost.facets;
        const double written = cost.searched ? cost.written : cost.facets;
        const double runs = cost.searched ? cost.runs : 1;
        const double search = cost.searched ? cost.tests * kSecondsPerPlaneTest : 0;
        cost.writeSeconds =
            pdf ? written * kPdfSecondsPerWritten + runs * kPdfSecondsPerRun
                : written * (kEpsSecondsPerWritten +
                             (written <= kMostCulledPrimitives ? kEpsSecondsPerCulled : 0));
        cost.seconds = kOrderedSecondsPerPage + passes + primitives * kSecondsPerFeedbackPrimitive +
                       search + cost.writeSeconds;
        cost.writeBytes = written * (pdf ? kPdfBytesPerWritten : kEpsBytesPerWritten);
        cost.bytes = kVectorBytesPerPage + primitives * kBytesPerFeedbackPrimitive +
                     cost.searchBytes + cost.writeBytes;
        cost.fileBytes = written * (pdf ? kPdfFileBytesPerWritten : kEpsFileBytesPerWritten);
        return;
    }
    // dots are among the facets, at a price of their own
    const double others = std::max(cost.facets - cost.dots, 0.0);
    cost.seconds = kVectorSecondsPerPage + passes +
                   (pdf ? (cost.facets - cost.lastDots) * kPdfSecondsPerFacet +
                              cost.translucent * kPdfSecondsPerTranslucent +
                              cost.translucentFaces * kPdfSecondsPerTranslucentFace +
                              (cost.dots - cost.lastDots) * kPdfSecondsPerDot +
                              cost.lastDots * kPdfSecondsPerLastDot +
                              (cost.lastDots > 0 ? kPdfSecondsToFindLastDots : 0)
                        : others * kVectorSecondsPerFacet + cost.dots * kVectorSecondsPerDot);
    cost.bytes = kVectorBytesPerPage +
                 (cost.facets - cost.lastDots) * (pdf ? kPdfBytesPerFacet : kVectorBytesPerFacet) +
                 (pdf ? cost.translucentFaces * cost.facets * kPdfBytesPerFaceFacet +
                            (cost.dots - cost.lastDots) * kPdfBytesPerDot +
                            cost.lastDots * kPdfBytesPerLastDot
                      : 0) +
                 (cost.lastDots > 0 ? cost.searchPixels * kBytesPerSearchPixel : 0);
    cost.fileBytes = cost.facets * (pdf ? kPdfFileBytesPerFacet : kEpsFileBytesPerFacet);
    // what is left once the page is drawn: all but the page's own price and the passes
    cost.writeSeconds = std::max(cost.seconds - kVectorSecondsPerPage - passes, 0.0);
    cost.writeBytes = std::max(cost.bytes - kVectorBytesPerPage, 0.0);
}

std::string vectorCostShapes(const VectorCost& cost) {
    std::string why = "It draws " + amountText(cost.shapes) + " shapes, " +
                      amountText(cost.facets) + " facets on the page";
    if (cost.translucent > 0) why += " (" + amountText(cost.translucent) + " translucent)";
    if (cost.ordered && cost.searched && cost.pieces > cost.primitives)
        why += ", cut into " + amountText(cost.pieces) + " pieces where its faces cross";
    why += ".";
    Share share;
    if (largestShare(cost, share)) {
        char most[96];
        std::snprintf(most, sizeof most, share.what, amountText(share.facets).c_str());
        why += std::string(" Most of the work is ") + most + ".";
    }
    return why;
}

std::string vectorCostFewer(const VectorCost& cost) {
    Share share;
    return std::string("fewer cells, ") +
           (largestShare(cost, share) ? std::string("or ") + share.fewer
                                      : std::string("no lattice planes or a simpler model"));
}

std::string vectorCostRefusal(const VectorCost& cost, double secondsLimit, double bytesLimit) {
    // the work is at least the estimate over its spread
    const double seconds = kVectorMargin * secondsLimit, bytes = kVectorMargin * bytesLimit;
    if (!cost.searchStopped && cost.seconds <= kVectorEstimateSpread * seconds &&
        cost.bytes <= kVectorEstimateSpread * bytes)
        return "";
    std::string shapes = vectorCostShapes(cost);
    shapes[0] = 'i';
    const std::string bound = "an export stops once it has taken " + secondsText(seconds) + " or " +
                              megabytes(bytes) + " of memory";
    const std::string work =
        cost.searchStopped
            ? "\nFinding where its faces cross alone took more than that: " + bound + "."
            : "\nWriting them would take about " + secondsText(cost.seconds) + " and " +
                  megabytes(cost.bytes) + " of memory, for a file of about " +
                  megabytes(cost.fileBytes) + "; " + bound + ".";
    return "This view is too large for a vector image: " + shapes + work +
           "\nExport a raster image instead (File > Export Raster Image), which can be of any "
           "size, or show " +
           vectorCostFewer(cost) + ".";
}
