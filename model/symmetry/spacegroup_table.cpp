#include "model/symmetry/spacegroup_table.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/symmetry/setting_numbers.h"
#include "model/core/settings.h"
#include "model/symmetry/symmetry_positions.h"
#include "model/core/text_io.h"

char sOperation[MAX_OPERATOR_TEXTS][3][OPERATOR_TEXT_LEN];
int origID = 0;

namespace {

const char* const kTableFile = "spgra.dat";
const char* const kOrthoFile = "spgro.dat";
const int kHeaderLen = 40;
const int kLineLen = 80;
const int kSymbolLen = sizeof(((_CELLPARAM*)nullptr)->symbol);

struct Header {
    int number = 0, setting = 0, third = 0, centro = 0, n = 0;
    std::string symbol;  // the words read, joined by single blanks
    std::string words[4];
};

// One operator line split into its first three components.
struct OperatorLine {
    char text[3][OPERATOR_TEXT_LEN];
};

void reportBadRecord(const Header& h, const char* why) {
    const char* rule = "======================================================\n";
    zkLog::Printf("%s Space group %d, setting %d of %s is not used:\n %s\n%s", rule, h.number,
                  h.setting, kTableFile, why, rule);
}

FILE* openTable(const char* name, bool report) {
    std::string path = progvar + name;
    FILE* f = open_text_file(path);
    if (!f && report) zkLog::Error("The file (%s) was not opened\n", name);
    return f;
}

// Reads the header line and the free line after it. False at the end of the file or
// at a header that does not scan (the rest of the file is then not trusted).
bool readHeader(FILE* f, Header& h) {
    char line[kLineLen];
    for (;;) {
        get_line(line, kHeaderLen, f);
        if (line[0] != '\0' && line[0] != '\n') break;
        if (std::feof(f)) return false;
    }
    char w[4][kHeaderLen] = {"", "", "", ""};
    int got = std::sscanf(line, "%3i%3i%3i%3i%3i%39s %39s %39s %39s", &h.number, &h.setting,
                          &h.third, &h.centro, &h.n, w[0], w[1], w[2], w[3]);
    if (got < 5) {
        zkLog::Printf("The file (%s) has a damaged record header: %s", kTableFile, line);
        return false;
    }
    h.symbol.clear();
    for (int i = 0; i < 4; ++i) {
        h.words[i] = (i < got - 5) ? w[i] : "";
        if (h.words[i].empty()) continue;
        if (!h.symbol.empty()) h.symbol += ' ';
        h.symbol += h.words[i];
    }
    get_line(line, kLineLen, f);  // free line
    return true;
}

void skipLines(FILE* f, int n) {
    char line[kLineLen];
    for (int i = 0; i < n && !std::feof(f); ++i) get_line(line, kLineLen, f);
}

// Reads the h.n operator lines of a record into sOperation. The table is changed
// only when the whole record fits it.
bool loadOperators(FILE* f, const Header& h) {
    if (h.n < 0 || h.n > MAX_OPERATOR_TEXTS) {
        reportBadRecord(h, "it lists more positions than a phase can hold (201).");
        return false;
    }
    OperatorLine lines[MAX_OPERATOR_TEXTS];
    char line[kLineLen];
    for (int i = 0; i < h.n; ++i) {
        if (std::feof(f)) {
            reportBadRecord(h, "the file ends inside its operator lines.");
            return false;
        }
        get_line(line, kLineLen, f);
        int k = 0;
        for (char* tok = std::strtok(line, " ,\t\r\n"); tok && k < 3;
             tok = std::strtok(nullptr, " ,\t\r\n"), ++k) {
            if (std::strlen(tok) >= OPERATOR_TEXT_LEN) {
                reportBadRecord(h, "an operator component is longer than 9 characters.");
                return false;
            }
            std::strcpy(lines[i].text[k], tok);
        }
        if (k < 3) {
            reportBadRecord(h, "an operator line has fewer than three components.");
            return false;
        }
    }
    for (int i = 0; i < h.n; ++i)
        for (int k = 0; k < 3; ++k) std::strcpy(sOperation[i][k], lines[i].text[k]);
    return true;
}

bool symbolFits(const Header& h) {
    if ((int)h.symbol.size() < kSymbolLen && !h.symbol.empty()) return true;
    reportBadRecord(h, "its symbol does not fit 19 characters.");
    return false;
}

bool isOrthorhombic(int number) {
    return number >= 16 && number <= 74;
}

// The setting number a phase uses for a record: orthorhombic records are origin
// choices and stand for axis setting 1 (origin 1) or 7 (origin 2).
int phaseSetting(int number, int recordSetting) {
    return isOrthorhombic(number) ? 6 * (recordSetting - 1) + 1 : recordSetting;
}

// Runs of blanks become one blank; none at either end.
std::string collapseBlanks(const char* s) {
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (std::isspace((unsigned char)*p)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += *p;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The symbol as the structure readers shorten it: with three axis words, a first
// word "1" is dropped, a second "1" too unless the first holds a 3, and a third "1".
std::string shortSymbol(const Header& h) {
    std::string w[4] = {h.words[0], h.words[1], h.words[2], h.words[3]};
    if (!w[1].empty() && !w[2].empty() && !w[3].empty()) {
        if (w[1] == "1") w[1].clear();
        if (w[2] == "1" && w[1].find('3') == std::string::npos) w[2].clear();
        if (w[3] == "1") w[3].clear();
    }
    std::string out;
    for (const std::string& word : w) {
        if (word.empty()) continue;
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

// The text searched for: blanks collapsed, and a lattice letter written together
// with the first axis split from it (P21/c is P 21/c).
std::string searchPattern(const char* symbol) {
    std::string p = collapseBlanks(symbol);
    if (p.size() > 1 && std::isalpha((unsigned char)p[0]) && p[1] != ' ') p.insert(1, " ");
    return p;
}

// The old cubic symbols without the bar over the 3.
void rewriteOldCubic(_CELLPARAM& cell) {
    std::string s = collapseBlanks(cell.symbol);
    if (s.size() < 5 || s[4] != '3') return;
    static const char* const kOld[][2] = {
        {"P n 3 n", "P n -3 n"}, {"P m 3 n", "P m -3 n"}, {"P n 3 m", "P n -3 m"},
        {"F m 3 c", "F m -3 c"}, {"F d 3 m", "F d -3 m"}, {"F d 3 c", "F d -3 c"},
        {"I a 3 d", "I a -3 d"},
    };
    std::string out;
    if (s.compare(2, std::string::npos, "m 3 m") == 0) {
        out = s.substr(0, 2) + "m -3 m";
    } else {
        for (auto& pair : kOld)
            if (s == pair[0]) out = pair[1];
    }
    if (!out.empty()) copyText(cell.symbol, out);
}

// Whether the words of pattern stand in text as whole words (C 2 2 2 is not found
// in C 2 2 21).
bool containsWords(const std::string& text, const std::string& pattern) {
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) {
        size_t end = at + pattern.size();
        if ((at == 0 || text[at - 1] == ' ') && (end == text.size() || text[end] == ' '))
            return true;
    }
    return false;
}

bool equal90(float angle) {
    return std::fabs(angle - 90.0f) < 1.1920929e-7f;
}

// Monoclinic groups in a cell with only gamma oblique are taken in a setting with
// unique axis c.
int lowestSettingForCell(int number, const _CELLPARAM& cell) {
    if (!(equal90(cell.alpha) && equal90(cell.beta) && !equal90(cell.gamma))) return 1;
    if (has_six_monoclinic_settings(number)) return 4;
    switch (number) {
        case 3:
        case 4:
        case 6:
        case 10:
        case 11:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

int get_group_name_and_XYZ(_CELLPARAM& cell, int& n) {
    int want = cell.setting;
    if (isOrthorhombic(cell.number)) want = cell.setting < 7 ? 1 : 2;
    FILE* f = openTable(kTableFile, true);
    if (!f) return 0;
    Header h;
    int centro = 0;
    while (readHeader(f, h)) {
        if (h.number != cell.number || h.setting != want) {
            skipLines(f, h.n);
            continue;
        }
        if (!symbolFits(h)) break;
        if (n == 0) {
            if (!loadOperators(f, h)) break;
            n = h.n;
        }
        copyText(cell.symbol, h.symbol);
        cell.lattice = h.symbol[0];
        centro = h.centro;
        break;
    }
    close_text_file(f);
    return centro;
}

int get_group_number_and_XYZ(_CELLPARAM& cell, int& n) {
    rewriteOldCubic(cell);
    std::string pattern = searchPattern(cell.symbol);
    if (pattern.empty()) return 0;
    char lattice = cell.lattice == 'R' || pattern[0] == 'R' ? 'R' : cell.lattice;
    if (lattice == 'R' && std::fabs(cell.a - cell.b) < 1e-6 && std::fabs(cell.a - cell.c) < 1e-6 &&
        cell.P.IsEdited() <= 1)
        cell.setting = 2;

    FILE* f = openTable(kTableFile, true);
    if (!f) return 0;
    Header h;
    int centro = 0;
    while (readHeader(f, h)) {
        bool settingFits = cell.setting == 1 || cell.setting == phaseSetting(h.number, h.setting);
        bool taken = settingFits && h.setting >= lowestSettingForCell(h.number, cell) &&
                     (containsWords(h.symbol, pattern) || containsWords(shortSymbol(h), pattern));
        if (!taken) {
            skipLines(f, h.n);
            continue;
        }
        if (!symbolFits(h)) break;
        if (n == 0) {
            if (!loadOperators(f, h)) break;
            n = h.n;
        }
        cell.number = h.number;
        cell.setting = phaseSetting(h.number, h.setting);
        centro = h.centro;
        break;
    }
    close_text_file(f);
    return centro;
}

int get_non_standart_ortho(_CELLPARAM& cell) {
    std::string pattern;
    for (const char* p = cell.symbol; *p; ++p)
        if (!std::isspace((unsigned char)*p)) pattern += *p;
    if (pattern.empty()) return -1;
    FILE* f = openTable(kOrthoFile, false);
    if (!f) return -1;
    char line[kLineLen * 2];
    int result = -1;
    for (int row = 0; row < 59 && !std::feof(f) && result != 0; ++row) {
        get_line(line, sizeof line, f);
        int number = 0;
        char s[6][16] = {"", "", "", "", "", ""};
        int got = std::sscanf(line, "%i %15s %15s %15s %15s %15s %15s", &number, s[0], s[1], s[2],
                              s[3], s[4], s[5]);
        for (int col = 0; col < got - 1; ++col) {
            if (pattern != s[col]) continue;
            cell.lattice = s[0][0];
            cell.number = number;
            cell.setting = 6 * origID + col + 1;
            result = 0;
            break;
        }
    }
    close_text_file(f);
    return result;
}

void update_symmetry(_CELLPARAM& cell, _SYMMPOS* pos, int& n) {
    n = 0;
    int centro = get_group_name_and_XYZ(cell, n);
    XYZ_to_Matrix(centro, cell, pos, n);
}
