// What the program writes it reads back: a structure file opened and built as File >
// Open does (the reader picked by the file name of --name), then saved as a project
// and exported in every format that has a reader, and each written file opened again.
// A file that opened and built must give files that open (when some site names an
// element); a project keeps its sites, and a project and a CIF keep the cell.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/exporters.h"
#include "formats/label_element.h"
#include "formats/open_structure.h"
#include "formats/project_writer.h"
#include "model/build/load_pipeline.h"
#include "model/core/scene.h"
#include "tests/fuzz/fuzz_support.h"

namespace {
std::string g_name = "x.cif";

// Opens path as File > Open does; the number of sites, or -1 when it was refused.
// cell: the cell it opened with.
long reopen(const std::string& path, std::string& reason, _CELLPARAM* cell = nullptr) {
    Scene scene(1);
    if (open_structure_file(path, scene, reason) == -1) return -1;
    Load::load_data(2, scene, nullptr);
    if (scene.crystals.empty()) return 0;
    if (cell) *cell = scene.crystals[0]->cell;
    return (long)scene.crystals[0]->sites.size();
}

// Whether a cell read back is the one written, to the five decimals of the CIF (the
// project keeps six) or, where a value went out rounded to its esd, to that esd.
bool sameCell(const _CELLPARAM& written, const _CELLPARAM& back) {
    const float* w = &written.a;
    const float* b = &back.a;
    for (int i = 0; i < 6; ++i) {
        double esd = std::isfinite(written.esd[i]) ? std::fabs(written.esd[i]) : 0;
        double tolerance = 1e-5 + 1e-6 * std::fabs(w[i]) + esd;
        if (!(std::fabs((double)b[i] - w[i]) <= tolerance)) return false;
    }
    return true;
}

[[noreturn]] void unreadable(const char* what, const std::string& reason) {
    std::fprintf(stderr, "%s written by the program does not read back: %s\n", what,
                 reason.c_str());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    g_name = fuzz::option(*argc, *argv, "name", "x.cif");
    fuzz::load_program_data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::write_input(g_name, data, size);
    Scene scene(1);
    std::string reason;
    if (open_structure_file(path, scene, reason) == -1) return 0;
    Load::load_data(2, scene, nullptr);
    if (scene.crystals.empty()) return 0;
    const Crystal& c = *scene.crystals[0];
    const long sites = (long)c.sites.size();
    const bool atoms = !c.atoms.empty();
    // A site that names no element (a project may hold one) cannot be told to a reader.
    bool named = false;
    for (const ATOMTYPE* s : c.sites) named = named || !exportElement(*s).empty();

    // The cell both writers store: a molecule's is the cube around it.
    Crystal stored;
    makeExportPhase(scene, 0, stored);
    _CELLPARAM cell;
    const std::string project = fuzz::scratch_dir() + "/saved.zlk";
    if (save_data(project, scene) == 1) {
        long back = reopen(project, reason, &cell);
        if (back < 0) unreadable("a project", reason);
        if (back != sites) unreadable("a project", "its sites changed in number");
        if (!sameCell(stored.cell, cell)) unreadable("a project", "its cell changed");
    }
    // CIF from the sites; PDB, XYZ and Chem3D from the built atoms.
    const struct {
        int index;
        const char* file;
        bool fromAtoms;
    } exports[] = {{0, "saved.cif", false},
                   {1, "saved.pdb", true},
                   {3, "saved.xyz", true},
                   {4, "saved.cc1", true}};
    for (const auto& e : exports) {
        if (!named || (e.fromAtoms && !atoms)) continue;
        const std::string out = fuzz::scratch_dir() + "/" + e.file;
        if (export_data(e.index, 0, out, scene) != 1) continue;
        if (reopen(out, reason, &cell) < 0) unreadable(e.file, reason);
        if (e.index == 0 && !sameCell(stored.cell, cell)) unreadable(e.file, "its cell changed");
        std::remove(out.c_str());
    }
    std::remove(project.c_str());
    return 0;
}
