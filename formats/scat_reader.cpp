// SCAT "f01" atom lists (DV-Xalpha cluster program). The cell comes from the
// companion file "C04D" beside it; without it the cluster is built as a molecule.
#include <cstdio>
#include <cstdlib>

#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"
#include "model/core/text_io.h"

namespace {
// Cell edges and origin of "C04D", in Angstrom; false when the file is missing or
// gives no usable cell.
bool readC04D(const std::string& f01Path, float* edge, float* origin) {
    std::string path = "C04D";
    toAbsolutePath(path, f01Path);
    InFile in(path);
    if (!in) return false;
    std::string line;
    readLine(in.get(), line);
    if (!readLine(in.get(), line) ||
        std::sscanf(line.c_str(), "%f %f %f", &edge[0], &edge[1], &edge[2]) != 3)
        return false;
    origin[0] = origin[1] = origin[2] = 0;
    if (readLine(in.get(), line))
        std::sscanf(line.c_str(), "%f %f %f", &origin[0], &origin[1], &origin[2]);
    for (int i = 0; i < 3; ++i) {
        edge[i] *= BOHR_TO_ANGSTROM;
        origin[i] *= BOHR_TO_ANGSTROM;
        if (!(edge[i] > 0)) return false;  // nothing to divide by
    }
    return true;
}
}  // namespace

int readSCATfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    float edge[3] = {0, 0, 0}, origin[3] = {0, 0, 0};
    bool haveCell = readC04D(path, edge, origin);

    InFile in(path);
    if (!in) return -1;
    scene.title = "SCAT f01 file";
    std::string line;
    readLine(in.get(), line);
    while (readLine(in.get(), line)) {
        if (!line.empty() && line[0] == '-') break;
        int z = 0, other = 0;
        float p[3] = {0, 0, 0};
        if (std::sscanf(line.c_str(), "%d %d %f %f %f", &z, &other, &p[0], &p[1], &p[2]) < 1)
            continue;
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        s->x = p[0];
        s->y = p[1];
        s->z = p[2];
        copyText(s->symbol, symbolOfAtomicNumber(z));
        copyText(s->label, s->symbol);
    }
    // Unit code: 1 means Bohr. A file that ends before the unit line keeps the
    // coordinates as read.
    int unit = 0;
    while (readLine(in.get(), line)) {
        if (contains(line, "Unit")) {
            if (std::sscanf(line.c_str(), "%d", &unit) != 1) unit = 0;
            break;
        }
    }
    in.close();

    objVector<ATOMTYPE>& sites = phase.sites;
    for (size_t i = 0; i < sites.size(); ++i) {
        float* p = &sites[i]->x;
        for (int k = 0; k < 3; ++k) {
            if (unit == 1) p[k] *= BOHR_TO_ANGSTROM;
            if (haveCell) p[k] = (p[k] - origin[k]) / edge[k] + 0.5f;
        }
    }
    if (haveCell) {
        phase.cell.a = edge[0];
        phase.cell.b = edge[1];
        phase.cell.c = edge[2];
    } else {
        scene.type = 19;
    }
    numberLabels(sites);
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    addDefaultBondRule(phase);
    return 0;
}
