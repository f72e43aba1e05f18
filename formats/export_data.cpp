/*
 * Writes the first phase of a scene, or for some formats the drawn model, to a file in the format
 * chosen by a number. export_data opens the target through a SafeFile, hands its stream to one
 * writer, then commits the file or discards it. A writer that must not see a molecule's Cartesian
 * sites calls makeExportPhase, which copies phase 0 and rescales the copy when CheckSaveFormat
 * asks for it.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "formats/exporters.h"
#include "formats/read_checks.h"
#include "model/core/safe_file.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/scene.h"

bool isMoleculeType(int t) {
    return t == 2 || t == 11 || t == 13 || t == 14 || t == 19 || t == 23;
}

bool CheckSaveFormat(const Scene& scene, int index) {
    return (index == 0 || index == 2) && isMoleculeType(scene.type) && !scene.crystals.empty();
}

void rescale_to_cubic_cell(objVector<ATOMTYPE>& sites, _CELLPARAM& cell) {
    // With no sites the bounds stay infinite and hi - lo is negative, so extent stays 0.
    float lo[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, hi[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
    for (ATOMTYPE* s : sites) {
        float p[3] = {s->x, s->y, s->z};
        for (int k = 0; k < 3; ++k) {
            if (p[k] < lo[k]) lo[k] = p[k];
            if (p[k] > hi[k]) hi[k] = p[k];
        }
    }
    float extent = 0;
    for (int k = 0; k < 3; ++k)
        if (hi[k] - lo[k] > extent) extent = hi[k] - lo[k];
    // One atom, or all at one point, has no extent: use a 1 A cube rather than divide by 0.
    // A cube narrower than a cell may be would not reopen.
    float edge = extent > 1e-6f ? std::max(extent / kMoleculeBoxFill, kMinCellEdge) : 1.0f;
    for (ATOMTYPE* s : sites) {
        float* p[3] = {&s->x, &s->y, &s->z};
        // The middle of the bounds maps to 0.5. With an extent of 8 and an edge of 10, the lowest
        // atom lands at -4 / 10 + 0.5 = 0.1 and the highest at 0.9.
        for (int k = 0; k < 3; ++k) *p[k] = (*p[k] - (lo[k] + hi[k]) / 2) / edge + 0.5f;
    }
    cell.a = cell.b = cell.c = edge;
    cell.alpha = cell.beta = cell.gamma = 90.0f;
}

void makeExportPhase(const Scene& scene, int index, Crystal& dst) {
    if (scene.crystals.empty()) return;
    // Copy before rescaling, since the rescale overwrites sites and cell in place.
    scene.crystals[0]->CopyInto(dst);
    if (CheckSaveFormat(scene, index)) rescale_to_cubic_cell(dst.sites, dst.cell);
}

int export_data(int index, int hidden_flag, const std::string& path, Scene& scene) {
    SafeFile out;
    if (!out.open(path)) {
        zkLog::Error("Failed to export %s\n\n%s.", path.c_str(), out.error().c_str());
        return 0;
    }
    // The writers read crystals[0] unchecked, so an empty scene must stop here; it still counts as
    // success.
    if (scene.crystals.empty()) {
        out.discard();
        return 1;
    }
    bool ok = true;
    FILE* f = out.fp();
    switch (index) {
        case 0:
            ok = exportCIFfile(f, scene);
            break;
        case 1:
            ok = exportPDBfile(f, scene);
            break;
        case 2:
            ok = exportKALDERfile(f, scene, path);
            break;
        case 3:
            ok = exportXYZfile(f, scene, hidden_flag);
            break;
        case 4:
            ok = exportCHEM3Dfile(f, scene);
            break;
        case 5:
            ok = exportVRMLfile(f, scene);
            break;
        case 6:
            ok = exportDATfile(f, scene);
            break;
        case 7:
            ok = exportTXTfile(f, scene);
            break;
        case 8:
            ok = exportINfile(f, scene);
            break;
        default:
            out.discard();
            return 1;
    }
    if (!ok) {  // the writer has said why
        out.discard();
        return 0;
    }
    if (!out.commit()) {
        zkLog::Error("Failed to export %s\n\n%s.", path.c_str(), out.error().c_str());
        return 0;
    }
    return 1;
}
