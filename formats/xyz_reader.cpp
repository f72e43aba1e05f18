// XYZ files: an atom count, a title line, then one "name x y z" line per atom.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/readers.h"
#include "formats/skipped_lines.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"

namespace {
// A count is a whole integer: "1e400" or "12x" states none.
bool wholeCount(const std::string& word, long& n) {
    long long v = 0;
    if (!parseWhole(word, v) || v > LONG_MAX || v < LONG_MIN) return false;
    n = (long)v;
    return true;
}

// The element word of an XYZ atom name: the name without the number a writer may put
// after the element (C12 -> C); "C0abc" stays whole, and no element.
std::string_view elementWordOfName(std::string_view name) {
    size_t end = name.size();
    while (end > 0 && std::isdigit((unsigned char)name[end - 1])) --end;
    return end > 0 ? name.substr(0, end) : name;
}

// The element of an XYZ atom name: its first two characters, the second dropped
// when it is a digit and lowered otherwise (CL -> Cl, C1 -> C).
void symbolFromName(const char* name, char* symbol) {
    symbol[0] = name[0];
    symbol[1] = '\0';
    if (name[0] && name[1] && !std::isdigit((unsigned char)name[1])) {
        symbol[1] = (char)std::tolower((unsigned char)name[1]);
        symbol[2] = '\0';
    }
}
}  // namespace

int readXYZfile(const std::string& path, Scene& scene) {
    InFile in(path);
    if (!in) return -1;
    Crystal& phase = *scene.crystals[0];
    std::string line;

    long n = 0;
    std::vector<std::string> words;
    if (readLine(in.get(), line)) {
        split_tokens(line, " \t", words);
        if (!words.empty() && !wholeCount(words[0], n)) {
            zkLog::Printf("The first line of the file (%s) gives no atom count but %s.\n",
                          path.c_str(), words[0].c_str());
            n = 0;
        }
    }
    if (n < 0) n = 0;
    readLine(in.get(), line);
    scene.title = line;
    if (scene.title.empty()) scene.title = "XYZ file";

    // Each of the n lines after the title is an atom: a name and three numbers (more
    // columns may follow). A line that is not is named and left out.
    long read = 0;
    SkippedLines skipped("lines that are not atoms were not read");
    while (read < n && readLine(in.get(), line)) {
        split_tokens(line, " \t", words);
        if (words.empty()) break;
        ++read;
        double p[3];
        std::string after = line.substr(line.find(words[0]) + words[0].size());
        const bool numbers = readNumbers(after, 3, p);
        // inf, nan or 1e400: an atom whose coordinates are no usable numbers, which the
        // check of the read names by its label
        bool nonFinite = !numbers && words.size() >= 4;
        for (size_t k = 1; nonFinite && k < 4; ++k) {
            double v;
            nonFinite = parseDouble(words[k], v) || readsAsNonFinite(words[k]);
        }
        if (!numbers && !nonFinite) {
            if (skipped.name())
                zkLog::Printf(
                    "Line %ld of the file (%s) is not an atom (a name and three numbers) and is "
                    "not read: %s\n",
                    read + 2, path.c_str(), line.c_str());
            continue;
        }
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        char name[20];
        copyText(name, words[0]);
        symbolFromName(name, s->symbol);
        if (nonFinite) {
            wholeNumbers(after, {&s->x, &s->y, &s->z});
        } else {
            s->x = (float)p[0];
            s->y = (float)p[1];
            s->z = (float)p[2];
            for (int k = 0; k < 3; ++k)
                if (!std::isfinite((&s->x)[k])) noteWrittenText(&s->x + k, words[(size_t)k + 1]);
        }
        if (std::isfinite(s->x) && std::isfinite(s->y) && std::isfinite(s->z))
            checkElementWord(*s, elementWordOfName(words[0]));
    }
    in.close();
    skipped.finish();
    if (read < n) logShortAtomList(n, read);

    numberLabels(phase.sites);
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    addDefaultBondRule(phase);
    return 0;
}
