// MDL molfiles (V2000 connection tables): a header of three lines, the counts
// line, one line per atom and one per bond.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/readers.h"
#include "formats/reader_utils.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"

namespace {
bool blankOrComment(const std::string& line) {
    return is_blank_or_comment(line.c_str()) != 0;
}

// A count of the counts or bond line: the number in the columns, truncated.
long fieldCount(const std::string& line, size_t from) {
    double v = leadingNumber(columnText(line, from, from + 2));
    if (!(v > -1e18 && v < 1e18)) return 0;
    return (long)v;
}
}  // namespace

int readMDLfile(const std::string& path, Scene& scene) {
    InFile in(path);
    if (!in) return -1;
    Crystal& phase = *scene.crystals[0];
    std::string line;

    scene.title = "MDL molfile";
    if (readLine(in.get(), line) && !blankOrComment(line)) scene.title = line;
    readLine(in.get(), line);
    readLine(in.get(), line);

    bool haveCounts = false;
    while (readLine(in.get(), line)) {
        if (!blankOrComment(line)) {
            haveCounts = true;
            break;
        }
    }
    long nBonds = 0;
    bool bonded = false;
    if (haveCounts) {
        if (contains(line, "V3000"))
            zkLog::Printf("The file (%s) holds a V3000 connection table, which is not read\n",
                          path.c_str());
        long n = fieldCount(line, 1);
        nBonds = fieldCount(line, 4);
        if (atomCountTooLarge(n)) return -1;
        long read = 0;
        while (read < n && readLine(in.get(), line)) {
            // Coordinate columns are ten characters wide and may touch each other.
            char w[3][11], sym[4] = "";
            if (std::sscanf(line.c_str(), "%10s%10s%10s %3s", w[0], w[1], w[2], sym) < 3) break;
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            // a field that is not wholly a number leaves no coordinate, and the check of
            // the read skips the site
            for (int k = 0; k < 3; ++k) {
                float& c = (&s->x)[k];
                if (parse_float(w[k], c)) continue;
                c = std::nanf("");
                noteWrittenText(&c, w[k]);
            }
            copyText(s->symbol, sym);
            ++read;
        }
        if (read < n) logShortAtomList(n, read);
        for (long k = 0; k < nBonds && readLine(in.get(), line); ++k) {
            long a = fieldCount(line, 1), b = fieldCount(line, 4);
            addConnection(phase, a - 1, b - 1);
            bonded = true;
        }
    }
    in.close();

    numberLabels(phase.sites);
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    if (!bonded) addDefaultBondRule(phase);
    return 0;
}
