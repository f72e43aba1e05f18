// Reading gl2ps's triangle shadings and writing the uniform ones as fills.
#include "formats/pdf_flat_shadings.h"

#include <algorithm>

#include "formats/pdf_finish.h"

bool uniformTriangles(const TriangleShading& s, int tolerance, std::vector<double>& corners,
                      std::vector<double>& colour) {
    corners.clear();
    colour.clear();
    const size_t n = (size_t)s.components;
    if (n < 1 || n > 4 || s.decode.size() != 4 + 2 * n) return false;
    const size_t step = 1 + 8 + n;
    if (s.data.empty() || s.data.size() % (3 * step) != 0) return false;
    std::vector<int> low(n, 255), high(n, 0);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data.data());
    for (size_t at = 0; at < s.data.size(); at += step) {
        if (p[at] != 0) return false;
        for (int axis = 0; axis < 2; ++axis) {
            const unsigned char* b = p + at + 1 + 4 * axis;
            const uint32_t v =
                (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
            const double lo = s.decode[2 * axis], hi = s.decode[2 * axis + 1];
            corners.push_back(lo + (hi - lo) * v / 4294967295.0);
        }
        for (size_t k = 0; k < n; ++k) {
            low[k] = std::min(low[k], (int)p[at + 9 + k]);
            high[k] = std::max(high[k], (int)p[at + 9 + k]);
        }
    }
    for (size_t k = 0; k < n; ++k) {
        if (high[k] - low[k] > tolerance) return false;
        const double lo = s.decode[4 + 2 * k], hi = s.decode[5 + 2 * k];
        colour.push_back(lo + (hi - lo) * (low[k] + high[k]) / 2.0 / 255.0);
    }
    return true;
}

std::string flatFills(const std::vector<double>& corners, const std::vector<double>& colour,
                      const std::string& state) {
    std::string out = state + " gs\n";
    for (double c : colour) out += pdfNumber(c) + " ";
    out += colour.size() == 1 ? "g\n" : "rg\n";
    for (size_t k = 0; k + 5 < corners.size(); k += 6) {
        out += pdfNumber(corners[k]) + " " + pdfNumber(corners[k + 1]) + " m " +
               pdfNumber(corners[k + 2]) + " " + pdfNumber(corners[k + 3]) + " l " +
               pdfNumber(corners[k + 4]) + " " + pdfNumber(corners[k + 5]) + " l h f\n";
    }
    return out;
}
