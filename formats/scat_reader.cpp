// SCAT "f01" atom lists (DV-Xalpha cluster program). The cell comes from the
// companion file "C04D" beside it; without it the cluster is built as a molecule.
#include <cmath>
#include <string>
#include <string_view>

#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/skipped_lines.h"
#include "formats/readers.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/text_io.h"

namespace {
// Cell edges and origin of "C04D", in Angstrom: 1 when read, 0 when the file is
// missing or gives no cell, -1 (after the message) when it gives an origin that is no
// point. An edge that is no number is kept, as the file wrote it, for the check of the
// read to refuse.
int readC04D(const std::string& f01Path, float* edge, float* origin) {
    std::string path = "C04D";
    toAbsolutePath(path, f01Path);
    InFile in(path);
    if (!in) return 0;
    std::string line;
    readLine(in.get(), line);
    if (!readLine(in.get(), line) || wholeNumbers(line, {&edge[0], &edge[1], &edge[2]}) != 3)
        return 0;
    origin[0] = origin[1] = origin[2] = 0;
    if (readLine(in.get(), line)) wholeNumbers(line, {&origin[0], &origin[1], &origin[2]});
    if (!std::isfinite(origin[0]) || !std::isfinite(origin[1]) || !std::isfinite(origin[2])) {
        zkLog::Printf("The origin (%s, %s, %s) of the file (%s) is not a point.\n",
                      writtenText(&origin[0]).c_str(), writtenText(&origin[1]).c_str(),
                      writtenText(&origin[2]).c_str(), path.c_str());
        return -1;
    }
    for (int i = 0; i < 3; ++i) {
        edge[i] *= BOHR_TO_ANGSTROM;
        origin[i] *= BOHR_TO_ANGSTROM;
        if (std::isfinite(edge[i]) && !(edge[i] > 0)) return 0;  // nothing to divide by
    }
    return 1;
}
}  // namespace

int readSCATfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    float edge[3] = {0, 0, 0}, origin[3] = {0, 0, 0};
    const int c04d = readC04D(path, edge, origin);
    if (c04d < 0) return -1;
    const bool haveCell = c04d > 0;

    InFile in(path);
    if (!in) return -1;
    scene.title = "SCAT f01 file";
    std::string line;
    readLine(in.get(), line);
    long atom = 0;
    long lineNo = 1;
    SkippedLines skipped("lines that are not atoms were not read");
    SkippedLines skippedAtoms("atoms were skipped");
    while (readLine(in.get(), line)) {
        ++lineNo;
        if (!line.empty() && line[0] == '-') break;
        int z = 0;
        // atomic number, a second number, x, y, z: a line of five words or more is an
        // atom, whole or damaged; a shorter one is named, not read
        const size_t words = splitWords(line, " \t").size();
        if (words == 0) continue;
        if (words < 5) {
            if (skipped.name())
                zkLog::Printf(
                    "Line %ld of the file (%s) is not an atom (an atomic number, a second "
                    "number and x, y, z) and is not read: %s\n",
                    lineNo, path.c_str(), shownWord(line).c_str());
            continue;
        }
        const std::string_view first = firstWord(line);
        ++atom;
        if (!parse_int(first, z)) {
            logSkippedForField(skippedAtoms, "Atom " + std::to_string(atom), "atomic number", first,
                               true);
            continue;
        }
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        // atomic number, a second number, x, y, z
        wholeNumbers(line, {nullptr, nullptr, &s->x, &s->y, &s->z});
        copyText(s->symbol, symbolOfAtomicNumber(z));
        copyText(s->label, s->symbol);
    }
    // Unit code: 1 means Bohr. A file that ends before the unit line keeps the
    // coordinates as read.
    int unit = 0;
    // The unit line: the code, then the word Unit (" 1 Unit"), or Unit alone; "Unit"
    // elsewhere in a line ("Units of energy") is no unit line.
    std::vector<std::string> w;
    while (readLine(in.get(), line)) {
        split_tokens(line, " \t", w);
        if (!w.empty() && w[0] == "Unit") break;
        if (w.size() > 1 && w[1].compare(0, 4, "Unit") == 0) {
            if (!parse_int(w[0], unit)) return refuseForField("unit code", w[0], true);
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
        float* cellEdge[3] = {&phase.cell.a, &phase.cell.b, &phase.cell.c};
        for (int k = 0; k < 3; ++k) {
            *cellEdge[k] = edge[k];
            if (!std::isfinite(edge[k])) noteWrittenText(cellEdge[k], writtenText(&edge[k]));
        }
    } else {
        scene.type = 19;
    }
    numberLabels(sites);
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    addDefaultBondRule(phase);
    return 0;
}
