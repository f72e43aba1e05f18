#include "formats/project_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_detect.h"
#include "formats/project_writer.h"
#include "formats/reader_utils.h"
#include "formats/volumetric_readers.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/symmetry/operator_text.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/core/text_io.h"

namespace {

// Tested in this order against every line; the first keyword the line contains
// decides.
enum Key {
    K_VERSION,
    K_ORFFE,
    K_DENSITY,
    K_TITLE,
    K_GROUP,
    K_SYMOP,
    K_TRANM,
    K_CELLP,
    K_STRUC,
    K_THERI,
    K_THERT,
    K_THERM,
    K_ATOMT,
    K_MODEL,
    K_RADII,
    K_BOUND,
    K_SBOND,
    K_HBOND,
    K_SPLAN,
    K_ATOMS,
    K_BONDS,
    K_POLYS,
    K_ATOMP,
    K_BONDP,
    K_POLYP,
    K_HKLPP,
    K_UCOLP,
    K_ISURF,
    K_BKGRC,
    K_PROJT,
    K_COMPS,
    K_DPTHQ,
    K_SCENE,
    K_LIGHT,
    K_ATOMM,
    K_BONDM,
    K_POLYM,
    K_HKLPM,
    K_SURFM,
    K_DELOB,
    K_ARROW,
    K_NONE
};

const char* const kKeywords[] = {"#ZELK_FORMAT_VERSION",
                                 "IMPORT_ORFFE",
                                 "IMPORT_DENSITY",
                                 "TITLE",
                                 "GROUP",
                                 "SYMOP",
                                 "TRANM",
                                 "CELLP",
                                 "STRUC",
                                 "THERI",
                                 "THERT",
                                 "THERM",
                                 "ATOMT",
                                 "MODEL",
                                 "RADII",
                                 "BOUND",
                                 "SBOND",
                                 "HBOND",
                                 "SPLAN",
                                 "ATOMS",
                                 "BONDS",
                                 "POLYS",
                                 "ATOMP",
                                 "BONDP",
                                 "POLYP",
                                 "HKLPP",
                                 "UCOLP",
                                 "ISURF",
                                 "BKGRC",
                                 "PROJT",
                                 "COMPS",
                                 "DPTHQ",
                                 "SCENE",
                                 "LIGHT",
                                 "ATOMM",
                                 "BONDM",
                                 "POLYM",
                                 "HKLPM",
                                 "SURFM",
                                 "DELOB",
                                 "ARROW"};

Key keyword_of(const std::string& line) {
    for (int k = 0; k < K_NONE; ++k)
        if (contains(line, kKeywords[k])) return (Key)k;
    return K_NONE;
}

// The value of a one-value keyword line ("MODEL 2").
bool keyword_value(const std::string& line, int& v) {
    return std::sscanf(line.c_str(), "%*5s %d", &v) == 1;
}

std::vector<std::string> words(const std::string& line) {
    return split_tokens(line, " \t\r\n");
}

// Line and number reading over one stream, with one line of look-back for the
// sections that end on a line that is not theirs.
class Input {
  public:
    explicit Input(FILE* f) : f_(f) {}

    bool line(std::string& out) {
        if (has_pending_) {
            out.swap(pending_);
            has_pending_ = false;
            return true;
        }
        return read_whole_line(f_, out);
    }
    void unread(const std::string& l) {
        pending_ = l;
        has_pending_ = true;
    }
    // Formatted numbers straight from the stream, line breaks not mattering. Each
    // returns false when the value could not be read; a missing value at the end of
    // the file marks the file truncated.
    bool num(double& v) { return scan("%lf", &v); }
    bool num(float& v) { return scan("%f", &v); }
    bool num(int& v) { return scan("%d", &v); }
    template <class T>
    int nums(std::initializer_list<T*> dst) {
        int k = 0;
        for (T* p : dst) {
            T v;
            if (!num(v)) break;
            *p = v;
            ++k;
        }
        return k;
    }
    void truncate(const char* section) {
        if (!truncated_) truncated_ = section;
    }
    const char* truncated() const { return truncated_; }
    FILE* stream() { return f_; }

