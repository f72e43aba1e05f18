#include "formats/cif_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/cell_from_group.h"
#include "formats/group_name.h"
#include "formats/listed_symmetry.h"
#include "formats/read_checks.h"
#include "formats/reader_utils.h"
#include "formats/skipped_lines.h"
#include "model/core/fixed_text.h"
#include "model/symmetry/group_number.h"
#include "model/symmetry/hall_symbol.h"
#include "model/symmetry/operator_check.h"
#include "model/symmetry/operator_group.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/shown_text.h"
#include "model/symmetry/spacegroup_hall_names.h"
#include "model/symmetry/spacegroup_match.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry.h"

namespace {

bool starts_with(const std::string& s, const char* p) {
    return s.compare(0, std::strlen(p), p) == 0;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string first_word(const std::string& s) {
    auto w = split_tokens(s, " \t\r\n");
    return w.empty() ? std::string() : w[0];
}

// The value of a single-valued item: its first word, or, when more than a comment or the
// next data name follows it on the line ("5<TAB>.64", "5.64 (2)"), the whole text up to a
// comment, which is then no number: a word without a data name makes no CIF.
std::string singleValue(const std::string& v) {
    const std::vector<std::string> w = split_tokens(v, " \t\r\n");
    if (w.size() < 2 || w[1][0] == '#' || w[1][0] == '_') return w.empty() ? std::string() : w[0];
    size_t end = v.size();
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] == '#' && (v[i - 1] == ' ' || v[i - 1] == '\t')) {
            end = i;
            break;
        }
    return trim(v.substr(0, end));
}

