/*
 * Reads one MINCRYST entry from top to bottom into the scene's first crystal: title, crystal
 * system with space group symbol, cell, then atoms. Each part is found by counting lines or by
 * searching forward for a heading, so the reads and skips must keep this order. A missing crystal
 * system or cell ends the read with -1, while a damaged atom line costs only that atom. Labels and
 * symmetry positions come last, because they are worked out from what was read.
 */
#include "formats/mincryst_reader.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "formats/compact_symbol.h"
#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/skipped_lines.h"
#include "formats/symbol_resolution.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/symmetry/spacegroup_table.h"

bool isCrystalSystemLine(const char* line) {
    // The name may stand anywhere in the line but must match in case: "Cubic F m3m" passes,
    // "cubic" does not.
    static const char* const systems[] = {"Triclinic", "Monoclinic",  "Orthorhombic", "Tetragonal",
                                          "Hexagonal", "Rhomohedral", "Cubic"};
    for (const char* s : systems)
        if (std::strstr(line, s)) return true;
    return false;
}

// cell.lattice must be set before the call, since the letter is taken from there; the result
// replaces cell.symbol.
void get_space_group_for_MIN(const char* text, _CELLPARAM& cell) {
    copyText(cell.symbol, spacedSymbol(cell.lattice, text, ScrewMark::Parentheses).c_str());
}

int readMINCRYSTfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    std::string line;

    skip_lines(in.get(), 11);
    readLine(in.get(), line);
    scene.title = line;
    skip_lines(in.get(), 6);
    if (!readLine(in.get(), line) || !isCrystalSystemLine(line.c_str())) {
        zkLog::Printf("The file (%s) names no crystal system on line 19\n", path.c_str());
        return -1;
    }
    {
        // the system's word, then the lattice letter and the symbol
        const std::string_view system = firstWord(line);
        // The word is a view into line, so the pointer difference is its offset. In "Cubic F m3m"
        // this gives 0 + 5 = 5, the search moves on to 6, F becomes the lattice letter and " m3m"
        // is left for the symbol.
        size_t used = (size_t)(system.data() - line.data()) + system.size();
        used = line.find_first_not_of(" \t\r\n", used);
        if (!system.empty() && used != std::string::npos) {
            cell.lattice = line[used++];
            // The symbol's parts may be written with blanks (F m3m): joined here.
            std::string rest = line.substr(used);
            std::string joined;
            for (char c : rest)
                if (c != ' ' && c != '\t') joined += c;
            get_space_group_for_MIN(joined.c_str(), cell);
        }
    }

    bool found = false;
    while (!found && readLine(in.get(), line)) found = contains(line, "Lattice parameters");
    if (!found) {
        zkLog::Printf("The file (%s) gives no lattice parameters\n", path.c_str());
        return -1;
    }
    readLine(in.get(), line);
    float* len[3] = {&cell.a, &cell.b, &cell.c};
    float* ang[3] = {&cell.alpha, &cell.beta, &cell.gamma};
    for (int i = 0; i < 3; ++i) {
        // "a , A 5.1000 alpha = 90.00": the length and the angle where they stand; a line
        // of another shape would leave the cell's defaults
        if (!readLine(in.get(), line) || splitWords(line, " \t").size() < 7) {
            zkLog::Printf(
                "Line %d of the lattice parameters of the file (%s) is not an edge and an "
                "angle (a , A 5.1000 alpha = 90.00): %s\n",
                i + 1, path.c_str(), shownWord(line).c_str());
            return -1;
        }
        // Counted from 0, word 3 is the length and word 6 the angle; the null entries pass over
        // the words between them.
        wholeNumbers(line, {nullptr, nullptr, nullptr, len[i], nullptr, nullptr, ang[i]});
    }
    for (float& e : cell.esd) e = 0;

    found = false;
    while (!found && readLine(in.get(), line)) found = contains(line, "Co-ordinates,");
    // A file without this heading is still read: it gives a cell with no sites.
    if (found) {
        skip_lines(in.get(), 3);
        // The atoms run to a blank line. Each is a number, x, y, z, B and the element: a
        // damaged number ("l" for 1, a Unicode minus) leaves its site out, named, and the
        // atoms after it are read on.
        SkippedLines skipped("lines that are not atoms were not read");
        while (readLine(in.get(), line) && !is_blank_or_comment(line.c_str())) {
            std::vector<std::string> w = splitWords(line, " \t");
            if (w.size() < 5) {
                if (skipped.name())
                    zkLog::Printf(
                        "An atom line of the file (%s) is not a number, x, y, z and B and is "
                        "not read: %s\n",
                        path.c_str(), shownWord(line).c_str());
                continue;
            }
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            wholeNumbers(line, {nullptr, &s->x, &s->y, &s->z, &s->biso});
            // The number is parsed only as a check and is not stored, since numberLabels makes the
            // labels.
            long long number = 0;
            if (!parseWhole(w[0], number)) skipSiteForField(*s, "site number", w[0], true);
            // The element is optional: with five words the symbol stays empty, as appendSite left
            // it.
            if (w.size() > 5) copyText(s->symbol, w[5].substr(0, 15));
            if (w.size() > 5) checkElementWord(*s, w[5]);
        }
    }
    in.close();
    // Needs the symbols of all sites, so it waits until the atom loop is done.
    numberLabels(phase.sites);
    phase.aniso_type = 0;
    origID = 0;
    positionsFromSymbol(phase);
    return 0;
}
