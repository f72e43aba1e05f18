// AMCSD files (American Mineralogist Crystal Structure Database): title, a cell
// line with the compact space-group symbol, an optional origin shift, a header of
// column names and one line per site.
#include "formats/amcsd_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/compact_symbol.h"
#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/symbol_resolution.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

namespace {
const char* const kColumnNames[AMCSDcolumns::N] = {"atom",   "x",      "y",      "z",      "occ",
                                                   "Biso",   "Uiso",   "B(1,1)", "B(2,2)", "B(3,3)",
                                                   "B(1,2)", "B(1,3)", "B(2,3)", "U(1,1)", "U(2,2)",
                                                   "U(3,3)", "U(1,2)", "U(1,3)", "U(2,3)"};
enum { C_ATOM, C_X, C_Y, C_Z, C_OCC, C_BISO, C_UISO, C_B11, C_U11 = 13 };

// A coordinate written as n/d or as a number; a word that is neither ("0,5") stays no
// number, so that the check of the read skips its site.
void coordinate(const std::string& w, float& value) {
    float esd;
    if (read_coordinate(w, value, esd)) return;
    value = std::nanf("");
    noteWrittenText(&value, w);
}

// Any other value: the whole word as a number, else no number (as for coordinates).
void number(const std::string& w, float& value) {
    if (parse_float(w, value)) return;
    value = std::nanf("");
    noteWrittenText(&value, w);
}

}  // namespace

int get_space_group_for_AMC(char* text, _CELLPARAM& cell) {
    const char* p = text;
    if (*p == '*') ++p;
    char lattice = *p ? *p++ : 'P';
    cell.lattice = lattice;
    copyText(cell.symbol, spacedSymbol(lattice, p, ScrewMark::Underscore).c_str());
    return 0;
}

int readAMCSDcell(char* line, _CELLPARAM& cell) {
    // blanks between the words, a comma after one; a comma within one is no separator
    std::vector<std::string> w = listWords(line);
    if (w.size() != 7) return 1;
    // six words meant as numbers, whole or damaged (a damaged one leaves the cell no
    // cell, for the check of the read to refuse), then the symbol
    int numbers = 0;
    for (int i = 0; i < 6; ++i) numbers += meantAsNumber(w[i]);
    if (numbers < 3) return 1;
    float* params = cell.params();
    for (int i = 0; i < 6; ++i) wholeNumber(w[i], params[i]);
    std::vector<char> sym(w[6].begin(), w[6].end());
    sym.push_back('\0');
    get_space_group_for_AMC(sym.data(), cell);
    return 0;
}

int readAMCSDheader(Scene& scene, char* line, AMCSDcolumns& columns) {
    for (int c = 0; c < AMCSDcolumns::N; ++c) columns.present[c] = columns.position[c] = 0;
    std::string h = line;
    int words = 0;
    size_t i = 0;
    while ((i = h.find_first_not_of(" \t\n", i)) != std::string::npos) {
        size_t j = h.find_first_of(" \t\n", i);
        if (j == std::string::npos) j = h.size();
        std::string word = h.substr(i, j - i);
        ++words;
        for (int c = 0; c < AMCSDcolumns::N; ++c) {
            const char* name = kColumnNames[c];
            size_t at = c >= C_X && c <= C_Z ? word.find(name[0]) : word.find(name);
            if (at == std::string::npos) continue;
            columns.present[c] = 1;
            columns.position[c] = (short)(i + at + std::strlen(name) - 1);
        }
        i = j;
    }
    Crystal& phase = *scene.crystals[0];
    if (columns.present[C_BISO]) phase.iso_type = 0;
    if (columns.present[C_UISO]) phase.iso_type = 1;
    return words;
}

void readAMCSDatom(char* line, AMCSDcolumns& columns, ATOMTYPE& site) {
    readAMCSDatom(std::string(line), columns, site);
}

