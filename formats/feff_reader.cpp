// FEFF inputs: the TITLE card and the cluster of the ATOMS card (x, y, z in
// Angstrom, potential index, tag, distance, number).
#include <cctype>
#include <cstring>

#include "formats/inp_readers.h"
#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/skipped_lines.h"
#include "model/core/log.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

namespace {
// FEFF comment lines begin with '*' (column headers, rules of asterisks) or are blank.
bool isFeffComment(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    return i == std::string::npos || line[i] == '*' || line[i] == '#';
}
// The name of a card (END, POTENTIALS): a word of ASCII letters, digits and '_' that
// begins with a letter and is no number (inf, nan).
bool isCardName(const std::string& word) {
    if (word.empty() || !std::isalpha((unsigned char)word[0]) || meantAsNumber(word)) return false;
    for (char c : word)
        if (!std::isalnum((unsigned char)c) && c != '_') return false;
    return true;
}
}  // namespace

int readFEFFfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    InFile in(path);
    if (!in) return -1;
    std::string line;
    long lineNo = 0;  // of the file, for the messages
    while (readLine(in.get(), line)) {
        ++lineNo;
        const std::string word(firstWord(line).substr(0, 10));
        if (word == "TITLE") {
            size_t at = line.find("TITLE") + 5;
            size_t from = line.find_first_not_of(" \t", at);
            scene.title = from == std::string::npos ? std::string() : line.substr(from);
        } else if (word == "ATOMS") {
            // Comment lines may stand before the atoms (writers put a header and a
            // rule of asterisks there). The list ends at the next card (END, another
            // keyword): a line whose first word is a name and that does not hold an
            // atom's numbers after it.
            SkippedLines skipped("lines that are not atoms were not read");
            bool ended = false;  // by a card, END or another
            while (readLine(in.get(), line)) {
                ++lineNo;
                if (isFeffComment(line)) continue;
                const std::vector<std::string> w = splitWords(line, " \t");
                // A line of x, y, z, potential index and tag is an atom, damaged or not: a
                // coordinate or index that is no number ("abc", "l" for 1, a Unicode minus)
                // stays in its site, which the check of the read then names and skips.
                const bool card = isCardName(w[0]);
                const bool atom =
                    w.size() >= 5 &&
                    (!card || (meantAsNumber(w[1]) && meantAsNumber(w[2]) && meantAsNumber(w[3])));
                if (!atom) {
                    ended = card;
                    if (card) break;
                    if (skipped.name())
                        zkLog::Printf(
                            "Line %ld of the file (%s) is not an atom (x, y, "
                            "z, a potential index and a tag) and is not read: %s\n",
                            lineNo, path.c_str(), shownWord(line).c_str());
                    continue;
                }
                ATOMTYPE* s = appendSite(phase);
                if (!s) return -1;
                wholeNumbers(line, {&s->x, &s->y, &s->z});
                int potential = 0;
                if (!parse_int(w[3], potential))
                    skipSiteForField(*s, "potential index", w[3], true);
                s->biso = 1.0f;
                char tag[7] = "";
                copyText(tag, w[4]);
                copyText(s->label, tag);
                s->symbol[0] = tag[0];
                s->symbol[1] = std::isalpha((unsigned char)tag[1]) ? tag[1] : '\0';
                s->symbol[2] = '\0';
            }
            // The input ends with its END card: a file that ends inside the atoms is cut
            // short, and holds only the atoms before the cut.
            if (!ended)
                zkLog::Printf(
                    "Warning: the file (%s) ends inside its ATOMS list, before the END card "
                    "that closes the input; the %zu atoms before its end are read.\n",
                    path.c_str(), phase.sites.size());
        }
    }
    in.close();
    setIdentityPosition(phase);
    return 0;
}
