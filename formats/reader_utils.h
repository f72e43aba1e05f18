// State and small text utilities shared by the structure-file readers.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/number_words.h"
#include "model/core/records.h"

class Crystal;
class SkippedLines;

// The stream through which the project reader and, as a rule, the structure readers
// read. A reader opens it and closes it before it returns. One read at a time.
extern FILE* WinStream;
// Block state of the CrystalMaker and ICSD readers; the project reader resets it.
extern int controlID;

// Largest length of a site, bond-rule or tensor list.
const int MAX_LIST_ENTRIES = 1073741823;

// Opens a file for reading: regular files only (a directory would read as an empty
// file, a pipe would block, a device such as /dev/zero would never end), without
// blocking. Null when it cannot.
FILE* open_for_reading(const std::string& path);
// Closes WinStream when it is open and sets it to null.
void close_win_stream();

// Reads one whole line, of any length, without its line end (LF, CR or CR LF).
// False at the end of the file.
bool read_whole_line(FILE* f, std::string& line);
// Reads the first count words of text (blanks between them) as whole numbers, each one
// a float holds, into out; false when there are fewer words or one of them is not
// wholly such a number. Words after them are left to the caller.
bool readNumbers(std::string_view text, int count, double* out);
// The whole word as a number in field. A word that is not wholly one ("5,64", "1.2.3",
// "12abc", "+-3", ".", one holding a NUL) leaves field NaN, its text kept for the
// messages of the check of the read, which skips the site or refuses the cell the field
// belongs to. False then.
bool wholeNumber(std::string_view word, float& field);
// The words of text (blanks between them), first to last, into fields as wholeNumber
// reads them; a null field passes its word over, a field without a word is left as it
// is. The count of words there were for the fields.
int wholeNumbers(std::string_view text, std::initializer_list<float*> fields);
// A fixed-column field: blank reads as 0, anything else as wholeNumber reads it
// (blanks around it dropped). False when it is no number.
bool fieldNumber(std::string_view text, float& field);
// text without the blanks around it: a view into text, which must outlive it.
std::string_view trimmedField(std::string_view text);
// The first word of text (blanks before and after it); empty when there is none. A
// view into text, which must outlive it (not a column string made for the call).
std::string_view firstWord(std::string_view text);
// A word as a message quotes it (shownText: a NUL shown as "<NUL>").
std::string shownWord(std::string_view word);
// Logs that the file is not read because its field `what` ("atom count") is not a
// (whole) number, quoting word as written; -1.
int refuseForField(const char* what, std::string_view word, bool whole);
// Logs "<which> was skipped: its <what> is not a (whole) number (<word>).", as one of
// the first few skipped; the rest are counted by skipped and said when it finishes.
void logSkippedForField(SkippedLines& skipped, const std::string& which, const char* what,
                        std::string_view word, bool whole);
// Leaves the site to be skipped by the check of the read, in its place, because its
// field `what` is not a (whole) number, quoting word.
void skipSiteForField(ATOMTYPE& site, const char* what, std::string_view word, bool whole);
// Whether word is meant as a number, whole or damaged: it begins as one, or it is
// inf or nan, or it holds full-width digits.
bool meantAsNumber(std::string_view word);
// Whether word begins as a number does (a digit, a sign or a point): a word meant as
// a number, whole or damaged, rather than a name.
bool beginsAsNumber(std::string_view word);

// strcspn, except that a one-character set absent from str gives 0.
int strcspns(const char* str, const char* set);
// Lowers only the capitals A, B, C, D, M and N, in place; returns 0.
int Up2Lo(char* text);
// 1 when the line holds no ASCII letter and no digit, or starts with '#'.
int is_blank_or_comment(const char* line);
// Reads and discards count lines.
void skip_lines(FILE* file, int count);
// A new "XX"-"XX" molecule rule (mode 2, dmax = def_mol_bond); the caller owns it.
_BONDSINI* new_default_bond_rule();
float maxf(float a, float b, float c);
float minf(float a, float b, float c);

// Reads value(esd): "5.4307(2)" gives 5.4307 and 0.0002; "120(1)" gives 120 and 1;
// "1.25e-1(2)" gives 0.125 and 0.002; a value without parentheses has esd 0. The
// number is the whole text (blanks may stand around it) and the esd the digits alone
// in the parentheses that end it: false for "5,980", "5.6x", "1e400", "nan",
// "5.64(3abc)", "5.64(-5)" or an esd of more digits than a long long holds (value and
// esd are then left unchanged).
bool read_value_esd(std::string_view text, float& value, float& esd);
// A coordinate: a fraction n/d (esd 0) or value(esd), again the whole text.
bool read_coordinate(std::string_view text, float& value, float& esd);
// The element symbol of a label or type symbol: the part before its first digit,
// '+', '-' or '(', cut to three characters.
std::string symbol_from_label(const char* token);
// Splits text at any character of seps; empty tokens are dropped.
std::vector<std::string> split_tokens(const std::string& text, const char* seps);
// The same into out, reusing its strings: no allocation per token for the readers
// of long lists.
void split_tokens(const std::string& text, const char* seps, std::vector<std::string>& out);
// The same as views into text, for the readers of long lists.
void split_views(std::string_view text, const char* seps, std::vector<std::string_view>& out);
// True when text contains word.
inline bool contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// The '='-framed limit error of the readers, e.g.
// "Number of Atoms out of range\n nAtom=%i\n MAX_ATOMS_IN_ASYMM=%i\n".
void log_limit_error(const char* fmt, int count, int max);
// The '!'-framed warning block about an unusable space group.
void log_space_group_warning();
// True (after the limit error) when the site list cannot take another site, or
// (after saying so) when it holds as many sites as a build can hold atoms: reading on
// through a file of millions of atoms more would only hold the window for long.
bool sites_full(const Crystal& phase);
// While it lives, whether sites_full refused a site for the count of sites alone (on the
// thread that made the scope), so that the refusal is shown as a size limit.
class SiteLimitScope {
  public:
    SiteLimitScope();
    ~SiteLimitScope();
    SiteLimitScope(const SiteLimitScope&) = delete;
    SiteLimitScope& operator=(const SiteLimitScope&) = delete;
    bool exceeded() const { return exceeded_; }

  private:
    friend bool sites_full(const Crystal& phase);
    SiteLimitScope* outer_;
    bool exceeded_ = false;
};

// Parses one coordinate triplet such as "-x+1/2, y, 1/4-z" or "x-y,x,z+0.5" into a
// symmetry position (rotation W column by column, translation t), as the symmetry
// positions are made from operator texts (parseOperatorTriplet). False when the text
// is not a triplet; whether it is a symmetry operation is isSymmetryOperation's.
bool parse_symop_triplet(const std::string& text, _SYMMPOS& pos);