void readAMCSDatom(const std::string& l, AMCSDcolumns& columns, ATOMTYPE& site) {
    // the words with where they stand
    struct Word {
        size_t begin, end;  // the first character and the one after the last
        std::string text;
    };
    std::vector<Word> w;
    for (size_t i = l.find_first_not_of(" \t\n"); i != std::string::npos;
         i = l.find_first_not_of(" \t\n", i)) {
        size_t j = l.find_first_of(" \t\n", i);
        if (j == std::string::npos) j = l.size();
        w.push_back({i, j, l.substr(i, j - i)});
        i = j;
    }
    const std::string shown = shownWord(trimRight(l));
    // the site is named by its first word, also where the line is refused
    if (!w.empty()) copyText(site.label, w[0].text);
    int present = 0;
    for (int c = 0; c < AMCSDcolumns::N; ++c) present += columns.present[c];
    // the label and coordinates come first: a line that lacks one of them would leave
    // a coordinate 0
    int leading = 0;
    for (int c = C_ATOM; c <= C_Z; ++c) leading += columns.present[c];
    if ((int)w.size() < leading) {
        noteSkipReason(&site.x, "its line gives no label and three coordinates (" + shown + ")");
        return;
    }
    // A word split by a blank ("0. 5") makes more words than columns: none is taken
    // for another column's value.
    if ((int)w.size() > present) {
        noteSkipReason(&site.x,
                       "its line holds more words than the header has columns (" + shown + ")");
        return;
    }
    // A line with a word for every column fills them in order, whatever its blanks and
    // tabs. A shorter one leaves some column blank: each word is the value of the column
    // whose name it stands under, and a word under no name or under two (a value run
    // into its neighbour) fits no column.
    std::vector<int> columnOf(w.size(), -1);
    if ((int)w.size() == present) {
        size_t next = 0;
        for (int c = 0; c < AMCSDcolumns::N; ++c)
            if (columns.present[c]) columnOf[next++] = c;
    } else {
        std::vector<bool> taken(AMCSDcolumns::N, false);
        for (size_t k = 0; k < w.size(); ++k) {
            int under = -1, names = 0;
            for (int c = 0; c < AMCSDcolumns::N; ++c) {
                const size_t pos = (size_t)columns.position[c];
                if (columns.present[c] && pos >= w[k].begin && pos < w[k].end) {
                    under = c;
                    ++names;
                }
            }
            if (names != 1 || taken[(size_t)under]) {
                noteSkipReason(&site.x, "its word " + shownWord(w[k].text) + " stands under " +
                                            (names == 0 ? "no column name" : "two column names") +
                                            " of the header (" + shown + ")");
                return;
            }
            taken[(size_t)under] = true;
            columnOf[k] = under;
        }
        for (int c = C_ATOM; c <= C_Z; ++c)
            if (columns.present[c] && !taken[(size_t)c]) {
                noteSkipReason(&site.x, std::string("its line gives no value under ") +
                                            kColumnNames[c] + " (" + shown + ")");
                return;
            }
    }
    for (size_t k = 0; k < w.size(); ++k) {
        const int c = columnOf[k];
        const std::string& word = w[k].text;
        if (c == C_ATOM) {
            copyText(site.label, word);
            elementFromLabel(site, word.c_str());
        } else if (c <= C_Z) {
            coordinate(word, (&site.x)[c - C_X]);
        } else if (c == C_OCC) {
            number(word, site.occ);
        } else if (c == C_BISO || c == C_UISO) {
            number(word, site.biso);
        } else {
            number(word, site.aniso[(c - C_B11) % 6]);
        }
    }
}

int readAMCSDfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    std::string line;

    while (readLine(in.get(), line)) {
        if (is_blank_or_comment(line.c_str())) continue;
        scene.title = line;
        break;
    }
    bool haveCell = false;
    while (!haveCell && readLine(in.get(), line)) {
        copyText(cell.symbol, "");
        cell.a = cell.b = cell.c = 1.0f;
        cell.alpha = cell.beta = cell.gamma = 90.0f;
        for (float& e : cell.esd) e = 0;
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        haveCell = readAMCSDcell(buf.data(), cell) == 0;
    }
    if (haveCell && cell.lattice == 'R' && std::fabs(cell.a - cell.b) < 1.1920929e-07f &&
        std::fabs(cell.a - cell.c) < 1.1920929e-07f)
        cell.setting = 2;

    AMCSDcolumns columns;
    for (int c = 0; c < AMCSDcolumns::N; ++c) columns.present[c] = columns.position[c] = 0;
    bool haveHeader = false;
    while (haveCell && !haveHeader && readLine(in.get(), line)) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // an origin shift: a line of three numbers
        const std::vector<std::string> ow = splitWords(line, " \t");
        if (ow.size() == 3 &&
            meantAsNumber(ow[0]) + meantAsNumber(ow[1]) + meantAsNumber(ow[2]) >= 2) {
            double o[3];
            if (!readNumbers(line, 3, o)) {
                for (const std::string& word : ow) {
                    double v;
                    if (!parseFloatDouble(word, v))
                        return refuseForField("origin shift", word, false);
                }
                return refuseForField("origin shift", line, false);
            }
            cell.P.m[12] = o[0];
            cell.P.m[13] = o[1];
            cell.P.m[14] = o[2];
            continue;
        }
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        readAMCSDheader(scene, buf.data(), columns);
        haveHeader = true;
    }
    phase.aniso_type = columns.present[C_B11] ? 1 : 0;

    while (haveHeader && readLine(in.get(), line)) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        readAMCSDatom(line, columns, *s);
    }
    in.close();

    phase.use_aniso = 0;
    for (size_t i = 0; i < phase.sites.size(); ++i) {
        const float* u = phase.sites[i]->aniso;
        if (u[0] != 0 && u[1] != 0 && u[2] != 0) phase.use_aniso = 1;
    }
    if (haveCell) resolveSymbolWithFallback(phase, false);
    return 0;
}
