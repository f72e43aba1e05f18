#include "formats/mxdorto_reader.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/skipped_lines.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"

namespace {
// The number inside "(+-0.0012)" (cell) or "(0.0010)" (atoms); false when the word is
// not so framed or what stands inside is not wholly a number.
bool framedEsd(const std::string& word, const char* open, float& e) {
    const size_t n = std::strlen(open);
    if (word.size() < n + 1 || word.compare(0, n, open) != 0 || word.back() != ')') return false;
    return parse_float(std::string_view(word).substr(n, word.size() - n - 1), e);
}

// The words of a listing line: blanks between them, and an esd in parentheses a word
// of its own also where it touches its value ("0.5000(0.0010)").
std::vector<std::string> listingWords(const std::string& line) {
    std::vector<std::string> out;
    for (const std::string& w : splitWords(line, " \t")) {
        const size_t open = w.find('(');
        if (open != std::string::npos && open > 0) {
            out.push_back(w.substr(0, open));
            out.push_back(w.substr(open));
        } else {
            out.push_back(w);
        }
    }
    return out;
}

// Whether a listing word is an esd in parentheses, whole or damaged.
bool isFramed(const std::string& w) {
    return w.size() >= 2 && w.front() == '(' && w.back() == ')';
}

// The element of a listing label: first letter raised, second lowered, a digit
// in second place dropped.
void listingSymbol(const char* label, char* symbol) {
    symbol[0] = (char)std::toupper((unsigned char)label[0]);
    symbol[1] = '\0';
    if (label[0] && label[1] && !std::isdigit((unsigned char)label[1])) {
        symbol[1] = (char)std::tolower((unsigned char)label[1]);
        symbol[2] = '\0';
    }
}

// The three cell lines of the listing: a with alpha, b with beta, c with gamma. False,
// after the message, when an esd is damaged.
bool readListingCell(FILE* f, _CELLPARAM& cell) {
    std::string line;
    float* len[3] = {&cell.a, &cell.b, &cell.c};
    float* ang[3] = {&cell.alpha, &cell.beta, &cell.gamma};
    for (int i = 0; i < 3; ++i) {
        if (!readLine(f, line)) line.clear();
        // "I a 5.0000 (+-0.0012) alpha 90.000 (+-0.010)", the b line with one word more
        std::vector<std::string> w = splitWords(line, " \t");
        const size_t angle = i == 1 ? 6 : 5;
        // a line of another shape would leave the cell's defaults
        if (w.size() <= angle || w[0] != "I") {
            zkLog::Printf(
                "Line %d of the cell dimensions of the file is not a length and an angle with "
                "their esds (I a 5.0000 (+-0.0012) alpha 90.000 (+-0.010)): %s\n",
                i + 1, shownWord(line).c_str());
            return false;
        }
        wholeNumber(w[2], *len[i]);
        wholeNumber(w[angle], *ang[i]);
        cell.esd[i] = cell.esd[i + 3] = 0;
        if (!framedEsd(w[3], "(+-", cell.esd[i])) {
            refuseForField("cell esd", w[3], false);
            return false;
        }
        if (angle + 1 < w.size() && !framedEsd(w[angle + 1], "(+-", cell.esd[i + 3])) {
            refuseForField("cell esd", w[angle + 1], false);
            return false;
        }
    }
    return true;
}

// One block of atoms: groups of three lines with up to four atoms each. A line
// that holds no complete atom ends the block and is handed back in next.
int readListingAtoms(FILE* f, Crystal& phase, std::string& next, bool& haveNext) {
    std::string l1, l2, l3;
    haveNext = false;
    SkippedLines skippedSites("sites were skipped");
    SkippedLines skippedWords("atom lines with words that make no atom were read in part");
    while (readLine(f, l1)) {
        // per atom a label, x, its esd in parentheses and one more number; y and z
        // below it without the label
        const std::vector<std::string> w1 = listingWords(l1);
        size_t atoms = 0;
        while (atoms < 4 && 4 * atoms + 3 < w1.size() && isFramed(w1[4 * atoms + 2])) ++atoms;
        if (atoms == 0) {
            next = l1;
            haveNext = true;
            break;
        }
        // Words after the atoms that make none (a damaged esd, a word split by a blank)
        // would be an atom of the line lost without a word.
        if (w1.size() > 4 * atoms && atoms < 4) {
            std::string rest;
            for (size_t k = 4 * atoms; k < w1.size(); ++k)
                rest += (rest.empty() ? "" : " ") + w1[k];
            if (skippedWords.name())
                zkLog::Printf(
                    "An atom line of the file holds words after its atom %s that make no atom "
                    "(a label, x, its esd in parentheses and a number) and are not read: %s\n",
                    shownWord(w1[4 * (atoms - 1)]).c_str(), shownWord(rest).c_str());
        }
        readLine(f, l2);
        readLine(f, l3);
        const std::vector<std::string> w2 = listingWords(l2), w3 = listingWords(l3);
        for (size_t k = 0; k < atoms; ++k) {
            const std::string& label = w1[4 * k];
            // an esd that is no number leaves the site out, named
            float e[3] = {0, 0, 0};
            const std::string* esdWord[3] = {&w1[4 * k + 2],
                                             3 * k + 1 < w2.size() ? &w2[3 * k + 1] : nullptr,
                                             3 * k + 1 < w3.size() ? &w3[3 * k + 1] : nullptr};
            const std::string* damaged = nullptr;
            for (int i = 0; i < 3 && !damaged; ++i)
                if (esdWord[i] && !framedEsd(*esdWord[i], "(", e[i])) damaged = esdWord[i];
            if (damaged) {
                logSkippedForField(skippedSites, "Site " + label.substr(0, 5), "esd", *damaged,
                                   false);
                continue;
            }
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            copyText(s->label, label.substr(0, 5));
            listingSymbol(s->label, s->symbol);
            wholeNumber(w1[4 * k + 1], s->x);
            // a y or z line that ends before the atom leaves it no coordinate, named
            s->y = 0;
            s->z = 0;
            if (3 * k < w2.size()) wholeNumber(w2[3 * k], s->y);
            if (3 * k < w3.size()) wholeNumber(w3[3 * k], s->z);
            if (3 * k >= w2.size() || 3 * k >= w3.size())
                noteSkipReason(&s->x, "its y or z line ends before it");
            for (int i = 0; i < 3; ++i) s->esd[i] = e[i];
            s->biso = 1.0f;
        }
    }
    return 0;
}
}  // namespace

