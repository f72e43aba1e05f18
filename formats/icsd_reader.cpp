#include "formats/icsd_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/symbol_resolution.h"
#include "formats/skipped_lines.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/symmetry/spacegroup_table.h"

namespace {
enum Block { NONE = 0, ATOMS = 1, TENSORS = 2 };

// Lattice, the symbol of four words with the ICSD rules for the third and fourth,
// and the markers. A fifth word may be a marker (F d -3 m Z).
void symbolFromWords(std::vector<std::string> w, _CELLPARAM& cell, bool& zMarker) {
    std::string marker;
    for (size_t i = 4; i < w.size(); ++i)
        if (w[i] == "Z" || w[i] == "S" || w[i] == "H" || w[i] == "R") marker = w[i];
    w.resize(4);
    if (!w[0].empty()) cell.lattice = w[0][0];
    if (w[2].find('(') != std::string::npos) w[2] = w[3] = "";
    if (w[3] == "1") w[3] = "";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %s %s %s", w[0].c_str(), w[1].c_str(), w[2].c_str(),
                  w[3].c_str());
    std::string s = buf;
    if (!marker.empty() && marker != "S") s = trimRight(s) + " " + marker;
    copyText(cell.symbol, s);
    check_extra_symbols(cell, zMarker);
}

// Whether a keyword line begins with key: the key is the first word of its line, from
// its first character. A key inside a title or a remark ("TITL ... TFA salt", "Comments
// Atom positions refined") is none, nor is a line that begins with a blank (an atom or
// continuation line).
bool keyed(const std::string& line, const char* key) {
    return line.compare(0, std::strlen(key), key) == 0;
}

// The six cell values from word `first` on. False, after the message, when the line
// gives fewer: the ones left out would keep their defaults.
bool cellFromWords(const std::vector<std::string>& w, size_t first, _CELLPARAM& cell) {
    if (w.size() < first + 6) {
        std::string text;
        for (size_t i = first; i < w.size(); ++i) text += (text.empty() ? "" : " ") + w[i];
        zkLog::Printf("The cell line of the file gives %zu of the six cell values: %s\n",
                      w.size() > first ? w.size() - first : 0, shownWord(text).c_str());
        return false;
    }
    float* v = cell.params();
    for (size_t i = 0; i < 6 && first + i < w.size(); ++i) {
        const std::string& word = w[first + i];
        size_t eq = word.find('=');
        std::string text = eq == std::string::npos ? word : word.substr(eq + 1);
        float value = 0, esd = 0;
        if (read_value_esd(text, value, esd)) {
            v[i] = value;
            cell.esd[i] = esd;
        } else if (!text.empty()) {
            // no number ("5,64"): no cell, which the check of the read refuses
            v[i] = std::nanf("");
            noteWrittenText(&v[i], text);
        }
    }
    return true;
}

// A coordinate that is not wholly a number stays none, so that the check of the read
// skips its site rather than putting it at 0.
void coordinate(const std::string& text, float& value, float& esd) {
    if (text.empty() || read_coordinate(text, value, esd)) return;
    value = std::nanf("");
    noteWrittenText(&value, text);
}

void coordinates(ATOMTYPE& s, const std::string& x, const std::string& y, const std::string& z) {
    coordinate(x, s.x, s.esd[0]);
    coordinate(y, s.y, s.esd[1]);
    coordinate(z, s.z, s.esd[2]);
}

// An occupancy: a fraction, or value(esd), as a whole word; 1 when none is written.
void occupancy(const std::string& w, float& field) {
    float e = 0;
    field = 1.0f;
    coordinate(w, field, e);
}

// A displacement value, value(esd), as the first word of text; left as it is when
// there is none.
void displacement(const std::string& text, float& field) {
    std::vector<std::string> w = splitWords(text, " \t");
    float esd = 0;
    if (!w.empty()) coordinate(w[0], field, esd);
}
// The element symbol word of an atom line names an element, whole: "C0abc" is no
// carbon. A site of another word is named and left out.
}  // namespace

