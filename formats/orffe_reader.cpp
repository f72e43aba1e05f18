#include "formats/orffe_reader.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/reader_utils.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/text_io.h"

namespace {

const int kLineSize = 180;  // longer lines are cut; the listing's lines fit

class Listing {
  public:
    explicit Listing(FILE* f) : f_(f) {}
    ~Listing() { close_text_file(f_); }
    // False once the end of the file is reached: a last line without a line end is
    // not looked at.
    bool next(char* line) {
        get_line(line, kLineSize, f_);
        return !std::feof(f_);
    }

  private:
    FILE* f_;
};

// The words of a listing line, split at blanks and at the parentheses, commas and
// semicolons that frame its numbers, read as `shape` gives them: 'd' a whole number
// into the next of ints, 'f' a number into the next of values, 's' any word, 'l' a
// label of at most six characters. False
// when the line has fewer words or one of them is not wholly its number.
bool lineOfShape(const char* line, const char* shape, int* ints, float* values) {
    std::vector<std::string_view> w;
    split_views(line, " \t\r\n(),;", w);
    const size_t n = std::strlen(shape);
    if (w.size() < n) return false;
    for (size_t k = 0; k < n; ++k) {
        if (shape[k] == 'd' && !parse_int(w[k], *ints++)) return false;
        if (shape[k] == 'f' && !parse_float(w[k], *values++)) return false;
        if (shape[k] == 'l' && w[k].size() > 6) return false;
    }
    return true;
}

bool blankOrDashes(const char* line) {
    return line[std::strspn(line, " -\n")] == '\0';
}

// Decodes the (site number, code) pairs of a distance or angle line into a new entry;
// outside is set when one of them names no atom of the phase.
AtomsList* makeEntry(int serial, const int* pairs, int n, const Crystal& phase, bool& outside) {
    AtomsList* e = new AtomsList(n);
    e->serial = serial;
    bool ok = true;
    for (int k = 0; k < n; ++k)
        ok = decodeAtomRef(pairs[2 * k], pairs[2 * k + 1], e->atoms[k]) && ok;
    if (!ok || !entryFits(*e, phase)) {
        outside = true;
        delete e;
        return nullptr;
    }
    return e;
}

// Reads the value line that follows an entry line; the entry is kept only when it reads,
// and said when it does not.
void addEntry(AtomsList* e, Listing& in, objVector<AtomsList>& list, const char* what) {
    char line[kLineSize];
    in.next(line);
    if (!e) return;
    std::vector<std::string_view> w;
    split_views(line, " \t\r\n", w);
    if (w.size() >= 3 && w[1] == "+OR-" && parse_float(w[0], e->value) &&
        parse_float(w[2], e->esd)) {
        list.push_back(e);
    } else {
        zkLog::Printf(
            "The %s %d of the ORFFE listing is not listed: its value line is not a value and "
            "its esd (%s).\n",
            what, e->serial, shownWord(std::string(line, std::strcspn(line, "\r\n"))).c_str());
        delete e;
    }
}

// Says that a list ends at a line meant as one of its entries (its serial number, then
// the atoms in parentheses) that does not read (a damaged number, a label of seven
// characters): the entries after it are not read, and that is not left unsaid.
void sayListEnds(const char* line, const char* what) {
    std::vector<std::string_view> w;
    split_views(line, " \t\r\n", w);
    int serial;
    if (w.size() < 2 || !parse_int(w[0], serial) || !std::strchr(line, '(')) return;
    zkLog::Printf(
        "The %s list of the ORFFE listing ends at a line it cannot read; the %ss "
        "after it are not listed: %s\n",
        what, what, shownWord(std::string(line, std::strcspn(line, "\r\n"))).c_str());
}

}  // namespace

OrffeRead readORFFE(const std::string& path, const Crystal& phase, objVector<AtomsList>& distances,
                    objVector<AtomsList>& angles) {
    FILE* f = open_for_reading(path);
    if (!f) return OrffeRead::NotOpened;
    Listing in(f);
    distances.clear();
    angles.clear();

    char line[kLineSize];
    float x[9];
    int i[7], state = 0, atomLines = 0, operatorLines = 0;
    bool outside = false;
    for (;;) {
        if (!in.next(line)) break;
        if (state == 1) {
            if (lineOfShape(line, "dlfdfdfdfdfdfd", i, x)) {
                ++atomLines;
                continue;
            }
            state = 0;
            continue;
        }
        if (state == 2) {  // the line after the cell header
            state = 0;
            continue;
        }
        if (state == 3) {
            if (lineOfShape(line, "dsss", i, x)) {
                ++operatorLines;
                continue;
            }
            state = 0;
            continue;
        }
        if (state == 4) {
            if (lineOfShape(line, "dddddlffflfff", i, x)) {
                addEntry(makeEntry(i[0], &i[1], 2, phase, outside), in, distances, "distance");
                continue;
            }
            if (blankOrDashes(line)) continue;
            sayListEnds(line, "distance");
            state = 0;  // and the line is looked at again for a marker
        }
        if (state == 5) {
            if (lineOfShape(line, "dddddddlffflffflfff", i, x)) {
                addEntry(makeEntry(i[0], &i[1], 3, phase, outside), in, angles, "angle");
                continue;
            }
            sayListEnds(line, "angle");
            break;
        }
        if (std::strstr(line, "ATOMIC PARAMETERS FOR PHASE")) {
            state = 1;
            in.next(line);
            in.next(line);
        } else if (std::strstr(line, "CELL PARAMETERS")) {
            state = 2;
        } else if (std::strstr(line, "SYMMETRY INFORMATION")) {
            state = 3;
            in.next(line);
            in.next(line);
        } else if (std::strstr(line, "INTERATOMIC DISTANCE IN ANGSTROMS")) {
            state = 4;
        } else if (std::strstr(line, "BOND ANGLE IN DEGREES.  CENTRAL ATOM IS VERTEX")) {
            state = 5;
        }
    }

    if ((size_t)atomLines != phase.sites.size() ||
        (size_t)operatorLines + 1 != phase.symop.size()) {
        distances.clear();
        angles.clear();
        return OrffeRead::NotForPhase;
    }
    if (outside) {
        distances.clear();
        angles.clear();
        zkLog::Printf(
            "The ORFFE listing %s names atoms the structure does not have; it was not read.\n",
            path.c_str());
        return OrffeRead::Outside;
    }
    return OrffeRead::Accepted;
}
