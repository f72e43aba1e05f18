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

void priceVectorCost(VectorCost& cost, bool pdf) {
    // the facets over a plane cut it, and one another's pieces
    const double over = cost.splitShare * cost.facets;
    const double split = over * over * kSplitSecondsPerCrossing;
    // dots are among the facets, at a price of their own
    const double others = std::max(cost.facets - cost.dots, 0.0);
    cost.seconds = kVectorSecondsPerPage + split +
                   (pdf ? (cost.facets - cost.lastDots) * kPdfSecondsPerFacet +
                              cost.translucent * kPdfSecondsPerTranslucent +
                              cost.translucentFaces * kPdfSecondsPerTranslucentFace +
                              (cost.dots - cost.lastDots) * kPdfSecondsPerDot +
                              cost.lastDots * kPdfSecondsPerLastDot +
                              (cost.lastDots > 0 ? kPdfSecondsToFindLastDots : 0)
                        : others * kVectorSecondsPerFacet + cost.dots * kVectorSecondsPerDot);
    // a surface's triangles and the facets about them cut one another; in a PDF a
    // section's plane cuts the other facets
    const double surface =
        cost.surface * (pdf ? kPdfSecondsPerSurfaceTriangle : kVectorSecondsPerSurfaceTriangle) +
        cost.surfaceCrossings *
            (pdf ? kPdfSecondsPerSurfaceCrossing : kVectorSecondsPerSurfaceCrossing) +
        cost.surfaceCuts * (pdf ? kPdfSecondsPerSurfaceCut : kVectorSecondsPerSurfaceCut);
    const double sections =
        pdf ? cost.sections * (cost.facets - cost.sections) * kPdfSecondsPerSectionCut
            : cost.sections * kVectorSecondsPerSection;
    // the GL draws the model again for each region between lattice planes
    const double passes =
        std::max(cost.passes - 1, 0.0) * (cost.facets * kSecondsPerPassFacet + kSecondsPerPass);
    cost.seconds += surface + sections + passes;
    cost.bytes = kVectorBytesPerPage +
                 (cost.facets - cost.lastDots) * (pdf ? kPdfBytesPerFacet : kVectorBytesPerFacet) +
                 surface * (pdf ? kPdfBytesPerSurfaceSecond : kVectorBytesPerSurfaceSecond) +
                 cost.sections * kBytesPerSection +
                 (pdf ? cost.translucentFaces * cost.facets * kPdfBytesPerFaceFacet +
                            (cost.dots - cost.lastDots) * kPdfBytesPerDot +
                            cost.lastDots * kPdfBytesPerLastDot
                      : 0) +
                 (cost.lastDots > 0 ? cost.searchPixels * kBytesPerSearchPixel : 0);
    cost.fileBytes = cost.facets * (pdf ? kPdfFileBytesPerFacet : kEpsFileBytesPerFacet) +
                     cost.surface * kFileBytesPerSurfaceTriangle;
}

std::string vectorCostRefusal(const VectorCost& cost, double secondsLimit, double bytesLimit) {
    if (cost.seconds <= secondsLimit && cost.bytes <= bytesLimit) return "";
    std::string why = "This view is too large for a vector image: it draws " +
                      amountText(cost.shapes) + " shapes, " + amountText(cost.facets) +
                      " facets on the page";
    if (cost.translucent > 0) why += " (" + amountText(cost.translucent) + " translucent)";
    why += ".\nWriting them would take about " + secondsText(cost.seconds) + " and " +
           megabytes(cost.bytes) + " of memory, for a file of about " + megabytes(cost.fileBytes) +
           " (at most " + secondsText(secondsLimit) + " and " + megabytes(bytesLimit) +
           ").\n"
           "Export a raster image instead (File > Export Raster Image), which can be of any "
           "size, or show fewer cells or a simpler model.";
    return why;
}
