// MDL molfiles (V2000 connection tables): a header of three lines, the counts
// line, one line per atom and one per bond.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <cstring>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/readers.h"
#include "formats/reader_utils.h"
#include "formats/skipped_lines.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"

namespace {
// The atom symbols of the molfile format that are no element: query atoms and atom
// lists, R groups, lone pairs and the unspecified atom.
bool isMolfileAtomSymbol(const std::string& sym) {
    static const char* const kSymbols[] = {"A",  "AH", "Q",  "QH", "M",  "MH", "X",
                                           "XH", "L",  "LP", "R",  "R#", "*"};
    for (const char* k : kSymbols)
        if (sym == k) return true;
    return false;
}

bool blankOrComment(const std::string& line) {
    return is_blank_or_comment(line.c_str()) != 0;
}

// A count of the counts or bond line: the whole number in its three columns (blank is
// 0); false when they hold anything else.
bool fieldCount(const std::string& line, size_t from, long& out) {
    const std::string t(trimmedField(columnText(line, from, from + 2)));
    long long v = 0;
    out = 0;
    if (!t.empty() &&
        (!parseWhole(t, v) || v > 1000000000000000000LL || v < -1000000000000000000LL))
        return false;
    out = (long)v;
    return true;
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
        long n = 0;
        if (!fieldCount(line, 1, n))
            return refuseForField("atom count", trimmedField(columnText(line, 1, 3)), true);
        if (!fieldCount(line, 4, nBonds))
            return refuseForField("bond count", trimmedField(columnText(line, 4, 6)), true);
        if (atomCountTooLarge(n)) return -1;
        long read = 0;
        while (read < n && readLine(in.get(), line)) {
            // Coordinate columns are ten characters wide and may touch each other: then
            // the columns are read, else the words (hand-written files).
            std::vector<std::string> w = splitWords(line, " \t");
            if (w.size() < 3) {
                // the atom of this line, named and left out: the atoms after it and the
                // bonds keep their lines and numbers
                ATOMTYPE* s = appendSite(phase);
                if (!s) return -1;
                noteSkipReason(&s->x, "its line is not three coordinates and a symbol (" +
                                          shownWord(trimRight(line)) + ")");
                ++read;
                continue;
            }
            std::string sym = w.size() > 3 ? w[3] : std::string();
            if (w[0].size() > 10 || w[1].size() > 10 || w[2].size() > 10) {
                for (size_t k = 0; k < 3; ++k)
                    w[k] = std::string(trimmedField(columnText(line, 1 + 10 * k, 10 + 10 * k)));
                // the whole word that starts in the symbol's columns 32-34, also where it
                // runs past them
                const std::string_view field =
                    line.size() > 31 ? std::string_view(line).substr(31) : std::string_view();
                const std::string_view word = firstWord(field);
                sym = !word.empty() && word.data() - field.data() < 3 ? std::string(word)
                                                                      : std::string();
            }
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            // a field that is not wholly a number leaves no coordinate, and the check of
            // the read skips the site
            for (int k = 0; k < 3; ++k) {
                float& c = (&s->x)[k];
                if (parse_float(w[(size_t)k], c)) continue;
                c = std::nanf("");
                noteWrittenText(&c, w[(size_t)k]);
            }
            // the symbol names an element or is one of the molfile's own atom symbols
            // (query atoms, R groups, lone pairs): "C0abc" is no carbon
            if (sym.empty() || isMolfileAtomSymbol(sym) || checkElementWord(*s, sym))
                copyText(s->symbol, sym.c_str());
            ++read;
        }
        if (read < n) logShortAtomList(n, read);
        SkippedLines skippedBonds("bonds were skipped");
        long bondLines = 0;
        for (; bondLines < nBonds && readLine(in.get(), line); ++bondLines) {
            long a = 0, b = 0;
            if (!fieldCount(line, 1, a) || !fieldCount(line, 4, b)) {
                logSkippedForField(skippedBonds, "Bond " + std::to_string(bondLines + 1),
                                   "atom number", trimmedField(line.substr(0, 6)), true);
                continue;
            }
            addConnection(phase, a - 1, b - 1);
            bonded = true;
        }
        // The connection table ends with its M  END line: a file that ends before it is
        // cut short.
        bool ended = false;
        if (read == n && bondLines == nBonds)
            while (!ended && readLine(in.get(), line)) ended = line.compare(0, 6, "M  END") == 0;
        if (read == n && bondLines < nBonds)
            zkLog::Printf("Warning: the file (%s) ends after %ld of the %ld bonds it announces.\n",
                          path.c_str(), bondLines, nBonds);
        else if (read == n && !ended)
            zkLog::Printf(
                "Warning: the file (%s) ends before the M  END line that closes its "
                "connection table; it may be cut short.\n",
                path.c_str());
    }
    in.close();

    numberLabels(phase.sites);
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    if (!bonded) addDefaultBondRule(phase);
    return 0;
}
