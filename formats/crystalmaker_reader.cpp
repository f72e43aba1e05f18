// CrystalMaker text files: four-letter keywords, with blocks of atom, esd and
// element lines after ATOM, ERRS and TYPE.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "formats/group_name.h"
#include "formats/label_element.h"
#include "formats/listed_symmetry.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/symbol_resolution.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/symmetry/operator_check.h"
#include "model/symmetry/operator_group.h"
#include "model/symmetry/operator_text.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry.h"
#include "model/symmetry/symmetry_positions.h"

namespace {
enum Block { NONE = 0, ATOMS = 1, ESDS = 2, SPECS = 3 };

// A keyword is the first word of its line: one inside a title ("NaCl CELL from 1970")
// or a label is none.
bool has(const std::string& line, const char* key) {
    return firstWord(line) == key;
}

void logSymmetryLimit(int n) {
    char buf[128];
    std::snprintf(buf, sizeof buf,
                  "Number of Symmetry Operation out of range\n nPos=%i\n MAX_SYMM_POS=%i\n", n,
                  MAX_SYMMPOS);
    logLimitError(buf);
}

// The operator of a SYMM line: the text after the keyword, without surrounding blanks.
std::string symmText(const std::string& line) {
    size_t at = line.find("SYMM") + 4;
    at = line.find_first_not_of(" \t", at);
    return at == std::string::npos ? std::string() : trimRight(line.substr(at));
}

// The three components of an operator, separated by commas ("x, -y, z+1/2", blanks
// within a component passed over) or by blanks ("x -y z+1/2"); more or fewer than
// three words make another count, which no operator has.
std::vector<std::string> symmComponents(const std::string& text) {
    std::vector<std::string> out;
    if (text.find(',') != std::string::npos) {
        out.emplace_back();
        for (char ch : text) {
            if (ch == ',')
                out.emplace_back();
            else if (ch != ' ' && ch != '\t')
                out.back() += ch;
        }
        return out;
    }
    return splitWords(text, " \t");
}

// The numbers of a keyword line after its keyword (and `skip` more words) into out,
// as many as the line gives. False, after the message, when one of them is not wholly
// a number.
bool keywordNumbers(const std::string& line, size_t skip, std::initializer_list<float*> out) {
    const std::vector<std::string> w = splitWords(line, " \t");
    size_t i = 1 + skip;
    for (float* v : out) {
        if (i >= w.size()) break;
        if (!parse_float(w[i], *v)) {
            refuseForField(("value of " + w[0]).c_str(), w[i], false);
            return false;
        }
        ++i;
    }
    return true;
}

// The same for a whole number.
bool keywordInteger(const std::string& line, int& out) {
    const std::vector<std::string> w = splitWords(line, " \t");
    if (w.size() < 2) return true;
    if (parse_int(w[1], out)) return true;
    refuseForField(("value of " + w[0]).c_str(), w[1], true);
    return false;
}

// How the SPGR symbol is understood: by the table of symbols (or as an orthorhombic axis
// setting), or as the CIF reader reads a name, with the setting its suffix gives (R 3 2:H,
// F d -3 m :2, which the table of symbols does not read), or not at all.
enum class SpgrLookup { None, Table, Name };

struct Spgr {
    bool given = false;   // an SPGR line
    std::string written;  // its symbol as the file writes it
    GroupName name;
};

// The positions of the SPGR symbol as the table of symbols gives them, else of the
// symbol as an orthorhombic axis setting and the number it gives.
void positionsOfSymbol(Crystal& phase) {
    origID = 0;
    if (!positionsFromSymbol(phase)) {
        get_non_standart_ortho(phase.cell);
        positionsFromNumber(phase);
    }
}

// The lookup that understands the SPGR symbol, with the group it names in the axes of
// the cell put into named (as positionsOfSymbol or buildNamed builds it).
SpgrLookup lookUpSpgr(const Crystal& phase, const Spgr& spgr, NamedGroup& named) {
    named = NamedGroup();
    if (!spgr.given) return SpgrLookup::None;
    named.text = "the space group '" + spgr.name.symbol + "'";
    // A suffix names a setting the table of symbols would not see.
    if (!spgr.name.origin && !spgr.name.axes) {
        Crystal trial;
        trial.cell = phase.cell;
        origID = 0;
        bool found = positionsFromSymbol(trial);
        if (!found && get_non_standart_ortho(trial.cell) == 0) {
            positionsFromNumber(trial);
            found = trial.n_symmpos > 0;
        }
        if (found) {
            objVector<Matrix4d> ops;
            Matrix4d P;
            Symmetry::CreateSymmetryOP(trial.cell.number, trial.cell.setting, trial.symmpos,
                                       trial.n_symmpos, P, ops);
            for (const Matrix4d* m : ops) {
                _SYMMPOS p{};
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 3; ++c) p.W[r + 3 * c] = (int)std::lround((*m)(r, c));
                    p.t[r] = (*m)(r, 3);
                }
                named.ops.push_back(p);
            }
            if (!named.ops.empty()) return SpgrLookup::Table;
        }
    }
    if (groupNameOperations(spgr.name, phase.cell, named.ops)) return SpgrLookup::Name;
    named.ops.clear();
    return SpgrLookup::None;
}

