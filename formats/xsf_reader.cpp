// XCrySDen XSF files: the structural sections (PRIMVEC, PRIMCOORD, CONVVEC,
// CONVCOORD, ATOMS) in front of any data grid. The kept lines are gathered first,
// then one section gives the sites in a fixed order of preference.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/left_handed_basis.h"
#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/readers.h"
#include "formats/skipped_lines.h"
#include "formats/reader_utils.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"

namespace {
enum Section { PRIMVEC, PRIMCOORD, CONVVEC, CONVCOORD, ATOMS, N_SECTIONS };
const char* const kSectionNames[N_SECTIONS] = {"PRIMVEC", "PRIMCOORD", "CONVVEC", "CONVCOORD",
                                               "ATOMS"};

struct KeptLines {
    std::vector<std::string> lines;
    bool has[N_SECTIONS] = {false, false, false, false, false};
    size_t next[N_SECTIONS] = {0, 0, 0, 0, 0};  // index of the line after the keyword
};

bool isComment(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    return is_blank_or_comment(line.c_str()) || (i != std::string::npos && line[i] == '#');
}

// First pass: every line but blanks and comments, up to a data grid or an
// animation header.
bool gatherLines(const std::string& path, KeptLines& kept) {
    InFile in(path);
    if (!in) return false;
    std::string line;
    while (readLine(in.get(), line)) {
        if (isComment(line)) continue;
        const std::string word(firstWord(line).substr(0, 20));
        if (word.find("BEGIN_BLOCK_DATAGRID") != std::string::npos || word == "ANIMSTEPS") break;
        kept.lines.push_back(line);
        for (int s = 0; s < N_SECTIONS; ++s) {
            if (word != kSectionNames[s]) continue;
            kept.has[s] = true;
            kept.next[s] = kept.lines.size();
        }
    }
    return true;
}

enum class AtomLine { Atom, Damaged, None };

// An atom line: an atomic number or an element symbol, then x, y and z (forces may
// follow). A line of four words or more whose coordinates are not wholly numbers is
// a damaged atom line; a shorter one is none.
AtomLine atomLine(const std::string& line, bool symbols, char* symbol, double* p) {
    std::vector<std::string> w = splitWords(line, " \t");
    if (w.size() < 4) return AtomLine::None;
    const std::string& word = w[0];
    for (int k = 0; k < 3; ++k)
        if (!parseFloatDouble(w[(size_t)k + 1], p[k])) return AtomLine::Damaged;
    if (symbols) {
        // an atomic number damaged past reading as one ("inf", full-width digits) is
        // no element symbol either
        std::string lower;
        for (char c : word) {
            if ((unsigned char)c >= 0x80) return AtomLine::Damaged;
            lower += (char)std::tolower((unsigned char)c);
        }
        if (lower == "inf" || lower == "nan" || lower == "infinity") return AtomLine::Damaged;
        // the whole word names an element: "C0abc" is no carbon (an atomic number after
        // symbol lines stays as the file wrote it, as ever)
        int z;
        if (!isElementOrIon(word) && !parse_int(word, z)) return AtomLine::Damaged;
        copyText(symbol, 4, word.c_str());
    } else {
        // an atomic number that is not whole names no element
        int z = 0;
        if (!parse_int(word, z)) return AtomLine::Damaged;
        copyText(symbol, 4, symbolOfAtomicNumber(z));
    }
    return AtomLine::Atom;
}

const char* const kDamagedSummary =
    "atom lines that are not a name and three numbers were not read";

void logDamagedAtomLine(SkippedLines& skipped, const std::string& line) {
    if (skipped.name())
        zkLog::Printf(
            "An atom line of the file is not a name and three numbers and is not read: %s\n",
            shownWord(line).c_str());
}

// Whether a short line is a keyword of the format (PRIMVEC, CONVCOORD, DIM-GROUP), which
// ends a list of atoms: a word of four capitals or more. A short line of another word is
// an atom line that lost a word, named, and the list goes on.
bool isKeywordLine(const std::string& line) {
    const std::string_view w = firstWord(line);
    if (w.size() < 4 || w[0] < 'A' || w[0] > 'Z') return false;
    for (char c : w)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

bool hasNonzeroDigit(const char* word) {
    return std::strpbrk(word, "123456789") != nullptr;
}

// PRIMCOORD or CONVCOORD: a count line, then that many atoms in Angstrom,
// turned fractional by toFrac. Element symbols are accepted beside numbers.
int readCoordSection(const KeptLines& kept, size_t from, double (*toFrac)[3], Crystal& phase) {
    if (from >= kept.lines.size()) return 0;
    long long n = 0;
    const std::string_view count = firstWord(kept.lines[from]);
    if (!parseWhole(count, n)) return refuseForField("atom count", count, true);
    if (atomCountTooLarge(n)) return -1;
    long long read = 0;
    SkippedLines skipped(kDamagedSummary);
    for (size_t i = from + 1; read < n && i < kept.lines.size(); ++i) {
        const std::string_view word = firstWord(kept.lines[i]);
        double p[3];
        char symbol[4];
        AtomLine kind = atomLine(kept.lines[i], !beginsAsNumber(word), symbol, p);
        if (kind == AtomLine::None && isKeywordLine(kept.lines[i])) break;
        ++read;
        if (kind == AtomLine::None) kind = AtomLine::Damaged;
        if (kind == AtomLine::Damaged) {
            logDamagedAtomLine(skipped, kept.lines[i]);
            continue;
        }
        ATOMTYPE* s = appendSite(phase);
        if (!s) return -1;
        double f[3];
        Matrix3d::Transform(toFrac, p, f);
        s->x = (float)f[0];
        s->y = (float)f[1];
        s->z = (float)f[2];
        copyText(s->symbol, symbol);
    }
    skipped.finish();
    if (read < n) logShortAtomList(n, read);
    return 0;
}

// A molecule given under ATOMS: a cube around it, the molecule centred in it.
void boxMolecule(Crystal& phase) {
    objVector<ATOMTYPE>& sites = phase.sites;
    if (sites.size() == 0) return;
    float lo[3] = {1e30f, 1e30f, 1e30f};
    for (size_t i = 0; i < sites.size(); ++i) {
        float* p = &sites[i]->x;
        for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], p[k]);
    }
    float largest = 0;
    for (size_t i = 0; i < sites.size(); ++i) {
        float* p = &sites[i]->x;
        for (int k = 0; k < 3; ++k) {
            p[k] += std::fabs(lo[k]);
            largest = std::fmax(largest, std::fabs(p[k]));
        }
    }
    // All atoms at the origin leave no extent to scale by: a cube of 1 A.
    float edge = largest > 0 ? 1.5001f * largest : 1.0f;
    _CELLPARAM& cell = phase.cell;
    cell.a = cell.b = cell.c = edge;
    cell.alpha = cell.beta = cell.gamma = 90.0f;
    for (float& e : cell.esd) e = 0;
    float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < sites.size(); ++i) {
        float* p = &sites[i]->x;
        for (int k = 0; k < 3; ++k) {
            p[k] /= edge;
            mn[k] = std::fmin(mn[k], p[k]);
            mx[k] = std::fmax(mx[k], p[k]);
        }
    }
    for (size_t i = 0; i < sites.size(); ++i) {
        float* p = &sites[i]->x;
        for (int k = 0; k < 3; ++k) p[k] += 0.5f - (mn[k] + mx[k]) / 2;
    }
}
}  // namespace

