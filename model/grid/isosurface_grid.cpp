/*
 * Decides whether a phase's volumetric grid can be walked before anything is built from it.
 * check_grid first compares the stored value count with the one the grid sizes imply, since the
 * scan for non-finite values then reads that many. Last it has grid_range turn the fractional
 * boundary into grid units and bound its size.
 */
#include "model/grid/isosurface_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/core/crystal.h"
#include "model/core/log.h"

std::size_t grid_value_count(const int* grid) {
    std::uint64_t n = 1;
    for (int k = 0; k < 3; ++k) {
        if (grid[k] < 1) return 0;
        n *= static_cast<std::uint64_t>(grid[k]) + 1;
        if (n > SIZE_MAX / sizeof(float)) return 0;
    }
    return static_cast<std::size_t>(n);
}

bool grid_range(const Crystal& phase, int* range) {
    double cells = 1;
    for (int m = 0; m < 6; ++m) {
        // Rounds to the nearest grid line: a boundary of 0.26 on 10 cells gives floor(2.6 + 0.5) =
        // 3.
        double r = std::floor(static_cast<double>(phase.boundary[m]) * phase.grid[m / 2] + 0.5);
        if (!(std::fabs(r) < 1e9)) return false;  // also refuses NaN
        range[m] = static_cast<int>(r);
    }
    // The 1e9 bound on both ends keeps this int difference below 2^31; a reversed range counts as
    // 1.
    for (int k = 0; k < 3; ++k) cells *= std::max(0, range[2 * k + 1] - range[2 * k]) + 1.0;
    return cells <= MAX_RANGE_CELLS;
}

void log_iso_error(const char* text) {
    const char* frame = "==================================================\n";
    zkLog::Printf("%s%s%s", frame, text, frame);
}

bool check_grid(const Crystal& phase) {
    std::size_t n = grid_value_count(phase.grid);
    if (!phase.density || n == 0 || n != phase.density_count) {
        log_iso_error("Grid size does not match its values\n");
        return false;
    }
    const float* d = phase.density.get();
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(d[i])) {
            log_iso_error("Grid values are not all numbers\n");
            return false;
        }
    }
    int range[6];
    if (!grid_range(phase, range)) {
        log_iso_error("Drawing range too large for the grid\n");
        return false;
    }
    return true;
}
