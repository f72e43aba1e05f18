#include "formats/mxdorto_reader.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

namespace {
float esdOf(const char* word) {
    float e = 0;
    if (std::sscanf(word, "(+-%f)", &e) != 1) e = 0;
    return e;
}

// sscanf ends a word at a NUL; a stand-in keeps a damaged number one word, and
// restored() gives it back as the file wrote it.
const char kNulStandIn = '\x01';
std::string withStandIn(std::string line) {
    for (char& c : line)
        if (c == '\0') c = kNulStandIn;
    return line;
}
std::string restored(const char* word) {
    std::string w = word;
    for (char& c : w)
        if (c == kNulStandIn) c = '\0';
    return w;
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

// The three cell lines of the listing: a with alpha, b with beta, c with gamma.
void readListingCell(FILE* f, _CELLPARAM& cell) {
    std::string line;
    float* len[3] = {&cell.a, &cell.b, &cell.c};
    float* ang[3] = {&cell.alpha, &cell.beta, &cell.gamma};
    for (int i = 0; i < 3 && readLine(f, line); ++i) {
        // "I a 5.0000 (+-0.0012) alpha 90.000 (+-0.010)", the b line with one word more
        std::vector<std::string> w = splitWords(line, " \t");
        const size_t angle = i == 1 ? 6 : 5;
        if (w.size() <= angle || w[0] != "I") continue;
        wholeNumber(w[2], *len[i]);
        wholeNumber(w[angle], *ang[i]);
        cell.esd[i] = esdOf(w[3].c_str());
        cell.esd[i + 3] = angle + 1 < w.size() ? esdOf(w[angle + 1].c_str()) : 0;
    }
}

// One block of atoms: groups of three lines with up to four atoms each. A line
// that holds no complete atom ends the block and is handed back in next.
int readListingAtoms(FILE* f, Crystal& phase, std::string& next, bool& haveNext) {
    std::string l1, l2, l3;
    haveNext = false;
    while (readLine(f, l1)) {
        char lab[4][6];
        // the coordinates as words, read whole below
        char x[4][32], y[4][32] = {"", "", "", ""}, z[4][32] = {"", "", "", ""};
        float ex[4], dx[4], ey[4], dy[4], ez[4], dz[4];
        l1 = withStandIn(l1);
        int n = std::sscanf(l1.c_str(),
                            "%5s %31[^ \t(] (%f) %f %5s %31[^ \t(] (%f) %f %5s %31[^ \t(] (%f) %f "
                            "%5s %31[^ \t(] (%f) %f",
                            lab[0], x[0], &ex[0], &dx[0], lab[1], x[1], &ex[1], &dx[1], lab[2],
                            x[2], &ex[2], &dx[2], lab[3], x[3], &ex[3], &dx[3]);
        if (n < 4) {
            next = l1;
            haveNext = true;
            break;
        }
        readLine(f, l2);
        readLine(f, l3);
        l2 = withStandIn(l2);
        l3 = withStandIn(l3);
        int atoms = n / 4;
        const char* fmt =
            " %31[^ \t(] (%f) %f %31[^ \t(] (%f) %f %31[^ \t(] (%f) %f %31[^ \t(] (%f) %f";
        for (int k = 0; k < 4; ++k) ey[k] = ez[k] = 0;
        std::sscanf(l2.c_str(), fmt, y[0], &ey[0], &dy[0], y[1], &ey[1], &dy[1], y[2], &ey[2],
                    &dy[2], y[3], &ey[3], &dy[3]);
        std::sscanf(l3.c_str(), fmt, z[0], &ez[0], &dz[0], z[1], &ez[1], &dz[1], z[2], &ez[2],
                    &dz[2], z[3], &ez[3], &dz[3]);
        for (int k = 0; k < atoms; ++k) {
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            copyText(s->label, lab[k]);
            listingSymbol(lab[k], s->symbol);
            wholeNumber(restored(x[k]), s->x);
            // a line that ends early leaves its coordinates 0
            s->y = 0;
            s->z = 0;
            if (y[k][0]) wholeNumber(restored(y[k]), s->y);
            if (z[k][0]) wholeNumber(restored(z[k]), s->z);
            s->esd[0] = ex[k];
            s->esd[1] = ey[k];
            s->esd[2] = ez[k];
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
            readListingCell(in.get(), phase.cell);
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
    std::sscanf(line.c_str(), "%d %d", &first, &species);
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
    std::vector<std::string> countWords = splitWords(line, ", \t\n");
    std::vector<long long> counts;
    for (int i = 0; i < species; ++i)
        counts.push_back(i < (int)countWords.size() ? std::atoll(countWords[i].c_str()) : 0);

    skip_lines(in.get(), 3);
    readLine(in.get(), line);
    float cs[3] = {0, 0, 0};
    _CELLPARAM& cell = phase.cell;
    wholeNumbers(line, {nullptr, &cell.a, &cell.b, &cell.c, &cs[0], &cs[1], &cs[2]});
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
            wholeNumbers(line, {&s->x, &s->y, &s->z});
            copyText(s->symbol, scene.atom_spec[i].symbol);
            setLabel(*s, s->symbol, (long)(k + 1));
            ++read;
        }
    }
    in.close();
    if (read < announced) logShortAtomList(announced, read);
    phase.aniso_type = 0;
    setIdentityPosition(phase);
    return 0;
}
