/*
 * Turns the point counts, step vectors and origin of a cube header into a cell in A with its
 * inverse, and takes Cartesian points into that cell. A cell is built first, and its spans flag
 * decides what follows: when true, points can be converted; when false, the caller logs the reason
 * and gives up the file. Nothing is kept between calls, so the cell carries all that the
 * conversion needs.
 */
#include "formats/cube_cell.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "formats/left_handed_basis.h"
#include "formats/read_checks.h"
#include "formats/volumetric_grid.h"
#include "model/core/log.h"
#include "model/core/shown_text.h"
#include "model/math/vector3.h"

namespace {

// The inverse of the matrix whose columns are the three vectors; false when they span
// (next to) no volume.
bool invertColumns(const double (*v)[3], double (*inv)[3]) {
    // m[r][c] = v[c][r]; inv = adj(m) / det(m)
    auto m = [&](int r, int c) { return v[c][r]; };
    const double det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                       m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                       m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    const double scale = length(v[0]) * length(v[1]) * length(v[2]);
    // The determinant is measured against the product of the edge lengths, so the test does not
    // depend on the unit: edges of 10 need more than 1e-6. The negated comparisons also refuse
    // NaN.
    if (!std::isfinite(det) || !(scale > 0) || !(std::fabs(det) > 1e-9 * scale)) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cyclic indices give each cofactor its sign, and taking rows from c and columns from
            // r transposes: inv[0][1] is (m21 m02 - m22 m01) / det.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (m(r1, c1) * m(r2, c2) - m(r1, c2) * m(r2, c1)) / det;
        }
    return true;
}

}  // namespace

CubeCell cubeCell(const long* count, const float (*step)[3], const float* origin) {
    CubeCell cell;
    cell.unit = count[0] < 0 ? 1.0 : BOHR;
    bool point = true;
    for (int i = 0; i < 3; ++i) {
        cell.origin[i] = static_cast<double>(origin[i]) * cell.unit;
        point = point && std::isfinite(cell.origin[i]);
        // |LONG_MIN| is no long; such a count spans nothing anyway
        const double n = std::fabs(static_cast<double>(count[i]));
        for (int k = 0; k < 3; ++k) cell.vectors[i][k] = n * step[i][k] * cell.unit;
    }
    cell.turned = false;
    // The inverse may be filled although the origin is no point, or left unset when the inversion
    // fails; the zeroing below covers both.
    cell.spans = invertColumns(cell.vectors, cell.inverse) && point;
    if (cell.spans && isLeftHanded(cell.vectors)) {
        // The same box from its far corner along the reversed edges.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
                // Each edge must be added before it is negated. A fractional x becomes 1 - x: 0.2
                // turns into 0.8.
                cell.origin[k] += cell.vectors[i][k];
                cell.vectors[i][k] = -cell.vectors[i][k];
                cell.inverse[i][k] = -cell.inverse[i][k];
            }
        cell.turned = true;
    }
    if (!cell.spans)
        for (auto& row : cell.inverse)
            for (double& v : row) v = 0;
    cell_from_vectors(cell.vectors, cell.params);
    return cell;
}

// A made-up box would put the atoms and the density where the file does not.
void logNoCubeCell(const CubeCell& cell, const float (*step)[3], const float* origin) {
    // Steps are tested before the origin, so the middle branch is left with finite numbers that
    // span no volume.
    bool numbers = true;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) numbers = numbers && std::isfinite(step[i][k]);
    if (!numbers) {
        std::string steps;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                steps += writtenText(&step[i][k]) + (k < 2 ? " " : i < 2 ? ", " : "");
        zkLog::Printf("The cell of the steps (%s) is not a cell: its steps must be numbers.\n",
                      steps.c_str());
    } else if (std::isfinite(origin[0]) && std::isfinite(origin[1]) && std::isfinite(origin[2]))
        logNotACell(cell.params);
    else
        zkLog::Printf(
            "The cell at the origin (%s, %s, %s) is not a cell: its origin must be a point "
            "of finite coordinates.\n",
            writtenText(&origin[0]).c_str(), writtenText(&origin[1]).c_str(),
            writtenText(&origin[2]).c_str());
}

void cubeFractional(const CubeCell& cell, const double* r, double* f) {
    // Differences are taken before f is written, so r and f may be the same array. Results are not
    // wrapped into 0 to 1.
    const double d[3] = {r[0] - cell.origin[0], r[1] - cell.origin[1], r[2] - cell.origin[2]};
    for (int i = 0; i < 3; ++i)
        f[i] = cell.inverse[i][0] * d[0] + cell.inverse[i][1] * d[1] + cell.inverse[i][2] * d[2];
}

// Only logs; the caller must return the failure itself.
void logNoPointCount(const std::string& path, int line, std::string_view word) {
    zkLog::Printf(
        "Line %d of the file (%s) holds \"%s\" where the point count of an axis belongs. The "
        "file is not opened.\n",
        line, path.c_str(), shownText(word).c_str());
}
