/*
 * Fills the shared spgr_table in two passes over data files. The first reads "spgra.dat" record by
 * record, keeps the symbols and skips the operator lines; the second overwrites the orthorhombic
 * entries from "spgro.dat", so it has to run after the first. A failure in either pass returns
 * false and leaves in the table whatever was stored up to then.
 */
#include "model/symmetry/spacegroup_names.h"

#include <cstdio>
#include <string>

#include "model/core/log.h"
#include "model/core/settings.h"
#include "model/core/text_io.h"

spgrtag spgr_table[SPGR_TABLE_SIZE];
int spgr_count = 0;

namespace {

const int kLineLen = 80;
// Groups 16 to 74, one record each: 74 - 16 + 1 = 59.
const int kOrthoGroups = 59;

// The lattice letter and the axis words that were read, joined by single blanks.
std::string joinWords(const char* const* words, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (!words[i][0]) continue;
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

// P212121 -> P 21 21 21: the lattice letter, then three axis parts of one
// character, or two when the second is '1' (a screw axis).
std::string spacedOrthoSymbol(const char* compact) {
    std::string parts[4];
    if (!compact[0]) return "";
    parts[0] = compact[0];
    size_t pos = 1, len = std::string(compact).size();
    for (int k = 1; k <= 3 && pos < len; ++k) {
        // P2221 gives 2, 2 and 21: only the last 2 is followed by a '1', so only it takes two
        // characters.
        size_t take = (pos + 1 < len && compact[pos + 1] == '1') ? 2 : 1;
        parts[k] = std::string(compact + pos, take);
        pos += take;
    }
    return parts[0] + " " + parts[1] + " " + parts[2] + " " + parts[3];
}

}  // namespace

bool load_spgra() {
    std::string path = progvar + "spgra.dat";
    FILE* f = open_text_file(path);
    if (!f) {
        zkLog::Error("The file (%s) was not opend.\n", "spgra.dat");
        return false;
    }
    spgr_count = 0;
    for (spgrtag& entry : spgr_table) entry = spgrtag();
    char line[kLineLen];
    for (;;) {
        char w[4][kLineLen] = {"", "", "", ""};
        get_line(line, kLineLen, f);
        if (!line[0] && std::feof(f)) break;
        if (line[0] == '\n' || !line[0]) continue;
        int number, setting, third, fourth, n;
        // Five integers come first, so got - 5 is the number of symbol words; at least 6 makes the
        // lattice letter mandatory.
        int got = std::sscanf(line, "%3i%3i%3i%3i%3i%1s %4s %4s %4s", &number, &setting, &third,
                              &fourth, &n, w[0], w[1], w[2], w[3]);
        if (got < 6 || n < 0) {
            close_text_file(f);
            zkLog::Error("The file (%s) has a damaged record: %s", "spgra.dat", line);
            return false;
        }
        // Runs n + 1 times, for the free line after the header and then the n operator lines; with
        // n = 4, five lines are passed over.
        for (int i = 0; i <= n && !std::feof(f); ++i) get_line(line, kLineLen, f);
        const char* words[4] = {w[0], w[1], w[2], w[3]};
        std::string symbol = joinWords(words, got - 5);
        // Entries are filled in file order and number is not consulted, so entry k is group k + 1
        // only while the setting-1 records follow each other from group 1 without gaps. Records of
        // other settings join the entry opened last.
        if (setting == 1) {
            if (spgr_count >= SPGR_TABLE_SIZE) continue;
            spgrtag& entry = spgr_table[spgr_count++];
            entry.nsetting = 0;
            entry.nline = n;
            entry.symbol = symbol;
            entry.setting.clear();
        } else if (spgr_count > 0) {
            spgrtag& entry = spgr_table[spgr_count - 1];
            entry.setting.push_back(symbol);
            ++entry.nsetting;
        }
    }
    close_text_file(f);
    return load_ortho_group();
}

bool load_ortho_group() {
    std::string path = progvar + "spgro.dat";
    FILE* f = open_text_file(path);
    if (!f) {
        zkLog::Error("The file (%s) was not opend.\n", "spgro.dat");
        return false;
    }
    for (int record = 0; record < kOrthoGroups; ++record) {
        int number = 0;
        char s[6][10] = {"", "", "", "", "", ""};
        int got = std::fscanf(f, "%i %9s %9s %9s %9s %9s %9s\n", &number, s[0], s[1], s[2], s[3],
                              s[4], s[5]);
        if (got != 7 || number < 1 || number > SPGR_TABLE_SIZE) {
            close_text_file(f);
            zkLog::Error("The file (%s) has a damaged record (%d).\n", "spgro.dat", record + 1);
            return false;
        }
        // Indexed by the group number read, unlike load_spgra, so the order of these records does
        // not matter.
        spgrtag& entry = spgr_table[number - 1];
        entry.symbol = spacedOrthoSymbol(s[0]);
        entry.setting.clear();
        // Column 0 became the symbol; columns 1 to 5 become settings 2 to 6, at elements 0 to 4.
        // nsetting keeps its count from "spgra.dat".
        for (int k = 1; k < 6; ++k) entry.setting.push_back(spacedOrthoSymbol(s[k]));
    }
    close_text_file(f);
    return true;
}
