// WIEN2k struct files: title, lattice type with the number of inequivalent atoms
// and the space group, the cell in Bohr, then per inequivalent atom its first
// position, multiplicity, the other positions, its name line with Z and the
// local rotation matrix.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/amcsd_reader.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/symbol_resolution.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"
#include "model/symmetry/spacegroup_table.h"

namespace {
// Groups that WIEN2k describes in origin choice 2.
bool originChoiceTwo(int n) {
    static const int groups[] = {125, 126, 129, 130, 133, 134, 137, 138,
                                 141, 201, 203, 222, 224, 227, 228};
    for (int g : groups)
        if (g == n) return true;
    return false;
}

// The number of a fixed-width field into out, as wholeNumber reads it; a blank field
// reads as 0, or (a coordinate, which the line must give) as none. The name of the
// next field ("Y=") may stand at its end.
void field(const std::string& line, size_t from, size_t width, float& out,
           bool blankIsZero = true) {
    std::vector<std::string> w = splitWords(columnText(line, from, from + width - 1), " \t");
    if (w.size() > 1 && w.back().back() == '=') w.pop_back();
    if (!w.empty() && w.back().back() == '=') w.pop_back();
    out = 0;
    if (w.empty() && !blankIsZero) {
        out = std::nanf("");
        noteWrittenText(&out, "(blank)");
    } else if (w.size() > 1) {
        out = std::nanf("");
        noteWrittenText(&out, trimRight(columnText(line, from, from + width - 1)));
    } else if (!w.empty()) {
        wholeNumber(w[0], out);
    }
}

// Line 2 after the lattice type: the count in columns 28-30, then the group
// number and the symbol, written "225_Fm-3m", " 225 Fm-3m", "1225_Fm-3m" (count
// and number run together), or without a symbol.
bool groupOfLine2(const std::string& line, long& count, int& number, std::string& symbol) {
    long long c = 0;
    const std::string countText(trimmedField(columnText(line, 28, 30)));
    if (!countText.empty() && !parseWhole(countText, c)) {
        refuseForField("count of atoms", countText, true);
        return false;
    }
    count = (long)c;
    std::string rest = line.size() > 30 ? line.substr(30) : std::string();
    // the group number: the digits that lead the rest, before the symbol's '_' or blank
    const size_t b = rest.find_first_not_of(" \t");
    size_t e = b == std::string::npos ? b : rest.find_first_of(" \t_", b);
    std::string numberText =
        b == std::string::npos ? std::string() : rest.substr(b, e == std::string::npos ? e : e - b);
    long long n = 0;
    const bool numbered = !numberText.empty() && std::isdigit((unsigned char)numberText[0]);
    if (numbered && !parseWhole(numberText, n)) {
        refuseForField("space group number", numberText, true);
        return false;
    }
    number = numbered && n >= 1 && n <= 230 ? (int)n : 0;
    std::string tail = numbered ? rest.substr(e == std::string::npos ? rest.size() : e) : rest;
    size_t under = line.find('_', 28);
    if (under != std::string::npos) {
        symbol = trimRight(line.substr(under + 1));
    } else {
        symbol = std::string(firstWord(tail).substr(0, 31));
    }
    symbol = symbol.substr(0, symbol.find_first_of(" \t"));
    return true;
}
}  // namespace

