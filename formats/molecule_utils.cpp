/*
 * Gives the structure readers their common steps: opening a file, cutting lines into words or
 * columns, adding sites and bonds to a crystal, and finishing it with labels, a frame and a bond
 * rule. A reader appends a site, fills it through the returned pointer and numbers the labels once
 * the symbols are in place. Sites and bond pairs are allocated here and handed to the crystal's
 * lists as raw pointers. The limit checks log their own message, so a caller only has to stop.
 */
#include "formats/molecule_utils.h"

#include <climits>
#include <cmath>
#include <string_view>
#include <cstring>
#include <map>

#include "formats/reader_utils.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/settings.h"
#include "model/core/text_io.h"
#include "model/math/vector3.h"

InFile::InFile(const std::string& path, const char* mode) {
    open(path, mode);
}

// The stream already held is closed first, so one object can open several files in turn; after a
// failure it holds none.
bool InFile::open(const std::string& path, const char* mode) {
    close();
    // Readers read regular files only; anything else would block or never end.
    f_ = mode[0] == 'r' ? open_for_reading(path) : std::fopen(path.c_str(), mode);
    return f_ != nullptr;
}

// Clearing the pointer lets a reader close early and the destructor call this again without
// closing twice.
void InFile::close() {
    if (f_) close_text_file(f_);
    f_ = nullptr;
}

ATOMTYPE* newMoleculeSite() {
    ATOMTYPE* s = new ATOMTYPE;
    std::memset(s, 0, sizeof *s);
    s->occ = 1.0f;
    return s;
}

// The limit is tested before the allocation, so a refused site leaves nothing to free.
ATOMTYPE* appendSite(Crystal& phase) {
    if (sites_full(phase)) return nullptr;
    ATOMTYPE* s = newMoleculeSite();
    phase.sites.push_back(s);
    return s;
}

void setIdentityPosition(Crystal& phase) {
    phase.n_symmpos = 1;
    _SYMMPOS& p = phase.symmpos[0];
    std::memset(&p, 0, sizeof p);
    // Elements 0, 4 and 8 are the diagonal of the 3 x 3 rotation matrix.
    p.W[0] = p.W[4] = p.W[8] = 1;
}

void setMoleculeFrame(Crystal& phase) {
    setIdentityPosition(phase);
    phase.cell.alpha = phase.cell.beta = phase.cell.gamma = 90.0f;
    for (float& e : phase.cell.esd) e = 0;
}

// At most 20 characters of the symbol are used, which leaves room in the buffer for any long
// number.
void setLabel(ATOMTYPE& site, const char* symbol, long number) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.20s%ld", symbol, number);
    copyText(site.label, buf);
}

// Earlier sites already have their new labels when a site looks back. Symbols C, C, Cl, C become
// C1, C2, Cl3, C3: Cl contains C and continues from C2, while the last C passes over Cl3, whose
// symbol it does not contain.
void numberLabels(objVector<ATOMTYPE>& sites) {
    for (size_t i = 0; i < sites.size(); ++i) {
        long number = 1;
        for (size_t j = i; j-- > 0;) {
            if (!std::strstr(sites[i]->symbol, sites[j]->symbol)) continue;
            // The number starts at the first digit other than 0, but zeros after it belong to it:
            // C10 gives 10, so the next is 11.
            const char* digit = std::strpbrk(sites[j]->label, "123456789");
            if (!digit) continue;
            long long n = 0;
            // A number too large to be raised by one is not continued, and the site gets 1.
            if (parseWhole(std::string_view(digit, std::strspn(digit, "0123456789")), n) &&
                n < LONG_MAX)
                number = (long)n + 1;
            break;
        }
        setLabel(*sites[i], sites[i]->symbol, number);
    }
}

// Symbols must be equal here, unlike in numberLabels: C, Cl, C become C1, Cl1, C2.
void countLabels(objVector<ATOMTYPE>& sites) {
    std::map<std::string, long> seen;
    for (size_t i = 0; i < sites.size(); ++i) {
        long n = ++seen[sites[i]->symbol];
        setLabel(*sites[i], sites[i]->symbol, n);
    }
}

void addDefaultBondRule(Crystal& phase) {
    if (def_search_bond == 1) phase.bond_rules.push_back(new_default_bond_rule());
}

