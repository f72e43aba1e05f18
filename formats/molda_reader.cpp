// MOLDA files: a title, the atom count, "x y z Z" per atom, the bond count and
// one pair of 1-based atom numbers per bond.
#include <cstdio>
#include <cstdlib>

#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

namespace {
// The next line that holds something, for counts written after blank lines.
bool nextNonBlank(FILE* f, std::string& line) {
    while (readLine(f, line))
        if (line.find_first_not_of(" \t") != std::string::npos) return true;
    return false;
}
}  // namespace

int readMOLDAfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    InFile in(path);
    if (!in) return -1;
    std::string line;

    readLine(in.get(), line);
    scene.title = line;

    long long n = 0;
    if (nextNonBlank(in.get(), line)) std::sscanf(line.c_str(), "%lld", &n);
    if (n < 0) n = 0;
    if (atomCountTooLarge(n)) return -1;

    long long read = 0;
    int z = 6;  // a first line without its atomic number is taken as carbon
    while (read < n && readLine(in.get(), line)) {
        std::vector<std::string> t = listWords(line);
        if (t.size() < 3) break;
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        float* p = &s->x;
        for (size_t k = 0; k < 3; ++k) wholeNumber(t[k], p[k]);
        if (t.size() > 3) {
            z = std::atoi(t[3].c_str());
            if (z == 0) z = 6;
        }
        copyText(s->symbol, symbolOfAtomicNumber(z));
        copyText(s->label, s->symbol);
        ++read;
    }
    if (read < n) logShortAtomList(n, read);

    long long m = 0;
    bool bonded = false;
    if (read == n && nextNonBlank(in.get(), line)) std::sscanf(line.c_str(), "%lld", &m);
    for (long long k = 0; k < m && readLine(in.get(), line); ++k) {
        std::vector<std::string> t = splitWords(line, ", \t");
        if (t.size() < 2) break;
        addConnection(phase, std::atol(t[0].c_str()) - 1, std::atol(t[1].c_str()) - 1);
        bonded = true;
    }
    in.close();

    numberLabels(phase.sites);
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    if (!bonded) addDefaultBondRule(phase);
    return 0;
}
