#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/exporters.h"
#include "formats/label_element.h"
#include "formats/read_checks.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/fixed_text.h"
#include "model/symmetry/group_number.h"
#include "model/symmetry/remove_symmetry.h"
#include "model/symmetry/spacegroup_match.h"
#include "model/symmetry/symmetry.h"

namespace {

const float kEps = 1.1920929e-07f;

std::string fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

std::string ltrim(const std::string& s) {
    size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

bool startsWithWord(const std::string& s, const char* word) {
    size_t n = std::strlen(word);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)s[i]) != word[i]) return false;
    return true;
}

// A CIF character value that reads back as this text: quoted when it is empty, holds
// blanks or quotes, starts like a data name, comment or reserved word, or is "?" or ".";
// a line end or other control character inside (a label may hold one) becomes a blank.
std::string cifString(const std::string& text) {
    std::string s = text;
    for (char& ch : s)
        if ((unsigned char)ch < 0x20 || ch == 0x7f) ch = ' ';
    if (s.empty()) return "''";
    bool reserved = false;
    for (const char* w : {"data_", "loop_", "save_", "global_", "stop_"})
        reserved = reserved || startsWithWord(s, w);
    bool plain = s.find_first_of(" '\"") == std::string::npos && s[0] != '_' && s[0] != '#' &&
                 s[0] != '$' && s[0] != ';' && s[0] != '[' && s[0] != ']' && !reserved &&
                 s != "?" && s != ".";
    if (plain) return s;
    if (s.find("' ") == std::string::npos && s.back() != '\'') return "'" + s + "'";
    if (s.find("\" ") == std::string::npos && s.back() != '"') return "\"" + s + "\"";
    return "\n;" + s + "\n;\n";
}

std::string cellText(float value, float esd, bool angle) {
    if (esd == 0) {
        if (angle && std::fabs(value - 90.0f) < kEps) return "90";
        if (angle && std::fabs(value - 120.0f) < kEps) return "120";
        return ltrim(fmt("%8.5f", value));
    }
    std::string t = cellValueEsd(value, esd);
    return t.empty() ? ltrim(fmt("%8.5f", value)) : t;
}

std::string coordText(float value, float esd) {
    char buf[64];
    if (esd != 0) {
        std::string t = coordValueEsd(value, esd);
        // A column of 13, but never cut, and always a blank before the next value.
        if (!t.empty()) return t.size() < 13 ? t + std::string(13 - t.size(), ' ') : t + " ";
    }
    if (std::fabs(value) < kEps) return " 0           ";
    std::snprintf(buf, sizeof buf, "%8.5f     ", value);
    return buf;
}

