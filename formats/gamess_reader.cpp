// GAMESS inputs: the Cartesian atoms of the $DATA group. The cell comes from the
// grid of the companion file name.mmp; without it the atoms are built as a
// molecule.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/inp_readers.h"
#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/skipped_lines.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"

namespace {
std::string upper(std::string s) {
    for (char& c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}

// The first four lines of the companion file; CR and LF each end a line.
std::vector<std::string> companionLines(FILE* f) {
    std::vector<std::string> lines(1);
    int c;
    while (lines.size() <= 4 && (c = std::getc(f)) != EOF) {
        if (c == '\r' || c == '\n') {
            lines.emplace_back();
        } else if (lines.back().size() < 256) {
            lines.back() += (char)c;
        }
    }
    lines.resize(4);
    return lines;
}

// The first three words of text, each wholly a number.
bool threeNumbers(const std::string& text, float* v) {
    double d[3];
    if (!readNumbers(text, 3, d)) return false;
    for (int i = 0; i < 3; ++i) v[i] = (float)d[i];
    return true;
}
}  // namespace

int readGAMESSfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    {
        InFile in(path);
        if (!in) return -1;
        std::string line;
        // Group names are not case-sensitive ($DATA, $data).
        bool found = false, zmatrix = false;
        while (!found && readLine(in.get(), line)) {
            std::string u = upper(line);
            found = u.find("$DATA") != std::string::npos;
            // COORD=ZMT and ZMTMPC: internal coordinates, whose lines would pass for
            // Cartesian atoms at nonsense positions.
            zmatrix = zmatrix || u.find("COORD=ZMT") != std::string::npos;
        }
        if (zmatrix)
            zkLog::Printf(
                "The file (%s) gives its atoms as a z-matrix (COORD=ZMT); only "
                "Cartesian coordinates are read.\n",
                path.c_str());
        if (found && !zmatrix) {
            readLine(in.get(), line);
            scene.title = line;
            // The point group card; every group but C1 is followed by one more card
            // (blank, or the principal axis).
            readLine(in.get(), line);
            const std::string group(firstWord(line).substr(0, 15));
            if (upper(group) != "C1") readLine(in.get(), line);
            bool ended = false;
            SkippedLines skipped("atoms were skipped");
            while (readLine(in.get(), line)) {
                // the group ends at $END (or END), the line's first word: an atom whose
                // name holds END ("BEND1") is an atom
                const std::string first = upper(std::string(firstWord(line)));
                ended = first.compare(0, 4, "$END") == 0 || first == "END";
                if (ended) break;
                // A name and four numbers. Lines of inline basis sets and z-matrix lines
                // are not atoms: they begin with a number or hold fewer words. A line of
                // a name, a charge and three more words is an atom: a coordinate that is
                // not wholly a number ("inf", "abc") leaves it none, for the check of the
                // read to name, rather than passing the line for a basis-set line.
                std::vector<std::string> w = splitWords(line, " \t");
                if (w.size() == 4 && std::isalpha((unsigned char)w[0][0]) && meantAsNumber(w[1]) &&
                    meantAsNumber(w[2]) && meantAsNumber(w[3])) {
                    // a name, a charge and two numbers: an atom that lost a coordinate,
                    // which no basis-set line looks like
                    if (skipped.name())
                        zkLog::Printf(
                            "The atom %s of the file gives no three coordinates and was "
                            "skipped: %s\n",
                            shownWord(w[0]).c_str(), shownWord(line).c_str());
                    continue;
                }
                if (w.size() < 5 || !std::isalpha((unsigned char)w[0][0])) continue;
                float charge = 0;
                if (!parse_float(w[1], charge)) {
                    if (skipped.name())
                        zkLog::Printf(
                            "The atom %s of the file gives no usable nuclear charge (%s) and "
                            "was skipped.\n",
                            shownWord(w[0]).c_str(), shownWord(w[1]).c_str());
                    continue;
                }
                const std::string name = w[0].substr(0, 31);
                ATOMTYPE* s = appendSite(phase);
                if (!s) return -1;
                wholeNumbers(line, {nullptr, nullptr, &s->x, &s->y, &s->z});
                s->biso = 1.0f;
                // The name is free text (C, CARBON, C1); GAMESS takes the element
                // from the nuclear charge.
                int z = (int)std::lround(charge);
                if (z >= 1 && z < N_ELEMENT_ROWS) {
                    copyText(s->symbol, symbolOfAtomicNumber(z));
                } else {
                    // a charge that names no element leaves the name to: as an element
                    // word, whole ("CARBON" is none)
                    copyText(s->symbol, name.c_str());
                    if (std::isfinite(s->x) && std::isfinite(s->y) && std::isfinite(s->z))
                        checkElementWord(*s, name);
                }
            }
            // The group runs to its $END: a file that ends before it is cut short, and
            // holds only the atoms before the cut.
            if (!ended)
                zkLog::Printf(
                    "Warning: the file (%s) ends inside its $DATA group, before the $END that "
                    "closes it; the %zu atoms before its end are read.\n",
                    path.c_str(), phase.sites.size());
        }
    }
    numberLabels(phase.sites);
    phase.aniso_type = 0;
    setIdentityPosition(phase);

    std::string companion = companionPath(path, ".mmp");
    InFile mmp(companion);
    const bool opened = (bool)mmp;
    float n[3] = {0, 0, 0}, o[3] = {0, 0, 0}, st[3] = {0, 0, 0};
    bool cell = false;
    if (mmp) {
        std::vector<std::string> l = companionLines(mmp.get());
        mmp.close();
        cell = threeNumbers(l[1], n) && threeNumbers(l[2], o) && threeNumbers(l[3], st);
        for (int i = 0; i < 3; ++i) cell = cell && st[i] * n[i] > 0;
    }
    if (!cell) {
        // Without the grid the atoms stay Cartesian and are built as a molecule.
        if (!opened)
            zkLog::Printf("The file (%s) was not opened\n", companion.c_str());
        else
            zkLog::Printf(
                "The file (%s) gives no grid (three counts, the origin and three steps on "
                "lines 2 to 4, each count times its step above 0); the atoms are shown as a "
                "molecule.\n",
                companion.c_str());
        scene.type = 19;
        setMoleculeFrame(phase);
        addDefaultBondRule(phase);
        return 0;
    }
    _CELLPARAM& c = phase.cell;
    c.a = st[0] * n[0];
    c.b = st[1] * n[1];
    c.c = st[2] * n[2];
    c.alpha = c.beta = c.gamma = 90.0f;
    for (float& e : c.esd) e = 0;
    const float edge[3] = {c.a, c.b, c.c};
    for (size_t i = 0; i < phase.sites.size(); ++i) {
        float* p = &phase.sites[i]->x;
        for (int k = 0; k < 3; ++k) p[k] = (p[k] - o[k] + st[k] / edge[k]) / edge[k];
    }
    return 0;
}
