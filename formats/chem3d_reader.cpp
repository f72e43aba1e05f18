// Chem3D Cartesian coordinate files: an atom count, then per atom its symbol,
// serial number, x, y, z, atom type and the serial numbers of its neighbours.
#include <string>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/skipped_lines.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

int readChem3Dfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    InFile in(path);
    if (!in) return -1;
    std::string line;

    long long n = 0;
    if (readLine(in.get(), line) && !parseWhole(firstWord(line), n))
        return refuseForField("atom count", firstWord(line), true);
    if (n < 0) n = 0;
    long long read = 0;
    bool connected = false;
    SkippedLines skippedConnections("connections were skipped");
    while (read < n && readLine(in.get(), line)) {
        std::vector<std::string> t = listWords(line);
        if (t.empty()) break;
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        copyText(s->symbol, t[0]);
        float* p = &s->x;
        for (size_t k = 2; k < 5 && k < t.size(); ++k) wholeNumber(t[k], p[k - 2]);
        // a coordinate left out would be 0: the site is named and skipped in its place,
        // so that the connections still find theirs
        if (t.size() < 5)
            noteSkipReason(&s->x, "its line is not a symbol, a number and three coordinates (" +
                                      shownWord(trimRight(line)) + ")");
        else
            checkElementWord(*s, t[0]);
        for (size_t k = 6; k < t.size(); ++k) {
            long long other = 0;
            if (!parseWhole(t[k], other)) {
                logSkippedForField(skippedConnections,
                                   "A connection of atom " + std::to_string(read + 1),
                                   "atom number", t[k], true);
                continue;
            }
            addConnection(phase, (long)read, (long)(other - 1));
            connected = true;
        }
        ++read;
    }
    in.close();
    if (read < n) logShortAtomList(n, read);

    countLabels(phase.sites);
    scene.title = "Chem3D_File";
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    if (!connected) addDefaultBondRule(phase);
    return 0;
}
