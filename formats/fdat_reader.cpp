// CSD FDAT files: a header line with the atom counts and flags, the cell as
// integers with decimal counts, and the atoms three to a line in fixed fields.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry_positions.h"

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// An atom count of line 1: the first word (at most three digits) that begins at or
// after `column`. The whole word is a count: "3d0", "3<NUL>0" or "1e400" is none, and
// neither is a word that runs into the column from the left ("...3abc" whose "c"
// stands at the column), except the digits of the first count running on into the
// second (two counts of three digits side by side). False when it is none; `word` is
// then the whole word, for the message.
bool countAt(const std::string& line, size_t column, long long& count, std::string& word) {
    count = 0;
    word.clear();
    const size_t at = column - 1;
    if (line.size() <= at) return true;
    size_t b = line.find_first_not_of(" \t", at);
    if (b == std::string::npos) return true;
    size_t from = b;
    if (b == at)
        while (from > 0 && !isBlank(line[from - 1])) --from;
    const size_t e = std::min(line.find_first_of(" \t", b), line.size());
    word = line.substr(from, e - from);
    const bool digits = word.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || (from < b && (column != 48 || from != 44))) return false;
    return parseWhole(std::string_view(line).substr(b, std::min<size_t>(3, e - b)), count);
}

// An integer field of fixed columns: blank is 0; false when it holds anything but a
// whole number.
bool intField(const std::string& line, size_t from, size_t to, long long& value) {
    const std::string t(trimmedField(columnText(line, from, to)));
    value = 0;
    return t.empty() || parseWhole(t, value);
}

// A value of decimals given as an integer in fixed columns into out; a damaged one
// leaves out no number, quoting the columns, for the check of the read to name.
void scaledField(const std::string& line, size_t from, size_t to, double div, float& out) {
    long long v = 0;
    if (intField(line, from, to, v)) {
        out = (float)((double)v / div);
        return;
    }
    out = std::nanf("");
    noteWrittenText(&out, std::string(trimmedField(columnText(line, from, to))));
}

bool hasCapital(const std::string& line) {
    for (char c : line)
        if (c >= 'A' && c <= 'Z') return true;
    return false;
}
}  // namespace

int readFDATfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    InFile in(path);
    if (!in) return -1;
    std::string line1, line;
    readLine(in.get(), line1);
    long long counts[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        std::string word;
        if (!countAt(line1, i == 0 ? 45 : 48, counts[i], word))
            return refuseForField("atom count", word, true);
    }
    long long n = counts[0] + counts[1];
    if (atomCountTooLarge(n)) return -1;
    bool cellFlag = columnText(line1, 57, 57) > "0" && columnText(line1, 57, 57) <= "9";
    bool coordFlag = columnText(line1, 59, 59) > "0" && columnText(line1, 59, 59) <= "9";
    bool capital = hasCapital(line1);

    if (!cellFlag) {
        readLine(in.get(), line);
        long long number = 0;
        if (!intField(line1, 65, 67, number))
            return refuseForField("space group number", trimmedField(columnText(line1, 65, 67)),
                                  true);
        cell.number = (int)number;
    } else {
        readLine(in.get(), line);
        float* v[6] = {&cell.a, &cell.b, &cell.c, &cell.alpha, &cell.beta, &cell.gamma};
        for (int i = 0; i < 6; ++i) {
            long long decimals = 0;
            if (!intField(line, 37 + i, 37 + i, decimals))
                return refuseForField("count of decimals", columnText(line, 37 + i, 37 + i), true);
            double div = std::pow(10.0, (double)decimals);
            scaledField(line, 1 + 6 * i, 6 + 6 * i, div, *v[i]);
            long long esd = 0;
            if (!intField(line, 43 + 2 * i, 44 + 2 * i, esd))
                return refuseForField("cell esd",
                                      trimmedField(columnText(line, 43 + 2 * i, 44 + 2 * i)), true);
            cell.esd[i] = (float)((double)esd / div);
        }
        long long number = 0;
        if (!intField(line, 61, 63, number))
            return refuseForField("space group number", trimmedField(columnText(line, 61, 63)),
                                  true);
        cell.number = (int)number;
    }
    if (capital) {
        for (int i = 0; i < 3; ++i) readLine(in.get(), line);
    } else {
        while (readLine(in.get(), line) && !hasCapital(line)) {
        }
    }

    if (coordFlag) {
        long long full = n / 3, read = 0;
        bool ended = false;
        for (long long row = 0; row <= full && !ended && read < n; ++row) {
            if (!readLine(in.get(), line)) {
                ended = true;
                break;
            }
            long long onLine = row < full ? 3 : n % 3;
            for (long long k = 0; k < onLine; ++k) {
                size_t base = 27 * (size_t)k;
                ATOMTYPE* s = appendSite(phase);
                if (!s) return -1;
                const std::string label(firstWord(columnText(line, base + 1, base + 5)));
                copyText(s->label, label);
                elementFromLabel(*s, label.c_str());
                scaledField(line, base + 6, base + 12, 1e5, s->x);
                scaledField(line, base + 13, base + 19, 1e5, s->y);
                scaledField(line, base + 20, base + 26, 1e5, s->z);
                s->biso = row < full ? 1.0f : 0.0f;
                ++read;
            }
        }
        if (read < n) logShortAtomList(n, read);
    }
    in.close();

    if (capital) {
        scene.title = "FDAT File";
    } else {
        scene.title += "CSD File";
    }
    phase.aniso_type = 0;
    cell.setting = 1;
    int count = 0;
    int centro = get_group_name_and_XYZ(cell, count);
    phase.n_symmpos = count;
    if (count > 0) XYZ_to_Matrix(centro, cell, phase.symmpos, phase.n_symmpos);
    return 0;
}
