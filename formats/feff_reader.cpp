// FEFF inputs: the TITLE card and the cluster of the ATOMS card (x, y, z in
// Angstrom, potential index, tag, distance, number).
#include <cctype>
#include <cstring>

#include "formats/inp_readers.h"
#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

namespace {
// FEFF comment lines begin with '*' (column headers, rules of asterisks) or are blank.
bool isFeffComment(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    return i == std::string::npos || line[i] == '*' || line[i] == '#';
}
}  // namespace

int readFEFFfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    InFile in(path);
    if (!in) return -1;
    std::string line;
    while (readLine(in.get(), line)) {
        const std::string word(firstWord(line).substr(0, 10));
        if (word == "TITLE") {
            size_t at = line.find("TITLE") + 5;
            size_t from = line.find_first_not_of(" \t", at);
            scene.title = from == std::string::npos ? std::string() : line.substr(from);
        } else if (word == "ATOMS") {
            // Comment lines may stand before the atoms (writers put a header and a
            // rule of asterisks there); the first other line that is no atom ends them.
            while (readLine(in.get(), line)) {
                if (isFeffComment(line)) continue;
                // x, y, z, potential index and tag at least; a damaged number stays in
                // its site, which the check of the read then names and skips. A line of
                // that shape is an atom also when its x is a word ("inf", "abc"): a card
                // that ends the list (END, another keyword) has no index as its fourth.
                std::vector<std::string> w = splitWords(line, " \t");
                if (w.size() < 5 || !meantAsNumber(w[3])) break;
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
        }
    }
    in.close();
    setIdentityPosition(phase);
    return 0;
}