void addConnection(Crystal& phase, long i, long j) {
    unsigned int* pair = new unsigned int[2];
    // Negative numbers become huge indices, which the cluster builder drops.
    pair[0] = (unsigned int)i;
    // A file's atom number 0 arrives here as -1 and is stored as 4294967295 where unsigned int has
    // 32 bits.
    pair[1] = (unsigned int)j;
    phase.clusters.push_back(pair);
}

const char* symbolOfAtomicNumber(int z) {
    // Rows start at 0, so z = 6 reads row 5; a number outside the table reads the last row.
    if (z < 1 || z > N_ELEMENT_ROWS) z = N_ELEMENT_ROWS;
    return dPar[z - 1].symbol;
}

void logLimitError(const char* text) {
    const char* rule = "======================================================\n";
    zkLog::Printf("%s", rule);
    zkLog::Printf("%s", text);
    zkLog::Printf("%s", rule);
}

bool atomCountTooLarge(long long n) {
    // The limit itself is allowed. The count comes as long long so that a huge one is compared
    // before it is narrowed.
    if (n <= MAX_ATOMS_IN_ASYMM) return false;
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "Number of Atoms out of range\n nAtom=%lld\n MAX_ATOMS_IN_ASYMM=%i\n", n,
                  MAX_ATOMS_IN_ASYMM);
    logLimitError(buf);
    return true;
}

void logShortAtomList(long long announced, long long read) {
    const std::string bang(52, '!');
    zkLog::Printf("\n%s\n", bang.c_str());
    zkLog::Printf("Warning!\n");
    zkLog::Printf("The file ends after %lld of the %lld atoms it announces.\n", read, announced);
    zkLog::Printf("%s\n", bang.c_str());
}

void cellFromVectors(_CELLPARAM& cell, const double* p, const double* q, const double* r) {
    const double deg = 180.0 / 3.141592653589793;
    double a = length(p), b = length(q), c = length(r);
    auto angle = [&](double d, double l1, double l2) {
        if (l1 <= 0 || l2 <= 0) return 90.0;  // a degenerate vector has no angle
        double cosv = d / (l1 * l2);
        // Rounding can push the cosine of parallel vectors just past 1 or -1, where acos would
        // give NaN.
        if (cosv > 1) cosv = 1;
        if (cosv < -1) cosv = -1;
        return std::acos(cosv) * deg;
    };
    cell.a = (float)a;
    cell.b = (float)b;
    cell.c = (float)c;
    // Each angle lies between the two other edges: alpha between q and r, beta between p and r,
    // gamma between p and q. With p = (1, 0, 0) and q = (-1, 1.732, 0) the cosine is -1 / (1 * 2)
    // = -0.5, so gamma is 120.
    cell.alpha = (float)angle(dot(q, r), b, c);
    cell.beta = (float)angle(dot(p, r), a, c);
    cell.gamma = (float)angle(dot(p, q), a, b);
    for (float& e : cell.esd) e = 0;
}

std::string companionPath(const std::string& path, const char* ext) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "run.1/scf" becomes "run.1/scf.out", not
    // "run.out".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

std::string trimRight(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\n' || s[n - 1] == '\r'))
        --n;
    return s.substr(0, n);
}

std::vector<std::string> splitWords(const std::string& line, const char* separators) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // A run of separators counts as one, so no empty words arise and an empty field between
        // two commas vanishes.
        i = line.find_first_not_of(separators, i);
        if (i == std::string::npos) break;
        size_t j = line.find_first_of(separators, i);
        if (j == std::string::npos) j = line.size();
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

std::vector<std::string> listWords(const std::string& line) {
    std::vector<std::string> words = splitWords(line, " \t");
    std::vector<std::string> out;
    for (std::string& w : words) {
        while (!w.empty() && w.back() == ',') w.pop_back();
        // A comma standing alone is empty by now and is dropped: "1.0, 2.0 ," gives 1.0 and 2.0.
        if (w.empty()) continue;
        out.push_back(std::move(w));
    }
    return out;
}

std::string columnText(const std::string& line, size_t from, size_t to) {
    // substr throws when it starts past the end, and column 0 would wrap around, so both give an
    // empty text. Columns 4 to 6 are three characters from index 3.
    if (from < 1 || line.size() < from) return std::string();
    return line.substr(from - 1, to - from + 1);
}
