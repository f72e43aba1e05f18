// MOLDA files: a title, the atom count, "x y z Z" per atom, the bond count and
// one pair of 1-based atom numbers per bond.
#include <string>

#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/skipped_lines.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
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
    if (nextNonBlank(in.get(), line) && !parseWhole(firstWord(line), n))
        return refuseForField("atom count", firstWord(line), true);
    if (n < 0) n = 0;
    if (atomCountTooLarge(n)) return -1;

    long long read = 0;
    int z = 6;  // a first line without its atomic number is taken as carbon
    SkippedLines skippedAtoms("atoms were skipped");
    while (read < n && readLine(in.get(), line)) {
        std::vector<std::string> t = listWords(line);
        if (t.size() < 3) break;
        if (t.size() > 3) {
            if (!parse_int(t[3], z)) {
                // its element unknown, the atom is none: no other element stands in
                logSkippedForField(skippedAtoms, "Atom " + std::to_string(read + 1),
                                   "atomic number", t[3], true);
                ++read;
                continue;
            }
            if (z == 0) z = 6;
        }
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        float* p = &s->x;
        for (size_t k = 0; k < 3; ++k) wholeNumber(t[k], p[k]);
        copyText(s->symbol, symbolOfAtomicNumber(z));
        copyText(s->label, s->symbol);
        ++read;
    }
    if (read < n) logShortAtomList(n, read);

    long long m = 0;
    bool bonded = false;
    if (read == n && nextNonBlank(in.get(), line) && !parseWhole(firstWord(line), m))
        return refuseForField("bond count", firstWord(line), true);
    SkippedLines skippedBonds("bonds were skipped");
    for (long long k = 0; k < m && readLine(in.get(), line); ++k) {
        std::vector<std::string> t = splitWords(line, ", \t");
        if (t.size() < 2) {
            // the bonds the count announced end here: said, as a short atom list is
            zkLog::Printf("The file gives %lld of the %lld bonds it announces.\n", k, m);
            break;
        }
        long long a = 0, b = 0;
        if (!parseWhole(t[0], a) || !parseWhole(t[1], b)) {
            logSkippedForField(skippedBonds, "Bond " + std::to_string(k + 1), "atom number",
                               parseWhole(t[0], a) ? t[1] : t[0], true);
            continue;
        }
        addConnection(phase, (long)(a - 1), (long)(b - 1));
        bonded = true;
    }
    in.close();

    numberLabels(phase.sites);
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    if (!bonded) addDefaultBondRule(phase);
    return 0;
}
