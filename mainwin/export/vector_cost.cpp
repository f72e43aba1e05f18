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
    return why + ".";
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
           "size, or show fewer cells, no lattice planes or a simpler model.";
}