// Tokens of a CIF line, quoted values ('...' or "...") kept whole without quotes.
std::vector<std::string> cif_tokens(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0, n = s.size();
    while (i < n) {
        while (i < n && std::isspace((unsigned char)s[i])) ++i;
        if (i >= n) break;
        char q = s[i];
        if (q == '\'' || q == '"') {
            size_t j = i + 1;
            while (j < n && !(s[j] == q && (j + 1 == n || std::isspace((unsigned char)s[j + 1]))))
                ++j;
            out.push_back(s.substr(i + 1, j - i - 1));
            i = j + 1;
        } else {
            size_t j = i;
            while (j < n && !std::isspace((unsigned char)s[j])) ++j;
            out.push_back(s.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

// Data names the first pass knows, in the order in which a later one on the same
// line decides.
enum Name {
    N_A,
    N_B,
    N_C,
    N_ALPHA,
    N_BETA,
    N_GAMMA,
    N_NUMBER,
    N_HM,
    N_NAME,
    N_MOIETY,
    N_SUM,
    N_PHASE_NAME,
    N_NONE
};

// The data name a line starts with; a name inside a value is none.
Name name_of(const std::string& word) {
    static const struct {
        const char* name;
        Name n;
    } kNames[] = {
        {"_pd_phase_name", N_PHASE_NAME},
        {"_chemical_formula_sum", N_SUM},
        {"_chemical_formula_moiety", N_MOIETY},
        {"_chemical_name_common", N_NAME},
        // The current dictionary's names stand beside the older ones.
        {"_symmetry_space_group_name_H-M", N_HM},
        {"_space_group_name_H-M_alt", N_HM},
        {"_symmetry_Int_Tables_number", N_NUMBER},
        {"_space_group_IT_number", N_NUMBER},
        {"_cell_angle_gamma", N_GAMMA},
        {"_cell_angle_beta", N_BETA},
        {"_cell_angle_alpha", N_ALPHA},
        {"_cell_length_c", N_C},
        {"_cell_length_b", N_B},
        {"_cell_length_a", N_A},
    };
    for (const auto& k : kNames)
        if (word == k.name) return k.n;
    return N_NONE;
}

// Every word the passes look for holds an underscore; most lines of a large file
// (the rows of its loops) hold none, and one search rules them out.
bool has_underscore(const std::string& l) {
    return std::memchr(l.data(), '_', l.size()) != nullptr;
}

bool ends_loop(const std::string& l) {
    return is_blank_or_comment(l.c_str()) ||
           (has_underscore(l) && (contains(l, "loop_") || contains(l, "data_"))) ||
           (!l.empty() && (l[0] == '_' || l[0] == ';'));
}

bool is_atom_site_header(const std::string& l) {
    return contains(l, "_atom_site_") && !contains(l, "_geom") && !contains(l, "_component") &&
           !contains(l, "_cgraph") && !contains(l, "_aniso_");
}

// A coordinate that is no finite number ("?", ".", a word, NaN) is not read as 0: it
// stays no number, and the check of the read skips the site.
void coordinate(const std::string& text, float& value, float& esd) {
    if (!read_coordinate(text, value, esd)) value = std::nanf("");
    if (!std::isfinite(value)) noteWrittenText(&value, text);
}

// The value of an optional item (occupancy, displacement): false for "?" and "."
// (unknown or the default, as the CIF rules have it), which leave the default. Any
// other text that is not wholly a number ("0,5", a word, a NaN) is kept as no number,
// so that the check of the read skips the site instead of reading the default.
bool read_optional(const std::string& text, float& value, float& esd) {
    if (read_value_esd(text, value, esd)) return true;
    if (text == "?" || text == ".") return false;
    value = std::nanf("");
    esd = 0;
    return true;
}

// value into field; a value that is no finite number (or none a float holds, as
// 1e300) keeps the text it came from for the message that skips its site.
void keep(float& field, float value, const std::string& text) {
    field = value;
    if (!std::isfinite(field)) noteWrittenText(&field, text);
}

bool is_symop_header(const std::string& l) {
    return contains(l, "_symmetry_equiv_pos") || contains(l, "_space_group_symop");
}

// Origin-choice and axes suffixes (":2", ":H", "H", "R", ...) say nothing the table
// lookup can use; the listed operators decide the setting instead.
std::string strip_suffix(const std::string& value) {
    std::string v = value;
    for (char& ch : v)
        if (ch == '"') ch = '\'';
    bool quoted = v.find('\'') != std::string::npos;
    std::string inner;
    for (char ch : v)
        if (ch != '\'') inner += ch;
    size_t colon = inner.find(':');
    if (colon != std::string::npos) inner.erase(colon);
    auto w = split_tokens(inner, " \t");
    while (w.size() > 1) {
        const std::string& last = w.back();
        if (last == "H" || last == "R" || last == "HR" || last == "RH" || last == "S" ||
            last == "Z")
            w.pop_back();
        else
            break;
    }
    std::string out;
    for (size_t i = 0; i < w.size(); ++i) out += (i ? " " : "") + w[i];
    return quoted ? "'" + out + "'" : out;
}

// The Hermann-Mauguin symbol of the value text: the lattice letter and up to three
// parts, "1" axes of the full monoclinic symbols dropped.
void normalise_symbol(const std::string& value, _CELLPARAM& cell) {
    std::string w[4];
    auto t = split_tokens(strip_suffix(value), " \t\r\n");
    for (size_t i = 0; i < 4 && i < t.size(); ++i) w[i] = t[i];
    size_t q = w[0].find('\'');
    if (q != std::string::npos) w[0] = w[0].substr(q + 1);
    if (w[0].size() > 1) {
        w[3] = w[2];
        w[2] = w[1];
        w[1] = w[0].substr(1);
    }
    if (!w[1].empty() && !w[2].empty() && !w[3].empty()) {
        if (w[1] == "1") w[1].clear();
        if (w[2] == "1" && w[1].find('3') == std::string::npos) w[2].clear();
        if (w[3].find('1') != std::string::npos &&
            (w[3].size() == 1 || (w[3].find('\'') != std::string::npos && w[3].size() <= 2)))
            w[3].clear();
    }
    if (w[1].empty()) {
        w[1] = w[2];
        w[2] = w[3];
        w[3].clear();
    }
    cell.lattice = w[0].empty() ? '\0' : w[0][0];
    std::string sym = w[0].substr(0, w[0].empty() ? 0 : 1) + " " + w[1] + " " + w[2] + " " + w[3];
    size_t a = sym.find('\'');
    if (a != std::string::npos) sym.erase(a);
    copyText(cell.symbol, sym);
}

// The lines of a file, held as one text and the offsets of the line starts: about
// five bytes per line beyond the text itself, where a string per line costs fifty.
// The offsets grow in blocks, never copied as a vector would be.
class Lines {
  public:
    explicit Lines(size_t expected) { text_.reserve(expected); }
    bool add(const std::string& l) {
        if (text_.size() + l.size() >= UINT32_MAX) return false;
        start_.push_back((uint32_t)text_.size());
        text_ += l;
        return true;
    }
    // add, except that a line that closes a text field and goes on after a blank
    // ("; _cell_length_c 5.64") is held as two: the ';' and what follows, which is read
    // on as values and names, as the STAR grammar (and gemmi) has it. glued: the line
    // goes on without a blank (";5.64"), which the grammar does not allow; the line is
    // held as it stands.
    bool addFileLine(const std::string& l, bool& glued) {
        glued = false;
        if (l.empty() || l[0] != ';') return add(l);
        const bool closes = fieldOpen_;
        fieldOpen_ = !fieldOpen_;
        const size_t rest = l.find_first_not_of(" \t", 1);
        if (!closes || rest == std::string::npos) return add(l);
        if (rest == 1) {
            glued = true;
            return add(l);
        }
        if (!add(";")) return false;
        inserted_.push_back(size());
        // What follows keeps a blank before a ';' of its own, which opens no text field.
        return add(l[rest] == ';' ? l.substr(rest - 1) : l.substr(rest));
    }
    void done() { start_.push_back((uint32_t)text_.size()); }
    size_t size() const { return start_.empty() ? 0 : start_.size() - 1; }
    // The line of the file (from 1) that line i was read from.
    size_t fileLine(size_t i) const {
        return i + 1 -
               (size_t)(std::upper_bound(inserted_.begin(), inserted_.end(), i) -
                        inserted_.begin());
    }
    std::string operator[](size_t i) const {
        return text_.substr(start_[i], start_[i + 1] - start_[i]);
    }
    // The first character of line i, 0 for an empty line (no copy of the line).
    char first(size_t i) const { return start_[i] < start_[i + 1] ? text_[start_[i]] : '\0'; }

  private:
    std::string text_;
    std::deque<uint32_t> start_;
    bool fieldOpen_ = false;
    std::vector<size_t> inserted_;  // the lines split off a closing ';', in order
};

class CifReader {
  public:
    CifReader(const std::string& path, Scene& scene, const Lines& lines)
        : path_(path), scene_(scene), c_(*scene.crystals[0]), lines_(lines) {}

    int run() {
        if (!markTextFields()) {
            zkLog::Printf("The file (%s) ends inside a text field (opened on line %zu)\n",
                          path_.c_str(), lines_.fileLine(open_field_));
            return -1;
        }
        find_block();
        first_pass();
        if (second_pass() < 0) return -1;
        if (truncated_) {
            zkLog::Printf("The file (%s) ends inside a loop\n", path_.c_str());
            return -1;
        }
        if (c_.sites.empty()) {
            zkLog::Printf("The file (%s) holds no atom sites\n", path_.c_str());
            return -1;
        }
        make_symmetry();
        takeGroupCell(c_.cell, unknown_cell_, c_.symmpos, c_.n_symmpos);
        return 0;
    }

  private:
    // The lines of text fields, from the line that opens one with ';' to the line
    // that closes it: whatever they hold (a refinement's instructions, a whole
    // embedded file with its own data_ lines and loops) is text, never data names.
    // False when the last field is not closed.
    bool markTextFields() {
        in_field_.assign(lines_.size(), false);
        bool open = false;
        for (size_t i = 0; i < lines_.size(); ++i) {
            const bool delimiter = lines_.first(i) == ';';
            if (delimiter && !open) open_field_ = i;
            if (open || delimiter) in_field_[i] = true;
            if (delimiter) open = !open;
        }
        return !open;
    }

    void find_block() {
        int start = -1, end = -1;
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (in_field_[i]) continue;
            const std::string& l = lines_[i];
            if (l.empty() || l[0] != 'd' || !contains(l, "data_")) continue;
            if (contains(l, "_global") || contains(l, "_publ") || contains(l, "_default")) continue;
            if (start < 0) {
                start = (int)i;
            } else {
                end = (int)i;
                break;
            }
        }
        // A file without a data_ line is read from its first line.
        begin_ = start < 0 ? 0 : (size_t)start + 1;
        last_ = end < 0 ? lines_.size() : (size_t)end + 1;
    }

    // The value of the data name on line i: what follows the name, or a value standing
    // alone on the next line (the first line of a text field).
    std::string value_of(size_t i, const char* name) {
        const std::string& l = lines_[i];
        size_t at = l.find(name);
        std::string rest =
            at == std::string::npos ? std::string() : trim(l.substr(at + std::strlen(name)));
        if (!rest.empty() || i + 1 >= last_) return rest;
        std::string next = trim(lines_[i + 1]);
        if (next.empty() || next[0] == '_' || next[0] == '#' || starts_with(next, "loop_") ||
            starts_with(next, "data_"))
            return std::string();
        if (next[0] == ';') {
            next = trim(next.substr(1));
            if (next.empty() && i + 2 < last_ && lines_[i + 2][0] != ';')
                next = trim(lines_[i + 2]);
        }
        return next;
    }

    const char* name_text(Name n, const std::string& l) {
        switch (n) {
            case N_A:
                return "_cell_length_a";
            case N_B:
                return "_cell_length_b";
            case N_C:
                return "_cell_length_c";
            case N_ALPHA:
                return "_cell_angle_alpha";
            case N_BETA:
                return "_cell_angle_beta";
            case N_GAMMA:
                return "_cell_angle_gamma";
            case N_NUMBER:
                return contains(l, "_space_group_IT_number") ? "_space_group_IT_number"
                                                             : "_symmetry_Int_Tables_number";
            case N_HM:
                return contains(l, "_space_group_name_H-M_alt") ? "_space_group_name_H-M_alt"
                                                                : "_symmetry_space_group_name_H-M";
            case N_NAME:
                return "_chemical_name_common";
            case N_MOIETY:
                return "_chemical_formula_moiety";
            case N_SUM:
                return "_chemical_formula_sum";
            case N_PHASE_NAME:
                return "_pd_phase_name";
            default:
                return "";
        }
    }

    // The title is the value after its first apostrophe (or opening double quote) up
    // to the next one.
    void set_title(const std::string& value) {
        std::string v = value;
        char q = (!v.empty() && v[0] == '"') ? '"' : '\'';
        size_t open = v.find(q);
        if (open != std::string::npos) v = v.substr(open + 1);
        size_t close = v.find(q);
        if (close != std::string::npos) v.erase(close);
        scene_.title = v;
    }

    void read_hall(size_t i, const std::string& l) {
        const char* name = contains(l, "_symmetry_space_group_name_Hall")
                               ? "_symmetry_space_group_name_Hall"
                               : "_space_group_name_Hall";
        std::string v = value_of(i, name);
        if (v.size() >= 2 && (v[0] == '\'' || v[0] == '"') && v.back() == v[0])
            v = v.substr(1, v.size() - 2);
        v = trim(v);
        if (!v.empty() && v != "?" && v != ".") hall_ = v;
    }

    // The origin choice or axes the symbol's suffix names: ":1", ":2", ":H", ":R", or
    // a last word S (origin 1), Z (origin 2), H or R.
    void read_symbol_setting(const std::string& value) {
        const GroupName name = readGroupName(value);
        raw_symbol_ = name.symbol;
        symbol_origin_ = name.origin;
        symbol_axes_ = name.axes;
    }

    void first_pass() {
        int phases = 0;
        bool named = false, formula = false;
        for (size_t i = begin_; i < last_; ++i) {
            if (in_field_[i]) continue;
            const std::string& l = lines_[i];
            if (!has_underscore(l)) continue;  // no data name: nothing for this pass
            std::string word = first_word(l);
            if (word == "_pd_phase_name" && ++phases == 2) break;
            if (word == "_space_group_name_Hall" || word == "_symmetry_space_group_name_Hall")
                read_hall(i, l);
            Name n = name_of(word);
            if (n == N_NONE) continue;
            std::string v = value_of(i, name_text(n, l));
            _CELLPARAM& cell = c_.cell;
            switch (n) {
                case N_A:
                case N_B:
                case N_C:
                case N_ALPHA:
                case N_BETA:
                case N_GAMMA: {
                    float* dst[6] = {&cell.a,     &cell.b,    &cell.c,
                                     &cell.alpha, &cell.beta, &cell.gamma};
                    // A cell value is never optional: one that is no number ("?", a
                    // word, NaN) makes no cell, which the check of the read refuses.
                    // An angle of "." is the dictionary's default, 90 degrees.
                    const std::string w = singleValue(v);
                    if (w == "." || w == "?") unknown_cell_[n] = w;
                    if (n >= N_ALPHA && w == ".") {
                        *dst[n] = 90;
                        cell.esd[n] = 0;
                    } else if (!read_value_esd(w, *dst[n], cell.esd[n])) {
                        *dst[n] = std::nanf("");
                    }
                    // A refusal of the cell quotes what the file wrote.
                    if (!std::isfinite(*dst[n]) && !w.empty()) noteWrittenText(dst[n], w);
                    break;
                }
                case N_NUMBER: {
                    int num;
                    const std::string w = singleValue(v);
                    if (parse_int(w, num)) {
                        cell.number = num;
                        number_read_ = true;
                    } else if (!w.empty() && w != "?" && w != ".") {
                        zkLog::Printf(
                            "The space group number of the file (%s) is not a whole number (%s) "
                            "and is not used.\n",
                            path_.c_str(), shownText(w).c_str());
                    }
                    break;
                }
                case N_HM:
                    if (v.empty() || v == "?" || v == ".") break;
                    normalise_symbol(v, cell);
                    read_symbol_setting(v);
                    symbol_read_ = true;
                    break;
                case N_NAME:
                case N_PHASE_NAME:
                    if (contains(l, "?") || v.find('?') != std::string::npos) break;
                    set_title(v);
                    named = true;
                    break;
                case N_MOIETY:
                case N_SUM:
                    if (contains(l, "?") || v.find('?') != std::string::npos || named || formula)
                        break;
                    set_title(v);
                    formula = true;
                    break;
                default:
                    break;
            }
        }
    }

    int second_pass() {
        int phases = 0;
        for (size_t i = begin_; i < last_; ++i) {
            if (in_field_[i] || !has_underscore(lines_[i])) continue;  // neither loop_ nor a name
            std::string word = first_word(lines_[i]);
            if (word == "_pd_phase_name" && ++phases == 2) break;
            if (word != "loop_" || i + 1 >= last_) continue;
            ++i;
            const std::string& h = lines_[i];
            if (is_symop_header(h)) {
                size_t end = symop_loop(i);
                i = end - 1;  // the line that ended the loop is looked at again
                continue;
            }
            std::vector<std::string> names;
            size_t end = loop_header(i, names);
            if (names.empty()) continue;
            const bool sites = is_atom_site_header(names[0]);
            if ((sites || starts_with(names[0], "_atom_site_aniso_")) && repeats_a_name(names))
                return -1;
            if (sites) {
                if (atom_loop(names, end, end) < 0) return -1;
            } else if (starts_with(names[0], "_atom_site_aniso_")) {
                aniso_loop(names, end, end);
            }
            i = end - 1;
        }
        link_aniso_rows();
        return 0;
    }

    // A loop that names an item twice gives two values for it in each row: which one
    // the file meant is unknown. Names are compared without case, as CIF has them.
    bool repeats_a_name(const std::vector<std::string>& names) {
        std::set<std::string> seen;
        for (const std::string& n : names) {
            std::string key = n;
            for (char& ch : key) ch = (char)std::tolower((unsigned char)ch);
            if (seen.insert(key).second) continue;
            zkLog::Printf(
                "A loop of the file (%s) names the item %s twice; the file is not read.\n",
                path_.c_str(), n.c_str());
            return true;
        }
        return false;
    }

    // The data names of a loop from line h on; returns the first line after them.
    size_t loop_header(size_t h, std::vector<std::string>& names) {
        size_t i = h;
        for (; i < last_; ++i) {
            std::string w = first_word(lines_[i]);
            if (w.empty() || w[0] == '#') continue;
            if (w[0] != '_') break;
            names.push_back(w);
        }
        return i;
    }

    // Whether line l ends the values of a loop: a data name, loop_ or a block.
    static bool ends_values(const std::string& l) {
        size_t b = l.find_first_not_of(" \t\r\n");
        if (b == std::string::npos || l[b] == '#') return false;
        if (l[b] == '_') return true;
        return l.compare(b, 5, "loop_") == 0 || l.compare(b, 5, "data_") == 0 ||
               l.compare(b, 5, "save_") == 0 || l.compare(b, 7, "global_") == 0;
    }

    // The values of one line of a loop: blanks and commas separate them, quotes
    // ('...' or "...") keep them whole, '#' starts a comment.
    static void line_values(const std::string& s, std::vector<std::string>& out) {
        size_t i = 0, n = s.size();
        auto sep = [](char ch) { return std::isspace((unsigned char)ch) || ch == ','; };
        while (i < n) {
            while (i < n && sep(s[i])) ++i;
            if (i >= n || s[i] == '#') break;
            char q = s[i];
            if (q == '\'' || q == '"') {
                size_t j = i + 1;
                while (j < n &&
                       !(s[j] == q && (j + 1 == n || std::isspace((unsigned char)s[j + 1]))))
                    ++j;
                out.push_back(s.substr(i + 1, j - i - 1));
                i = j + 1;
            } else {
                size_t j = i;
                while (j < n && !sep(s[j])) ++j;
                out.push_back(s.substr(i, j - i));
                i = j;
            }
        }
    }

    // The rows of a loop of ncols columns from line i on, values read as a stream: a
    // row may go on over several lines, a line may hold several rows, a text field
    // (lines between two lines starting with ';') is one value. A run of values that
    // makes no whole row is no row: it is named in the log. end: the line after the
    // values. cut: the file ends inside the last row.
    std::vector<std::vector<std::string>> loop_rows(size_t i, size_t ncols, const char* what,
                                                    size_t& end, bool& cut) {
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> pending, line;
        cut = false;
        SkippedLines skipped(std::string("rows of the ") + what + " loop were not read");
        auto reject = [&](const std::vector<std::string>& v) {
            if (skipped.name())
                zkLog::Printf(
                    "A row of the %s loop with %zu values for %zu columns is not read: %s\n", what,
                    v.size(), ncols, v.empty() ? "" : v[0].c_str());
        };
        for (; i < last_; ++i) {
            const std::string& l = lines_[i];
            if (ends_values(l)) break;
            line.clear();
            if (!l.empty() && l[0] == ';') {
                std::string text = l.substr(1);
                for (++i; i < last_ && !(!lines_[i].empty() && lines_[i][0] == ';'); ++i)
                    text += "\n" + lines_[i];
                line.push_back(trim(text));
            } else {
                line_values(l, line);
            }
            if (line.empty()) continue;
            if (!pending.empty() && pending.size() + line.size() > ncols) {
                reject(pending);
                pending.clear();
            }
            if (pending.empty() && line.size() > ncols && line.size() % ncols != 0) {
                reject(line);
                continue;
            }
            pending.insert(pending.end(), line.begin(), line.end());
            while (pending.size() >= ncols) {
                rows.emplace_back(pending.begin(), pending.begin() + (long)ncols);
                pending.erase(pending.begin(), pending.begin() + (long)ncols);
            }
        }
        end = i;
        if (!pending.empty()) {
            if (i >= lines_.size())
                cut = true;
            else
                reject(pending);
        }
        return rows;
    }

    enum Col { C_OTHER, C_LABEL, C_TYPE, C_OCC, C_X, C_Y, C_Z, C_DISPLACE, C_ISO };

    int atom_loop(const std::vector<std::string>& names, size_t i, size_t& end) {
        std::vector<Col> cols;
        bool fract = false;
        int iso = -1;
        for (const std::string& l : names) {
            Col col = C_OTHER;
            if (l == "_atom_site_label")
                col = C_LABEL;
            else if (l == "_atom_site_type_symbol")
                col = C_TYPE;
            else if (l == "_atom_site_occupancy")
                col = C_OCC;
            else if (l == "_atom_site_fract_x")
                col = C_X;
            else if (l == "_atom_site_fract_y")
                col = C_Y;
            else if (l == "_atom_site_fract_z")
                col = C_Z;
            else if (l == "_atom_site_thermal_displace_type" || l == "_atom_site_adp_type")
                col = C_DISPLACE;
            else if (l == "_atom_site_B_iso_or_equiv") {
                col = C_ISO;
                iso = 0;
            } else if (l == "_atom_site_U_iso_or_equiv") {
                col = C_ISO;
                iso = 1;
            }
            fract = fract || col == C_X;
            cols.push_back(col);
        }
        bool cut = false;
        auto rows = loop_rows(i, cols.size(), "atom site", end, cut);
        // One loop holds the sites; another one (the sites listed again with other
        // columns) would lay a second copy over them.
        if (sites_read_ || !fract) {
            if (sites_read_ && fract)
                zkLog::Printf("A second loop of atom sites in the file (%s) is not read.\n",
                              path_.c_str());
            return 0;
        }
        if (rows.empty() && end >= lines_.size()) {
            truncated_ = true;  // a header that runs into the end of the file was cut off
            return 0;
        }
        sites_read_ = true;
        if (iso >= 0) c_.iso_type = iso;
        if (cut)
            zkLog::Printf(
                "Warning: the file (%s) ends inside a row of atom sites; the %zu complete rows "
                "are read.\n",
                path_.c_str(), rows.size());
        for (const auto& row : rows) {
            if (sites_full(c_)) return -1;
            ATOMTYPE* a = new ATOMTYPE();
            a->occ = 1.0f;
            c_.sites.push_back(a);
            for (size_t k = 0; k < row.size() && k < cols.size(); ++k) {
                const std::string& word = row[k];
                const char* t = word.c_str();
                float v, e;
                switch (cols[k]) {
                    case C_LABEL:
                        copyText(a->label, t);
                        copyText(a->symbol, symbol_from_label(t));
                        break;
                    case C_TYPE:
                        copyText(a->symbol, symbol_from_label(t));
                        break;
                    case C_OCC:
                        if (read_optional(word, v, e)) keep(a->occ, v, word);
                        break;
                    case C_X:
                        coordinate(word, a->x, a->esd[0]);
                        break;
                    case C_Y:
                        coordinate(word, a->y, a->esd[1]);
                        break;
                    case C_Z:
                        coordinate(word, a->z, a->esd[2]);
                        break;
                    case C_DISPLACE:
                        if (std::strstr(t, "Uani")) c_.aniso_type = 0;
                        if (std::strstr(t, "Bani")) c_.aniso_type = 1;
                        break;
                    case C_ISO:
                        if (read_optional(word, v, e)) keep(a->biso, v, word);
                        break;
                    default:
                        break;
                }
            }
        }
        return 0;
    }

    // An aniso loop is kept until every loop is read: files put it before the sites
    // as often as after them.
    void aniso_loop(const std::vector<std::string>& names, size_t i, size_t& end) {
        static const char* const kU[6] = {"_U_11", "_U_22", "_U_33", "_U_12", "_U_13", "_U_23"};
        static const char* const kB[6] = {"_B_11", "_B_22", "_B_33", "_B_12", "_B_13", "_B_23"};
        // B columns are kept as U = B / 8 pi^2, so the phase holds U whatever the
        // file wrote.
        const float kBtoU = (float)(1.0 / (8.0 * M_PI * M_PI));
        AnisoLoop loop;
        for (size_t c = 0; c < names.size(); ++c) {
            const std::string& l = names[c];
            int k = -1;
            float f = 1.0f;
            if (l == "_atom_site_aniso_label") loop.label = (int)c;
            for (int j = 0; j < 6; ++j) {
                if (l == std::string("_atom_site_aniso") + kU[j]) k = j;
                if (l == std::string("_atom_site_aniso") + kB[j]) k = j, f = kBtoU;
            }
            loop.comp.push_back(k);
            loop.factor.push_back(f);
        }
        if (loop.label < 0) loop.label = 0;
        bool cut = false;
        loop.rows = loop_rows(i, names.size(), "displacement", end, cut);
        if (cut)
            zkLog::Printf(
                "Warning: the file (%s) ends inside a row of displacement parameters; the %zu "
                "complete rows are read.\n",
                path_.c_str(), loop.rows.size());
        aniso_.push_back(std::move(loop));
    }

    // The aniso rows on the sites of their labels, the first site of a label winning.
    void link_aniso_rows() {
        if (aniso_.empty()) return;
        c_.use_aniso = 1;
        std::unordered_map<std::string, size_t> index;
        for (size_t s = 0; s < c_.sites.size(); ++s) {
            ATOMTYPE* a = c_.sites[s];
            for (float& u : a->aniso) u = 0;
            if (*a->label) index.emplace(std::string(a->label), s);
        }
        for (const AnisoLoop& loop : aniso_) {
            for (int c : loop.comp)
                if (c >= 0) c_.aniso_type = 0;
            for (const auto& row : loop.rows) {
                const std::string& label = row[(size_t)loop.label];
                if (label.size() > 7) continue;
                auto it = index.find(label);
                if (it == index.end()) continue;
                ATOMTYPE* a = c_.sites[it->second];
                for (size_t k = 0; k < row.size() && k < loop.comp.size(); ++k) {
                    float v, e;
                    if (loop.comp[k] >= 0 && read_optional(row[k], v, e)) {
                        keep(a->aniso[loop.comp[k]], v * loop.factor[k], row[k]);
                    }
                }
            }
        }
    }

    size_t symop_loop(size_t h) {
        int xyz = -1;
        size_t i = h;
        int ncols = 0;
        for (; i < last_ && trim(lines_[i]).compare(0, 1, "_") == 0; ++i, ++ncols) {
            if (contains(lines_[i], "_symmetry_equiv_pos_as_xyz") ||
                contains(lines_[i], "operation_xyz"))
                xyz = ncols;
        }
        SkippedLines faulty("symmetry operators that are no symmetry operation were not used");
        for (; i < last_; ++i) {
            const std::string& l = lines_[i];
            if (ends_loop(l)) break;
            if (xyz < 0) continue;
            auto tok = cif_tokens(l);
            if ((int)tok.size() <= xyz) continue;
            std::string text = tok[xyz];
            // An unquoted triplet written with blanks spreads over several tokens.
            size_t extra = (int)tok.size() > ncols ? tok.size() - (size_t)ncols : 0;
            for (size_t k = 1; k <= extra; ++k) text += tok[(size_t)xyz + k];
            op_texts_.push_back(text);
            _SYMMPOS p;
            if (!parse_symop_triplet(text, p)) {
                ops_unreadable_ = true;
            } else if (!isSymmetryOperation(p)) {
                // Not used: an operator that is no isometry maps the sites onto a plane
                // or out of the cell's metric.
                if (faulty.name())
                    zkLog::Printf(
                        "The symmetry operator '%s' of the file is no symmetry operation %s.\n",
                        text.c_str(), operationFaultReason(p).c_str());
                ops_unreadable_ = true;
            } else {
                file_ops_.push_back(p);
            }
        }
        return i;
    }

    // The group, and a word where the number of the file names another one.
    void make_symmetry() {
        const int fileNumber = c_.cell.number;
        buildSymmetry();
        if (!number_read_ || fileNumber < 1 || fileNumber > 230 || used_.empty()) return;
        int built = c_.cell.number;
        double shift[3];
        if (built <= 0) built = internationalNumberAtAnyOrigin(c_.symmpos, c_.n_symmpos, shift);
        if (built <= 0 || built == fileNumber) return;
        zkLog::Printf(
            "The space-group number %i of the file is not that of %s, group %i, which is "
            "used.\n",
            fileNumber, used_.c_str(), built);
    }

    // The group: an operator list of the file that is a group decides; else the Hall
    // symbol or the H-M name (a list with operations missing is completed from it);
    // else the number.
    void buildSymmetry() {
        _CELLPARAM& cell = c_.cell;
        origID = symbol_origin_ == '2' ? 1 : 0;
        NamedGroup named;
        bool haveName = named_operations(named.ops, named.text);
        if (!haveName) named.ops.clear();
        ListedOperators list;
        list.texts = op_texts_;
        list.ops = file_ops_;
        list.unreadable = ops_unreadable_;
        const ListVerdict verdict =
            judgeListedOperators(list, named, symbol_read_ ? cell.lattice : 0,
                                 [this](const std::vector<_SYMMPOS>& full, NamedGroup& n) {
                                     other_origin_choice(full, n.ops, n.text);
                                 });
        const FileSymbol symbol{symbol_read_, symbol_contradicted_};
        keep_symbol_ = verdict.keepSymbol;
        if (verdict.use == ListUse::Listed) {
            used_ = "the symmetry operators of the file";
            if (buildFromOperators(c_, verdict.ops, keep_symbol_, symbol)) {
                if (symbol_read_ && !haveName)
                    logGroupNotUnderstood(raw_symbol_,
                                          "the symmetry operators of the file are used");
                return;
            }
        }
        keep_symbol_ = true;
        used_ = named.text;
        if (haveName && buildFromOperators(c_, named.ops, keep_symbol_, symbol)) return;
        used_.clear();
        int n = 0;
        if (symbol_read_ || !hall_.empty()) {
            std::string what = symbol_read_ ? raw_symbol_ : hall_;
            if (number_read_ && cell.number >= 1 && cell.number <= 230) {
                logGroupNotUnderstood(what, "group " + std::to_string(cell.number) +
                                                " in its standard setting is used");
            } else {
                logGroupNotUnderstood(what, "the structure is shown without its symmetry");
                cell.number = 1;
            }
        } else if (!number_read_ || cell.number < 1 || cell.number > 230) {
            if (!op_texts_.empty()) zkLog::Printf("The structure is shown without its symmetry.\n");
            cell.number = 1;
        }
        cell.setting = 1;
        update_symmetry(cell, c_.symmpos, n);
        c_.n_symmpos = n;
    }

    // The operations the Hall symbol of the file, else its H-M name (with the origin
    // choice or axes of its suffix), generates; text names them for the log.
    bool named_operations(std::vector<_SYMMPOS>& ops, std::string& text) {
        if (!hall_.empty()) {
            if (hall_to_positions(hall_, ops)) {
                text = "the Hall symbol '" + hall_ + "'";
                if (symbol_read_ && !symbolNames(ops)) {
                    zkLog::Printf(
                        "The Hall symbol '%s' and the space group '%s' of the file name "
                        "different groups; the Hall symbol is used.\n",
                        hall_.c_str(), raw_symbol_.c_str());
                    symbol_contradicted_ = true;
                }
                return true;
            }
            zkLog::Printf("The Hall symbol '%s' of the file is not understood.\n", hall_.c_str());
        }
        if (!symbol_read_) return false;
        // An R symbol without its axes is read in the axes of the cell.
        GroupName name;
        name.symbol = raw_symbol_;
        name.origin = symbol_origin_;
        name.axes = symbol_axes_;
        if (!groupNameOperations(name, c_.cell, ops)) return false;
        text = "the space group '" + raw_symbol_ + "'";
        return true;
    }

    // Whether the H-M name of the file names the group ops (the Hall symbol's) in one
    // of its origin choices or axes, when the name gives none; a name the table does
    // not hold contradicts nothing.
    bool symbolNames(const std::vector<_SYMMPOS>& ops) const {
        std::vector<std::string> names;
        if (symbol_origin_ || symbol_axes_)
            names.push_back(raw_symbol_ + ":" + (symbol_origin_ ? symbol_origin_ : symbol_axes_));
        else
            for (const char* suffix : {"", ":1", ":2", ":H", ":R"})
                names.push_back(raw_symbol_ + suffix);
        bool understood = false;
        for (const std::string& name : names) {
            std::string hall;
            int number = 0;
            std::vector<_SYMMPOS> those;
            if (!hall_of_name(name, hall, number) || !hall_to_positions(hall, those)) continue;
            understood = true;
            if (sameGroup(ops, those)) return true;
        }
        return !understood;
    }

    // An H-M name without its origin choice is read in the first; a file that lists
    // the operators of the second (zeolite CIFs write "I 41/a m d" over those of
    // "I 41/a m d :2") names the group they form. named and text become those of the
    // origin choice that ops (or listed, the operators as the file lists them) form.
    void other_origin_choice(const std::vector<_SYMMPOS>& ops, std::vector<_SYMMPOS>& named,
                             std::string& text) {
        if (!hall_.empty() || !symbol_read_ || symbol_origin_ || symbol_axes_) return;
        for (const char* suffix : {":2", ":1"}) {
            std::string hall;
            int number = 0;
            std::vector<_SYMMPOS> those;
            if (!hall_of_name(raw_symbol_ + suffix, hall, number) ||
                !hall_to_positions(hall, those))
                continue;
            if (!sameGroup(those, ops) && !sameGroup(those, file_ops_)) continue;
            zkLog::Printf(
                "The symmetry operators of the file are those of the space group '%s' in "
                "origin choice %c, which its name '%s' does not give; they are used.\n",
                raw_symbol_.c_str(), suffix[1], raw_symbol_.c_str());
            named = those;
            text = "the space group '" + raw_symbol_ + "' (origin choice " + suffix[1] + ")";
            if (suffix[1] == '2') origID = 1;
            return;
        }
    }

    std::string path_;
    Scene& scene_;
    Crystal& c_;
    const Lines& lines_;
    size_t begin_ = 0, last_ = 0;
    std::vector<bool> in_field_;  // by line: part of a text field
    size_t open_field_ = 0;       // the line that opened the last text field
    bool symbol_read_ = false, number_read_ = false;
    bool truncated_ = false;
    bool sites_read_ = false;           // the loop of atom sites is read
    bool keep_symbol_ = true;           // the group built is the one the H-M symbol names
    bool symbol_contradicted_ = false;  // the Hall symbol names another group than the H-M
    std::string used_;                  // the item whose group is built, for the log
    std::string unknown_cell_[6];       // "." or "?" where the file gives no cell value
    struct AnisoLoop {
        int label = -1;             // column of the label
        std::vector<int> comp;      // column: tensor component 0-5, -1 none
        std::vector<float> factor;  // column: to U
        std::vector<std::vector<std::string>> rows;
    };
    std::vector<AnisoLoop> aniso_;
    std::vector<std::string> op_texts_;
    std::vector<_SYMMPOS> file_ops_;
    bool ops_unreadable_ = false;
    std::string hall_;        // the Hall symbol, without quotes
    std::string raw_symbol_;  // the H-M symbol without quotes and suffix
    char symbol_origin_ = 0;  // '1' or '2' when the H-M suffix names the origin choice
    char symbol_axes_ = 0;    // 'H' or 'R' when it names the axes of an R group
};

}  // namespace

int readCIFfile(const std::string& path, int, Scene& scene) {
    scene.title = "CIF file";
    if (scene.crystals.empty()) scene.crystals.push_back(new Crystal());
    WinStream = open_for_reading(path);
    if (!WinStream) {
        zkLog::Printf("The file (%s) could not be opened\n", path.c_str());
        return -1;
    }
    // The text is about the size of the file (less its line ends).
    struct stat st;
    size_t expected = 0;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        (uint64_t)st.st_size < UINT32_MAX)
        expected = (size_t)st.st_size;
    Lines lines(expected);
    std::string l;
    size_t fileLine = 0;
    while (read_whole_line(WinStream, l)) {
        ++fileLine;
        bool glued = false;
        if (!lines.addFileLine(l, glued)) {
            close_win_stream();
            zkLog::Printf("The file (%s) is too large to be read as a CIF\n", path.c_str());
            return -1;
        }
        if (glued) {
            close_win_stream();
            zkLog::Printf(
                "Line %zu of the file (%s) closes a text field and goes on without a blank "
                "after the ';': %s\nThe file is not read.\n",
                fileLine, path.c_str(), l.c_str());
            return -1;
        }
    }
    lines.done();
    close_win_stream();
    CifReader reader(path, scene, lines);
    return reader.run();
}
