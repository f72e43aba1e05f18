// Reading gl2ps's triangle shadings and writing the flat ones as fills.
#include "formats/pdf_flat_shadings.h"

#include <algorithm>

#include "formats/pdf_finish.h"

namespace {

// The corners and, per triangle, the lowest and highest step of each component.
bool readTriangles(const TriangleShading& s, std::vector<double>& corners, std::vector<int>& low,
                   std::vector<int>& high) {
    corners.clear();
    low.clear();
    high.clear();
    const size_t n = (size_t)s.components;
    // The decode array needs a low and high for x, for y and for each component, so rgb takes
    // exactly 10 entries; this also keeps the indexing below within range.
    if (n < 1 || n > 4 || s.decode.size() != 4 + 2 * n) return false;
    const size_t step = 1 + 8 + n;
    // A corner is one flag byte, two 4-byte coordinates and n component bytes: 12 bytes for rgb,
    // 36 per triangle. Empty data or a partial triangle is refused.
    if (s.data.empty() || s.data.size() % (3 * step) != 0) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data.data());
    for (size_t at = 0; at < s.data.size(); at += step) {
        // A nonzero flag would reuse an edge of the previous triangle, so three records would no
        // longer make one. Corners already read stay in the output on this failure.
        if (p[at] != 0) return false;
        for (int axis = 0; axis < 2; ++axis) {
            const unsigned char* b = p + at + 1 + 4 * axis;
            // Coordinates are big-endian; the casts keep a high top byte from overflowing a signed
            // int in the shift.
            const uint32_t v =
                (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
            const double lo = s.decode[2 * axis], hi = s.decode[2 * axis + 1];
            corners.push_back(lo + (hi - lo) * v / 4294967295.0);
        }
        // The inverted range 255 to 0 lets the first corner of each triangle set both bounds.
        if (at % (3 * step) == 0) {
            low.insert(low.end(), n, 255);
            high.insert(high.end(), n, 0);
        }
        const size_t first = low.size() - n;
        for (size_t k = 0; k < n; ++k) {
            low[first + k] = std::min(low[first + k], (int)p[at + 9 + k]);
            high[first + k] = std::max(high[first + k], (int)p[at + 9 + k]);
        }
    }
    return true;
}

double component(const TriangleShading& s, size_t k, int low, int high) {
    const double lo = s.decode[4 + 2 * k], hi = s.decode[5 + 2 * k];
    // The middle of the range halves the worst error: steps 100 and 103 decoded over 0 to 1 give
    // 101.5 / 255, about 0.398.
    return lo + (hi - lo) * (low + high) / 2.0 / 255.0;
}

}  // namespace

bool triangleCorners(const TriangleShading& s, std::vector<double>& corners) {
    std::vector<int> low, high;
    return readTriangles(s, corners, low, high);
}

bool uniformTriangles(const TriangleShading& s, int tolerance, std::vector<double>& corners,
                      std::vector<double>& colour) {
    colour.clear();
    std::vector<int> low, high;
    if (!readTriangles(s, corners, low, high)) return false;
    const size_t n = (size_t)s.components;
    for (size_t k = 0; k < n; ++k) {
        int lo = 255, hi = 0;
        // Entries of component k lie n apart, so this spans all triangles.
        for (size_t t = k; t < low.size(); t += n) {
            lo = std::min(lo, low[t]);
            hi = std::max(hi, high[t]);
        }
        if (hi - lo > tolerance) return false;
        colour.push_back(component(s, k, lo, hi));
    }
    return true;
}

bool flatTriangles(const TriangleShading& s, int tolerance, std::vector<double>& corners,
                   std::vector<double>& colours) {
    colours.clear();
    std::vector<int> low, high;
    if (!readTriangles(s, corners, low, high)) return false;
    const size_t n = (size_t)s.components;
    for (size_t t = 0; t < low.size(); ++t) {
        // Each entry is one component of one triangle, so triangles may differ freely from one
        // another.
        if (high[t] - low[t] > tolerance) return false;
        colours.push_back(component(s, t % n, low[t], high[t]));
    }
    return true;
}

std::string flatFills(const std::vector<double>& corners, const std::vector<double>& colours,
                      size_t n, const std::string& state) {
    std::string out = state + " gs\n";
    if (n == 0) return out;
    std::string now;
    for (size_t k = 0, t = 0; k + 5 < corners.size(); k += 6, ++t) {
        // Exactly n values mean one shared colour; otherwise triangle t starts at t * n.
        const size_t from = colours.size() == n ? 0 : t * n;
        if (from + n > colours.size()) break;
        std::string colour;
        for (size_t c = 0; c < n; ++c) colour += pdfNumber(colours[from + c]) + " ";
        colour += n == 1 ? "g\n" : "rg\n";
        // Comparing the written text skips repeats that differ only beyond pdfNumber's rounding.
        if (colour != now) out += colour;
        now = colour;
        out += pdfNumber(corners[k]) + " " + pdfNumber(corners[k + 1]) + " m " +
               pdfNumber(corners[k + 2]) + " " + pdfNumber(corners[k + 3]) + " l " +
               pdfNumber(corners[k + 4]) + " " + pdfNumber(corners[k + 5]) + " l h f\n";
    }
    return out;
}