void check_extra_symbols(_CELLPARAM& cell, bool& zMarker) {
    std::string s = cell.symbol;
    if (s.empty()) return;
    std::string tail = s.substr(1);
    enum { NO, H, R, ONE, ONE_ONE, Z } marker = NO;
    if (tail.find('H') != std::string::npos) marker = H;
    if (tail.find('R') != std::string::npos) marker = R;
    if (s.size() > 4 && s[2] == '1') marker = s[4] == '1' ? ONE_ONE : ONE;
    if (tail.find('Z') != std::string::npos) marker = Z;
    auto cutBefore = [&](char c) {
        size_t at = s.find(c, 1);
        size_t end = at;
        while (end > 1 && s[end - 1] == ' ') --end;
        s = s.substr(0, end);
    };
    switch (marker) {
        case H:
            cell.setting = 1;
            cutBefore('H');
            break;
        case R:
            cell.setting = 2;
            cutBefore('R');
            break;
        case ONE_ONE:
            s = s.substr(0, 1) + s.substr(5);
            break;
        case ONE:
            s = s.substr(0, 1) + s.substr(3);
            break;
        case Z:
            // The number is not known yet: the reader applies the origin choice
            // after the lookup.
            zMarker = true;
            cutBefore('Z');
            break;
        default:
            break;
    }
    copyText(cell.symbol, s);
}

int readICSDfile_old(FILE* f, Scene& scene, bool& zMarker) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    std::string line;
    controlID = NONE;
    size_t itfCount = 0, tensorCount = 0;
    bool tensors = false;
    SkippedLines skipped("site lines were skipped");
    bool haveLine = readLine(f, line);
    bool firstBlockLine = false;  // read at once after PARM or TF: a block line as it is
    while (haveLine) {
        bool blockLine = firstBlockLine;
        firstBlockLine = false;
        if (!blockLine && line.size() > 1 && line[1] != ' ') controlID = NONE;
        auto is = [&](const char* k) { return !blockLine && keyed(line, k); };
        if (blockLine) {
            // handled with the block lines below
        } else if (is("FORM")) {
            size_t at = line.find("FORM") + 5;
            scene.title = at < line.size() ? trimRight(line.substr(at)) : std::string();
            controlID = NONE;
        } else if (is("CELL")) {
            if (!cellFromWords(splitWords(line, " \t"), 1, cell)) return -1;
            controlID = NONE;
        } else if (is("SGR")) {
            std::vector<std::string> w = splitWords(line, " \t");
            w.erase(w.begin());
            symbolFromWords(w, cell, zMarker);
            controlID = NONE;
        } else if (is("PARM")) {
            controlID = ATOMS;
            haveLine = readLine(f, line);
            firstBlockLine = true;
            continue;
        } else if (is("ITF")) {
            // ITF lines count sites from the first; one without its site is ignored.
            size_t k = itfCount++;
            ATOMTYPE* s = k < phase.sites.size() ? phase.sites[k] : nullptr;
            size_t b = line.find("B="), u = line.find("U=");
            if (b != std::string::npos) {
                phase.iso_type = 0;
                if (s) displacement(line.substr(b + 2), s->biso);
            } else if (u != std::string::npos) {
                phase.iso_type = 1;
                if (s) displacement(line.substr(u + 2), s->biso);
            } else {
                phase.iso_type = 0;
                if (s) s->biso = 0;
            }
        } else if (is("TF")) {
            phase.aniso_type = line.find("U(") == std::string::npos ? 1 : 0;
            controlID = TENSORS;
            haveLine = readLine(f, line);
            firstBlockLine = true;
            continue;
        }
        if (!blockLine && (is("FORM") || is("CELL") || is("SGR") || is("ITF"))) {
            // a keyword line
        } else if (controlID == ATOMS && !is_blank_or_comment(line.c_str())) {
            // symbol, site number, oxidation state, Wyckoff letter, x, y, z, occupancy
            const std::vector<std::string> w = splitWords(line, " \t");
            int n = 0;
            if (w.size() >= 2) {
                const std::string sym = w[0].substr(0, 2);
                float ox = 0;
                if (!parse_int(w[1], n)) {
                    logSkippedForField(skipped, "Site " + sym, "site number", w[1], true);
                } else if (w.size() > 2 && !parse_float(w[2], ox)) {
                    logSkippedForField(skipped, "Site " + sym + std::to_string(n),
                                       "oxidation state", w[2], false);
                } else {
                    ATOMTYPE* s = appendSite(phase);
                    if (!s) return -1;
                    copyText(s->symbol, sym);
                    setLabel(*s, sym.c_str(), n);
                    if (w.size() >= 7)
                        coordinates(*s, w[4], w[5], w[6]);
                    else
                        noteSkipReason(&s->x, "its line gives no three coordinates");
                    occupancy(w.size() >= 8 ? w[7] : "", s->occ);
                    checkElementWord(*s, w[0]);
                }
            }
        } else if (controlID == TENSORS && !is_blank_or_comment(line.c_str())) {
            // symbol, site number and the six values
            const std::vector<std::string> w = splitWords(line, " \t");
            if (w.size() >= 8 && beginsAsNumber(w[1])) {
                size_t k = tensorCount++;
                tensors = true;
                if (k < phase.sites.size()) {  // a tensor without its site is ignored
                    ATOMTYPE& s = *phase.sites[k];
                    for (size_t i = 0; i < 6; ++i) wholeNumber(w[2 + i], s.aniso[i]);
                    int n = 0;
                    if (!parse_int(w[1], n)) skipSiteForField(s, "site number", w[1], true);
                    s.biso = 0;
                    phase.use_aniso = 1;
                }
                // each tensor line is followed by one line of esds
                while ((haveLine = readLine(f, line)) && is_blank_or_comment(line.c_str())) {
                }
            }
        }
        haveLine = readLine(f, line);
    }
    if (!tensors) phase.use_aniso = 0;
    return 0;
}

