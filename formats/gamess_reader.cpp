// GAMESS inputs: the Cartesian atoms of the $DATA group. The cell comes from the
// grid of the companion file name.mmp; without it the atoms are built as a
// molecule.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/inp_readers.h"
#include "formats/molecule_utils.h"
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
            char group[16] = "";
            std::sscanf(line.c_str(), "%15s", group);
            if (upper(group) != "C1") readLine(in.get(), line);
            while (readLine(in.get(), line)) {
                if (upper(line).find("END") != std::string::npos) break;
                char name[32];
                float charge, p[3];
                // Lines of inline basis sets and z-matrix lines are not atoms.
                if (std::sscanf(line.c_str(), "%31s %f %f %f %f", name, &charge, &p[0], &p[1],
                                &p[2]) != 5)
                    continue;
                ATOMTYPE* s = appendSite(phase);
                if (!s) return -1;
                s->x = p[0];
                s->y = p[1];
                s->z = p[2];
                s->biso = 1.0f;
                // The name is free text (C, CARBON, C1); GAMESS takes the element
                // from the nuclear charge.
                int z = (int)std::lround(charge);
                if (z >= 1 && z < N_ELEMENT_ROWS) {
                    copyText(s->symbol, symbolOfAtomicNumber(z));
                } else {
                    copyText(s->symbol, name);
                }
            }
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
        cell = std::sscanf(l[1].c_str(), "%f %f %f", &n[0], &n[1], &n[2]) == 3 &&
               std::sscanf(l[2].c_str(), "%f %f %f", &o[0], &o[1], &o[2]) == 3 &&
               std::sscanf(l[3].c_str(), "%f %f %f", &st[0], &st[1], &st[2]) == 3;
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
