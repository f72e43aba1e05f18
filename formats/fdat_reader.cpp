// CSD FDAT files: a header line with the atom counts and flags, the cell as
// integers with decimal counts, and the atoms three to a line in fixed fields.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/readers.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry_positions.h"

namespace {
// The integer of the first word (at most three characters) at or after a column.
long countAt(const std::string& line, size_t column) {
    if (line.size() < column) return 0;
    char w[4] = "";
    std::sscanf(line.c_str() + column - 1, "%3s", w);
    return std::atol(w);
}

long intField(const std::string& line, size_t from, size_t to) {
    return std::atol(columnText(line, from, to).c_str());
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
    long long n = (long long)countAt(line1, 45) + countAt(line1, 48);
    if (n < 0) n = 0;
    if (atomCountTooLarge(n)) return -1;
    bool cellFlag = columnText(line1, 57, 57) > "0" && columnText(line1, 57, 57) <= "9";
    bool coordFlag = columnText(line1, 59, 59) > "0" && columnText(line1, 59, 59) <= "9";
    bool capital = hasCapital(line1);

    if (!cellFlag) {
        readLine(in.get(), line);
        cell.number = (int)intField(line1, 65, 67);
    } else {
        readLine(in.get(), line);
        float* v[6] = {&cell.a, &cell.b, &cell.c, &cell.alpha, &cell.beta, &cell.gamma};
        for (int i = 0; i < 6; ++i) {
            int decimals = (int)intField(line, 37 + i, 37 + i);
            double div = std::pow(10.0, decimals);
            *v[i] = (float)(intField(line, 1 + 6 * i, 6 + 6 * i) / div);
            cell.esd[i] = (float)(intField(line, 43 + 2 * i, 44 + 2 * i) / div);
        }
        cell.number = (int)intField(line, 61, 63);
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
                char label[8] = "";
                std::sscanf(columnText(line, base + 1, base + 5).c_str(), "%7s", label);
                copyText(s->label, label);
                elementFromLabel(*s, label);
                s->x = intField(line, base + 6, base + 12) * 1e-5f;
                s->y = intField(line, base + 13, base + 19) * 1e-5f;
                s->z = intField(line, base + 20, base + 26) * 1e-5f;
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