// An isotropic displacement value with as many decimals (3 to 6) as it needs to
// read back as the same number: 0.5 is " 0.500", 0.0068 is "0.0068".
std::string isoText(float v) {
    char buf[32];
    for (int d = 3; d <= 6; ++d) {
        std::snprintf(buf, sizeof buf, "%6.*f", d, v);
        if ((float)std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

bool hasAniso(const ATOMTYPE* s) {
    for (float u : s->aniso)
        if (u != 0) return true;
    return false;
}

// The full symbol of the table setting the phase's positions are, with its origin
// choice or axes, as other programs read it; empty when they are no table setting
// (the operator loop then stands alone).
std::string groupName(const Crystal& built) {
    if (built.cell.P.IsEdited() != 0) return std::string();
    if (!same_positions_as_table(built.symmpos, built.n_symmpos, built.cell.number,
                                 built.cell.setting))
        return std::string();
    return table_setting_symbol(built.cell.number, built.cell.setting);
}

// The operations of the phase's group (the first n_symmpos of its operators).
std::vector<_SYMMPOS> groupPositions(const Crystal& built) {
    std::vector<_SYMMPOS> pos;
    for (int i = 0; i < built.n_symmpos && i < (int)built.symop.size(); ++i) {
        const Matrix4d& m = *built.symop[i];
        _SYMMPOS p;
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) p.W[r + 3 * k] = (int)std::lround(m(r, k));
            p.t[r] = m(r, 3);
        }
        pos.push_back(p);
    }
    return pos;
}

// Whether the positions hold an inversion, but none through the origin.
bool inversionOffOrigin(const std::vector<_SYMMPOS>& pos) {
    bool inversion = false, atOrigin = false;
    for (const _SYMMPOS& p : pos) {
        static const int kMinusI[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
        if (!std::equal(kMinusI, kMinusI + 9, p.W)) continue;
        inversion = true;
        bool zero = true;
        for (double t : p.t) zero = zero && std::fabs(t - std::round(t)) < 1e-6;
        atOrigin = atOrigin || zero;
    }
    return inversion && !atOrigin;
}

// "1/12" for 4/48: an origin on a centre of symmetry lies at 48ths.
std::string fractionText(double v) {
    int n = (int)std::lround(v * 48), d = 48;
    if (n == 0) return "0";
    for (int g : {2, 2, 2, 2, 3})
        if (n % g == 0 && d % g == 0) n /= g, d /= g;
    return std::to_string(n) + "/" + std::to_string(d);
}

// A group with a centre of symmetry at no tabulated origin, moved to the origin of its
// table setting: readers that take the group from its name or number build it
// there (and ASE takes no operators without either), so the sites are written at
// x - shift with the operators of that setting. A setting the table lacks is moved
// to a centre of symmetry all the same and goes out with its number (setting 0),
// as readers that take the inversion from the number put it at the origin. False
// when the phase is no such group or its operators there would read differently.
struct TableOrigin {
    int number = 0, setting = 0;
    double shift[3] = {0, 0, 0};
    objVector<Matrix4d> ops;
};

// (W, t') at the file's origin is (W, t' - s + W s) at the origin s; false when a
// translation there is no multiple of 1/24, which other programs would not read.
bool movedTo(const std::vector<_SYMMPOS>& pos, const double* s, std::vector<_SYMMPOS>& moved) {
    moved = pos;
    for (_SYMMPOS& p : moved)
        for (int r = 0; r < 3; ++r) {
            double t = p.t[r] - s[r];
            for (int k = 0; k < 3; ++k) t += p.W[r + 3 * k] * s[k];
            t -= std::floor(t);
            if (t > 1 - 1e-9) t = 0;
            if (std::fabs(t * 24 - std::round(t * 24)) > 24e-6) return false;
            p.t[r] = t;
        }
    return true;
}

// The places the origin may move to: the one the number table knows, then every
// centre of symmetry of the cell (half of an inversion's translation, plus half of
// any lattice vector), one of which is the origin of the setting in the table.
std::vector<std::array<double, 3>> originCandidates(const std::vector<_SYMMPOS>& pos) {
    std::vector<std::array<double, 3>> out;
    std::array<double, 3> s = {0, 0, 0};
    if (international_number(pos.data(), (int)pos.size(), s.data()) > 0) out.push_back(s);
    static const int kMinusI[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
    for (const _SYMMPOS& p : pos) {
        if (!std::equal(kMinusI, kMinusI + 9, p.W)) continue;
        for (int h = 0; h < 8; ++h) {
            for (int r = 0; r < 3; ++r) {
                double c = p.t[r] / 2 + ((h >> r) & 1) * 0.5;
                s[r] = c - std::floor(c);
            }
            out.push_back(s);
        }
    }
    return out;
}

Matrix4d* matrixOf(const _SYMMPOS& p) {
    Matrix4d* m = new Matrix4d;
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) (*m)(r, k) = p.W[r + 3 * k];
        (*m)(r, 3) = p.t[r];
    }
    return m;
}

bool tableOriginOf(const Crystal& built, TableOrigin& out) {
    if (built.cell.P.IsEdited() != 0) return false;
    std::vector<_SYMMPOS> pos = groupPositions(built);
    if (!inversionOffOrigin(pos)) return false;
    std::vector<_SYMMPOS> moved;
    for (const std::array<double, 3>& s : originCandidates(pos)) {
        if (!movedTo(pos, s.data(), moved) ||
            !find_table_setting(moved, 0, out.number, out.setting))
            continue;
        std::copy(s.begin(), s.end(), out.shift);
        for (const _SYMMPOS& p : moved) out.ops.push_back(matrixOf(p));
        return true;
    }
    for (const std::array<double, 3>& s : originCandidates(pos)) {
        if (!movedTo(pos, s.data(), moved) || inversionOffOrigin(moved)) continue;
        out.number = international_number(moved.data(), (int)moved.size());
        if (out.number <= 0) return false;
        out.setting = 0;
        std::copy(s.begin(), s.end(), out.shift);
        for (const _SYMMPOS& p : moved) out.ops.push_back(matrixOf(p));
        return true;
    }
    return false;
}

// The international number of the operators as they are written.
int numberOfOperators(const Crystal& built) {
    std::vector<_SYMMPOS> pos = groupPositions(built);
    int number = international_number(pos.data(), (int)pos.size());
    // Readers that take the centre of symmetry from the number put it at the origin:
    // a group whose inversion lies elsewhere is given by its operators alone.
    if (number > 0 && inversionOffOrigin(pos)) {
        zkLog::Printf(
            "The operators of space group %i are written without its number: their centre of "
            "symmetry is not at the origin, where readers that take the group from its number "
            "would put it.\n",
            number);
        return 0;
    }
    return number;
}

// Whether an operator's text would not read right in every other program: a
// coefficient other than 0 and +-1, as a sheared basis gives (gemmi takes "x+2*y"
// only, pymatgen "x+2y" only and reads "x+2*y" as x+y+2, ASE neither: it takes every
// letter as +-1), or a translation that is no multiple of 1/24 (gemmi refuses any
// other denominator and every decimal), as an origin moved by a decimal gives.
bool unreadableOperators(const Crystal& built) {
    for (const Matrix4d* op : built.symop)
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) {
                double v = std::fabs((*op)(r, k));
                if (v > 1e-6 && std::fabs(v - 1) > 1e-6) return true;
            }
            double t = (*op)(r, 3) * 24;
            if (std::fabs(t - std::round(t)) > 24e-6) return true;
        }
    return false;
}

}  // namespace