int readMXDORTOfile(const std::string& path, Scene& scene) {
    if (path.find("06.dat") != std::string::npos) return readMXDORTOlisting(path, scene);
    return readMXDORTOstructure(path, scene);
}

int readMXDORTOlisting(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    InFile in(path);
    if (!in) return -1;
    std::string line;
    bool pending = false;
    while (pending || readLine(in.get(), line)) {
        pending = false;
        if (contains(line, "MD-derived average atomic coordinates in unit cell(s)")) {
            phase.sites.clear();
            skip_lines(in.get(), 2);
            if (readListingAtoms(in.get(), phase, line, pending) != 0) return -1;
        } else if (contains(
                       line,
                       "AVERAGE COORDINATES, (STANDARD DEVIATIONS, A^2) AND EXPERIMENTAL ONES")) {
            phase.sites.clear();
            skip_lines(in.get(), 1);
            if (readListingAtoms(in.get(), phase, line, pending) != 0) return -1;
        } else if (contains(line, "Cell dimensions (Angstrom, degree)")) {
            if (!readListingCell(in.get(), phase.cell)) return -1;
        }
    }
    in.close();
    setIdentityPosition(phase);
    return 0;
}

int readMXDORTOstructure(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    InFile in(path);
    if (!in) return -1;
    std::string line;

    readLine(in.get(), line);
    size_t comma = line.find(',');
    if (comma != std::string::npos) scene.title += line.substr(0, comma);

    readLine(in.get(), line);
    int first = 0, species = 0;
    {
        const std::vector<std::string> w = splitWords(line, " \t");
        if (!w.empty() && !parse_int(w[0], first))
            return refuseForField("first number", w[0], true);
        if (w.size() > 1 && !parse_int(w[1], species))
            return refuseForField("count of species", w[1], true);
    }
    if (species < 0) species = 0;
    if (species > MAX_ATOM_SPEC) species = MAX_ATOM_SPEC;  // a document holds 99 element specs

    readLine(in.get(), line);
    std::vector<std::string> names = splitWords(line, ", \t\n");
    if ((int)names.size() < species) species = (int)names.size();
    scene.n_atom_spec = species;
    for (int i = 0; i < species; ++i) {
        _ATOMSPEC& spec = scene.atom_spec[i];
        std::memset(&spec, 0, sizeof spec);
        spec.symbol[0] = names[i][0];
        spec.symbol[1] =
            names[i].size() > 1 ? (char)std::tolower((unsigned char)names[i][1]) : '\0';
        spec.symbol[2] = '\0';
        spec.color[3] = spec.poly_color[3] = 1.0f;
    }

    readLine(in.get(), line);
    // blanks between the counts, a comma after one: "1,000" is no count
    std::vector<std::string> countWords = listWords(line);
    std::vector<long long> counts;
    for (int i = 0; i < species; ++i) {
        long long c = 0;
        if (i < (int)countWords.size() && !parseWhole(countWords[i], c))
            return refuseForField("atom count", countWords[i], true);
        // each count within the limit, so that their sum cannot overflow
        if (atomCountTooLarge(c)) return -1;
        counts.push_back(c);
    }

    skip_lines(in.get(), 3);
    readLine(in.get(), line);
    float cs[3] = {0, 0, 0};
    _CELLPARAM& cell = phase.cell;
    if (wholeNumbers(line, {nullptr, &cell.a, &cell.b, &cell.c, &cs[0], &cs[1], &cs[2]}) < 7) {
        zkLog::Printf(
            "Line 8 of the file is not the cell (a number, a, b, c and the cosines of alpha, "
            "beta and gamma): %s\n",
            shownWord(line).c_str());
        return -1;
    }
    float* ang[3] = {&cell.alpha, &cell.beta, &cell.gamma};
    for (int i = 0; i < 3; ++i) {
        float c = cs[i] > 1 ? 1 : cs[i] < -1 ? -1 : cs[i];
        *ang[i] = (float)(std::acos(c) * 180.0 / 3.141592653589793);
        // the cosine as the file wrote it, when it is no number
        if (!std::isfinite(cs[i])) noteWrittenText(ang[i], writtenText(&cs[i]));
    }
    for (float& e : cell.esd) e = 0;

    readLine(in.get(), line);
    if (contains(line, "H-TENSOR")) skip_lines(in.get(), 3);

    long long announced = 0, read = 0;
    bool ended = false;
    for (int i = 0; i < species; ++i) {
        setAtomTypeProperty(scene.atom_spec[i], scene.radii_type);
        long long count = counts[i] < 0 ? 0 : counts[i];
        announced += count;
        if (atomCountTooLarge(announced)) return -1;
        for (long long k = 0; k < count && !ended; ++k) {
            if (!readLine(in.get(), line)) {
                ended = true;
                break;
            }
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            // a coordinate left out would be 0
            if (wholeNumbers(line, {&s->x, &s->y, &s->z}) < 3)
                noteSkipReason(&s->x, "its line is not three coordinates (" +
                                          shownWord(trimRight(line)) + ")");
            copyText(s->symbol, scene.atom_spec[i].symbol);
            setLabel(*s, s->symbol, (long)(k + 1));
            if (std::isfinite(s->x) && std::isfinite(s->y) && std::isfinite(s->z))
                checkElementWord(*s, names[(size_t)i]);
            ++read;
        }
    }
    in.close();
    if (read < announced) logShortAtomList(announced, read);
    phase.aniso_type = 0;
    setIdentityPosition(phase);
    return 0;
}
