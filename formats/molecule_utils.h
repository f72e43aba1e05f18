// Pieces shared by the structure readers of molecule and electronic-structure
// formats: site defaults, the identity position and molecule frame, label
// numbering, explicit connections, element lookup by atomic number, and the
// messages about atom counts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "model/core/containers.h"
#include "model/core/crystal.h"
#include "model/core/records.h"
#include "formats/reader_utils.h"

// Bohr to Angstrom, in single precision as the electronic-structure files expect.
const float BOHR_TO_ANGSTROM = 0.529177f;
// Largest length of a site list; a count above it is refused.
const int MAX_ATOMS_IN_ASYMM = 1073741823;

// A stream that closes itself, so that every return path leaves no file open.
class InFile {
  public:
    InFile() = default;
    explicit InFile(const std::string& path, const char* mode = "r");
    ~InFile() { close(); }
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;
    bool open(const std::string& path, const char* mode = "r");
    void close();
    FILE* get() const { return f_; }
    explicit operator bool() const { return f_ != nullptr; }

  private:
    FILE* f_ = nullptr;
};

// Reads one whole line without its line end; false at the end of the file.
inline bool readLine(FILE* f, std::string& line) {
    return read_whole_line(f, line);
}

// A new site with every field zero and occupancy 1.
ATOMTYPE* newMoleculeSite();
// A new site appended to the phase, or null (after the message) when the list is
// full as sites_full judges it.
ATOMTYPE* appendSite(Crystal& phase);

// n_symmpos 1, the identity rotation and no translation.
void setIdentityPosition(Crystal& phase);
// The identity position, right angles and zero cell esds.
void setMoleculeFrame(Crystal& phase);

// Continued numbering: each site's number continues that of the nearest earlier
// site whose symbol its own contains.
void numberLabels(objVector<ATOMTYPE>& sites);
// Counted numbering: 1 plus the number of earlier sites of exactly its symbol.
void countLabels(objVector<ATOMTYPE>& sites);
// The label "%s%i" cut to the label field.
void setLabel(ATOMTYPE& site, const char* symbol, long number);

// The default bond rule, when the settings ask for one.
void addDefaultBondRule(Crystal& phase);
// An explicit connection between two sites (0-based, as the file gives them).
void addConnection(Crystal& phase, long i, long j);

// The element symbol of atomic number z; outside the table, the fallback row.
const char* symbolOfAtomicNumber(int z);

// True, after the '='-framed limit message, when a count from a file exceeds the
// largest site list.
bool atomCountTooLarge(long long n);
// Logs, as a warning, that the file ended before the atoms it announced.
void logShortAtomList(long long announced, long long read);
// Logs a limit or consistency error between two lines of 54 '='.
void logLimitError(const char* text);

// The cell whose edges are the three vectors p, q and r (any length unit).
void cellFromVectors(_CELLPARAM& cell, const double* p, const double* q, const double* r);

// The path with everything from the last '.' of its file name replaced by ext
// (".out"); ext is appended when the name has no dot.
std::string companionPath(const std::string& path, const char* ext);

// Strips the line end and trailing blanks.
std::string trimRight(const std::string& s);

// The words of a line, split at any of the separator characters.
std::vector<std::string> splitWords(const std::string& line, const char* separators);
// The words of a line of numbers: blanks between them, and a comma after a word
// ("1.0, 2.0"). A comma within a word ("0,6960") is a decimal comma, which leaves the
// word no number rather than two.
std::vector<std::string> listWords(const std::string& line);
// The text of columns from..to (1-based, inclusive); shorter or empty at the line end.
std::string columnText(const std::string& line, size_t from, size_t to);
