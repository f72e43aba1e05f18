// VASP structure files (POSCAR/CONTCAR): title, scale, three lattice vectors, an
// optional line of element names (VASP 5 and later), the atom counts, an optional
// "Selective dynamics" line, the coordinate mode and one line per atom. Files
// without the names line take the elements from the POTCAR lines of name.out.
#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/label_element.h"
#include "formats/left_handed_basis.h"
#include "formats/molecule_utils.h"
#include "formats/readers.h"
#include "formats/reader_utils.h"
#include "formats/skipped_lines.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"

namespace {
// The element of a POTCAR name such as Ga_d, Si or Fe-sv.
std::string potcarSymbol(const std::string& w) {
    size_t cut = w.rfind('_');
    if (cut == std::string::npos) cut = w.rfind('-');
    if (cut != std::string::npos) return w.substr(0, cut);
    return w.substr(0, 2);
}

// The element list of the companion output file: one name per POTCAR line of the
// first block of such lines, repeated names once.
bool companionElements(const std::string& path, std::vector<std::string>& names) {
    InFile in(path);
    if (!in) return false;
    std::string line;
    bool inBlock = false;
    while (readLine(in.get(), line)) {
        if (!contains(line, "POTCAR")) {
            if (inBlock) break;
            continue;
        }
        inBlock = true;
        std::vector<std::string> w = splitWords(line, " \t");
        if (w.size() < 3) continue;
        std::string sym = potcarSymbol(w[2]);
        bool seen = false;
        for (const std::string& n : names) seen = seen || n == sym;
        if (!seen) names.push_back(sym);
    }
    return true;
}

// Element symbols written together in a title such as "Fe4P4O16" or "# Mn12 O12".
std::vector<std::string> titleElements(const std::string& title) {
    std::vector<std::string> names;
    for (size_t i = 0; i < title.size(); ++i) {
        if (!std::isupper((unsigned char)title[i])) continue;
        std::string s(1, title[i]);
        if (i + 1 < title.size() && std::islower((unsigned char)title[i + 1])) s += title[++i];
        names.push_back(s);
    }
    return names;
}

// A word of the scale line that stands for a factor: one meant as a number, or one
// that begins with a character that is no ASCII (a Unicode minus) and holds a digit.
bool meantAsFactor(const std::string& word) {
    return meantAsNumber(word) || (!word.empty() && (unsigned char)word[0] >= 0x80 &&
                                   word.find_first_of("0123456789") != std::string::npos);
}

bool startsWithNumber(const std::string& word) {
    return beginsAsNumber(word);
}

// The element of a name on the names line: VASP 6 writes Fe_pv or Si/hash.
std::string nameSymbol(const std::string& w) {
    return w.substr(0, w.find_first_of("_/"));
}
}  // namespace

int readVASPfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    InFile in(path);
    if (!in) return -1;
    std::string line;

    readLine(in.get(), line);
    scene.title = line;

    // Scale: one factor, three per-axis factors, or a negative cell volume.
    readLine(in.get(), line);
    double scale[3] = {1, 1, 1};
    int nScale = 0;
    {
        // words that begin as numbers are factors, whole or damaged (a word that holds a
        // digit after another character, as "−1.0" with a Unicode minus, too); a comment
        // may follow
        std::vector<std::string> w = splitWords(line, " \t");
        while (nScale < 3 && nScale < (int)w.size() && meantAsFactor(w[(size_t)nScale])) {
            if (!parseDouble(w[(size_t)nScale], scale[nScale])) {
                nScale = 0;
                break;
            }
            ++nScale;
        }
    }
    // VASP reads one factor or three: two are a third one damaged past reading as a
    // number (a Unicode minus), which the first would stand in for in silence
    if (nScale == 2) nScale = 0;
    if (nScale < 1) {
        zkLog::Printf("Line 2 of the file (%s) is not a scale factor: %s\n", path.c_str(),
                      shownWord(line).c_str());
        return -1;
    }
    if (nScale < 3) scale[1] = scale[2] = scale[0];

    double v[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        readLine(in.get(), line);
        if (!readNumbers(line, 3, v[i])) {
            zkLog::Printf("Line %d of the file (%s) is not a lattice vector (three numbers): %s\n",
                          3 + i, path.c_str(), shownWord(line).c_str());
            return -1;
        }
    }
    if (nScale >= 1 && scale[0] < 0) {
        double det = Matrix3d::Determinant(v);
        double s = det != 0 ? std::cbrt(-scale[0] / std::fabs(det)) : 1.0;
        scale[0] = scale[1] = scale[2] = s;
    }
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) v[i][k] *= scale[k];
    cellFromVectors(phase.cell, v[0], v[1], v[2]);
    const bool leftHanded = isLeftHanded(v);

    // Element names on the file's own line(s), which may wrap.
    std::vector<std::string> words;
    std::vector<std::string> names;
    long lineNo = 6;  // the number of line in the file, for the messages
    bool haveLine = readLine(in.get(), line);
    while (haveLine) {
        words = splitWords(line, " \t");
        if (words.empty() || startsWithNumber(words[0])) break;
        for (const std::string& w : words) names.push_back(nameSymbol(w));
        haveLine = readLine(in.get(), line);
        ++lineNo;
    }
    bool namesInFile = !names.empty();

    if (!namesInFile) {
        std::string companion = companionPath(path, ".out");
        if (!companionElements(companion, names)) {
            // Without name.out, a title that names as many elements as there are
            // counts (as most writers give it) stands in for it.
            std::vector<std::string> counts;
            for (const std::string& w : words)
                if (startsWithNumber(w)) counts.push_back(w);
            std::vector<std::string> fromTitle = titleElements(scene.title);
            if (counts.empty() || fromTitle.size() != counts.size()) {
                zkLog::Printf("The file (%s) was not opened\n", companion.c_str());
                return -1;
            }
            names = fromTitle;
        }
    }

    // One count per name, in free format over as many lines as it takes. A word that
    // is no number ends them ("Direct"): the lines after it are coordinates.
    std::vector<long long> counts;
    long long total = 0;
    bool countsEnded = false;
    while (haveLine && counts.size() < names.size() && !countsEnded) {
        bool countOnLine = false;
        for (const std::string& w : splitWords(line, " \t")) {
            if (counts.size() >= names.size()) break;
            long long c = 0;
            // a word after a count on its line is a count too, whole or damaged ("inf")
            if (!meantAsNumber(w) && !countOnLine) {
                countsEnded = true;
                break;
            }
            if (!parseWhole(w, c)) {
                zkLog::Printf(
                    "Line %ld of the file (%s), the atom counts, gives the atom count %s for %s: a "
                    "count is a whole number, and the file is not read.\n",
                    lineNo, path.c_str(), shownWord(w).c_str(), names[counts.size()].c_str());
                return -1;
            }
            // Taken as none, it would hand its coordinate lines to the next species.
            if (c < 0) {
                zkLog::Printf(
                    "Line %ld of the file (%s), the atom counts, gives the atom count %s for %s: a "
                    "count cannot be negative, and the file is not read.\n",
                    lineNo, path.c_str(), w.c_str(), names[counts.size()].c_str());
                return -1;
            }
            // Each count and the sum stay just past the largest site list, so that the
            // sum cannot overflow and a huge count is refused below.
            const long long cap = (long long)MAX_ATOMS_IN_ASYMM + 1;
            c = std::clamp(c, 0LL, cap);
            counts.push_back(c);
            countOnLine = true;
            total = std::min(total + c, cap);
        }
        if (counts.size() < names.size() && !countsEnded) {
            haveLine = readLine(in.get(), line);
            ++lineNo;
        }
    }
    if (counts.size() < names.size()) {
        zkLog::Printf(
            "The atom counts of the file (%s) end on line %ld after %zu of its %zu elements, "
            "and the file is not read.\n",
            path.c_str(), lineNo, counts.size(), names.size());
        return -1;
    }
    if (atomCountTooLarge(total)) return -1;

    // Selective dynamics, then the coordinate mode.
    readLine(in.get(), line);
    size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && (line[first] == 'S' || line[first] == 's')) {
        readLine(in.get(), line);
        first = line.find_first_not_of(" \t");
    }
    bool cartesian = first != std::string::npos && std::strchr("CcKk", line[first]) != nullptr;
    Matrix3d toFrac;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) toFrac.m[k][i] = v[i][k];  // columns are the vectors
    if (cartesian) toFrac.Inverse();

    long long read = 0;
    bool ended = false;
    SkippedLines skipped("atom lines that are not three numbers were not read");
    for (size_t e = 0; e < names.size() && e < counts.size() && !ended; ++e) {
        for (long long k = 0; k < counts[e]; ++k) {
            if (!readLine(in.get(), line)) {
                ended = true;
                break;
            }
            double p[3] = {0, 0, 0};
            // Selective-dynamics flags may follow the three numbers.
            if (!readNumbers(line, 3, p)) {
                if (skipped.name())
                    zkLog::Printf(
                        "An atom line of the file (%s) is not three numbers and is not read: "
                        "%s\n",
                        path.c_str(), line.c_str());
                continue;
            }
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            if (cartesian) {
                double c[3] = {p[0] * scale[0], p[1] * scale[1], p[2] * scale[2]};
                double f[3];
                Matrix3d::Transform(toFrac.m, c, f);
                p[0] = f[0];
                p[1] = f[1];
                p[2] = f[2];
            }
            s->x = (float)p[0];
            s->y = (float)p[1];
            s->z = (float)p[2];
            s->biso = 1.0f;
            copyText(s->symbol, names[e]);
            if (std::isfinite(s->x) && std::isfinite(s->y) && std::isfinite(s->z))
                checkElementWord(*s, names[e]);
            ++read;
        }
    }
    in.close();
    skipped.finish();
    if (read < total) logShortAtomList(total, read);
    if (leftHanded) {
        turnSitesToRightHanded(phase);
        logTurnedBasis("the file (" + path + ")");
    }

    // The element display specs, each symbol once and at most as many as a
    // document holds.
    scene.n_atom_spec = 0;
    for (const std::string& n : names) {
        char sym[4];
        copyText(sym, n);
        bool seen = false;
        for (int i = 0; i < scene.n_atom_spec; ++i)
            seen = seen || !std::strcmp(scene.atom_spec[i].symbol, sym);
        if (seen || scene.n_atom_spec >= MAX_ATOM_SPEC) continue;
        _ATOMSPEC& spec = scene.atom_spec[scene.n_atom_spec++];
        std::memset(&spec, 0, sizeof spec);
        copyText(spec.symbol, sym);
        spec.color[3] = spec.poly_color[3] = 1.0f;
    }
    numberLabels(phase.sites);
    phase.aniso_type = 0;
    setIdentityPosition(phase);
    for (int i = 0; i < scene.n_atom_spec; ++i)
        setAtomTypeProperty(scene.atom_spec[i], scene.radii_type);
    return 0;
}