  private:
    bool scan(const char* fmt, void* p) {
        int r = std::fscanf(f_, fmt, p);
        if (r == 1) return true;
        if (r == EOF) truncate(section_);
        return false;
    }

  public:
    const char* section_ = "";
    std::string scratch;  // the line buffer of next_record, kept for its capacity

  private:
    FILE* f_;
    std::string pending_;
    bool has_pending_ = false;
    const char* truncated_ = nullptr;
};

// The next record line of a list section: false at its terminator (a first field of
// 0), at a line that is not a record (given back to the keyword loop) or at the end
// of the file (which leaves the file truncated).
bool next_record(Input& in, std::vector<std::string_view>& tok, int& number) {
    std::string& l = in.scratch;
    for (;;) {
        if (!in.line(l)) {
            in.truncate(in.section_);
            return false;
        }
        split_views(l, " \t\r\n", tok);
        if (!tok.empty()) break;
    }
    if (!parse_int(tok[0], number)) {
        in.unread(l);
        return false;
    }
    return number != 0;
}

float fnum(const std::vector<std::string_view>& tok, size_t i, float old) {
    float v;
    return (i < tok.size() && parse_float(tok[i], v)) ? v : old;
}

uint8_t colour_byte(float fraction) {
    long v = std::lround(fraction * 255.0f);
    return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

class ProjectReader {
  public:
    ProjectReader(const std::string& path, Scene& scene, Crystal& c, Input& in)
        : path_(path), scene_(scene), c_(c), in_(in) {}

    // -1 after a limit error; 0 otherwise.
    int run() {
        std::string l;
        int result = 0;
        while (result == 0 && in_.line(l)) {
            Key k = keyword_of(l);
            if (k == K_NONE) continue;
            // The version line alone is no project: the writer never stops after it.
            if (k != K_VERSION) any_ = true;
            in_.section_ = kKeywords[k];
            if (section(k, l) < 0) result = -1;
            if (in_.truncated()) break;
        }
        apply_iso_defaults();
        return result;
    }
    bool any() const { return any_; }
    long delob_sum() const { return delob_sum_; }
    int arrows() const { return arrows_; }

  private:
    int section(Key k, const std::string& l) {
        Scene& s = scene_;
        Crystal& c = c_;
        int v;
        switch (k) {
            case K_VERSION:
                if (l.size() > 20 && std::sscanf(l.c_str() + 20, "%d", &v) == 1)
                    s.version = (uint8_t)v;
                break;
            case K_ORFFE: {
                std::string p;
                if (!in_.line(p)) {
                    in_.truncate("IMPORT_ORFFE");
                    break;
                }
                toAbsolutePath(p, path_);
                s.orffe_path = p;
                break;
            }
            case K_DENSITY:
                density();
                break;
            case K_TITLE:
                if (!in_.line(s.title)) in_.truncate("TITLE");
                break;
            case K_GROUP:
                group();
                break;
            case K_SYMOP:
                return symop();
            case K_TRANM: {
                double t[12];
                int n = 0;
                while (n < 12 && in_.num(t[n])) ++n;
                static const int slot[12] = {12, 13, 14, 0, 1, 2, 4, 5, 6, 8, 9, 10};
                for (int i = 0; i < n; ++i) c.cell.P.m[slot[i]] = t[i];
                break;
            }
            case K_CELLP: {
                int n =
                    in_.nums<float>({&c.cell.a, &c.cell.b, &c.cell.c, &c.cell.alpha, &c.cell.beta,
                                     &c.cell.gamma, &c.cell.esd[0], &c.cell.esd[1], &c.cell.esd[2],
                                     &c.cell.esd[3], &c.cell.esd[4], &c.cell.esd[5]});
                // The writer always gives all twelve numbers; a record cut short would
                // leave the default lengths in a cell the file meant otherwise.
                if (n < 12 && !in_.truncated()) {
                    zkLog::Printf(
                        "The CELLP record of the file (%s) is cut short: %i of its 12 numbers "
                        "can be read. The file is not opened.\n",
                        path_.c_str(), n);
                    return -1;
                }
                break;
            }
            case K_STRUC:
                return sites();
            case K_THERI:
                theri(l);
                break;
            case K_THERT:
                if (keyword_value(l, v)) c.aniso_type = v;
                break;
            case K_THERM:
                therm();
                break;
            case K_ATOMT:
                atomt();
                break;
            case K_MODEL:
                if (keyword_value(l, v)) s.model = v;
                break;
            case K_RADII:
                if (keyword_value(l, v)) s.radii_type = v;
                break;
            case K_BOUND:
                in_.nums<float>({&c.boundary[0], &c.boundary[1], &c.boundary[2], &c.boundary[3],
                                 &c.boundary[4], &c.boundary[5]});
                break;
            case K_SBOND:
                return sbond();
            case K_HBOND: {
                int a, b;
                int n = std::sscanf(l.c_str(), "%*5s %d %d", &a, &b);
                if (n >= 1) s.hbond_search = a;
                if (n >= 2) s.hbond_style = b;
                break;
            }
            case K_SPLAN:
                splan();
                break;
            case K_ATOMS:
                if (keyword_value(l, v)) s.atom_style = v;
                break;
            case K_BONDS:
                if (keyword_value(l, v)) s.bond_style = v;
                break;
            case K_POLYS:
                if (keyword_value(l, v)) s.poly_style = v;
                break;
            case K_ATOMP:
                atomp();
                break;
            case K_BONDP:
                if (in_.nums<int>({&s.bond_stacks, &s.bond_slices}) == 2)
                    in_.nums<float>({&s.bond_radius, &s.bond_radius2, &s.bond_line_width,
                                     &s.bond_color[0], &s.bond_color[1], &s.bond_color[2]});
                break;
            case K_POLYP:
                if (in_.nums<float>({&s.poly_tran}) == 1 && in_.nums<int>({&s.poly_edges}) == 1)
                    in_.nums<float>(
                        {&s.poly_line_width, &s.poly_color[0], &s.poly_color[1], &s.poly_color[2]});
                break;
            case K_HKLPP: {
                std::string d;
                if (!in_.line(d)) {
                    in_.truncate("HKLPP");
                    break;
                }
                float tr, w;
                int e;
                int n = std::sscanf(d.c_str(), "%f %d %f", &tr, &e, &w);
                if (n >= 1) s.hkl_tran = tr;
                if (n >= 2) s.hkl_edges = e;
                if (n >= 3) s.hkl_line_width = w;
                break;
            }
            case K_UCOLP:
                if (in_.nums<int>({&s.show_cell}) == 1)
                    in_.nums<float>(
                        {&s.ucel_line_width, &s.ucel_color[0], &s.ucel_color[1], &s.ucel_color[2]});
                break;
            case K_ISURF: {
                int sign, unused;
                if (in_.num(sign)) {
                    s.iso_sign = (int8_t)sign;
                    if (in_.num(unused)) in_.nums<float>({&s.iso_level, &s.section_scale});
                }
                break;
            }
            case K_BKGRC:
                in_.nums<float>({&s.bkgr_color[0], &s.bkgr_color[1], &s.bkgr_color[2]});
                break;
            case K_PROJT:
                if (keyword_value(l, v)) s.projection = v;
                break;
            case K_COMPS:
                if (keyword_value(l, v)) s.show_axis = v;
                break;
            case K_DPTHQ: {
                int flag;
                float a, b;
                int n = std::sscanf(l.c_str(), "%*5s %d %f %f", &flag, &a, &b);
                if (n >= 1 && flag == 0) s.flags &= (uint8_t)~2u;
                if (n >= 2) s.fog_start = a;
                if (n >= 3) s.fog_end = b;
                break;
            }
            case K_SCENE: {
                double r[16];
                int n = 0;
                while (n < 16 && in_.num(r[n])) ++n;
                for (int i = 0; i < n; ++i) s.rotation(i / 4, i % 4) = r[i];
                if (n == 16) in_.nums<float>({&s.shift[0], &s.shift[1], &s.shift[2], &s.zoom});
                break;
            }
            case K_LIGHT: {
                float r[16];
                int n = 0;
                while (n < 16 && in_.num(r[n])) ++n;
                for (int i = 0; i < n; ++i) s.light_rot[4 * (i % 4) + i / 4] = r[i];
                if (n == 16)
                    in_.nums<float>({&s.light_pos[0], &s.light_pos[1], &s.light_pos[2],
                                     &s.light_pos[3], &s.light_dir[0], &s.light_dir[1],
                                     &s.light_dir[2], &s.light_ambient[0], &s.light_ambient[1],
                                     &s.light_ambient[2], &s.light_ambient[3], &s.light_diffuse[0],
                                     &s.light_diffuse[1], &s.light_diffuse[2],
                                     &s.light_diffuse[3]});
                break;
            }
            case K_ATOMM:
                material(s.atom_mat);
                break;
            case K_BONDM:
                material(s.bond_mat);
                break;
            case K_POLYM:
                material(s.poly_mat);
                break;
            case K_HKLPM:
                material(s.hkl_mat);
                break;
            case K_SURFM:
                material(s.surf_mat);
                break;
            case K_DELOB:
                for (int g = 0; g < 3 && !in_.truncated(); ++g) {
                    int count;
                    if (!in_.num(count)) break;
                    if (count > 0) delob_sum_ += count;
                    for (int i = 0; i < count; ++i) {
                        int idx;
                        if (!in_.num(idx)) break;
                    }
                }
                break;
            case K_ARROW: {
                std::vector<std::string_view> tok;
                int number;
                while (next_record(in_, tok, number)) {
                    ++arrows_;
                    std::string atomsLine;
                    if (!in_.line(atomsLine)) in_.truncate("ARROW");
                }
                break;
            }
            case K_NONE:
                break;
        }
        return 0;
    }

    void density() {
        std::string p;
        if (!in_.line(p)) {
            in_.truncate("IMPORT_DENSITY");
            return;
        }
        toAbsolutePath(p, path_);
        c_.density_path = p;
        // Files written since the grid's type is stored give it on the next line.
        int type = 0;
        std::string t;
        if (in_.line(t)) {
            auto tok = words(t);
            if (tok.size() == 1 && parse_int(tok[0], type))
                c_.density_type = type;
            else
                in_.unread(t);
        }
        int code = (type >= 100 && type <= 111) ? type : check_format(p.c_str());
        read_density_data(code, p, scene_, 0);
    }

    void group() {
        std::string l;
        if (!in_.line(l)) {
            in_.truncate("GROUP");
            return;
        }
        int number, setting;
        char letter[2] = "", p1[5] = "", p2[5] = "", p3[5] = "";
        int n =
            std::sscanf(l.c_str(), "%d %d %1s %4s %4s %4s", &number, &setting, letter, p1, p2, p3);
        _CELLPARAM& cell = c_.cell;
        if (n >= 1) cell.number = number;
        if (n >= 2) cell.setting = setting;
        if (n >= 3) {
            cell.lattice = letter[0];
            char sym[32];
            std::snprintf(sym, sizeof sym, "%s %s %s %s", letter, p1, p2, p3);
            copyText(cell.symbol, sym);
        }
        controlID = 0;
        int g = cell.number;
        origID =
            ((g == 48 || g == 50 || g == 59 || g == 68 || g == 70) && cell.setting > 6) ? 1 : 0;
    }

    int symop() {
        c_.n_symmpos = 0;
        for (int listed = 1;; ++listed) {
            double v[3];
            int w[9];
            int n = in_.nums<double>({&v[0], &v[1], &v[2]});
            if (n < 3) break;
            if (in_.nums<int>({&w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]}) < 9)
                break;
            if (v[0] == -1.0) break;
            if (c_.n_symmpos >= MAX_SYMMPOS) {
                log_limit_error(
                    "Number of Symmetry Operations out of range\n nPos=%i\n "
                    "MAX_SYMM_POS=%i\n",
                    c_.n_symmpos + 1, MAX_SYMMPOS);
                return -1;
            }
            _SYMMPOS p;
            for (int i = 0; i < 3; ++i) p.t[i] = v[i];
            // Written row by row; stored column by column.
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col) p.W[r + 3 * col] = w[3 * r + col];
            if (!isSymmetryOperation(p)) {
                zkLog::Printf(
                    "The symmetry operation %i of the project (rotation %i %i %i  %i %i %i  "
                    "%i %i %i) is no symmetry operation (the determinant of its rotation part "
                    "is %i, not 1 or -1) and is not used.\n",
                    listed, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8],
                    rotationDeterminant(p));
                continue;
            }
            c_.symmpos[c_.n_symmpos++] = p;
        }
        return 0;
    }

    int sites() {
        std::vector<std::string_view> tok, et;
        std::string e;
        int number;
        while (next_record(in_, tok, number)) {
            if (sites_full(c_)) return -1;
            ATOMTYPE* a = new ATOMTYPE();
            a->occ = 1.0f;
            // A line with one field fewer comes from older files, which wrote an empty
            // element symbol as blanks.
            size_t f = 1;
            if (tok.size() != 6) copyText(a->symbol, decode_field(tok.size() > 1 ? tok[1] : ""));
            if (tok.size() != 6) ++f;
            if (f < tok.size()) copyText(a->label, decode_field(tok[f]));
            a->occ = fnum(tok, f + 1, a->occ);
            a->x = fnum(tok, f + 2, 0);
            a->y = fnum(tok, f + 3, 0);
            a->z = fnum(tok, f + 4, 0);
            c_.sites.push_back(a);
            if (!in_.line(e)) {
                in_.truncate("STRUC");
                return 0;
            }
            split_views(e, " \t\r\n", et);
            float dummy;
            if (et.empty() || !parse_float(et[0], dummy)) {
                in_.unread(e);
                continue;
            }
            for (int i = 0; i < 3; ++i) a->esd[i] = fnum(et, (size_t)i, 0);
        }
        return 0;
    }

    void theri(const std::string& l) {
        int v;
        if (keyword_value(l, v)) c_.iso_type = (v == 0 || v == 1) ? v : 0;
        size_t nsites = c_.sites.size();
        iso_set_at_.resize(nsites, 0);
        size_t read = 0;
        std::vector<std::string_view> tok;
        int number;
        while (read < nsites) {
            if (!next_record(in_, tok, number)) {
                // The sites the list stopped short of get the default value.
                if (!in_.truncated() && number == 0) default_iso(read, nsites);
                return;
            }
            size_t vi = tok.size() == 2 ? 1 : 2;
            if (number >= 1 && (size_t)number <= nsites) {
                size_t i = (size_t)number - 1;
                c_.sites[i]->biso = fnum(tok, vi, iso_defaulted(i) ? 1.0f : c_.sites[i]->biso);
                iso_set_at_[i] = ++iso_clock_;
            }
            ++read;
        }
    }

    // The isotropic defaults of short THERI lists are kept as ranges of sites and
    // applied once the file is read: a file of many short lists then costs no more
    // than its records. A newer range replaces every older one that starts within it
    // (sites only ever grow in number), so the ranges kept start ever later.
    struct IsoDefault {
        size_t from, to;
        long at;  // the clock when the list ended
    };
    void default_iso(size_t from, size_t to) {
        while (!iso_defaults_.empty() && iso_defaults_.back().from >= from)
            iso_defaults_.pop_back();
        iso_defaults_.push_back({from, to, ++iso_clock_});
    }
    // Whether a range given after the site's last own value covers site i.
    bool iso_defaulted(size_t i) const {
        auto after =
            std::upper_bound(iso_defaults_.begin(), iso_defaults_.end(), i,
                             [](size_t site, const IsoDefault& d) { return site < d.from; });
        if (after == iso_defaults_.begin()) return false;
        const IsoDefault& d = *(after - 1);
        return i < d.to && d.at > iso_set_at_[i];
    }
    void apply_iso_defaults() {
        for (size_t i = 0; i < iso_set_at_.size() && i < c_.sites.size(); ++i)
            if (iso_defaulted(i)) c_.sites[i]->biso = 1.0f;
    }

    void therm() {
        size_t nsites = c_.sites.size();
        size_t j = 0;
        std::vector<std::string_view> tok;
        int number;
        while (j < nsites && next_record(in_, tok, number)) {
            ATOMTYPE* a = c_.sites[j];
            size_t f = 1;
            if (tok.size() != 7) {
                copyText(a->label, decode_field(tok.size() > 1 ? tok[1] : ""));
                f = 2;
            } else {
                a->label[0] = '\0';
            }
            for (int i = 0; i < 6; ++i) a->aniso[i] = fnum(tok, f + i, 0);
            ++j;
        }
        c_.use_aniso = j > 0 ? 1 : 0;
    }

    void atomt() {
        Scene& s = scene_;
        s.n_atom_spec = 0;
        std::vector<std::string_view> tok;
        int number;
        while (s.n_atom_spec < MAX_ATOM_SPEC && next_record(in_, tok, number)) {
            _ATOMSPEC& a = s.atom_spec[s.n_atom_spec++];
            copyText(a.symbol, decode_field(tok.size() > 1 ? tok[1] : ""));
            a.radius = fnum(tok, 2, 0);
            for (int i = 0; i < 3; ++i) a.color[i] = fnum(tok, 3 + i, 0);
            for (int i = 0; i < 3; ++i)
                a.poly_color[i] = tok.size() <= 8 ? a.color[i] : fnum(tok, 6 + i, 0);
            a.color[3] = a.poly_color[3] = 1.0f;
        }
    }

    int sbond() {
        std::vector<std::string_view> tok;
        int number;
        while (next_record(in_, tok, number)) {
            if (c_.bond_rules.size() >= (size_t)MAX_LIST_ENTRIES) {
                log_limit_error(
                    "Number of Bond Specifications out of range\n bond_sNum=%i\n "
                    "MAX_BONDS_SPEC=%i\n",
                    MAX_LIST_ENTRIES, MAX_LIST_ENTRIES);
                return -1;
            }
            _BONDSINI* r = new _BONDSINI();
            copyText(r->A1, decode_field(tok.size() > 1 ? tok[1] : ""));
            copyText(r->A2, decode_field(tok.size() > 2 ? tok[2] : ""));
            r->dmax = fnum(tok, 3, 0);
            int iv;
            // Older files store no mode; the load pipeline decides it.
            r->mode = (tok.size() > 4 && parse_int(tok[4], iv)) ? iv : -1;
            if (tok.size() > 5 && parse_int(tok[5], iv)) r->beyond = iv;
            if (tok.size() > 6 && parse_int(tok[6], iv)) r->poly = iv;
            r->dmin = fnum(tok, 7, 0);
            c_.bond_rules.push_back(r);
        }
        return 0;
    }

    void splan() {
        std::vector<std::string_view> tok;
        int number;
        while (next_record(in_, tok, number)) {
            _LATTICEPL* p = new _LATTICEPL();
            int iv;
            if (tok.size() > 1 && parse_int(tok[1], iv)) p->h = iv;
            if (tok.size() > 2 && parse_int(tok[2], iv)) p->k = iv;
            if (tok.size() > 3 && parse_int(tok[3], iv)) p->l = iv;
            p->distance = fnum(tok, 4, 0);
            p->r = colour_byte(fnum(tok, 5, 0));
            p->g = colour_byte(fnum(tok, 6, 0));
            p->b = colour_byte(fnum(tok, 7, 0));
            p->a = 255;
            c_.planes.push_back(p);
        }
    }

    void atomp() {
        Scene& s = scene_;
        std::string l;
        if (!in_.line(l)) {
            in_.truncate("ATOMP");
            return;
        }
        auto tok = words(l);
        int iv;
        float fv;
        size_t n = 0;
        if (n < tok.size() && parse_int(tok[n], iv)) s.atom_stacks = iv, ++n;
        if (n == 1 && n < tok.size() && parse_int(tok[n], iv)) s.atom_slices = iv, ++n;
        if (n == 2 && n < tok.size() && parse_int(tok[n], iv)) s.principal_ellipses = iv, ++n;
        if (n == 3 && n < tok.size() && parse_float(tok[n], fv)) {
            // Written as a percentage; older files hold a fraction such as 0.5.
            bool fraction = tok[n].find_first_of(".eE") != std::string::npos && fv <= 1.0f;
            s.probability = (int)std::lround(fraction ? fv * 100.0f : fv);
            ++n;
        }
        if (n == 4 && n < tok.size() && parse_float(tok[n], fv)) s.outline_width = fv, ++n;
        if (n == 5 && n < tok.size() && parse_int(tok[n], iv)) s.flags |= (uint8_t)iv, ++n;
    }

    void material(float* m) {
        int n = 0;
        while (n < 13 && in_.num(m[n])) ++n;
    }

    std::string path_;
    Scene& scene_;
    Crystal& c_;
    Input& in_;
    bool any_ = false;
    std::vector<IsoDefault> iso_defaults_;
    std::vector<long> iso_set_at_;  // per site: the clock when a record last set it
    long iso_clock_ = 0;
    long delob_sum_ = 0;
    int arrows_ = 0;
};

}  // namespace