int readICSDfile_new(FILE* f, Scene& scene, bool& zMarker) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    scene.title = "ICSD file";
    std::string line;
    controlID = NONE;
    bool withIso = false, tensors = false;
    SkippedLines skipped("site lines were skipped");
    bool haveLine = readLine(f, line);
    bool firstBlockLine = false;  // read at once after Atom or Lbl: a block line as it is
    while (haveLine && line.find("*end") == std::string::npos) {
        bool blockLine = firstBlockLine;
        firstBlockLine = false;
        bool atomShape = line.size() > 1 && line[0] == ' ' && line[1] != ' ';
        if (blockLine) {
        } else if (atomShape) {
            controlID = ATOMS;
        } else if (controlID == ATOMS) {
            controlID = NONE;
        }
        auto is = [&](const char* k) { return !blockLine && keyed(line, k); };
        bool consumed = true;
        auto after = [&](const char* word, size_t skip) {
            size_t at = line.find(word) + skip;
            return at < line.size() ? line.substr(at) : std::string();
        };
        if (is("Structured")) {
            scene.title = trimRight(after("Structured", 12));
            controlID = NONE;
        } else if (is("Unit Cell")) {
            if (!cellFromWords(splitWords(after("Unit Cell", 10), " \t"), 0, cell)) return -1;
            controlID = NONE;
        } else if (is("SG Number")) {
            const std::string text = after("SG Number", 10);
            const std::string_view number = firstWord(text);
            if (!number.empty() && !parse_int(number, cell.number))
                return refuseForField("space group number", number, true);
            controlID = NONE;
        } else if (is("Space Group")) {
            symbolFromWords(splitWords(after("Space Group", 12), " \t"), cell, zMarker);
            controlID = NONE;
        } else if (is("Atom")) {
            phase.aniso_type = -1;
            withIso = false;
            if (line.find("ITF(U)") != std::string::npos) {
                phase.aniso_type = 0;
                phase.iso_type = 1;
                withIso = true;
            } else if (line.find("ITF(B)") != std::string::npos) {
                phase.aniso_type = 1;
                phase.iso_type = 0;
                withIso = true;
            }
            controlID = ATOMS;
            haveLine = readLine(f, line);
            firstBlockLine = true;
            continue;
        } else if (is("Lbl")) {
            phase.aniso_type = line.find("U11") == std::string::npos ? 1 : 0;
            controlID = TENSORS;
            haveLine = readLine(f, line);
            firstBlockLine = true;
            continue;
        } else {
            consumed = false;
        }
        if (!consumed && controlID == ATOMS) {
            // symbol, site number, oxidation state, multiplicity, Wyckoff letter, x, y, z,
            // occupancy, hydrogens, displacement
            const std::vector<std::string> w = splitWords(line, " \t");
            int n = 0, mult = 0, h = 0;
            if (w.size() >= 2) {
                const std::string sym = w[0].substr(0, 2);
                if (!parse_int(w[1], n)) {
                    logSkippedForField(skipped, "Site " + sym, "site number", w[1], true);
                } else if (w.size() > 3 && !parse_int(w[3], mult)) {
                    logSkippedForField(skipped, "Site " + sym + std::to_string(n), "multiplicity",
                                       w[3], true);
                } else if (w.size() > 9 && !parse_int(w[9], h)) {
                    logSkippedForField(skipped, "Site " + sym + std::to_string(n),
                                       "count of hydrogens", w[9], true);
                } else {
                    ATOMTYPE* s = appendSite(phase);
                    if (!s) return -1;
                    copyText(s->symbol, sym);
                    setLabel(*s, sym.c_str(), n);
                    if (w.size() >= 8)
                        coordinates(*s, w[5], w[6], w[7]);
                    else
                        noteSkipReason(&s->x, "its line gives no three coordinates");
                    occupancy(w.size() >= 9 ? w[8] : "", s->occ);
                    s->biso = 0;
                    if (withIso && w.size() >= 11) displacement(w[10], s->biso);
                    checkElementWord(*s, w[0]);
                }
            }
        } else if (!consumed && controlID == TENSORS) {
            std::vector<std::string> w = splitWords(line, " \t");
            ATOMTYPE* s = nullptr;
            for (size_t i = 0; !w.empty() && i < phase.sites.size() && !s; ++i)
                if (w[0] == phase.sites[i]->label) s = phase.sites[i];
            if (!s) {
                controlID = NONE;  // a label of no site ends the tensors
            } else {
                tensors = true;
                phase.use_aniso = 1;
                for (size_t k = 0; k < 6; ++k) {
                    s->aniso[k] = 0;
                    if (2 + k < w.size()) wholeNumber(w[2 + k], s->aniso[k]);
                }
                s->biso = 0;
            }
        }
        haveLine = readLine(f, line);
    }
    if (!tensors) phase.use_aniso = 0;
    return 0;
}

int readICSDfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    std::string first;
    readLine(in.get(), first);
    std::rewind(in.get());
    cell.number = 0;
    cell.setting = 1;
    copyText(cell.symbol, "");  // the symbol must come from the file
    origID = 0;
    bool zMarker = false;
    int r = first.find("*data for") != std::string::npos
                ? readICSDfile_new(in.get(), scene, zMarker)
                : readICSDfile_old(in.get(), scene, zMarker);
    in.close();
    if (r != 0) return r;
    if (scene.title.empty()) scene.title = "ICSD file";

    int fileNumber = cell.number;
    bool found = positionsFromSymbol(phase);
    if (!found && get_non_standart_ortho(cell) == 0) {
        positionsFromNumber(phase);
        found = phase.n_symmpos > 0;
    } else if (found && zMarker) {
        // Origin choice 2, now that the lookup has given the number.
        if (cell.number >= 16 && cell.number <= 74) {
            origID = 1;
            cell.setting += 6;
            positionsFromNumber(phase);
        } else if ((cell.number >= 75 && cell.number <= 142) || cell.number >= 195) {
            cell.setting = 2;
            positionsFromNumber(phase);
        }
        found = phase.n_symmpos > 0;
    } else if (found && cell.number >= 16 && cell.number <= 74 && origID) {
        cell.setting += 6 * origID;
    }
    if (found) return 0;
    if (cell.number <= 0) cell.number = fileNumber;
    if (cell.number <= 0) {
        zkLog::Printf("The file (%s) gives no usable space group\n", path.c_str());
        return -1;
    }
    cell.setting = 1;
    origID = 0;
    positionsFromNumber(phase);
    return -2;
}
