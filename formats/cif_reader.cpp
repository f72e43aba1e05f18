#include "formats/cif_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/reader_utils.h"
#include "model/core/fixed_text.h"
#include "model/symmetry/hall_symbol.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/symmetry/spacegroup_match.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry.h"

namespace {

const char* const kAtomSeps = " ,\t\r\n";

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

Name name_of(const std::string& l) {
    if (contains(l, "_pd_phase_name")) return N_PHASE_NAME;
    if (contains(l, "_chemical_formula_sum")) return N_SUM;
    if (contains(l, "_chemical_formula_moiety")) return N_MOIETY;
    if (contains(l, "_chemical_name_common")) return N_NAME;
    // The current dictionary's names stand beside the older ones.
    if (contains(l, "_symmetry_space_group_name_H-M") || contains(l, "_space_group_name_H-M_alt"))
        return N_HM;
    if (contains(l, "_symmetry_Int_Tables_number") || contains(l, "_space_group_IT_number"))
        return N_NUMBER;
    if (contains(l, "_cell_angle_gamma")) return N_GAMMA;
    if (contains(l, "_cell_angle_beta")) return N_BETA;
    if (contains(l, "_cell_angle_alpha")) return N_ALPHA;
    if (contains(l, "_cell_length_c")) return N_C;
    if (contains(l, "_cell_length_b")) return N_B;
    if (contains(l, "_cell_length_a")) return N_A;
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

// The key of a symmetry operation modulo the lattice: rotation and the translation in
// 24ths, reduced by the pure translations of the group.
struct OpKey {
    int W[9];
    int t[3];
    bool operator==(const OpKey& o) const {
        return std::memcmp(W, o.W, sizeof W) == 0 && std::memcmp(t, o.t, sizeof t) == 0;
    }
};

int in24(double t) {
    long v = std::lround(t * 24.0) % 24;
    return (int)(v < 0 ? v + 24 : v);
}

OpKey key_of(const int W[9], const double t[3], const std::vector<std::array<int, 3>>& lattice) {
    OpKey k;
    std::memcpy(k.W, W, sizeof k.W);
    int best[3] = {24, 24, 24};
    for (const auto& l : lattice) {
        int c[3];
        for (int i = 0; i < 3; ++i) c[i] = (in24(t[i]) + l[i]) % 24;
        if (std::lexicographical_compare(c, c + 3, best, best + 3)) std::memcpy(best, c, sizeof c);
    }
    std::memcpy(k.t, best, sizeof best);
    return k;
}

// The operations of number and setting seen in the cell's axes, as keys modulo the
// lattice translations of the group, and those translations.
struct GroupKeys {
    std::vector<std::array<int, 3>> lattice;
    std::vector<OpKey> ops;
};

void add_unique(std::vector<OpKey>& keys, const OpKey& k) {
    for (const OpKey& o : keys)
        if (o == k) return;
    keys.push_back(k);
}

GroupKeys table_keys(int number, int setting, _SYMMPOS* pos, int n) {
    Matrix4d P;
    objVector<Matrix4d> ops;
    Symmetry::CreateSymmetryOP(number, setting, pos, n, P, ops);
    GroupKeys g;
    for (Matrix4d* m : ops) {
        bool pure = true;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (std::lround((*m)(r, c)) != (r == c ? 1 : 0)) pure = false;
        if (pure) g.lattice.push_back({in24(m->m[12]), in24(m->m[13]), in24(m->m[14])});
    }
    if (g.lattice.empty()) g.lattice.push_back({0, 0, 0});
    for (Matrix4d* m : ops) {
        int W[9];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) W[r + 3 * c] = (int)std::lround((*m)(r, c));
        double t[3] = {m->m[12], m->m[13], m->m[14]};
        add_unique(g.ops, key_of(W, t, g.lattice));
    }
    return g;
}

// True when the file's operations are those of the table's positions, both taken
// modulo the lattice translations of the table's group.
// Hashed, so that a file with tens of thousands of operators is checked in linear time.
struct OpKeyHash {
    size_t operator()(const OpKey& k) const {
        size_t h = 0;
        for (int w : k.W) h = h * 31 + (size_t)(w + 8);
        for (int t : k.t) h = h * 31 + (size_t)t;
        return h;
    }
};

bool same_operations(const std::vector<_SYMMPOS>& file, int number, int setting, _SYMMPOS* pos,
                     int n) {
    GroupKeys g = table_keys(number, setting, pos, n);
    std::unordered_set<OpKey, OpKeyHash> table(g.ops.begin(), g.ops.end()), seen;
    for (const _SYMMPOS& s : file) {
        OpKey k = key_of(s.W, s.t, g.lattice);
        if (!table.count(k)) return false;
        seen.insert(k);
    }
    return seen.size() == table.size();
}

class CifReader {
  public:
    CifReader(const std::string& path, Scene& scene, std::vector<std::string>& lines)
        : path_(path), scene_(scene), c_(*scene.crystals[0]), lines_(lines) {}