int readXSFfile(const std::string& path, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    KeptLines kept;
    if (!gatherLines(path, kept)) return -1;

    phase.cell.a = phase.cell.b = phase.cell.c = 1.0f;
    scene.title = "XCrySDen file";

    double toFrac[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool leftHanded = false;
    int vecSection = kept.has[PRIMVEC] ? PRIMVEC : kept.has[CONVVEC] ? CONVVEC : -1;
    if (vecSection >= 0) {
        double v[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            size_t at = kept.next[vecSection] + i;
            const std::string text = at < kept.lines.size() ? kept.lines[at] : std::string();
            if (!readNumbers(text, 3, v[i])) {
                zkLog::Printf(
                    "The %s section of the file (%s) holds no lattice vector (three "
                    "numbers) but: %s\n",
                    kSectionNames[vecSection], path.c_str(), text.c_str());
                return -1;
            }
        }
        cellFromVectors(phase.cell, v[0], v[1], v[2]);
        leftHanded = isLeftHanded(v);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) toFrac[k][i] = v[i][k];
        Matrix3d::Inverse(toFrac);
    }

    int result = 0;
    bool inVectors = false;  // the sites were made fractional in the file's vectors
    if (kept.has[PRIMCOORD] && kept.has[PRIMVEC]) {
        result = readCoordSection(kept, kept.next[PRIMCOORD], toFrac, phase);
        inVectors = true;
    } else if (kept.has[CONVCOORD] && kept.has[CONVVEC] && !kept.has[PRIMVEC] &&
               !kept.has[PRIMCOORD]) {
        result = readCoordSection(kept, kept.next[CONVCOORD], toFrac, phase);
        inVectors = true;
    } else if (kept.has[ATOMS] && !kept.has[PRIMCOORD] && !kept.has[CONVCOORD]) {
        size_t end = kept.lines.size();
        if (kept.has[PRIMVEC] && kept.next[PRIMVEC] > kept.next[ATOMS])
            end = kept.next[PRIMVEC] - 1;
        bool symbols = false;
        SkippedLines skipped(kDamagedSummary);
        for (size_t i = kept.next[ATOMS]; i < end; ++i) {
            const std::string word(firstWord(kept.lines[i]).substr(0, 20));
            if (!hasNonzeroDigit(word.c_str())) symbols = true;
            double p[3];
            char symbol[4];
            AtomLine kind = atomLine(kept.lines[i], symbols, symbol, p);
            if (kind == AtomLine::None && isKeywordLine(kept.lines[i])) break;
            if (kind != AtomLine::Atom) {
                logDamagedAtomLine(skipped, kept.lines[i]);
                continue;
            }
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            s->x = (float)(p[0] / phase.cell.a);
            s->y = (float)(p[1] / phase.cell.b);
            s->z = (float)(p[2] / phase.cell.c);
            copyText(s->symbol, symbol);
        }
        if (!kept.has[PRIMVEC]) boxMolecule(phase);
    }
    if (result != 0) return result;
    if (leftHanded && inVectors) {
        turnSitesToRightHanded(phase);
        logTurnedBasis("the file (" + path + ")");
    }

    for (size_t i = 0; i < phase.sites.size(); ++i) phase.sites[i]->biso = 1.0f;
    numberLabels(phase.sites);
    phase.aniso_type = 0;
    setIdentityPosition(phase);
    return 0;
}
