// PDB files: ATOM/HETATM records give the atoms, CONECT records the bonds. The
// record name is taken from columns 1-6 only, so that free text in REMARK or
// TITLE records ("ATOMS", "PARAMETERS") is not mistaken for a record.
#include "formats/pdb_reader.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/read_checks.h"
#include "formats/readers.h"
#include "formats/reader_utils.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"

int num_shift = 0;

int _get_shift_num(int serial, int* terSerials) {
    if (num_shift <= 0) return serial;
    if (num_shift == 1) return terSerials[0] < serial ? serial - 1 : serial;
    for (int i = num_shift - 1; i >= 0; --i)
        if (terSerials[i] < serial) return serial - (i + 1);
    return serial;
}

namespace {
bool startsWith(const std::string& line, const char* name) {
    return line.compare(0, std::strlen(name), name) == 0;
}

// A record name of fewer than six letters must be followed by a non-letter.
bool isRecord(const std::string& line, const char* name) {
    size_t n = std::strlen(name);
    if (!startsWith(line, name)) return false;
    return line.size() == n || !std::isalpha((unsigned char)line[n]);
}

// The text of columns from..to (1-based, inclusive), shorter at the line end.
std::string columns(const std::string& line, size_t from, size_t to) {
    if (line.size() < from) return std::string();
    return line.substr(from - 1, to - from + 1);
}

// A number that fills a fixed field; false when the field is blank or holds more.
bool wholeField(const std::string& field, float& value) {
    const std::string_view t = trimmedField(field);
    return !t.empty() && parse_float(t, value);
}

// Coordinates and occupancy: the fixed columns 31-38, 39-46, 47-54 and 55-60 of
// the format (values of 1000 A and more fill their field without a blank), else
// free-format numbers from column 31 for writers that ignore the columns. Without
// three whole numbers there the coordinates are none, and the check of the read skips
// the site.
void readPosition(const std::string& line, float* v, std::string& damagedOccupancy) {
    float f[4] = {0, 0, 0, 0};
    if (wholeField(columns(line, 31, 38), f[0]) && wholeField(columns(line, 39, 46), f[1]) &&
        wholeField(columns(line, 47, 54), f[2])) {
        // a blank occupancy is none written (1); one that is not wholly a number
        // ("0,50") is no occupancy, for the check of the read to name
        const std::string occ = columns(line, 55, 60);
        if (!fieldNumber(occ, f[3])) damagedOccupancy = std::string(trimmedField(occ));
    } else {
        const std::string rest = line.size() > 30 ? line.substr(30) : std::string();
        double d[4] = {0, 0, 0, 0};
        if (!readNumbers(rest, 4, d) && !readNumbers(rest, 3, d)) d[0] = d[1] = d[2] = std::nan("");
        for (int i = 0; i < 4; ++i) f[i] = (float)d[i];
    }
    for (int i = 0; i < 4; ++i) v[i] = f[i];
}

// Element from columns 77-78 as they stand (column 78 alone when 77 is blank);
// from the atom name when they are blank or hold anything but letters (old files
// keep a sequence number there). True when the columns gave it: an element word.
bool elementOf(const std::string& line, const char* name, char* symbol) {
    char c77 = line.size() > 76 ? line[76] : ' ';
    char c78 = line.size() > 77 ? line[77] : ' ';
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    auto letter = [](char c) { return std::isalpha((unsigned char)c) != 0; };
    if (!blank(c77) || !blank(c78)) {
        if (blank(c77) && letter(c78)) {
            symbol[0] = c78;
            symbol[1] = '\0';
            return true;
        }
        if (letter(c77) && (letter(c78) || blank(c78))) {
            symbol[0] = c77;
            symbol[1] = blank(c78) ? '\0' : c78;
            symbol[2] = '\0';
            return true;
        }
    }
    // Columns 13-14 of the atom name hold the element right-justified (" CA " is a
    // carbon, "CA  " calcium); leading digits of hydrogen names ("1HB ") are not
    // part of it.
    std::string field = columns(line, 13, 14);
    std::string fromName;
    for (char c : field)
        if (std::isalpha((unsigned char)c)) fromName += c;
    if (!fromName.empty() && field.find_first_not_of(" 0123456789") != std::string::npos &&
        std::isalpha((unsigned char)field[1])) {
        copyText(symbol, 4, fromName.c_str());
        return false;
    }
    const char* p = name;
    while (*p && !std::isupper((unsigned char)*p)) ++p;
    symbol[0] = '\0';
    if (!*p) return false;
    symbol[0] = p[0];
    symbol[1] = std::isalpha((unsigned char)p[1]) ? p[1] : '\0';
    symbol[2] = '\0';
    return false;
}

// The serial numbers of a CONECT record. Blank-separated numbers of at most five
// digits are read as words; otherwise (serials of 10000 and more run together)
// as the fields of five columns from column 7 that the format defines.
std::vector<long> conectSerials(const std::string& line) {
    std::vector<long> serials;
    bool words = true;
    {
        std::string rest = line.size() > 6 ? line.substr(6) : std::string();
        char* save = nullptr;
        std::vector<char> buf(rest.begin(), rest.end());
        buf.push_back('\0');
        for (char* t = strtok_r(buf.data(), ", \t", &save); t;
             t = strtok_r(nullptr, ", \t", &save)) {
            long long v = 0;
            if (!parseWhole(t, v) || std::strlen(t) > 5) {
                words = false;
                break;
            }
            serials.push_back((long)v);
        }
    }
    if (words) return serials;
    serials.clear();
    for (size_t from = 7; from <= line.size(); from += 5) {
        long long v = 0;
        if (parseWhole(trimmedField(columns(line, from, from + 4)), v)) serials.push_back((long)v);
    }
    return serials;
}
}  // namespace