int readZLKfile(const std::string& path, Scene& scene) {
    scene.version = 0;
    if (scene.crystals.empty()) scene.crystals.push_back(new Crystal());
    Crystal& c = *scene.crystals[0];
    WinStream = open_for_reading(path);
    if (!WinStream) {
        zkLog::Printf("The file (%s) could not be opened\n", path.c_str());
        return -1;
    }
    Input in(WinStream);
    ProjectReader reader(path, scene, c, in);
    int result = reader.run();
    close_win_stream();
    if (result < 0) return -1;
    if (in.truncated()) {
        zkLog::Printf("The file (%s) ends inside its %s section\n", path.c_str(), in.truncated());
        return -1;
    }
    if (!reader.any()) {
        zkLog::Printf("The file (%s) holds no project data\n", path.c_str());
        return -1;
    }

    // Without hidden objects or vectors the stored indices do not matter, and the
    // current builder serves.
    if (reader.delob_sum() == 0 && reader.arrows() == 0) scene.version = 1;

    if (c.n_symmpos == 0) {
        _CELLPARAM lookup = c.cell;
        int n = 0;
        update_symmetry(lookup, c.symmpos, n);
        c.n_symmpos = n;
    }
    return 0;
}

void get_spin_from_file(const std::string& path, Scene& scene) {
    FILE* f = open_for_reading(path);
    if (!f) {
        zkLog::Printf("The file (%s) could not be opened\n", path.c_str());
        return;
    }
    if (scene.crystals.empty()) {
        close_text_file(f);
        return;
    }
    Crystal& c = *scene.crystals[0];
    Input in(f);
    long hidden = 0;
    long attached = 0;
    std::string l;
    while (in.line(l)) {
        if (contains(l, "TITLE")) {
            // The title itself may hold any word, a keyword too.
            in.line(l);
        } else if (contains(l, "DELOB")) {
            for (int g = 0; g < 3; ++g) {
                int count;
                if (!in.num(count)) break;
                if (count > 0) hidden += count;
                for (int i = 0; i < count; ++i) {
                    int idx;
                    if (!in.num(idx)) break;
                    if (idx < 0) continue;
                    size_t k = (size_t)idx;
                    if (g == 0 && k < c.atoms.size()) c.atoms[k]->flags &= (uint8_t)~1u;
                    if (g == 1 && k < c.bonds.size()) c.bonds[k]->flags &= ~1;
                    if (g == 2 && k < c.polyhedra.size()) c.polyhedra[k]->flags &= (uint8_t)~1u;
                }
            }
        } else if (contains(l, "ARROW")) {
            std::string rec;
            while (in.line(rec)) {
                int number;
                _ATOM_SPIN s;
                if (std::sscanf(rec.c_str(), "%d %f %f %f %f %f %f %f %f", &number, &s.u, &s.v,
                                &s.w, &s.height, &s.radius, &s.r, &s.g, &s.b) < 1) {
                    in.unread(rec);
                    break;
                }
                if (number == 0) break;
                _ATOM_SPIN* spin = new _ATOM_SPIN(s);
                c.spins.push_back(spin);
                std::string atomLine;
                if (!in.line(atomLine)) break;
                for (const std::string& t : split_tokens(atomLine, " ,\t")) {
                    int idx;
                    if (std::sscanf(t.c_str(), "%d", &idx) != 1) continue;
                    if (idx >= 0 && (size_t)idx < c.atoms.size()) {
                        c.atoms[idx]->spin = spin;
                        ++attached;
                    }
                }
            }
        }
    }
    close_text_file(f);
    if (hidden == 0 && attached == 0) scene.version = 1;
}
