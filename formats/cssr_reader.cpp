// CSSR files: cell on lines 1 and 2 together with the space group, the atom count
// and the coordinate flag (1: orthogonal A) on line 3, a skipped line, then one line
// per atom with serial number, label and coordinates. A 1 x 1 x 1 cell marks a molecule in
// Cartesian coordinates. The classic layout has fixed columns; many writers (Zeo++, pymatgen) keep
// only the order of the fields, so the fields are found by their keywords and numbers where the
// fixed columns do not hold them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/skipped_lines.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry_positions.h"

namespace {
// Three numbers from a fixed column on into v, when three words are there and nothing
// but blanks stands before them on the line (or after the '=' of a name such as
// "A,B,C =": a number of its own there would be cut by the column).
bool fixedTriple(const std::string& line, size_t column, float* const* v) {
    if (line.size() < column || line[column - 2] != ' ') return false;
    std::string head = line.substr(0, column - 1);
    const size_t eq = head.rfind('=');
    if (head.find_first_not_of(" \t", eq == std::string::npos ? 0 : eq + 1) != std::string::npos)
        return false;
    std::string rest = line.substr(column - 1);
    if (splitWords(rest, " \t").size() < 3) return false;
    wholeNumbers(rest, {v[0], v[1], v[2]});
    return true;
}

// The three values of a cell line whose fixed columns do not hold them (Zeo++, pymatgen,
// Open Babel keep only the order of the fields): the words of text after its last '='
// ("A,B,C = 1.0 1.0 1.0"), each where it stands. `last` takes the last three words (line
// 1 may lead with its reference code), else the first three (line 2 goes on with the
// space group). A word that is no number ("-90" with a Unicode minus, "x90") leaves its
// value none, quoted, so that the check of the read refuses the cell, rather than
// being passed over for the next. False, after the message, when there are not three.
bool freeTriple(const std::string& text, bool last, int lineNo, const char* what, float* const* v) {
    const size_t eq = text.rfind('=');
    const std::vector<std::string> w =
        splitWords(eq == std::string::npos ? text : text.substr(eq + 1), " \t");
    if (w.size() < 3) {
        zkLog::Printf("Line %d of the file holds no %s (three numbers): %s\n", lineNo, what,
                      shownWord(trimRight(text)).c_str());
        return false;
    }
    const size_t first = last ? w.size() - 3 : 0;
    for (size_t i = 0; i < 3; ++i) wholeNumber(w[first + i], *v[i]);
    return true;
}

// A whole number of a field of line 2 into out; blank leaves out as it is. False,
// after the message, when the field holds anything else.
bool groupField(std::string_view text, const char* what, int& out) {
    const std::string_view t = trimmedField(text);
    if (t.empty()) return true;
    if (parse_int(t, out)) return true;
    refuseForField(what, t, true);
    return false;
}

// Space group of line 2. After "SPGR =" stand an optional number and a symbol, and
// after "OPT =" the setting; without the keyword the classic columns are read. False,
// after the message, when a number there is damaged.
bool readSpaceGroup(const std::string& line, _CELLPARAM& cell) {
    cell.number = 0;
    cell.setting = 1;
    std::string symbol;
    size_t at = line.find("SPGR");
    if (at != std::string::npos) {
        size_t eq = line.find('=', at);
        std::string rest = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        size_t opt = rest.find("OPT");
        std::string field = rest.substr(0, opt);
        std::string tail = field;
        const std::string_view first = firstWord(field);
        if (!first.empty() && std::isdigit((unsigned char)first[0])) {
            if (!groupField(first, "space group number", cell.number)) return false;
            tail = field.substr((size_t)(first.data() - field.data()) + first.size());
        }
        size_t b = tail.find_first_not_of(" \t");
        if (b != std::string::npos) {
            size_t e = tail.find("  ", b);
            symbol = trimRight(tail.substr(b, e == std::string::npos ? std::string::npos : e - b));
        }
        if (opt != std::string::npos) {
            size_t eq2 = rest.find('=', opt);
            if (eq2 != std::string::npos &&
                !groupField(firstWord(std::string_view(rest).substr(eq2 + 1)), "setting",
                            cell.setting))
                return false;
        }
    } else {
        if (!groupField(columnText(line, 56, 58), "space group number", cell.number)) return false;
        if (cell.number == 0 && line.size() >= 60) {
            std::string tail = line.substr(59);
            if (line.size() + 1 <= 76) {
                symbol = std::string(firstWord(tail));
            } else {
                symbol = tail.substr(0, tail.find("  "));
            }
        }
        if (line.size() + 1 > 76 &&
            !groupField(firstWord(std::string_view(line).substr(76)), "setting", cell.setting))
            return false;
    }
    if (cell.number == 0) {
        if (symbol.find("P1") != std::string::npos) symbol = "P 1";
        copyText(cell.symbol, symbol);
    }
    return true;
}

// The element of a CSSR label: the part before its first digit; a label of
// letters only (as pymatgen and Zeo++ write them) is the symbol itself.
void symbolFromLabel(const char* label, char* symbol) {
    size_t n = std::strcspn(label, "0123456789");
    if (label[n] == '\0') {
        n = 0;
        while (std::isalpha((unsigned char)label[n])) ++n;
    }
    std::string s(label, n);
    copyText(symbol, 4, s.c_str());
}

// Whether the word after the atom count is the coordinate flag, whole or damaged, rather
// than the name that follows a blank flag: a word that begins as a number, one that reads
// as no finite number (inf, nan), or one that begins beyond ASCII and holds a digit (a
// Unicode minus) or is one (a full-width digit).
bool flagWord(const std::string& word) {
    return beginsAsNumber(word) || readsAsNonFinite(word) ||
           ((unsigned char)word[0] >= 0x80 &&
            (word.find_first_of("0123456789") != std::string::npos || meantAsNumber(word)));
}

// A serial number of four digits leaves no blank before the label ("   1Mg1").
bool serialRunsIntoLabel(const std::string& word) {
    size_t digits = std::strspn(word.c_str(), "0123456789");
    return digits > 0 && std::isalpha((unsigned char)word[digits]);
}

// Orthogonal A to fractional, in the frame Open Babel writes: a along x, b in the
// x-y plane.
bool orthogonalToFractional(_CELLPARAM& cell, double (*out)[3]) {
    Matrix3d::SetC_to_XYZ(out, cell.params());
    double det = Matrix3d::Determinant(out);
    if (!(std::fabs(det) > 1e-6) || !std::isfinite(det)) return false;
    Matrix3d::Inverse(out);
    return true;
}
}  // namespace

int readCSSRfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    std::string line1, line2, line;

    readLine(in.get(), line1);
    readLine(in.get(), line2);
    float* const abc[3] = {&cell.a, &cell.b, &cell.c};
    float* const ang[3] = {&cell.alpha, &cell.beta, &cell.gamma};
    for (int i = 0; i < 3; ++i) {
        *abc[i] = 0;
        *ang[i] = 90;
    }
    if (!fixedTriple(line1, 41, abc) && !freeTriple(line1, true, 1, "cell edges a, b, c", abc))
        return -1;
    // the angles stand before the space group and its setting
    if (!fixedTriple(line2, 23, ang) &&
        !freeTriple(line2.substr(0, std::min(line2.find("SPGR"), line2.find("OPT"))), false, 2,
                    "cell angles", ang))
        return -1;
    for (float& e : cell.esd) e = 0;

    bool molecule = cell.a == 1.0f && cell.b == 1.0f && cell.c == 1.0f;
    if (molecule) {
        copyText(cell.symbol, "P 1");
        cell.number = 1;
        cell.setting = 1;
    } else {
        if (!readSpaceGroup(line2, cell)) return -1;
    }

    // Atom count and coordinate flag (1: orthogonal A); a count the writer could not
    // fit ("****") reads to the end.
    long long n = -1;
    int flag = 0;
    if (readLine(in.get(), line)) {
        std::vector<std::string> w = splitWords(line, " \t");
        if (!w.empty() && w[0].find_first_not_of('*') != std::string::npos && !parseWhole(w[0], n))
            return refuseForField("atom count", w[0], true);
        if (w.size() > 1 && flagWord(w[1]) && !parse_int(w[1], flag))
            return refuseForField("coordinate flag", w[1], true);
    }
    if (atomCountTooLarge(n)) return -1;
    bool orthogonal = flag == 1 && !molecule;
    double toFrac[3][3];
    if (orthogonal && !orthogonalToFractional(cell, toFrac)) {
        zkLog::Printf("The file (%s) gives orthogonal coordinates in a cell that has no volume\n",
                      path.c_str());
        return -1;
    }
    readLine(in.get(), line);
    long long read = 0;
    long lineNo = 4;
    SkippedLines skipped("lines that are not atoms were not read");
    while ((n < 0 || read < n) && readLine(in.get(), line)) {
        ++lineNo;
        // Open Babel writes blank lines before the atoms.
        if (line.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        std::vector<std::string> w = splitWords(line, " \t");
        size_t first = 2;  // the word of x
        std::string label;
        if (w.size() >= 4 && serialRunsIntoLabel(w[0])) {
            label = w[0].substr(std::strspn(w[0].c_str(), "0123456789"));
            first = 1;
        } else if (w.size() >= 5) {
            label = w[1];
        } else {
            // a line that ended the list here would leave the atoms after it unread
            if (skipped.name())
                zkLog::Printf(
                    "Line %ld of the file (%s) is not an atom (a number, a label and three "
                    "coordinates) and is not read: %s\n",
                    lineNo, path.c_str(), shownWord(line).c_str());
            continue;
        }
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        copyText(s->label, label.substr(0, 31));
        symbolFromLabel(s->label, s->symbol);
        float* p = &s->x;
        for (int k = 0; k < 3; ++k) wholeNumber(w[first + (size_t)k], p[k]);
        if (orthogonal && std::isfinite(s->x) && std::isfinite(s->y) && std::isfinite(s->z)) {
            double c[3] = {s->x, s->y, s->z}, f[3];
            Matrix3d::Transform(toFrac, c, f);
            for (int k = 0; k < 3; ++k) p[k] = (float)f[k];
        }
        ++read;
    }
    in.close();
    if (n >= 0 && read < n) logShortAtomList(n, read);

    scene.title = "CSSR File";
    phase.aniso_type = 0;
    if (molecule) {
        scene.type = 2;
        addDefaultBondRule(phase);
    }

    int count = 0;
    int centro = 0;
    if (cell.number > 0) {
        centro = get_group_name_and_XYZ(cell, count);
    } else {
        centro = get_group_number_and_XYZ(cell, count);
    }
    if (cell.setting == 0) cell.setting = 1;
    phase.n_symmpos = count;
    if (count > 0) XYZ_to_Matrix(centro, cell, phase.symmpos, phase.n_symmpos);
    return 0;
}