int readPDBfile(const std::string& path, Scene& scene) {
    InFile in(path);
    if (!in) return -1;
    Crystal& phase = *scene.crystals[0];
    num_shift = 0;
    std::vector<int> terSerials;
    // Serial numbers of the atom records: CONECT names atoms by them, and files
    // whose serials do not run from 1 (or skip numbers) still connect the right
    // atoms. A serial not found falls back to counting past TER records.
    std::unordered_map<long, long> serialIndex;
    std::vector<std::pair<long, long>> pairs;
    std::vector<bool> standard;  // from an ATOM record (a standard residue)
    std::string line;

    while (readLine(in.get(), line)) {
        if (is_blank_or_comment(line.c_str())) continue;
        if (isRecord(line, "ATOM") || isRecord(line, "HETATM")) {
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            standard.push_back(isRecord(line, "ATOM"));
            char name[64] = "";
            if (line.size() > 12)
                copyText(name, std::string(firstWord(std::string_view(line).substr(12))).c_str());
            if (!name[0]) std::strcpy(name, "A");
            copyText(s->label, name);
            float v[4];
            std::string damagedOccupancy;
            readPosition(line, v, damagedOccupancy);
            s->x = v[0];
            s->y = v[1];
            s->z = v[2];
            // no coordinates: the check of the read quotes the columns as written
            for (size_t k = 0; k < 3; ++k) {
                if (std::isfinite((&s->x)[k])) continue;
                const std::string text = columns(line, 31 + 8 * k, 38 + 8 * k);
                const size_t b = text.find_first_not_of(' ');
                noteWrittenText(&s->x + k,
                                b == std::string::npos ? std::string() : trimRight(text.substr(b)));
            }
            s->occ = v[3] == 0 ? 1.0f : v[3];
            if (!damagedOccupancy.empty()) noteWrittenText(&s->occ, damagedOccupancy);
            if (elementOf(line, name, s->symbol) && std::isfinite(s->x) && std::isfinite(s->y) &&
                std::isfinite(s->z))
                checkElementWord(*s, s->symbol);
            // a serial that is no number names no atom for CONECT records
            long long serial = 0;
            if (parseWhole(trimmedField(columns(line, 7, 11)), serial))
                serialIndex.emplace((long)serial, (long)phase.sites.size() - 1);
        } else if (isRecord(line, "CONECT")) {
            std::vector<long> serials = conectSerials(line);
            for (size_t k = 1; k < serials.size(); ++k) pairs.push_back({serials[0], serials[k]});
        } else if (isRecord(line, "TER")) {
            // A TER record without a serial number takes none from the atoms.
            int serial;
            if (line.size() > 6 && parse_int(firstWord(std::string_view(line).substr(6)), serial)) {
                terSerials.push_back(serial);
                num_shift = (int)terSerials.size();
            }
        }
    }
    in.close();

    // CONECT records may come before TER records that count below them, so the
    // serials are mapped once the whole file is read.
    std::vector<bool> covered(phase.sites.size(), false);
    auto indexOf = [&](long serial) {
        auto it = serialIndex.find(serial);
        if (it != serialIndex.end()) return it->second;
        int s = serial > 2147483647L || serial < -2147483647L ? 0 : (int)serial;
        return (long)_get_shift_num(s, terSerials.data()) - 1;
    };
    for (auto& pr : pairs) {
        long a = indexOf(pr.first), b = indexOf(pr.second);
        addConnection(phase, a, b);
        if (a >= 0 && (size_t)a < covered.size()) covered[a] = true;
        if (b >= 0 && (size_t)b < covered.size()) covered[b] = true;
    }
    // CONECT must list the bonds of hetero groups (HETATM) but may leave out those
    // of standard residues (ATOM), which are implied. The default rule is therefore
    // also wanted when an ATOM record's atom takes part in no listed connection.
    bool allConnected = !pairs.empty();
    for (size_t i = 0; i < covered.size(); ++i)
        allConnected = allConnected && (covered[i] || !standard[i]);

    countLabels(phase.sites);
    scene.title = "PDB File";
    setMoleculeFrame(phase);
    phase.aniso_type = 0;
    if (!allConnected) addDefaultBondRule(phase);
    return 0;
}
