/*
 * Reads a volumetric grid into one phase of a scene, choosing the reader by type code, then fits
 * the isosurface and section settings to the density range. The readers share the scene's title,
 * maximum and minimum by reference, so the range must be filled in before the settings are derived
 * from it.
 */
#include <algorithm>
#include <cmath>

#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/volumetric_readers.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/text_io.h"

int read_density_data(int type, const std::string& path, Scene& scene, int phase) {
    int probe = probe_readable_file(path);
    if (probe != 0) {
        zkLog::Printf("The file (%s) was not opened\n", path.c_str());
        if (probe > 0) zkLog::Printf("It is not a regular file but a pipe or device.\n");
        return -1;
    }
    // The sign is tested first, because a negative index cast to size_t would become huge.
    if (phase < 0 || static_cast<std::size_t>(phase) >= scene.crystals.size()) {
        zkLog::Printf("There is no phase %d for the grid of (%s)\n", phase, path.c_str());
        return -1;
    }
    Crystal& c = *scene.crystals[phase];
    std::string& t = scene.title;
    float& mx = scene.density_max;
    float& mn = scene.density_min;
    int result = -1;
    // A grid's own line fault fails the grid only, not the project that names it.
    LineLimitScope lines;
    switch (type) {
        case 100:
            result = read_mem_binary(path, t, c, mx, mn);
            break;
        case 101:
            result = read_mem_text(path, t, c, mx, mn);
            break;
        case 102:
            result = read_cube_grid(path, t, c, mx, mn);
            break;
        case 103:
            result = read_step_grid(path, t, c, mx, mn);
            break;
        case 104:
            result = read_dvxa_grid(path, t, c, mx, mn);
            break;
        case 105:
            result = read_chgcar_grid(path, t, c, mx, mn);
            break;
        case 106:
            result = read_text_grid(path, t, c, mx, mn);
            break;
        case 107:
        case 109:
            result = read_wien2k_grid(path, t, c, mx, mn);
            break;
        case 108:
            result = read_xsf_grid(path, t, c, mx, mn);
            break;
        case 111:
            result = read_text_grid_periodic(path, t, c, mx, mn);
            break;
        default:
            // 110 and anything else (a structure file, the project itself): no reader
            zkLog::Printf(
                "The file (%s) is not a grid of a known kind and was not read as a grid.\n",
                path.c_str());
            break;
    }
    // An exceeded line limit overrides whatever the reader returned, even success.
    if (lines.exceeded()) {
        zkLog::Printf("%s", lines.message().c_str());
        result = -1;
    }
    // From here on a failed read is treated like a good one: the phase still records the path and
    // type, while the early returns above leave both untouched.
    update_iso_settings(scene);
    c.density_path = path;
    c.density_type = type;
    return result;
}

void update_iso_settings(Scene& scene) {
    const float mx = scene.density_max, mn = scene.density_min;
    // 0 for a range that straddles zero (-0.2 to 0.5), 2 for one with negative values and none
    // above zero (-3 to 0), 1 when nothing is negative, an all-zero grid included.
    int8_t mode = (mn < 0 && 0 < mx) ? 0 : (mx < 0 || mn < 0) ? 2 : 1;
    scene.iso_sign = scene.section_sign = mode;
    // A level still inside the range, ends included, is kept. Otherwise -6 to 4 gives 6 / 2 = 3,
    // and 2 to 10 gives the midpoint 6.
    if (scene.iso_level > mx || scene.iso_level < mn)
        scene.iso_level =
            mode == 0 ? std::max(std::fabs(mx), std::fabs(mn)) / 2 : std::fabs((mx + mn) / 2);
}
