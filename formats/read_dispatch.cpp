#include "formats/read_dispatch.h"

#include <cstdio>

#include "formats/cif_reader.h"
#include "formats/project_reader.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/text_io.h"
#include "model/symmetry/symmetry_check.h"

namespace {

const FormatDefaults kDefaults[23] = {
    {0, 0},  // 0 project file: its own BONDS and RADII lines follow
    {0, 1},  // 1 AMCSD
    {1, 2},  // 2 Chem3D
    {0, 0},  // 3 CIF
    {0, 0},  // 4 CrystalMaker text
    {0, 1},  // 5 CRYSTIN
    {0, 0},  // 6 CSSR
    {0, 0},  // 7 CSD FDAT
    {0, 0},  // 8 FEFF or GAMESS input
    {1, 2},  // 9 Gaussian cube
    {0, 1},  // 10 ICSD
    {1, 2},  // 11 MDL molfile
    {0, 1},  // 12 MINCRYST
    {1, 2},  // 13 MOLDA
    {1, 2},  // 14 PDB
    {0, 0},  // 15 KALDER input
    {0, 0},  // 16 VASP
    {0, 0},  // 17 WIEN2k struct
    {0, 0},  // 18 XCrySDen XSF
    {0, 0},  // 19 XYZ
    {0, 0},  // 20 ASSE
    {0, 0},  // 21 SCAT f01
    {0, 0},  // 22 MXDORTO
};

int call_reader(int type, const std::string& path, int option, Scene& scene) {
    switch (type) {
        case 0:
            return readZLKfile(path, scene);
        case 1:
            return readAMCSDfile(path, scene);
        case 2:
            return readChem3Dfile(path, scene);
        case 3:
            return readCIFfile(path, option, scene);
        case 4:
            return readCMfile(path, scene);
        case 5:
            return readCRYSTINfile(path, scene);
        case 6:
            return readCSSRfile(path, scene);
        case 7:
            return readFDATfile(path, scene);
        case 8:
            return readINPfile(path, scene);
        case 9:
            return readCUBEfile(path, scene);
        case 10:
            return readICSDfile(path, scene);
        case 11:
            return readMDLfile(path, scene);
        case 12:
            return readMINCRYSTfile(path, scene);
        case 13:
            return readMOLDAfile(path, scene);
        case 14:
            return readPDBfile(path, scene);
        case 15:
            return readINSfile(path, option, scene);
        case 16:
            return readVASPfile(path, scene);
        case 17:
            return readWIEN2kfile(path, scene);
        case 18:
            return readXSFfile(path, scene);
        case 19:
            return readXYZfile(path, scene);
        case 20:
            return readASSEfile(path, scene);
        case 21:
            return readSCATfile(path, scene);
        case 22:
            return readMXDORTOfile(path, scene);
        default:
            return -1;
    }
}

}  // namespace

bool format_defaults(int type, FormatDefaults& out) {
    if (type < 0 || type > 22) return false;
    out = kDefaults[type];
    return true;
}

int readdata(int type, const std::string& path, int option, Scene& scene) {
    if (!check_readable_file(path)) return -1;

    FormatDefaults d;
    if (!format_defaults(type, d)) return -1;
    scene.bond_style = d.bond_style;
    scene.radii_type = d.radii_type;

    const int typeBefore = scene.type;
    LineLimitScope lines;
    WrittenTextScope texts;
    int result = call_reader(type, path, option, scene);
    if (lines.stopped()) return -1;  // the caller hears the user's asking too
    if (lines.exceeded()) {
        zkLog::Printf("%s", lines.message().c_str());
        return -1;
    }
    if (result != 0 && result != -2) return result;
    // Readers that find another kind of file inside say so through the Scene's type.
    const int kind = scene.type != typeBefore ? scene.type : type;
    if (check_read_structure(scene, kind) != 0) return -1;
    // One check of the operations and the cell, whichever reader gave them: a project
    // is a file a user may be given as well.
    for (Crystal* c : scene.crystals) checkPhaseSymmetry(*c, "the file (" + path + ")");
    if (result != 0) return result;

    for (int i = 0; i < 3; ++i) scene.fog_color[i] = scene.bkgr_color[i];
    scene.fog_color[3] = 1.0f;

    if (scene.crystals.empty() || scene.crystals[0]->n_symmpos == 0) {
        log_space_group_warning();
        return -1;
    }
    return 0;
}
