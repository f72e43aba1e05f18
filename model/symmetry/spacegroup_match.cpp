/*
 * Matches lists of operations against the records of "spgra.dat" and gives the symbols of table
 * settings. Operations become integer keys in 24ths, kept sorted and free of duplicates, so that
 * lists compare as sets whatever their order. Translations are reduced by the lattice before
 * comparison, so the choice of centring coset member does not matter. The searches read the table
 * forward one record at a time; the operator texts go through the shared sOperation, so a record's
 * positions must be made before the next record is loaded.
 */
#include "model/symmetry/spacegroup_match.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/core/crystal.h"
#include "model/core/settings.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry.h"
#include "model/symmetry/symmetry_positions.h"
#include "model/core/text_io.h"

namespace {

// Rotation (row-major) and translation in 24ths.
using Key = std::array<int, 12>;
using Shift = std::array<int, 3>;

// Rounds to the nearest 24th and wraps into 0 to 23: 0.3333 gives 8, -0.25 gives -6 and then 18,
// 0.99 gives 24 and then 0.
int in24(double t) {
    long v = std::lround(t * 24.0) % 24;
    return (int)(v < 0 ? v + 24 : v);
}

// Only the rotation is tested, so the identity itself counts as a translation by zero.
bool is_pure_translation(const Key& k) {
    static const int I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return std::equal(I, I + 9, k.begin());
}

// The operations as keys, each once; their lattice translations (0 included).
struct OpSet {
    std::vector<Key> raw;
    // Sorted, so two lattices compare with == and the zero shift, when listed, comes first;
    // letter_of relies on that.
    std::vector<Shift> lattice;
    std::vector<std::array<int, 9>> rotations;  // sorted, each once
};

// Sorts the raw keys and derives the other two lists from them. It has to run after the last key
// is added, since nothing updates those lists later.
void finish(OpSet& s) {
    std::sort(s.raw.begin(), s.raw.end());
    s.raw.erase(std::unique(s.raw.begin(), s.raw.end()), s.raw.end());
    s.lattice.clear();
    s.rotations.clear();
    for (const Key& k : s.raw) {
        if (is_pure_translation(k)) s.lattice.push_back({k[9], k[10], k[11]});
        std::array<int, 9> w;
        std::copy(k.begin(), k.begin() + 9, w.begin());
        s.rotations.push_back(w);
    }
    // A list without the identity rotation still gets the zero shift, so the size of lattice
    // counts zero along with the centring vectors.
    if (s.lattice.empty()) s.lattice.push_back({0, 0, 0});
    std::sort(s.lattice.begin(), s.lattice.end());
    std::sort(s.rotations.begin(), s.rotations.end());
    s.rotations.erase(std::unique(s.rotations.begin(), s.rotations.end()), s.rotations.end());
}

OpSet from_positions(const _SYMMPOS* pos, int n) {
    OpSet s;
    for (int i = 0; i < n; ++i) {
        Key k;
        // W is stored column by column and the key row by row, so entry (r, c) moves from r + 3c
        // to 3r + c.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) k[3 * r + c] = pos[i].W[r + 3 * c];
        for (int r = 0; r < 3; ++r) k[9 + r] = in24(pos[i].t[r]);
        s.raw.push_back(k);
    }
    finish(s);
    return s;
}

OpSet from_matrices(const objVector<Matrix4d>& ops) {
    OpSet s;
    for (const Matrix4d* m : ops) {
        Key k;
        // Rounded rather than cast, because a cast would turn 0.9999999 into 0.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) k[3 * r + c] = (int)std::lround((*m)(r, c));
        for (int r = 0; r < 3; ++r) k[9 + r] = in24((*m)(r, 3));
        s.raw.push_back(k);
    }
    finish(s);
    return s;
}

// The keys with their translations reduced modulo the lattice, sorted, each once.
std::vector<Key> reduced(const std::vector<Key>& raw, const std::vector<Shift>& lattice) {
    // Each key is replaced by the smallest of its translates under the lattice, so members of one
    // coset become equal. With the shifts (0,0,0) and (12,12,12), the translation (12,12,18)
    // becomes (0,0,6), the same as a listed (0,0,6).
    std::vector<Key> out;
    out.reserve(raw.size());
    for (const Key& k : raw) {
        Key best = k;
        bool first = true;
        for (const Shift& l : lattice) {
            Key c = k;
            for (int i = 0; i < 3; ++i) c[9 + i] = (k[9 + i] + l[i]) % 24;
            if (first || c < best) best = c;
            first = false;
        }
        out.push_back(best);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The lattice letter of a set of centring translations (24ths).
char letter_of(const std::vector<Shift>& lattice) {
    const int h = 12;
    // The sizes include the zero shift: three centring vectors make F, two make R, and one is told
    // apart by its components.
    if (lattice.size() == 4) return 'F';
    if (lattice.size() == 3) return 'R';
    if (lattice.size() != 2) return 'P';
    // The zero shift sorts first, which leaves the centring vector at index 1.
    const Shift& v = lattice[1];
    if (v == Shift{0, h, h}) return 'A';
    if (v == Shift{h, 0, h}) return 'B';
    if (v == Shift{h, h, 0}) return 'C';
    if (v == Shift{h, h, h}) return 'I';
    return '?';
}

// One record of "spgra.dat" with its operator lines read into sOperation.
struct Record {
    int number = 0, setting = 0, centro = 0, n = 0;
    std::string symbol;
};

// A line without its end; false at the end of the file.
bool read_line(FILE* f, char* buf, int len) {
    // An empty line inside the file still counts as read; only an empty one at the end of the file
    // gives false.
    get_line(buf, len, f);
    return buf[0] != '\0' || !std::feof(f);
}

bool next_record(FILE* f, Record& r, bool loadOperators) {
    char line[128];
    for (;;) {
        if (!read_line(f, line, sizeof line)) return false;
        if (line[0] != '\0' && line[0] != '\n' && line[0] != '\r') break;
    }
    int third = 0;
    char w[4][40] = {"", "", "", ""};
    // Each number takes at most three digits, so full columns may touch: "123456" reads as 123 and
    // 456. The symbol may have one to four words.
    int got = std::sscanf(line, "%3i%3i%3i%3i%3i%39s %39s %39s %39s", &r.number, &r.setting, &third,
                          &r.centro, &r.n, w[0], w[1], w[2], w[3]);
    // Five numbers and at least one word of the symbol are required. The bound on n keeps the row
    // index into sOperation within its limit.
    if (got < 6 || r.n < 0 || r.n > MAX_OPERATOR_TEXTS) return false;
    r.symbol.clear();
    for (int i = 0; i < got - 5; ++i) r.symbol += (i ? " " : "") + std::string(w[i]);
    if (!read_line(f, line, sizeof line)) return false;  // the Hall symbol
    for (int i = 0; i < r.n; ++i) {
        if (!read_line(f, line, sizeof line)) return false;
        // The lines are consumed even when they are not wanted, so that the file stands at the
        // next record.
        if (!loadOperators) continue;
        int k = 0;
        // Blanks separate components just as commas do, so a component in the table must hold no
        // blank of its own.
        for (char* tok = std::strtok(line, " ,\t\r\n"); tok && k < 3;
             tok = std::strtok(nullptr, " ,\t\r\n"), ++k) {
            // The length must stay below the field size to leave room for the terminating zero.
            if (std::strlen(tok) >= (size_t)OPERATOR_TEXT_LEN) return false;
            std::strcpy(sOperation[i][k], tok);
        }
        if (k < 3) return false;
    }
    return true;
}

FILE* open_table() {
    return std::fopen((progvar + "spgra.dat").c_str(), "r");
}

bool is_orthorhombic(int number) {
    return number >= 16 && number <= 74;
}

// The positions of a record for a phase setting, seen in that setting's axes.
OpSet setting_ops(const Record& r, int setting, std::vector<_SYMMPOS>& pos) {
    // Makes the keys in two steps, the record's positions and then the matrices for the setting.
    // pos is the caller's buffer, overwritten on each call, so a search over many settings
    // allocates it once.
    _CELLPARAM cell{};
    cell.lattice = r.symbol.empty() ? 'P' : r.symbol[0];
    cell.number = r.number;
    cell.setting = setting;
    int n = r.n;
    XYZ_to_Matrix(r.centro, cell, pos.data(), n);
    Matrix4d P;
    objVector<Matrix4d> ops;
    Symmetry::CreateSymmetryOP(r.number, setting, pos.data(), n, P, ops);
    return from_matrices(ops);
}

// The compact orthorhombic symbol of spgro.dat with blanks between its parts:
// "Pmc21" is "P m c 21".
std::string spaced(const std::string& compact) {
    if (compact.empty()) return compact;
    std::string out(1, compact[0]);
    for (size_t i = 1; i < compact.size(); ++i) {
        out += ' ';
        out += compact[i];
        // A 2 followed by 1 is taken as one screw axis: "P212121" becomes "P 21 21 21".
        if (compact[i] == '2' && i + 1 < compact.size() && compact[i + 1] == '1')
            out += compact[++i];
    }
    return out;
}

std::string ortho_symbol(int number, int axes) {
    FILE* f = std::fopen((progvar + "spgro.dat").c_str(), "r");
    if (!f) return std::string();
    char line[256];
    std::string out;
    while (read_line(f, line, sizeof line)) {
        int k = 0;
        char s[6][16] = {"", "", "", "", "", ""};
        int got = std::sscanf(line, "%i %15s %15s %15s %15s %15s %15s", &k, s[0], s[1], s[2], s[3],
                              s[4], s[5]);
        // got also counts the group number, so got > axes means that the column for this axis
        // setting was read. A row too short for it is passed over.
        if (k == number && got > axes) {
            out = spaced(s[axes - 1]);
            break;
        }
    }
    std::fclose(f);
    return out;
}

}  // namespace

bool find_table_setting(const std::vector<_SYMMPOS>& ops, char lattice, int& number, int& setting) {
    // Ranks each table setting against the list and keeps the best. number and setting are written
    // only on success.
    if (ops.empty()) return false;
    OpSet file = from_positions(ops.data(), (int)ops.size());
    // No space group has more than 192 operations modulo integer translations.
    if (file.raw.size() > 192) return false;
    std::vector<Key> ownReduced = reduced(file.raw, file.lattice);
    FILE* f = open_table();
    if (!f) return false;
    std::vector<_SYMMPOS> pos(MAX_SYMMPOS);
    // Best first: all operations listed and the letter agreeing; one operation per
    // centring coset with the letter agreeing; all listed under another letter.
    int best = 3, bestNumber = 0, bestSetting = 0;
    Record r;
    // Rank 0 cannot be bettered and ends the search. Otherwise the whole table is read, and the
    // first setting of the best rank wins, since a later one must rank strictly lower.
    while (best > 0 && next_record(f, r, true)) {
        int first = r.setting, last = r.setting;
        if (is_orthorhombic(r.number)) {
            // One orthorhombic record stands for six axis settings: record 1 for 1 to 6, record 2
            // for 7 to 12.
            first = 6 * (r.setting - 1) + 1;
            last = first + 5;
        }
        for (int s = first; s <= last && best > 0; ++s) {
            OpSet table = setting_ops(r, s, pos);
            // Reducing translations leaves rotations alone, so unequal rotation sets rule out
            // every rank before the costlier comparison.
            if (table.rotations != file.rotations) continue;
            std::vector<Key> tableReduced = reduced(table.raw, table.lattice);
            char L = letter_of(table.lattice);
            char want = (char)std::toupper((unsigned char)lattice);
            // R groups on rhombohedral axes have no centring.
            bool letterFits = want == 0 || want == L || (want == 'R' && L == 'P');
            // Coset representatives alone stand for a centred group only when the file
            // lists no centring at all and names the letter: operations that hold
            // centring vectors of their own are never taken for a larger group
            // (C 2ac 2 is not F 2 2 2).
            bool representatives = file.lattice.size() == 1 && want != 0 && letterFits;
            // 3 means no match. Four operations of C 2/m listed without centring, with the letter
            // C, differ in lattice from the table's eight. Reduced by the table's shifts (0,0,0)
            // and (12,12,0), both give the same four keys, which is rank 1.
            int rank = 3;
            if (table.lattice == file.lattice && tableReduced == ownReduced)
                rank = letterFits ? 0 : 2;
            else if (representatives && reduced(file.raw, table.lattice) == tableReduced)
                rank = 1;
            if (rank < best) {
                best = rank;
                bestNumber = r.number;
                bestSetting = s;
            }
        }
    }
    std::fclose(f);
    if (best == 3) return false;
    number = bestNumber;
    setting = bestSetting;
    return true;
}

// Tests the translations as written, not their 24ths, and in one direction only: each listed
// operation must be in the table setting, but the list need not hold all of the setting's
// operations.
bool table_setting_as_written(const std::vector<_SYMMPOS>& ops, int number, int setting) {
    if (ops.empty()) return false;
    FILE* f = open_table();
    if (!f) return false;
    // Settings 7 to 12 of an orthorhombic group come from its record 2, settings 1 to 6 from
    // record 1.
    const int recordSetting = is_orthorhombic(number) ? (setting > 6 ? 2 : 1) : setting;
    Record r;
    bool found = false;
    while (!found && next_record(f, r, true)) {
        // Relies on the records standing in increasing group number. On success the loop ends at
        // the wanted record, so sOperation still holds its operators for the positions made below.
        if (r.number > number) break;
        found = r.number == number && r.setting == recordSetting;
    }
    std::fclose(f);
    if (!found) return false;
    _CELLPARAM cell{};
    cell.lattice = r.symbol.empty() ? 'P' : r.symbol[0];
    cell.number = r.number;
    cell.setting = setting;
    std::vector<_SYMMPOS> pos(MAX_SYMMPOS);
    int n = r.n;
    XYZ_to_Matrix(r.centro, cell, pos.data(), n);
    Matrix4d P;
    objVector<Matrix4d> table;
    Symmetry::CreateSymmetryOP(r.number, setting, pos.data(), n, P, table);
    for (const _SYMMPOS& p : ops) {
        bool matched = false;
        for (size_t k = 0; k < table.size() && !matched; ++k) {
            const Matrix4d& m = *table[k];
            matched = true;
            for (int row = 0; row < 3 && matched; ++row) {
                for (int c = 0; c < 3; ++c)
                    matched = matched && std::lround(m(row, c)) == p.W[row + 3 * c];
                // The distance is taken to the nearest whole number, so 0.9999 against 0 differs
                // by 0.0001.
                const double d = p.t[row] - m(row, 3);
                matched = matched && std::fabs(d - std::round(d)) <= kSameTranslation;
            }
        }
        if (!matched) return false;
    }
    return true;
}

// Compares both lists as sets in 24ths, so order and repeats do not matter, but unlike
// table_setting_as_written neither list may hold more than the other. The table's positions are
// loaded through a local cell.
bool same_positions_as_table(const _SYMMPOS* pos, int n, int number, int setting) {
    if (n <= 0) return false;
    _CELLPARAM cell{};
    cell.number = number;
    cell.setting = setting;
    std::vector<_SYMMPOS> table(MAX_SYMMPOS);
    int m = 0;
    update_symmetry(cell, table.data(), m);
    if (m <= 0) return false;
    OpSet a = from_positions(pos, n), b = from_positions(table.data(), m);
    return a.lattice == b.lattice && reduced(a.raw, a.lattice) == reduced(b.raw, b.lattice);
}

std::string table_setting_symbol(int number, int setting) {
    FILE* f = open_table();
    if (!f) return std::string();
    int recordSetting = is_orthorhombic(number) ? (setting > 6 ? 2 : 1) : setting;
    bool twoOrigins = false;
    std::string symbol;
    Record r;
    // All records of the group are read, even after the symbol is found, because a record with
    // setting 2 may follow and decides whether an origin suffix is added.
    while (next_record(f, r, false)) {
        if (r.number < number) continue;
        if (r.number > number) break;
        if (r.setting == recordSetting) symbol = r.symbol;
        if (r.setting == 2) twoOrigins = true;
    }
    std::fclose(f);
    if (symbol.empty()) return symbol;
    if (is_orthorhombic(number)) {
        // Drops the offset of the second origin: setting 9 gives axis setting 3.
        int axes = (setting - 1) % 6 + 1;
        // The record's own symbol serves axis setting 1; the other five come from "spgro.dat".
        // When that has none, the result is empty, without a suffix.
        if (axes > 1) symbol = ortho_symbol(number, axes);
        if (symbol.empty()) return symbol;
        if (twoOrigins) symbol += recordSetting == 1 ? " :1" : " :2";
    } else if (symbol[0] == 'R') {
        symbol += setting == 1 ? " :H" : " :R";
    } else if (number >= 75 && twoOrigins) {
        // The bound at 75 keeps the suffix off monoclinic groups, whose setting 2 is another
        // choice of axis or cell and not of origin.
        symbol += setting == 1 ? " :1" : " :2";
    }
    return symbol;
}

// Compares symbols with their blanks removed but case kept, so "P 1 21/c 1" and "P121/c1" are the
// same. The first record that agrees gives the number and setting.
bool find_monoclinic_full_symbol(const std::string& symbol, int& number, int& setting) {
    std::string want;
    for (char ch : symbol)
        if (!std::isspace((unsigned char)ch)) want += ch;
    if (want.empty()) return false;
    FILE* f = open_table();
    if (!f) return false;
    bool found = false;
    Record r;
    while (!found && next_record(f, r, false)) {
        // Only groups 3 to 15 are compared, and the first number above 15 ends the reading.
        if (r.number < 3) continue;
        if (r.number > 15) break;
        std::string have;
        for (char ch : r.symbol)
            if (ch != ' ') have += ch;
        if (have == want) {
            number = r.number;
            setting = r.setting;
            found = true;
        }
    }
    std::fclose(f);
    return found;
}