bool exportCIFfile(FILE* f, const Scene& scene) {
    const Crystal& built = *scene.crystals[0];
    Crystal c;
    makeExportPhase(scene, 0, c);
    // Such a phase goes out expanded into P 1, which every reader builds alike; the
    // sites are named by element and number so that each name is one site.
    bool expanded = unreadableOperators(built) && remove_symmetry(c);
    if (expanded) {
        for (size_t i = 0; i < c.sites.size(); ++i) {
            ATOMTYPE& s = *c.sites[i];
            copyText(s.label, std::string(s.symbol) + std::to_string(i + 1));
        }
        zkLog::Printf(
            "The CIF holds the %zu atoms of the cell in P 1: the operators of this setting "
            "have coefficients other than 1 or translations in no 24ths, which other programs "
            "read differently or refuse.\n",
            c.sites.size());
    }

    std::fprintf(f, "#%s\n\n# CRYSTAL DATA\n\n#%s\n\n", std::string(70, '=').c_str(),
                 std::string(70, '-').c_str());
    std::fprintf(f, "data_ZELK_phase_1\n\n\n");
    std::string title = ltrim(scene.title).substr(0, 40);
    std::fprintf(f, "_pd_phase_name%25c%s\n", ' ', cifString(title).c_str());

    const char* names[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                            "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    float* par = c.cell.params();
    std::string texts[6];
    _CELLPARAM back = c.cell;
    for (int i = 0; i < 6; ++i) {
        texts[i] = cellText(par[i], c.cell.esd[i], i >= 3);
        back.params()[i] = (float)std::strtod(texts[i].c_str(), nullptr);
    }
    // A value rounded to its esd may make no cell (an edge of 0.04(90) is 0.0(9)):
    // the values then go out without esds, as the cell they are.
    if (is_cell(c.cell) && !is_cell(back))
        for (int i = 0; i < 6; ++i) texts[i] = cellText(par[i], 0, i >= 3);
    for (int i = 0; i < 6; ++i) {
        int pad = 39 - (int)std::strlen(names[i]);
        std::fprintf(f, "%s%*c%s\n", names[i], pad, ' ', texts[i].c_str());
    }
    // Readers take the name before the operators, so it carries the setting in full,
    // under the old and the current data names. Operators of no table setting stand
    // alone: a name of "?" makes some readers give up.
    std::string group = expanded ? std::string("P 1") : groupName(built);
    TableOrigin moved;
    if (!expanded && group.empty() && tableOriginOf(built, moved)) {
        if (moved.setting > 0) group = table_setting_symbol(moved.number, moved.setting);
        for (ATOMTYPE* s : c.sites) {
            float* x[3] = {&s->x, &s->y, &s->z};
            for (int r = 0; r < 3; ++r) {
                const bool inCell = *x[r] >= 0 && *x[r] < 1;
                *x[r] -= (float)moved.shift[r];
                if (inCell) *x[r] -= std::floor(*x[r]);
            }
        }
        const std::string at = "(" + fractionText(moved.shift[0]) + ", " +
                               fractionText(moved.shift[1]) + ", " + fractionText(moved.shift[2]) +
                               ")";
        if (group.empty())
            zkLog::Printf(
                "The CIF gives space group %i by its operators, with the origin on the centre "
                "of symmetry that lies at %s of the structure: the sites are moved by that "
                "much, so that programs that take the inversion from the number build the same "
                "crystal.\n",
                moved.number, at.c_str());
        else
            zkLog::Printf(
                "The CIF gives space group %i in its setting '%s', whose origin lies at %s of "
                "the structure: the sites are moved by that much, so that programs that take "
                "the group from its name build the same crystal.\n",
                moved.number, group.c_str(), at.c_str());
    }
    const bool atTableOrigin = !moved.ops.empty();
    int number = atTableOrigin                ? moved.number
                 : expanded || !group.empty() ? c.cell.number
                                              : numberOfOperators(built);
    if (!group.empty()) {
        std::fprintf(f, "\n_symmetry_space_group_name_H-M%9c'%s'\n", ' ', group.c_str());
        std::fprintf(f, "_space_group_name_H-M_alt%14c'%s'\n", ' ', group.c_str());
    }
    // The number of a group at an origin or in axes of no table setting still tells
    // readers which group the operators are.
    if (number > 0) {
        std::fprintf(f, "%s_symmetry_Int_Tables_number%12c%d\n", group.empty() ? "\n" : "", ' ',
                     number);
        std::fprintf(f, "_space_group_IT_number%17c%d\n", ' ', number);
    }

    std::fprintf(f, "\nloop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n");
    // Every operation of the working setting (a larger cell has more than the table's
    // positions), each once: a cell smaller than the positions' makes some coincide.
    std::vector<std::string> written;
    objVector<Matrix4d> identity;
    identity.push_back(new Matrix4d);
    const objVector<Matrix4d>* ops = expanded        ? &identity
                                     : atTableOrigin ? &moved.ops
                                                     : &built.symop;
    for (const Matrix4d* op : *ops) {
        std::string text = Symmetry::get_symmetry_string(*op);
        if (std::find(written.begin(), written.end(), text) != written.end()) continue;
        written.push_back(text);
        std::fprintf(f, "%6i   '%s'\n", (int)written.size(), text.c_str());
    }

    std::fprintf(f,
                 "\nloop_\n   _atom_site_label\n   _atom_site_occupancy\n"
                 "   _atom_site_fract_x\n   _atom_site_fract_y\n   _atom_site_fract_z\n"
                 "   _atom_site_thermal_displace_type\n");
    std::fprintf(
        f, c.iso_type == 1 ? "   _atom_site_U_iso_or_equiv\n" : "   _atom_site_B_iso_or_equiv\n");
    std::fprintf(f, "   _atom_site_type_symbol\n");
    const char* iso = c.iso_type == 1 ? "Uiso " : "Biso ";
    for (const ATOMTYPE* s : c.sites) {
        char buf[64];
        std::string row;
        const std::string label = cifString(s->label);
        std::snprintf(buf, sizeof buf, "   %-9s", label.c_str());
        row += buf;
        if (label.size() >= 9) row += ' ';  // a quoted label may fill the column
        if (std::fabs(s->occ - 1.0f) < kEps) {
            row += "1.0   ";
        } else {
            std::snprintf(buf, sizeof buf, "%5.3f ", s->occ);
            row += buf;
        }
        row += coordText(s->x, s->esd[0]);
        row += coordText(s->y, s->esd[1]);
        row += coordText(s->z, s->esd[2]);
        // The aniso loop below writes U, so a site with a tensor is "Uani".
        if (c.use_aniso == 1 && hasAniso(s)) {
            row += s->biso > 0 ? "Uani " + isoText(s->biso) : std::string("Uani  ?");
        } else if (s->biso > 0) {
            row += iso + isoText(s->biso);
        } else {
            row += "Biso  ?";
        }
        // A site without an element symbol (a project may hold one) takes its label's,
        // or none ("?") when the label names no element either.
        const std::string element = exportElement(*s);
        row += "  ";
        row += element.empty() ? std::string("?") : element;
        std::fprintf(f, "%s\n", row.c_str());
    }

    if (c.use_aniso == 1) {
        std::fprintf(f,
                     "\nloop_\n   _atom_site_aniso_label\n   _atom_site_aniso_U_11\n"
                     "   _atom_site_aniso_U_22\n   _atom_site_aniso_U_33\n"
                     "   _atom_site_aniso_U_12\n   _atom_site_aniso_U_13\n"
                     "   _atom_site_aniso_U_23\n");
        double k[6] = {1, 1, 1, 1, 1, 1};
        if (c.aniso_type == 1) {
            const double d = 0.0174533;
            double a = c.cell.a, b = c.cell.b, cc = c.cell.c;
            double ca = std::cos(c.cell.alpha * d), cb = std::cos(c.cell.beta * d),
                   cg = std::cos(c.cell.gamma * d);
            double V = a * b * cc * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
            double as = b * cc * std::sin(c.cell.alpha * d) / V,
                   bs = a * cc * std::sin(c.cell.beta * d) / V,
                   cs = a * b * std::sin(c.cell.gamma * d) / V;
            const double C = 2 * M_PI * M_PI;
            double r[6] = {as * as, bs * bs, cs * cs, as * bs, as * cs, bs * cs};
            for (int i = 0; i < 6; ++i) k[i] = 1.0 / (C * r[i]);
        }
        for (const ATOMTYPE* s : c.sites)
            if (hasAniso(s))
                std::fprintf(f, "   %s\t%8.5f %8.5f %8.5f %8.5f %8.5f %8.5f\n",
                             cifString(s->label).c_str(), s->aniso[0] * k[0], s->aniso[1] * k[1],
                             s->aniso[2] * k[2], s->aniso[3] * k[3], s->aniso[4] * k[4],
                             s->aniso[5] * k[5]);
    }
    return true;
}
