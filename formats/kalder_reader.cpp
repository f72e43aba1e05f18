#include "formats/kalder_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/label_element.h"
#include "formats/molecule_utils.h"
#include "formats/reader_utils.h"
#include "formats/readers.h"
#include "formats/symbol_resolution.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/text_io.h"

namespace {
const char* kSeparators = " /\t\n";
const int kMaxValues = 10;  // occupancy, x, y, z and six tensor components

bool isComment(const std::string& line) {
    return line.find('#') != std::string::npos;
}
// Whether the line's first word begins with a keyword: one inside a phase name
// ("PHNAME1 = 'CELLQ test'") or a comment is none.
bool keyed(const std::string& line, const char* key) {
    return firstWord(line).substr(0, std::strlen(key)) == key;
}
bool isCellLine(const std::string& line) {
    return keyed(line, "CELQ") || keyed(line, "CELLQ");
}

void warn(const char* message, int width) {
    std::string bang(width, '!');
    zkLog::Printf("\n%s\n", bang.c_str());
    zkLog::Printf("Warning!\n");
    zkLog::Printf("%s", message);
    zkLog::Printf("%s\n", bang.c_str());
}

// The words of a line, split at blanks and '/', and at commas where every part has
// its decimal point ("0.5,0.5"). Elsewhere a comma is a decimal comma ("0,5", "5,64"):
// the word stays one, no number, instead of two wrong ones.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    for (const std::string& w : splitWords(line, kSeparators)) {
        std::vector<std::string> parts = splitWords(w, ",");
        bool pointed = !parts.empty();
        for (const std::string& part : parts)
            pointed = pointed && part.find('.') != std::string::npos;
        if (parts.size() > 1 && !pointed)
            out.push_back(w);
        else
            out.insert(out.end(), parts.begin(), parts.end());
    }
    return out;
}

struct PendingAtom {
    ATOMTYPE* site = nullptr;
    std::string species;              // the element word, as an ion may be written (Na+)
    std::vector<std::string> values;  // read whole once the site has them all
};

// The values of a line from token `from` on: tokens with a point (or a decimal comma,
// which leaves the value no number), up to the first without.
void takeValues(const std::vector<std::string>& t, size_t from, PendingAtom& atom) {
    for (size_t i = from; i < t.size(); ++i) {
        // values carry a point; the flags after them are digits alone. A word of
        // anything else is a value too, damaged, for the check of the read to name.
        if (t[i].find_first_not_of("0123456789") == std::string::npos) break;
        if ((int)atom.values.size() < kMaxValues) atom.values.push_back(t[i]);
    }
}

bool complete(PendingAtom& atom) {
    if (!atom.site) return true;
    const std::vector<std::string>& v = atom.values;
    if (v.size() < 5) return false;
    ATOMTYPE& s = *atom.site;
    wholeNumber(v[0], s.occ);
    wholeNumber(v[1], s.x);
    wholeNumber(v[2], s.y);
    wholeNumber(v[3], s.z);
    if (v.size() == 5) {
        wholeNumber(v[4], s.biso);
    } else {
        for (size_t k = 0; k < 6; ++k) {
            s.aniso[k] = 0;
            if (4 + k < v.size()) wholeNumber(v[4 + k], s.aniso[k]);
        }
        s.biso = 0;
    }
    if (!atom.species.empty() && std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z))
        checkElementWord(s, atom.species);
    atom.site = nullptr;
    atom.species.clear();
    atom.values.clear();
    return true;
}
}  // namespace

int checkINSphase1(const std::string& path, int lines[5], int& n_atoms) {
    for (int i = 0; i < 5; ++i) lines[i] = -1;
    n_atoms = 0;
    InFile in(path);
    if (!in) return 0;
    std::string line;
    int index = 0;
    for (; readLine(in.get(), line); ++index) {
        if (isComment(line)) continue;
        if (lines[0] < 0 && keyed(line, "PHNAME")) lines[0] = index;
        if (lines[1] < 0 && keyed(line, "VNS")) lines[1] = index;
        if (lines[2] >= 0 && lines[3] < 0 && index > lines[2] &&
            (isCellLine(line) || line.find('}') != std::string::npos))
            lines[3] = index;
        if (lines[2] < 0 && isCellLine(line)) lines[2] = index;
    }
    if (lines[2] >= 0 && lines[3] < 0) lines[3] = index;
    if (lines[2] < 0) return 0;
    // Atom lines: those with '/' strictly between the cell line and the end line.
    std::rewind(in.get());
    for (int i = 0; readLine(in.get(), line) && i < lines[3]; ++i) {
        if (i <= lines[2] || isComment(line) || line.find('/') == std::string::npos) continue;
        if (lines[4] < 0) lines[4] = i;
        ++n_atoms;
    }
    return 0;
}

