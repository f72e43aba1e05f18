// CrystalMaker text files: four-letter keywords, with blocks of atom, esd and
// element lines after ATOM, ERRS and TYPE.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/symbol_resolution.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/symmetry/operator_text.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry_positions.h"

namespace {
enum Block { NONE = 0, ATOMS = 1, ESDS = 2, SPECS = 3 };

bool has(const std::string& line, const char* key) {
    return line.find(key) != std::string::npos;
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

// Positions the centring of a lattice letter makes of each listed one.
int centringCopies(const _CELLPARAM& cell) {
    switch (cell.lattice) {
        case 'A':
        case 'B':
        case 'C':
        case 'I':
            return 2;
        case 'F':
            return 4;
        case 'R':
            return cell.setting == 1 ? 3 : 1;
        default:
            return 1;
    }
}
}  // namespace

int readCMfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    controlID = NONE;
    int nSymm = 0;
    bool unreadable = false;  // a SYMM line that is no operator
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
                std::sscanf(line.c_str(), "%63s %f %f %f", w[0], &scene.bkgr_color[0],
                            &scene.bkgr_color[1], &scene.bkgr_color[2]);
            } else if (has(line, "BMAX")) {
                char a1[3] = "", a2[3] = "";
                float d = 0;
                if (std::sscanf(line.c_str(), "%63s %2s %2s %f", w[0], a1, a2, &d) == 4) {
                    _BONDSINI* r = new _BONDSINI;
                    std::memset(r, 0, sizeof *r);
                    r->mode = 0;
                    r->poly = 1;
                    r->beyond = 1;
                    copyText(r->A1, a1);
                    copyText(r->A2, a2);
                    r->dmax = d;
                    phase.bond_rules.push_back(r);
                }
            } else if (has(line, "BNCL")) {
                std::sscanf(line.c_str(), "%63s %f %f %f", w[0], &scene.bond_color[0],
                            &scene.bond_color[1], &scene.bond_color[2]);
            } else if (has(line, "BRAD")) {
                std::sscanf(line.c_str(), "%63s %f %f", w[0], &scene.bond_radius,
                            &scene.bond_radius2);
            } else if (has(line, "CELL")) {
                wholeNumbers(line, {nullptr, &cell.a, &cell.b, &cell.c, &cell.alpha, &cell.beta,
                                    &cell.gamma});
            } else if (has(line, "ERRC")) {
                std::sscanf(line.c_str(), "%63s %f %f %f %f %f %f", w[0], &cell.esd[0],
                            &cell.esd[1], &cell.esd[2], &cell.esd[3], &cell.esd[4], &cell.esd[5]);
            } else if (has(line, "LATC")) {
                char word[64] = "";
                if (line.size() > 6) std::sscanf(line.c_str() + 6, "%63s", word);
                if (word[0]) cell.lattice = word[0];
            } else if (has(line, "MODL")) {
                std::sscanf(line.c_str(), "%63s %d", w[0], &scene.model);
            } else if (has(line, "SHCL")) {
                std::sscanf(line.c_str(), "%63s %d", w[0], &scene.show_cell);
            } else if (has(line, "SPGR")) {
                for (auto& x : w) x[0] = '\0';
                std::sscanf(line.c_str(), "%63s %63s %63s %63s %63s", w[0], w[1], w[2], w[3], w[4]);
                if (w[1][0]) cell.lattice = w[1][0];
                char buf[300];
                std::snprintf(buf, sizeof buf, "%s %s %s %s", w[1], w[2], w[3], w[4]);
                copyText(cell.symbol, buf);
            } else if (has(line, "SYMM")) {
                // Each component fits the operator-text table (9 characters); the
                // table and the positions hold 201 entries.
                const std::string written = symmText(line);
                std::vector<std::string> c = symmComponents(written);
                for (const std::string& comp : c) {
                    if (comp.size() >= (size_t)OPERATOR_TEXT_LEN) {
                        char msg[160];
                        std::snprintf(msg, sizeof msg,
                                      "Symmetry Operation text too long\n %.60s\n MAX_LENGTH=%i\n",
                                      comp.c_str(), OPERATOR_TEXT_LEN - 1);
                        logLimitError(msg);
                        return -1;
                    }
                }
                if (nSymm >= MAX_SYMMPOS) {
                    logSymmetryLimit(nSymm + 1);
                    return -1;
                }
                const bool three = c.size() == 3;
                c.resize(3);
                for (int k = 0; k < 3; ++k)
                    copyText(sOperation[nSymm][k], OPERATOR_TEXT_LEN, c[(size_t)k].c_str());
                ++nSymm;
                // The texts are read again as the positions are made, by the same parser.
                _SYMMPOS read{};
                bool readable = three;
                for (int r = 0; r < 3 && readable; ++r)
                    readable = parseOperatorComponent(c[(size_t)r], r, read);
                if (!readable) {
                    zkLog::Printf("The symmetry operator '%s' of the file is not readable.\n",
                                  written.c_str());
                    unreadable = true;
                } else if (!isSymmetryOperation(read)) {
                    zkLog::Printf(
                        "The symmetry operator '%s' of the file is no symmetry operation (the "
                        "determinant of its rotation part is %i, not 1 or -1).\n",
                        written.c_str(), rotationDeterminant(read));
                    unreadable = true;
                }
            } else if (has(line, "TITL")) {
                scene.title = line.size() > 6 ? line.substr(6) : std::string();
            } else if (has(line, "XYZR")) {
                float* b = phase.boundary;
                std::sscanf(line.c_str(), "%63s %f %f %f %f %f %f", w[0], &b[0], &b[1], &b[2],
                            &b[3], &b[4], &b[5]);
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
                wholeNumbers(line, {nullptr, nullptr, &s->x, &s->y, &s->z});
            }
        } else if (controlID == ESDS) {
            // The k-th esd line belongs to the k-th site; one without its site is ignored.
            char label[8] = "";
            float e[3] = {0, 0, 0};
            if (std::sscanf(line.c_str(), "%7s %f %f %f", label, &e[0], &e[1], &e[2]) >= 1) {
                size_t k = esdLines++;
                if (k < phase.sites.size()) {
                    ATOMTYPE& s = *phase.sites[k];
                    copyText(s.label, label);
                    std::memcpy(s.esd, e, sizeof e);
                }
            }
        } else if (controlID == SPECS) {
            char sym[4] = "";
            float r = 0, c[3] = {0, 0, 0};
            if (std::sscanf(line.c_str(), "%3s %f %f %f %f", sym, &r, &c[0], &c[1], &c[2]) >= 1 &&
                scene.n_atom_spec < MAX_ATOM_SPEC) {
                _ATOMSPEC& spec = scene.atom_spec[scene.n_atom_spec++];
                std::memset(&spec, 0, sizeof spec);
                copyText(spec.symbol, sym);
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

    if (nSymm > 0 && unreadable) {
        // As a CIF's operators that are not all readable: the group's name decides.
        zkLog::Printf(
            "The symmetry operators of the file are not all readable and are not used; the "
            "space group follows from its symbol '%s'.\n",
            cell.symbol);
        nSymm = 0;
    }
    if (nSymm > 0) {
        // The centring copies of the lattice letter must fit as well.
        int total = nSymm * centringCopies(cell);
        if (total > MAX_SYMMPOS) {
            logSymmetryLimit(total);
            return -1;
        }
        phase.n_symmpos = nSymm;
        XYZ_to_Matrix(0, cell, phase.symmpos, phase.n_symmpos);
    } else {
        origID = 0;
        if (!positionsFromSymbol(phase)) {
            get_non_standart_ortho(cell);
            positionsFromNumber(phase);
        }
    }
    return 0;
}