int readWIEN2kfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    std::string line;

    readLine(in.get(), line);
    scene.title = trimRight(line);

    readLine(in.get(), line);
    if (line.compare(0, 3, "CXY") == 0) {
        cell.lattice = 'C';
    } else if (line.compare(0, 3, "CYZ") == 0) {
        cell.lattice = 'A';
    } else if (line.compare(0, 3, "CXZ") == 0) {
        cell.lattice = 'B';
    } else if (!line.empty()) {
        cell.lattice = line[0] == 'B' ? 'I' : line[0];
    }
    long nat = 0;
    int number = 0;
    std::string symbol;
    if (!groupOfLine2(line, nat, number, symbol)) return -1;
    bool haveSymbol = false;
    if (!symbol.empty() && symbol.find_first_not_of("PFIBCAHR") != std::string::npos) {
        std::vector<char> buf(symbol.begin(), symbol.end());
        buf.push_back('\0');
        get_space_group_for_AMC(buf.data(), cell);  // also the symbol's lattice letter
        haveSymbol = true;
    }
    bool hexagonal = line.size() > 0 && (line[0] == 'H' || line[0] == 'R');

    readLine(in.get(), line);
    readLine(in.get(), line);
    field(line, 1, 10, cell.a);
    field(line, 11, 10, cell.b);
    field(line, 21, 10, cell.c);
    cell.alpha = cell.beta = cell.gamma = 90.0f;
    if (line.size() + 1 >= 31) {
        field(line, 31, 10, cell.alpha);
        field(line, 41, 10, cell.beta);
        field(line, 51, 10, cell.gamma);
    }
    if (hexagonal) cell.gamma = 120.0f;
    cell.a *= BOHR_TO_ANGSTROM;
    cell.b *= BOHR_TO_ANGSTROM;
    cell.c *= BOHR_TO_ANGSTROM;
    for (float& e : cell.esd) e = 0;

    long long total = 0;
    long read = 0;
    for (; read < nat; ++read) {
        if (!readLine(in.get(), line)) break;
        const std::string position = line;
        if (!readLine(in.get(), line)) break;
        long long mult = 0;
        const std::string multText(firstWord(columnText(line, 16, 40)));
        if (!parseWhole(multText, mult)) return refuseForField("multiplicity", multText, true);
        if (mult < 1) mult = 1;
        // the running total stays within the limit, so only the new term can overflow
        total = mult > LLONG_MAX - total ? LLONG_MAX : total + mult;
        if (atomCountTooLarge(total)) return -1;
        bool ended = false;
        for (long long k = 1; k < mult && !ended; ++k) ended = !readLine(in.get(), line);
        if (ended || !readLine(in.get(), line)) break;
        // "Z: 11.0": the nuclear charge as a number, whole
        float charge = 0;
        const std::string chargeText(firstWord(columnText(line, 56, 80)));
        const bool charged =
            chargeText.empty() || (parse_float(chargeText, charge) && std::fabs(charge) < 1000);
        const int zn = charged ? (int)charge : 0;
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        field(position, 13, 13, s->x, false);
        field(position, 26, 13, s->y, false);
        field(position, 39, 13, s->z, false);
        if (!charged) skipSiteForField(*s, "nuclear charge", chargeText, false);
        s->biso = 1.0f;
        copyText(s->symbol, symbolOfAtomicNumber(zn));
        for (int k = 0; k < 3; ++k) readLine(in.get(), line);
    }
    in.close();
    if (read < nat) logShortAtomList(nat, read);

    if (cell.lattice == 'R') {
        for (size_t i = 0; i < phase.sites.size(); ++i) {
            ATOMTYPE& s = *phase.sites[i];
            // a site with no coordinates stays as written, for the check of the read to name
            if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) continue;
            float h[3] = {2.0f / 3 * s.x - 1.0f / 3 * s.y - 1.0f / 3 * s.z,
                          1.0f / 3 * s.x + 1.0f / 3 * s.y - 2.0f / 3 * s.z, (s.x + s.y + s.z) / 3};
            for (float& v : h) {
                if (v < 0)
                    v += 1;
                else if (v >= 1)
                    v -= 1;
            }
            s.x = h[0];
            s.y = h[1];
            s.z = h[2];
        }
    }
    numberLabels(phase.sites);
    phase.aniso_type = 0;

    // The symbol decides, as long as it names the group the file numbers; a
    // missing or garbled symbol leaves the number to decide.
    origID = 0;
    bool done = false;
    if (haveSymbol) {
        done = positionsFromSymbol(phase);
        if (done && originChoiceTwo(cell.number)) {
            cell.setting = 2;
            done = positionsFromSymbol(phase);
        }
        if (done && number > 0 && cell.number != number) done = false;
    }
    if (!done && number > 0) {
        cell.number = number;
        cell.setting = originChoiceTwo(number) ? 2 : 1;
        positionsFromNumber(phase);
        done = phase.n_symmpos > 0;
    }
    if (!done) {
        get_non_standart_ortho(cell);
        positionsFromNumber(phase);
    }
    return 0;
}