int readINSfile(const std::string& path, int, Scene& scene) {
    Crystal& phase = *scene.crystals[0];
    _CELLPARAM& cell = phase.cell;
    int idx[5], nAtoms = 0;
    checkINSphase1(path, idx, nAtoms);
    if (nAtoms == 0) {
        warn(" Structure parameters should be given for the first phase.\n", 59);
        return -1;
    }
    InFile in(path);
    if (!in) return -1;
    std::vector<std::string> all;
    std::string line;
    for (int i = 0; i < idx[3] && readLine(in.get(), line); ++i) all.push_back(line);
    in.close();
    auto at = [&](int i) { return i >= 0 && i < (int)all.size() ? all[i] : std::string(); };

    // Title: after the first quote (or two characters after '='), up to the
    // character before the first ':' - a name written 'NAME': loses its quote.
    std::string ph = at(idx[0]);
    size_t q = ph.find('\''), eq = ph.find('=');
    size_t start = q != std::string::npos    ? q + 1
                   : eq != std::string::npos ? eq + 2
                                             : std::string::npos;
    if (start != std::string::npos && start <= ph.size()) {
        std::string rest = ph.substr(start);
        size_t colon = rest.find(':');
        if (colon != std::string::npos) {
            scene.title = rest.substr(0, colon > 0 ? colon - 1 : 0);
        } else {
            scene.title = trimRight(rest.substr(0, rest.find('\'')));
        }
    }

    std::string vns = at(idx[1]);
    size_t a = vns.find("'A-");
    if (a == std::string::npos) {
        warn("Change the space group volume name from <I> to <A>.\n", 52);
        return -1;
    }
    // 'A-number-setting', the setting optional
    int number = 0, setting = 1;
    {
        std::string text = vns.substr(a + 3);
        text = text.substr(0, text.find('\''));
        const size_t dash = text.find('-', 1);
        const std::string numberText(trimmedField(text.substr(0, dash)));
        if (!parse_int(numberText, number)) {
            refuseForField("space group number", numberText, true);
            return -1;
        }
        const std::string settingText(
            trimmedField(dash == std::string::npos ? std::string() : text.substr(dash + 1)));
        if (!settingText.empty() && !parse_int(settingText, setting)) {
            refuseForField("setting", settingText, true);
            return -1;
        }
    }
    cell.number = number;
    cell.setting = setting;

    // Cell: six numbers after the keyword, continued on the following lines; words that
    // are no numbers at all (a label, "=") are passed over. A word that holds a digit is a
    // value in its place, damaged or not ("x90.0", a Unicode minus): passed over, it would
    // hand its place to the next value.
    std::vector<std::string> cellValues;
    for (int i = idx[2]; i <= idx[3] && i < (int)all.size() && cellValues.size() < 6; ++i) {
        if (isComment(all[i])) continue;
        // an atom line ends the list: its label and species are no cell values
        if (i > idx[2] && all[i].find('/') != std::string::npos) break;
        std::vector<std::string> t = words(all[i]);
        for (size_t k = i == idx[2] ? 1 : 0; k < t.size() && cellValues.size() < 6; ++k)
            if (meantAsNumber(t[k]) || t[k].find_first_of("0123456789") != std::string::npos)
                cellValues.push_back(t[k]);
    }
    if (cellValues.size() < 6) {
        warn("Check unit cell parameters.\n", 52);
        return -1;
    }
    float* params = cell.params();
    for (int k = 0; k < 6; ++k) wholeNumber(cellValues[(size_t)k], params[k]);

    PendingAtom atom;
    for (int i = idx[4]; i >= 0 && i < idx[3] && i < (int)all.size(); ++i) {
        const std::string& l = all[i];
        if (isComment(l) || is_blank_or_comment(l.c_str())) continue;
        std::vector<std::string> t = words(l);
        if (l.find('/') != std::string::npos) {
            if (!complete(atom)) {
                warn("Check structure parameters.\n", 52);
                return -1;
            }
            ATOMTYPE* s = appendSite(phase);
            if (!s) return -1;
            std::memset(s, 0, sizeof *s);
            if (!t.empty()) copyText(s->label, t[0]);
            if (t.size() > 1) copyText(s->symbol, t[1]);
            atom.site = s;
            atom.species = t.size() > 1 ? t[1] : std::string();
            takeValues(t, 2, atom);
        } else if (atom.site) {
            takeValues(t, 0, atom);
        }
    }
    if (!complete(atom)) {
        warn("Check structure parameters.\n", 52);
        return -1;
    }

    phase.use_aniso = 0;
    for (size_t i = 0; i < phase.sites.size(); ++i) {
        const float* b = phase.sites[i]->aniso;
        if (b[0] != 0 && b[1] != 0 && b[2] != 0) phase.use_aniso = 1;
    }
    phase.aniso_type = 1;
    if (cell.setting == 2 &&
        (number == 48 || number == 50 || number == 59 || number == 68 || number == 70))
        cell.setting = 7;
    positionsFromNumber(phase);
    for (size_t i = 0; i < phase.sites.size(); ++i) {
        char* sym = phase.sites[i]->symbol;
        sym[std::strcspn(sym, "-+0123456789")] = '\0';
    }

    // The ORFFE listing beside the input file.
    std::string name = scene.tab_name.empty() ? path.substr(path.rfind('/') + 1) : scene.tab_name;
    size_t dot = name.rfind('.');
    std::string ffe = (dot == std::string::npos ? name : name.substr(0, dot)) + ".ffe";
    toAbsolutePath(ffe, path);
    scene.orffe_path = ffe;
    return 0;
}
