// ASSE input files: a lattice block (type, alat and angle, lengths in Bohr) and
// an atom block (label, coordinate kind, x, y, z).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/skipped_lines.h"
#include "model/core/log.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

namespace {
// Whether the line's first word begins with the keyword, in either case: a keyword
// inside a label or a comment ("# the atoms of the cell") is none.
bool has(const std::string& line, const char* lower, const char* upper) {
    const std::string_view w = firstWord(line);
    return w.substr(0, std::strlen(lower)) == lower || w.substr(0, std::strlen(upper)) == upper;
}

// Where the keyword starts in the line, when it begins the line's first word; npos
// otherwise.
size_t keyAt(const std::string& line, const char* lower, const char* upper) {
    if (!has(line, lower, upper)) return std::string::npos;
    return (size_t)(firstWord(line).data() - line.data());
}

// False, after the message, when an alat or angle line gives fewer than its three
// values: the ones left out would keep their defaults.
bool readLatticeLine(const std::string& line, _CELLPARAM& cell) {
    size_t t = keyAt(line, "type", "TYPE");
    if (t != std::string::npos && t + 5 < line.size()) {
        char c = line[t + 5];
        std::string next = line.substr(t + 6, 2);
        switch (c) {
            case 'B':
            case 'I':
                cell.lattice = 'I';
                break;
            case 'R':
                cell.lattice = 'R';
                cell.gamma = 120.0f;
                break;
            case 'H':
                cell.lattice = 'P';
                cell.gamma = 120.0f;
                break;
            case 'C':
                cell.lattice = next == "XY" ? 'C' : next == "YZ" ? 'A' : next == "XZ" ? 'B' : 'C';
                break;
            default:
                cell.lattice = c;
        }
    }
    size_t a = keyAt(line, "alat", "ALAT");
    if (a != std::string::npos) {
        if (wholeNumbers(line.substr(a + 4), {&cell.a, &cell.b, &cell.c}) < 3) {
            zkLog::Printf("The alat line of the file gives no three edges a, b, c: %s\n",
                          shownWord(line).c_str());
            return false;
        }
        cell.esd[0] = 0;
    }
    size_t g = keyAt(line, "angle", "ANGLE");
    if (g != std::string::npos) {
        if (wholeNumbers(line.substr(g + 5), {&cell.alpha, &cell.beta, &cell.gamma}) < 3) {
            zkLog::Printf("The angle line of the file gives no three angles: %s\n",
                          shownWord(line).c_str());
            return false;
        }
        cell.esd[3] = cell.esd[4] = cell.esd[5] = 0;
    }
    return true;
}
}  // namespace

int readASSEfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    cell.lattice = 'P';
    cell.alpha = cell.beta = cell.gamma = 90.0f;
    scene.title = "ASSE file";
    std::string line;
    // Each block runs to its end line: a file that ends inside one is cut short.
    const char* cut = nullptr;
    while (readLine(in.get(), line)) {
        if (has(line, "atoms", "ATOMS")) {
            SkippedLines skipped("lines that are not atoms were not read");
            bool ended = false;
            while (readLine(in.get(), line) && !(ended = has(line, "end", "END"))) {
                if (is_blank_or_comment(line.c_str())) continue;
                // label, kind, x, y, z: a line that gives less would leave coordinates 0
                std::vector<std::string> w = splitWords(line, " \t");
                if (w.size() < 5) {
                    if (skipped.name())
                        zkLog::Printf(
                            "An atom line of the file (%s) is not a label, a kind and three "
                            "coordinates and is not read: %s\n",
                            path.c_str(), shownWord(line).c_str());
                    continue;
                }
                ATOMTYPE* s = appendSite(phase);
                if (!s) return -1;
                float* p = &s->x;
                wholeNumbers(line, {nullptr, nullptr, &p[0], &p[1], &p[2]});
                // Cartesian Bohr coordinates are divided by the cell edges, still in Bohr.
                if (w[1].find("xyz") != std::string::npos) {
                    const float edge[3] = {cell.a, cell.b, cell.c};
                    for (int k = 0; k < 3; ++k) p[k] = edge[k] != 0 ? p[k] / edge[k] : 0;
                }
                s->biso = 1.0f;
                copyText(s->label, w[0].substr(0, 31));
            }
            if (!ended) cut = "atoms";
        } else if (has(line, "lattice", "LATTICE")) {
            bool ended = false;
            while (!ended && readLine(in.get(), line)) {
                if (!readLatticeLine(line, cell)) return -1;
                ended = has(line, "end", "END");
            }
            if (!ended) cut = "lattice";
        }
    }
    in.close();
    if (cut)
        zkLog::Printf(
            "Warning: the file (%s) ends inside its %s block, before the end line that closes "
            "it; the %zu atoms before its end are read.\n",
            path.c_str(), cut, phase.sites.size());

    cell.a *= BOHR_TO_ANGSTROM;
    cell.b *= BOHR_TO_ANGSTROM;
    cell.c *= BOHR_TO_ANGSTROM;
    for (size_t i = 0; i < phase.sites.size(); ++i) {
        ATOMTYPE& s = *phase.sites[i];
        s.symbol[0] = '\0';
        if (std::isalpha((unsigned char)s.label[0])) {
            s.symbol[0] = (char)std::toupper((unsigned char)s.label[0]);
            s.symbol[1] = s.label[1];
            s.symbol[2] = '\0';
        }
    }
    numberLabels(phase.sites);
    phase.aniso_type = 0;
    setIdentityPosition(phase);
    return 0;
}