// The group the SPGR symbol names, as the lookup that understood it builds it.
bool buildNamed(Crystal& phase, const Spgr& spgr, SpgrLookup lookup, const NamedGroup& named) {
    if (lookup == SpgrLookup::Table) {
        positionsOfSymbol(phase);
        return phase.n_symmpos > 0;
    }
    // the name without its suffix, which the setting built now says
    copyText(phase.cell.symbol, spgr.name.symbol);
    return buildFromOperators(phase, named.ops, true, FileSymbol{true, false});
}

void showWithoutSymmetry(Crystal& phase) {
    _CELLPARAM& cell = phase.cell;
    cell.number = 1;
    cell.setting = 1;
    cell.lattice = 'P';
    copyText(cell.symbol, "P 1");
    update_symmetry(cell, phase.symmpos, phase.n_symmpos);
}

// The SYMM lines, with the centring of the lattice letter where they list none, judged
// against the SPGR symbol as a CIF's operator loop is against its name.
void listedSymmetry(Crystal& phase, ListedOperators& listed, const Spgr& spgr) {
    _CELLPARAM& cell = phase.cell;
    // The lattice letter of rhombohedral axes adds no centring.
    char letter = cell.lattice;
    if ((letter == 'R' || letter == 'r') && cell.setting != 1) letter = 'P';
    listed.ops = withCentring(listed.ops, letter);
    phase.n_symmpos = 0;
    NamedGroup named;
    const SpgrLookup lookup = lookUpSpgr(phase, spgr, named);
    const bool unknownName = spgr.given && lookup == SpgrLookup::None;
    const ListVerdict verdict = judgeListedOperators(listed, named, 0);
    if (verdict.use == ListUse::Listed &&
        buildFromOperators(phase, verdict.ops, verdict.keepSymbol, FileSymbol{spgr.given, false})) {
        if (unknownName)
            logGroupNotUnderstood(spgr.written, "the symmetry operators of the file are used");
        return;
    }
    if (lookup != SpgrLookup::None && buildNamed(phase, spgr, lookup, named)) return;
    if (unknownName)
        logGroupNotUnderstood(spgr.written, "the structure is shown without its symmetry");
    else
        zkLog::Printf("The structure is shown without its symmetry.\n");
    showWithoutSymmetry(phase);
}

}  // namespace

int readCMfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    controlID = NONE;
    int nSymm = 0;
    ListedOperators listed;
    Spgr spgr;
    bool cellGiven = false;  // a CELL line
    size_t esdLines = 0;
    std::string line;
    bool haveLine = readLine(in.get(), line);
    while (haveLine) {
        bool blockLine = false;  // the line after ATOM, ERRS or TYPE
        if (has(line, "ATOM")) {
            controlID = ATOMS;
            blockLine = true;
        } else if (has(line, "ERRS")) {
            controlID = ESDS;
            blockLine = true;
        } else if (has(line, "TYPE")) {
            controlID = SPECS;
            blockLine = true;
        }
        if (blockLine) {
            if (!readLine(in.get(), line)) break;
        } else {
            bool keyword = true;
            char w[5][64];
            if (has(line, "BKCL")) {
                if (!keywordNumbers(
                        line, 0,
                        {&scene.bkgr_color[0], &scene.bkgr_color[1], &scene.bkgr_color[2]}))
                    return -1;
            } else if (has(line, "BMAX")) {
                const std::vector<std::string> bw = splitWords(line, " \t");
                const std::string a1 = bw.size() > 1 ? bw[1].substr(0, 2) : std::string();
                const std::string a2 = bw.size() > 2 ? bw[2].substr(0, 2) : std::string();
                float d = 0;
                if (!keywordNumbers(line, 2, {&d})) return -1;
                if (bw.size() >= 4) {
                    _BONDSINI* r = new _BONDSINI;
                    std::memset(r, 0, sizeof *r);
                    r->mode = 0;
                    r->poly = 1;
                    r->beyond = 1;
                    copyText(r->A1, a1.c_str());
                    copyText(r->A2, a2.c_str());
                    r->dmax = d;
                    phase.bond_rules.push_back(r);
                }
            } else if (has(line, "BNCL")) {
                if (!keywordNumbers(
                        line, 0,
                        {&scene.bond_color[0], &scene.bond_color[1], &scene.bond_color[2]}))
                    return -1;
            } else if (has(line, "BRAD")) {
                if (!keywordNumbers(line, 0, {&scene.bond_radius, &scene.bond_radius2})) return -1;
            } else if (has(line, "CELL")) {
                // six values, each where it stands: one left out would leave its default
                if (wholeNumbers(line, {nullptr, &cell.a, &cell.b, &cell.c, &cell.alpha, &cell.beta,
                                        &cell.gamma}) < 7) {
                    zkLog::Printf(
                        "The CELL line of the file is not six cell values (a, b, c, alpha, "
                        "beta, gamma): %s\n",
                        shownWord(trimRight(line)).c_str());
                    return -1;
                }
                cellGiven = true;
            } else if (has(line, "ERRC")) {
                float* e = cell.esd;
                if (!keywordNumbers(line, 0, {&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]})) return -1;
            } else if (has(line, "LATC")) {
                // the word after the keyword, one blank after it or more
                const std::vector<std::string> lw = splitWords(line, " \t");
                if (lw.size() > 1) cell.lattice = lw[1][0];
            } else if (has(line, "MODL")) {
                if (!keywordInteger(line, scene.model)) return -1;
            } else if (has(line, "SHCL")) {
                if (!keywordInteger(line, scene.show_cell)) return -1;
            } else if (has(line, "SPGR")) {
                for (auto& x : w) x[0] = '\0';
                const std::vector<std::string> sw = splitWords(line, " \t");
                for (size_t k = 0; k < 5 && k < sw.size(); ++k) copyText(w[k], 64, sw[k].c_str());
                if (w[1][0]) cell.lattice = w[1][0];
                char buf[300];
                std::snprintf(buf, sizeof buf, "%s %s %s %s", w[1], w[2], w[3], w[4]);
                copyText(cell.symbol, buf);
                const std::string_view key = firstWord(line);
                const size_t from =
                    line.find_first_not_of(" \t", (size_t)(key.data() - line.data()) + key.size());
                spgr.written =
                    from == std::string::npos ? std::string() : trimRight(line.substr(from));
                spgr.name = readGroupName(spgr.written);
                spgr.given = !spgr.written.empty();
            } else if (has(line, "SYMM")) {
                const std::string written = symmText(line);
                std::vector<std::string> c = symmComponents(written);
                // No phase holds more operations: the bound of every operator list.
                if (nSymm >= MAX_SYMMPOS) {
                    logSymmetryLimit(nSymm + 1);
                    return -1;
                }
                ++nSymm;
                // Read and checked as every reader's operators are.
                _SYMMPOS read{};
                bool readable = c.size() == 3;
                for (int r = 0; r < 3 && readable; ++r)
                    readable = parseOperatorComponent(c[(size_t)r], r, read);
                listed.texts.push_back(written);
                if (!readable) {
                    zkLog::Printf("The symmetry operator '%s' of the file is not readable.\n",
                                  written.c_str());
                    listed.unreadable = true;
                } else if (!isSymmetryOperation(read)) {
                    zkLog::Printf(
                        "The symmetry operator '%s' of the file is no symmetry operation %s.\n",
                        written.c_str(), operationFaultReason(read).c_str());
                    listed.unreadable = true;
                } else {
                    listed.ops.push_back(read);
                }
            } else if (has(line, "TITL")) {
                // the text after the keyword and its blanks: one blank or two
                const std::string_view key = firstWord(line);
                const size_t from =
                    line.find_first_not_of(" \t", (size_t)(key.data() - line.data()) + key.size());
                scene.title = from == std::string::npos ? std::string() : line.substr(from);
            } else if (has(line, "XYZR")) {
                float* b = phase.boundary;
                if (!keywordNumbers(line, 0, {&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]})) return -1;
            } else {
                keyword = false;
            }
            if (keyword) {
                controlID = NONE;
                haveLine = readLine(in.get(), line);
                continue;
            }
            if (is_blank_or_comment(line.c_str())) {
                haveLine = readLine(in.get(), line);
                continue;
            }
        }
        if (controlID == ATOMS) {
            std::vector<std::string> words = splitWords(line, " \t");
            if (!words.empty()) {
                ATOMTYPE* s = appendSite(phase);
                if (!s) return -1;
                copyText(s->symbol, 3, words[0].c_str());
                if (words.size() > 1) copyText(s->label, 7, words[1].c_str());
                // a coordinate left out would be 0: the site is named and skipped in its
                // place, so that the esd lines still find theirs
                if (wholeNumbers(line, {nullptr, nullptr, &s->x, &s->y, &s->z}) < 5)
                    noteSkipReason(&s->x,
                                   "its atom line is not an element, a label and three "
                                   "coordinates (" +
                                       shownWord(trimRight(line)) + ")");
                // the symbol's first two letters would make "C0abc" a carbon
                else
                    checkElementWord(*s, words[0]);
            }
        } else if (controlID == ESDS) {
            // The k-th esd line belongs to the k-th site; one without its site is ignored.
            const std::vector<std::string> ew = splitWords(line, " \t");
            if (!ew.empty()) {
                size_t k = esdLines++;
                if (k < phase.sites.size()) {
                    ATOMTYPE& s = *phase.sites[k];
                    copyText(s.label, 8, ew[0].substr(0, 7).c_str());
                    for (size_t i = 0; i < 3; ++i) {
                        s.esd[i] = 0;
                        if (i + 1 < ew.size() && !parse_float(ew[i + 1], s.esd[i])) {
                            skipSiteForField(s, "esd", ew[i + 1], false);
                            break;
                        }
                    }
                }
            }
        } else if (controlID == SPECS) {
            const std::vector<std::string> tw = splitWords(line, " \t");
            float r = 0, c[3] = {0, 0, 0};
            if (!tw.empty() && !keywordNumbers(line, 0, {&r, &c[0], &c[1], &c[2]})) return -1;
            if (!tw.empty() && scene.n_atom_spec < MAX_ATOM_SPEC) {
                _ATOMSPEC& spec = scene.atom_spec[scene.n_atom_spec++];
                std::memset(&spec, 0, sizeof spec);
                copyText(spec.symbol, 4, tw[0].substr(0, 3).c_str());
                spec.radius = r;
                for (int k = 0; k < 3; ++k) spec.color[k] = spec.poly_color[k] = c[k];
                spec.color[3] = spec.poly_color[3] = 1.0f;
            }
        }
        haveLine = readLine(in.get(), line);
    }
    in.close();
    for (size_t i = 0; i < phase.sites.size(); ++i) {
        std::memset(phase.sites[i]->aniso, 0, sizeof phase.sites[i]->aniso);
        phase.sites[i]->biso = 0;
    }

    // Without a CELL line the default cell would stand in for the file's.
    if (!cellGiven) {
        zkLog::Printf("The file (%s) has no CELL line, which gives its cell\n", path.c_str());
        return -1;
    }
    if (nSymm > 0) {
        listedSymmetry(phase, listed, spgr);
        return 0;
    }
    NamedGroup named;
    const SpgrLookup lookup = lookUpSpgr(phase, spgr, named);
    if (lookup != SpgrLookup::None && buildNamed(phase, spgr, lookup, named)) return 0;
    if (spgr.given && lookup == SpgrLookup::None) {
        logGroupNotUnderstood(spgr.written, "the structure is shown without its symmetry");
        showWithoutSymmetry(phase);
        return 0;
    }
    positionsOfSymbol(phase);
    return 0;
}