    int run() {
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
        return 0;
    }

  private:
    void find_block() {
        int start = -1, end = -1;
        for (size_t i = 0; i < lines_.size(); ++i) {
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
        std::string v;
        for (char ch : value)
            if (ch != '\'' && ch != '"') v += ch;
        std::string suffix;
        size_t colon = v.find(':');
        if (colon != std::string::npos) {
            suffix = trim(v.substr(colon + 1));
            v.erase(colon);
        } else {
            auto w = split_tokens(v, " \t");
            if (w.size() > 1 &&
                (w.back() == "S" || w.back() == "Z" || w.back() == "H" || w.back() == "R")) {
                suffix = w.back();
                v.erase(v.rfind(suffix));
            }
        }
        raw_symbol_ = trim(v);
        char s = suffix.empty() ? 0 : (char)std::toupper((unsigned char)suffix[0]);
        if (s == '1' || s == 'S') symbol_origin_ = '1';
        if (s == '2' || s == 'Z') symbol_origin_ = '2';
        if (s == 'H' || s == 'R') symbol_axes_ = s;
    }

    void first_pass() {
        int phases = 0;
        bool named = false, formula = false;
        for (size_t i = begin_; i < last_; ++i) {
            const std::string& l = lines_[i];
            if (!has_underscore(l)) continue;  // no data name: nothing for this pass
            if (contains(l, "_phase") && ++phases == 2) break;
            if (contains(l, "_space_group_name_Hall")) read_hall(i, l);
            Name n = name_of(l);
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
                    read_value_esd(first_word(v).c_str(), *dst[n], cell.esd[n]);
                    break;
                }
                case N_NUMBER: {
                    int num;
                    if (parse_int(first_word(v), num)) {
                        cell.number = num;
                        number_read_ = true;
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
            if (!has_underscore(lines_[i])) continue;  // neither loop_ nor a data name
            if (contains(lines_[i], "_phase") && ++phases == 2) break;
            if (first_word(lines_[i]) == "loop_") {
                if (i + 1 >= last_) break;
                ++i;
                const std::string& h = lines_[i];
                if (is_atom_site_header(h)) {
                    size_t end;
                    if (atom_loop(i, end) < 0) return -1;
                    i = end - 1;  // the line that ended the loop is looked at again
                    continue;
                }
                if (is_symop_header(h)) {
                    size_t end = symop_loop(i);
                    i = end - 1;
                    continue;
                }
            }
            if (contains(lines_[i], "_atom_site_aniso_")) {
                size_t end = aniso_loop(i);
                i = end - 1;
            }
        }
        return 0;
    }

    enum Col { C_OTHER, C_LABEL, C_TYPE, C_OCC, C_X, C_Y, C_Z, C_DISPLACE, C_ISO };

    int atom_loop(size_t h, size_t& end) {
        std::vector<Col> cols;
        size_t i = h;
        for (; i < last_ && contains(lines_[i], "_atom_site_"); ++i) {
            const std::string& l = lines_[i];
            Col col = C_OTHER;
            if (contains(l, "_atom_site_label"))
                col = C_LABEL;
            else if (contains(l, "_type_symbol"))
                col = C_TYPE;
            else if (contains(l, "_atom_site_occupancy"))
                col = C_OCC;
            else if (contains(l, "_atom_site_fract_x"))
                col = C_X;
            else if (contains(l, "_atom_site_fract_y"))
                col = C_Y;
            else if (contains(l, "_atom_site_fract_z"))
                col = C_Z;
            else if (contains(l, "_atom_site_thermal_displace_type") ||
                     contains(l, "_atom_site_adp_type"))
                col = C_DISPLACE;
            else if (contains(l, "_atom_site_B_iso_or_equiv")) {
                col = C_ISO;
                c_.iso_type = 0;
            } else if (contains(l, "_atom_site_U_iso_or_equiv")) {
                col = C_ISO;
                c_.iso_type = 1;
            }
            cols.push_back(col);
        }
        size_t labelCols = (size_t)std::count(cols.begin(), cols.end(), C_LABEL);
        bool rows = false;
        std::vector<std::string> tok;  // reused from row to row
        for (; i < last_; ++i) {
            const std::string& l = lines_[i];
            if (ends_loop(l)) break;
            split_tokens(l, kAtomSeps, tok);
            if (i + 1 == lines_.size() && tok.size() < cols.size()) {
                truncated_ = true;
                break;
            }
            if (sites_full(c_)) return -1;
            ATOMTYPE* a = new ATOMTYPE();
            a->occ = 1.0f;
            c_.sites.push_back(a);
            rows = true;
            for (size_t k = 0; k < tok.size() && k < cols.size(); ++k) {
                const char* t = tok[k].c_str();
                float v, e;
                switch (cols[k]) {
                    case C_LABEL:
                        copyText(a->label, t);
                        copyText(a->symbol, symbol_from_label(t));
                        // A row with two label columns has each of its labels indexed.
                        if (labelCols > 1) {
                            while (indexed_ + 1 < c_.sites.size()) index_next();
                            label_index_.emplace(std::string(a->label), c_.sites.size() - 1);
                        }
                        break;
                    case C_TYPE:
                        copyText(a->symbol, symbol_from_label(t));
                        // A row with two label columns has each of its labels indexed.
                        if (labelCols > 1) {
                            while (indexed_ + 1 < c_.sites.size()) index_next();
                            label_index_.emplace(std::string(a->label), c_.sites.size() - 1);
                        }
                        break;
                    case C_OCC:
                        if (scan_float(t, v)) a->occ = v;
                        break;
                    case C_X:
                        read_coordinate(t, a->x, a->esd[0]);
                        break;
                    case C_Y:
                        read_coordinate(t, a->y, a->esd[1]);
                        break;
                    case C_Z:
                        read_coordinate(t, a->z, a->esd[2]);
                        break;
                    case C_DISPLACE:
                        if (std::strstr(t, "Uani")) c_.aniso_type = 0;
                        if (std::strstr(t, "Bani")) c_.aniso_type = 1;
                        break;
                    case C_ISO:
                        if (read_value_esd(t, v, e)) a->biso = v;
                        break;
                    default:
                        break;
                }
            }
        }
        // A header that runs into the end of the file was cut off.
        if (!rows && i >= lines_.size()) truncated_ = true;
        end = i;
        return 0;
    }

    // The labels of the sites read so far, the first site of a label winning. Built
    // only when an aniso loop needs it: most files have none, and the index costs a
    // fifth of the read of a large one.
    void index_labels() {
        while (indexed_ < c_.sites.size()) index_next();
    }
    void index_next() {
        const char* label = c_.sites[indexed_]->label;
        if (*label) label_index_.emplace(std::string(label), indexed_);
        ++indexed_;
    }

    size_t aniso_loop(size_t h) {
        c_.use_aniso = 1;
        for (ATOMTYPE* a : c_.sites)
            for (float& u : a->aniso) u = 0;
        static const char* const kU[6] = {"_U_11", "_U_22", "_U_33", "_U_12", "_U_13", "_U_23"};
        static const char* const kB[6] = {"_B_11", "_B_22", "_B_33", "_B_12", "_B_13", "_B_23"};
        // B columns are kept as U = B / 8 pi^2, so the phase holds U whatever the
        // file wrote.
        const float kBtoU = (float)(1.0 / (8.0 * M_PI * M_PI));
        std::vector<int> comp{-1};  // column 0: the label
        std::vector<float> factor{1.0f};
        size_t i = h + 1;
        for (; i < last_ && contains(lines_[i], "_atom_site_aniso"); ++i) {
            int k = -1;
            float f = 1.0f;
            for (int j = 0; j < 6; ++j) {
                if (contains(lines_[i], kU[j])) k = j;
                if (contains(lines_[i], kB[j])) k = j, f = kBtoU;
            }
            if (k >= 0) c_.aniso_type = 0;
            comp.push_back(k);
            factor.push_back(f);
        }
        size_t need = comp.size() < 7 ? comp.size() : 7;
        while (i < last_) {
            if (ends_loop(lines_[i])) break;
            auto tok = split_tokens(lines_[i], kAtomSeps);
            ++i;
            // A row may go on over the next lines.
            while (tok.size() < need && i < last_ && !ends_loop(lines_[i])) {
                auto more = split_tokens(lines_[i], kAtomSeps);
                tok.insert(tok.end(), more.begin(), more.end());
                ++i;
            }
            if (tok.size() < need && i >= lines_.size()) {
                truncated_ = true;
                break;
            }
            if (tok.empty()) continue;
            index_labels();
            auto it = label_index_.find(tok[0].substr(0, 7));
            if (it == label_index_.end() || tok[0].size() > 7) continue;
            ATOMTYPE* a = c_.sites[it->second];
            for (size_t k = 1; k < tok.size() && k < comp.size(); ++k) {
                float v, e;
                if (comp[k] >= 0 && read_value_esd(tok[k].c_str(), v, e))
                    a->aniso[comp[k]] = v * factor[k];
            }
        }
        return i;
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
            if (parse_symop_triplet(text, p))
                file_ops_.push_back(p);
            else
                ops_unreadable_ = true;
        }
        return i;
    }

    void make_symmetry() {
        _CELLPARAM& cell = c_.cell;
        origID = symbol_origin_ == '2' ? 1 : 0;
        int n = 0;
        // Without operators a Hall symbol names the setting exactly.
        if (op_texts_.empty() && !hall_.empty() && symmetry_from_hall()) return;
        bool symbolKnown = false;
        if (symbol_read_) {
            symbolKnown = look_up_symbol();
            // Positions from number and setting; the file's symbol is kept.
            _CELLPARAM lookup = cell;
            n = 0;
            update_symmetry(lookup, c_.symmpos, n);
        } else {
            if (!number_read_) cell.number = 1;
            cell.setting = 1;
            update_symmetry(cell, c_.symmpos, n);
        }
        c_.n_symmpos = n;
        if (op_texts_.empty()) return;
        if (!ops_unreadable_ && n > 0 &&
            same_operations(file_ops_, cell.number, cell.setting, c_.symmpos, n))
            return;
        if (!ops_unreadable_ && choose_setting()) return;
        // A group the file does not name (or names in a way the table does not know)
        // is the one its operators are.
        if (!symbolKnown && !ops_unreadable_) {
            if (use_table_setting_of(file_ops_)) return;
            if (use_own_operators(file_ops_)) return;
        }
        std::string bangs(52, '!');
        zkLog::Printf("\n%s\n", bangs.c_str());
        zkLog::Printf("Warning!\n");
        zkLog::Printf("The symmetry operators of the file match no setting of space group %i:\n",
                      cell.number);
        for (const std::string& t : op_texts_) zkLog::Printf("  %s\n", t.c_str());
        zkLog::Printf("The operators of %s (setting %i) are used.\n", cell.symbol, cell.setting);
        if (cell.number == 1 && !symbol_read_ && !number_read_)
            zkLog::Printf("The structure is shown without its symmetry.\n");
        zkLog::Printf("%s\n", bangs.c_str());
    }

    // number and setting from the H-M symbol: a full monoclinic symbol exactly, else
    // the table's search, then the origin choice or axes of the symbol's suffix.
    // False when the table knows no such symbol.
    bool look_up_symbol() {
        _CELLPARAM& cell = c_.cell;
        int number = 0, setting = 0, n = 0;
        if (find_monoclinic_full_symbol(raw_symbol_, number, setting)) {
            cell.number = number;
            cell.setting = setting;
            return true;
        }
        get_group_number_and_XYZ(cell, n);
        if (n == 0 && get_non_standart_ortho(cell) != 0) return false;
        if (n == 0) {  // an orthorhombic axis setting, origin from origID
            if (cell.setting > 6 && !table_has(cell.number, cell.setting)) cell.setting -= 6;
            return true;
        }
        if (cell.number >= 16 && cell.number <= 74) {
            if (symbol_origin_ == '2' && table_has(cell.number, cell.setting + 6))
                cell.setting += 6;
        } else if (cell.lattice == 'R' || cell.lattice == 'r') {
            if (symbol_axes_ == 'H') cell.setting = 1;
            if (symbol_axes_ == 'R' && table_has(cell.number, 2)) cell.setting = 2;
        } else if (cell.number >= 75) {
            if (symbol_origin_ == '1') cell.setting = 1;
            if (symbol_origin_ == '2' && table_has(cell.number, 2)) cell.setting = 2;
        }
        return true;
    }

    static bool table_has(int number, int setting) {
        _CELLPARAM t{};
        t.number = number;
        t.setting = setting;
        int n = 1;  // the symbol only
        get_group_name_and_XYZ(t, n);
        return t.symbol[0] != '\0';
    }

    bool symmetry_from_hall() {
        std::vector<_SYMMPOS> ops;
        if (!hall_to_positions(hall_, ops)) {
            zkLog::Printf("The Hall symbol '%s' of the file is not understood.\n", hall_.c_str());
            return false;
        }
        return use_table_setting_of(ops) || use_own_operators(ops);
    }

    // The table record whose positions are ops, with its own symbol.
    bool use_table_setting_of(const std::vector<_SYMMPOS>& ops) {
        _CELLPARAM& cell = c_.cell;
        int number = 0, setting = 0;
        char lattice = symbol_read_ ? cell.lattice : 0;
        if (!find_table_setting(ops, lattice, number, setting)) return false;
        cell.number = number;
        cell.setting = setting;
        _CELLPARAM lookup = cell;
        int n = 0;
        update_symmetry(lookup, c_.symmpos, n);
        if (n <= 0) return false;
        c_.n_symmpos = n;
        cell.lattice = lookup.lattice;
        std::string symbol = table_setting_symbol(number, setting);
        size_t colon = symbol.find(" :");
        if (colon != std::string::npos) symbol.erase(colon);
        copyText(cell.symbol, symbol.empty() ? std::string(lookup.symbol) : symbol);
        return true;
    }

    // No tabulated setting: the structure is built with the operators as they stand.
    bool use_own_operators(const std::vector<_SYMMPOS>& ops) {
        // Each operation once (modulo integer translations), so no atom is made twice.
        std::vector<_SYMMPOS> distinct;
        std::set<std::array<int, 12>> seen;
        for (const _SYMMPOS& p : ops) {
            std::array<int, 12> k;
            std::copy(p.W, p.W + 9, k.begin());
            for (int r = 0; r < 3; ++r) k[9 + r] = in24(p.t[r]);
            if (seen.insert(k).second) distinct.push_back(p);
            if (distinct.size() > (size_t)MAX_SYMMPOS) return false;
        }
        if (distinct.empty()) return false;
        _CELLPARAM& cell = c_.cell;
        std::copy(distinct.begin(), distinct.end(), c_.symmpos);
        c_.n_symmpos = (int)distinct.size();
        cell.setting = 1;
        if (!symbol_read_ && !number_read_) cell.number = 1;
        if (!symbol_read_) copyText(cell.symbol, "?");
        zkLog::Printf(
            "The symmetry of the file is no tabulated setting of a space group; its %i "
            "operations are used as they stand.\n",
            c_.n_symmpos);
        return true;
    }

    // The setting of the group whose positions are the file's operators.
    bool choose_setting() {
        _CELLPARAM& cell = c_.cell;
        bool ortho = cell.number >= 16 && cell.number <= 74;
        int maxSetting = ortho ? 12 : 24;
        for (int s = 1; s <= maxSetting; ++s) {
            if (s == cell.setting) continue;
            _CELLPARAM t = cell;
            t.setting = s;
            _SYMMPOS pos[MAX_SYMMPOS];
            int n = 0;
            update_symmetry(t, pos, n);
            if (n == 0) {
                if (!ortho && s > 1) break;
                continue;
            }
            if (same_operations(file_ops_, cell.number, s, pos, n)) {
                cell.setting = s;
                cell.lattice = t.lattice;
                std::memcpy(c_.symmpos, pos, sizeof(_SYMMPOS) * (size_t)n);
                c_.n_symmpos = n;
                return true;
            }
        }
        return false;
    }

    std::string path_;
    Scene& scene_;
    Crystal& c_;
    std::vector<std::string>& lines_;
    size_t begin_ = 0, last_ = 0;
    bool symbol_read_ = false, number_read_ = false;
    bool truncated_ = false;
    std::unordered_map<std::string, size_t> label_index_;
    size_t indexed_ = 0;  // sites in label_index_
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
    std::vector<std::string> lines;
    std::string l;
    while (read_whole_line(WinStream, l)) lines.push_back(l);
    close_win_stream();
    CifReader reader(path, scene, lines);
    return reader.run();
}
