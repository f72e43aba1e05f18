// XYZ files: an atom count, a title line, then one "name x y z" line per atom.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "formats/molecule_utils.h"
#include "formats/readers.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

namespace {
// The element of an XYZ atom name: its first two characters, the second dropped
// when it is a digit and lowered otherwise (CL -> Cl, C1 -> C).
void symbolFromName(const char* name, char* symbol) {
    symbol[0] = name[0];
    symbol[1] = '\0';
    if (name[0] && name[1] && !std::isdigit((unsigned char)name[1])) {
        symbol[1] = (char)std::tolower((unsigned char)name[1]);
        symbol[2] = '\0';
    }
}
}  // namespace

int readXYZfile(const std::string& path, Scene& scene) {
    InFile in(path);
    if (!in) return -1;
    Crystal& phase = *scene.crystals[0];
    std::string line;

    long n = 0;
    if (readLine(in.get(), line) && std::sscanf(line.c_str(), "%ld", &n) != 1) n = 0;
    if (n < 0) n = 0;
    readLine(in.get(), line);
    scene.title = line;
    if (scene.title.empty()) scene.title = "XYZ file";

    long read = 0;
    while (read < n && readLine(in.get(), line)) {
        char name[20];
        float x = 0, y = 0, z = 0;
        if (std::sscanf(line.c_str(), "%19s %f %f %f", name, &x, &y, &z) < 1) break;
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        symbolFromName(name, s->symbol);
        s->x = x;
        s->y = y;
        s->z = z;
        ++read;
    }
    in.close();
    if (read < n) logShortAtomList(n, read);

    numberLabels(phase.sites);
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    addDefaultBondRule(phase);
    return 0;
}
