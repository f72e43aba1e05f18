#include "formats/project_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_detect.h"
#include "formats/group_name.h"
#include "formats/label_element.h"
#include "formats/listed_symmetry.h"
#include "formats/project_writer.h"
#include "formats/reader_utils.h"
#include "formats/volumetric_readers.h"
#include "model/core/fixed_text.h"
#include "model/core/elements.h"
#include "model/core/log.h"
#include "model/core/shown_text.h"
#include "model/edit/quantity_ranges.h"
#include "model/core/scene.h"
#include "model/symmetry/operator_check.h"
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

std::vector<std::string> words(const std::string& line) {
    return split_tokens(line, " \t\r\n");
}

// The word of a one-value keyword line ("MODEL 2") after the keyword's five letters.
std::string keyword_word(const std::string& line) {
    std::vector<std::string> w = words(line);
    if (w.empty()) return "";
    if (w[0].size() > 5) return w[0].substr(5);
    return w.size() > 1 ? w[1] : "";
}

// Whether a word stands where a number was meant: it begins as one, or it is an
// infinity or a NaN as the C library would read them. A name or keyword is no number
// and ends a run of numbers.
bool meantAsNumber(std::string_view w) {
    if (beginsAsNumber(w)) return true;
    // no keyword or name of the file begins with a control character or a byte
    // beyond ASCII (a full-width digit)
    if (!w.empty() && ((unsigned char)w[0] < 0x20 || (unsigned char)w[0] >= 0x80)) return true;
    auto starts = [&](const char* p) {
        for (size_t i = 0; p[i]; ++i)
            if (i >= w.size() || std::tolower((unsigned char)w[i]) != p[i]) return false;
        return true;
    };
    return starts("inf") || starts("nan");
}

// The whole word as a finite number; false for any other word.
bool wordValue(std::string_view w, double& v) {
    return parseDouble(w, v) && std::isfinite(v);
}
bool wordValue(std::string_view w, float& v) {
    return parse_float(w, v) && std::isfinite(v);
}
bool wordValue(std::string_view w, int& v) {
    return parse_int(w, v);
}

// A word the reader could not take as the number it stands for, where it stands.
struct Damage {
    std::string word;
    long line = 0;
    const char* section = "";
};

// Line and number reading over one stream, with one line of look-back for the
// sections that end on a line that is not theirs. A number is a whole word
// ("5.640000.3" is no number and not two): a damaged word is read past and kept for
// the message, the field it stood for unchanged.
class Input {
  public:
    explicit Input(FILE* f) : f_(f) {}

    // The next line, or the rest of the line the numbers were last read from.
    bool line(std::string& out) {
        if (held_) {
            out.assign(heldLine_, pos_, std::string::npos);
            held_ = false;
            return true;
        }
        if (!read_whole_line(f_, out)) return false;
        ++line_;
        return true;
    }
    void unread(const std::string& l) {
        heldLine_ = l;
        pos_ = 0;
        held_ = true;
    }
    // Numbers from the stream, line breaks not mattering. Each returns false when the
    // value could not be read: at a word that is no number (left for the keyword
    // loop), at a damaged word (read past and noted), or at the end of the file, which
    // marks the file truncated.
    long damages() const { return damages_; }
    bool damagedSince(long before) const { return damages_ != before; }
    template <class T>
    bool num(T& v) {
        std::string_view w;
        if (!peek(w)) {
            truncate(section_);
            return false;
        }
        if (!meantAsNumber(w)) return false;
        pos_ = wordEnd_;
        takenLine_ = line_;
        if (wordValue(w, v)) return true;
        note(w, line_);
        return false;
    }
    // The fields of a record one after another: a damaged field is left as it is and
    // the next one read. The count of fields the record had.
    template <class T>
    int nums(std::initializer_list<T*> dst) {
        int k = 0;
        for (T* p : dst) {
            T v;
            const long before = damages_;
            if (num(v))
                *p = v;
            else if (damages_ == before)
                break;
            ++k;
        }
        if (k > 0 && k < (int)dst.size()) noteRest();
        return k;
    }
    // A record found short: a word left on the line of its last number stands where
    // the next number belongs, and is noted as damaged.
    void noteRest() {
        if (!held_ || takenLine_ != line_) return;
        size_t b = heldLine_.find_first_not_of(" \t\r\n", pos_);
        if (b == std::string::npos) return;
        size_t e = heldLine_.find_first_of(" \t\r\n", b);
        if (e == std::string::npos) e = heldLine_.size();
        note(std::string_view(heldLine_).substr(b, e - b), line_);
        pos_ = e;
    }
    // A word of a line read whole that stands for a number: as num would read it.
    template <class T>
    bool word(std::string_view w, T& v) {
        if (wordValue(w, v)) return true;
        note(w, line_);
        return false;
    }
    void truncate(const char* section) {
        if (!truncated_) truncated_ = section;
    }
    const char* truncated() const { return truncated_; }
    // The first damaged word since the last call, if any; forgets it.
    bool takeDamage(Damage& d) {
        if (!damaged_) return false;
        d = damage_;
        damaged_ = false;
        return true;
    }
    long lineNumber() const { return line_; }
    FILE* stream() { return f_; }

  private:
    bool peek(std::string_view& w) {
        for (;;) {
            if (!held_) {
                if (!read_whole_line(f_, heldLine_)) return false;
                ++line_;
                pos_ = 0;
                held_ = true;
            }
            size_t b = heldLine_.find_first_not_of(" \t\r\n", pos_);
            if (b == std::string::npos) {
                held_ = false;
                continue;
            }
            size_t e = heldLine_.find_first_of(" \t\r\n", b);
            if (e == std::string::npos) e = heldLine_.size();
            w = std::string_view(heldLine_).substr(b, e - b);
            pos_ = b;
            wordEnd_ = e;
            return true;
        }
    }
    void note(std::string_view w, long line) {
        ++damages_;
        if (damaged_) return;
        damaged_ = true;
        damage_.word.assign(w.substr(0, 40));
        damage_.line = line;
        damage_.section = section_;
    }

  public:
    const char* section_ = "";
    std::string scratch;  // the line buffer of next_record, kept for its capacity

  private:
    FILE* f_;
    std::string heldLine_;
    size_t pos_ = 0, wordEnd_ = 0;
    bool held_ = false;
    long line_ = 0;
    long takenLine_ = -1;  // the line of the last word read as a number
    const char* truncated_ = nullptr;
    bool damaged_ = false;
    long damages_ = 0;
    Damage damage_;
};

// The next record line of a list section: false at its terminator (a first field of
// 0), at a line that is not a record (given back to the keyword loop) or at the end
// of the file (which leaves the file truncated). A first field that is meant as a
// number but is not wholly one is noted as damaged.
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
    number = -1;
    if (meantAsNumber(tok[0])) {
        if (!in.word(tok[0], number)) return false;
    } else {
        in.unread(l);
        return false;
    }
    return number != 0;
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
            damagesBefore_ = in_.damages();
            if (section(k, l) < 0) result = -1;
            if (result == 0 && damaged(k)) result = -1;
            if (in_.truncated()) break;
        }
        apply_iso_defaults();
        if (result == 0) keepDrawable();
        return result;
    }
    bool any() const { return any_; }
    // The SYMOP records, as read and checked; empty when there were none.
    const ListedOperators& listed() const { return listed_; }
    long delob_sum() const { return delob_sum_; }
    int arrows() const { return arrows_; }

  private:
    // Whether a record holds what a word should be, and the file is refused for it. A
    // damaged word of the crystal, its symmetry, sites, bond rules, boundary, planes, or
    // of what is hidden and carries vectors would change what is built: the file is not
    // opened. One of a drawing setting keeps the value the setting had before, said.
    bool damaged(Key k) {
        Damage d;
        if (!in_.takeDamage(d)) return false;
        const std::string word = shownText(d.word);
        switch (k) {
            case K_VERSION:
            case K_GROUP:
            case K_SYMOP:
            case K_TRANM:
            case K_CELLP:
            case K_STRUC:
            case K_THERT:
            case K_THERM:
            case K_BOUND:
            case K_SBOND:
            case K_HBOND:
            case K_SPLAN:
            case K_DELOB:
            case K_ARROW:
                zkLog::Printf(
                    "The %s record of the file (%s) holds \"%s\" on line %ld where a number "
                    "belongs. The file is not opened.\n",
                    d.section, path_.c_str(), word.c_str(), d.line);
                return true;
            case K_THERI:
                // as a value that is not given at all
                zkLog::Printf(
                    "The %s record of the file (%s) holds \"%s\" on line %ld where a number "
                    "belongs: the site keeps the displacement value it had.\n",
                    d.section, path_.c_str(), word.c_str(), d.line);
                return false;
            default:
                zkLog::Printf(
                    "The %s record of the file (%s) holds \"%s\" on line %ld where a number "
                    "belongs: the setting keeps its default.\n",
                    d.section, path_.c_str(), word.c_str(), d.line);
                return false;
        }
    }

    // A drawing setting outside the values it can take ("-5" as an atom's radius fills
    // the view, "1e30" hides the element's atoms) keeps the value a new document has,
    // with a message naming the record and the value.
    template <class T>
    void keep(const char* record, const char* what, T& v, const QuantityRange& range, T fresh) {
        if (inRange(range, v)) return;
        // a damaged word, already named
        if (v != v) {
            v = fresh;
            return;
        }
        auto shown = [](T x) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(x));
            return std::string(text);
        };
        const std::string value = shown(v), fallback = shown(fresh);
        zkLog::Printf(
            "The %s record of the file (%s) gives %s the value %s, which is not from %s: %s is "
            "used.\n",
            record, path_.c_str(), what, value.c_str(), rangeText(range).c_str(), fallback.c_str());
        v = fresh;
    }
    void keepColour(const char* record, const char* what, float* c, const float* fresh) {
        static const char* const part[3] = {"red", "green", "blue"};
        for (int i = 0; i < 3; ++i) {
            std::string name = std::string(what) + " (" + part[i] + ")";
            keep(record, name.c_str(), c[i], kColourRange, fresh[i]);
        }
    }
    void keepDrawable() {
        Scene& s = scene_;
        const Scene fresh(0);
        for (int i = 0; i < s.n_atom_spec && i < MAX_ATOM_SPEC; ++i) {
            _ATOMSPEC& a = s.atom_spec[i];
            // the element's own radius and colours, as a new document draws it
            _ATOMSPEC table = a;
            setAtomTypeProperty(table, s.radii_type);
            const std::string who = std::string("the radius of ") + a.symbol;
            keep("ATOMT", who.c_str(), a.radius, kAtomRadiusRange, table.radius);
            keepColour("ATOMT", (std::string("the colour of ") + a.symbol).c_str(), a.color,
                       table.color);
            keepColour("ATOMT", (std::string("the polyhedron colour of ") + a.symbol).c_str(),
                       a.poly_color, table.poly_color);
        }
        keep("ATOMP", "the stacks", s.atom_stacks, kTessellationRange, fresh.atom_stacks);
        keep("ATOMP", "the slices", s.atom_slices, kTessellationRange, fresh.atom_slices);
        keep("ATOMP", "the probability", s.probability, kProbabilityRange, fresh.probability);
        keep("ATOMP", "the outline width", s.outline_width, kLineWidthRange, fresh.outline_width);
        keep("BONDP", "the stacks", s.bond_stacks, kTessellationRange, fresh.bond_stacks);
        keep("BONDP", "the slices", s.bond_slices, kTessellationRange, fresh.bond_slices);
        keep("BONDP", "the radius", s.bond_radius, kBondRadiusRange, fresh.bond_radius);
        keep("BONDP", "the second radius", s.bond_radius2, kBondRadiusRange, fresh.bond_radius2);
        keep("BONDP", "the line width", s.bond_line_width, kLineWidthRange, fresh.bond_line_width);
        keepColour("BONDP", "the colour", s.bond_color, fresh.bond_color);
        keep("POLYP", "the transparency", s.poly_tran, kOpacityRange, fresh.poly_tran);
        keep("POLYP", "the line width", s.poly_line_width, kLineWidthRange, fresh.poly_line_width);
        keepColour("POLYP", "the colour", s.poly_color, fresh.poly_color);
        keep("HKLPP", "the transparency", s.hkl_tran, kOpacityRange, fresh.hkl_tran);
        keep("HKLPP", "the line width", s.hkl_line_width, kLineWidthRange, fresh.hkl_line_width);
        keep("UCOLP", "the line width", s.ucel_line_width, kLineWidthRange, fresh.ucel_line_width);
        keepColour("UCOLP", "the colour", s.ucel_color, fresh.ucel_color);
        keepColour("BKGRC", "the colour", s.bkgr_color, fresh.bkgr_color);
        keep("SCENE", "the zoom", s.zoom, kViewZoomRange, fresh.zoom);
        struct Material {
            const char* record;
            float* m;
            const float* fresh;
        };
        const Material materials[] = {{"ATOMM", s.atom_mat, fresh.atom_mat},
                                      {"BONDM", s.bond_mat, fresh.bond_mat},
                                      {"POLYM", s.poly_mat, fresh.poly_mat},
                                      {"HKLPM", s.hkl_mat, fresh.hkl_mat},
                                      {"SURFM", s.surf_mat, fresh.surf_mat}};
        // colours beyond 1 brighten the light and are kept; the shininess is an
        // exponent the drawing takes from 0 to 128 only
        for (const Material& m : materials)
            keep(m.record, "the shininess", m.m[12], kShininessRange, m.fresh[12]);
    }

    // The field of a record line as in_.word reads it; old when the line has no such
    // field or its word is damaged (then noted).
    float field(const std::vector<std::string_view>& tok, size_t i, float old) {
        float v;
        return (i < tok.size() && in_.word(tok[i], v)) ? v : old;
    }
    // The same, 0 when missing and NaN when damaged.
    float drawField(const std::vector<std::string_view>& tok, size_t i) {
        const long before = in_.damages();
        float v = field(tok, i, 0);
        return in_.damages() == before ? v : std::nanf("");
    }
    bool intField(const std::vector<std::string_view>& tok, size_t i, int& v) {
        return i < tok.size() && in_.word(tok[i], v);
    }
    // The value of a one-value keyword line; false, the word noted when damaged, when
    // the line has none.
    bool keywordValue(const std::string& l, int& v) {
        std::string w = keyword_word(l);
        return !w.empty() && in_.word(std::string_view(w), v);
    }

    int section(Key k, const std::string& l) {
        Scene& s = scene_;
        Crystal& c = c_;
        int v;
        switch (k) {
            case K_VERSION:
                if (l.size() > 20) {
                    auto w = words(l.substr(20));
                    if (!w.empty() && in_.word(std::string_view(w[0]), v)) s.version = (uint8_t)v;
                }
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
                static const int slot[12] = {12, 13, 14, 0, 1, 2, 4, 5, 6, 8, 9, 10};
                double t[12];
                for (int i = 0; i < 12; ++i) t[i] = c.cell.P.m[slot[i]];
                const int n = numbers(t, 12);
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
                if (keywordValue(l, v)) c.aniso_type = v;
                break;
            case K_THERM:
                return therm();
            case K_ATOMT:
                atomt();
                break;
            case K_MODEL:
                if (keywordValue(l, v)) s.model = v;
                break;
            case K_RADII:
                if (keywordValue(l, v)) s.radii_type = v;
                break;
            case K_BOUND:
                in_.nums<float>({&c.boundary[0], &c.boundary[1], &c.boundary[2], &c.boundary[3],
                                 &c.boundary[4], &c.boundary[5]});
                break;
            case K_SBOND:
                return sbond();
            case K_HBOND: {
                std::vector<std::string_view> tok;
                split_views(l, " \t\r\n", tok);
                int a;
                if (intField(tok, 1, a)) s.hbond_search = a;
                if (intField(tok, 2, a)) s.hbond_style = a;
                break;
            }
            case K_SPLAN:
                return splan();
            case K_ATOMS:
                if (keywordValue(l, v)) s.atom_style = v;
                break;
            case K_BONDS:
                if (keywordValue(l, v)) s.bond_style = v;
                break;
            case K_POLYS:
                if (keywordValue(l, v)) s.poly_style = v;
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
                std::vector<std::string_view> tok;
                split_views(d, " \t\r\n", tok);
                s.hkl_tran = field(tok, 0, s.hkl_tran);
                int e;
                if (intField(tok, 1, e)) s.hkl_edges = e;
                s.hkl_line_width = field(tok, 2, s.hkl_line_width);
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
                if (keywordValue(l, v)) s.projection = v;
                break;
            case K_COMPS:
                if (keywordValue(l, v)) s.show_axis = v;
                break;
            case K_DPTHQ: {
                std::vector<std::string_view> tok;
                split_views(l, " \t\r\n", tok);
                int flag;
                if (intField(tok, 1, flag) && flag == 0) s.flags &= (uint8_t)~2u;
                s.fog_start = field(tok, 2, s.fog_start);
                s.fog_end = field(tok, 3, s.fog_end);
                break;
            }
            case K_SCENE: {
                // A rotation with a damaged element would turn the view askew: it is
                // taken whole or not at all.
                double r[16];
                const int n = numbers(r, 16);
                if (n == 16 && !in_.damagedSince(damagesBefore_))
                    for (int i = 0; i < n; ++i) s.rotation(i / 4, i % 4) = r[i];
                if (n == 16) in_.nums<float>({&s.shift[0], &s.shift[1], &s.shift[2], &s.zoom});
                break;
            }
            case K_LIGHT: {
                float r[16];
                const int n = numbers(r, 16);
                if (n == 16 && !in_.damagedSince(damagesBefore_))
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
                    // what the second reading applies, checked here where a damaged
                    // word can still refuse the file
                    for (size_t i = 1; i < tok.size() && i < 9; ++i) field(tok, i, 0);
                    std::string atomsLine;
                    if (!in_.line(atomsLine)) {
                        in_.truncate("ARROW");
                        break;
                    }
                    int idx;
                    for (const std::string& w : split_tokens(atomsLine, " ,\t\r\n"))
                        in_.word(std::string_view(w), idx);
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
            if (tok.size() == 1 && meantAsNumber(tok[0])) {
                if (in_.word(std::string_view(tok[0]), type))
                    c_.density_type = type;
                else
                    type = 0;
            } else {
                in_.unread(t);
            }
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
        std::vector<std::string_view> tok;
        split_views(l, " \t\r\n", tok);
        _CELLPARAM& cell = c_.cell;
        int n = 0;
        if (intField(tok, 0, number)) {
            cell.number = number;
            n = 1;
            if (intField(tok, 1, setting)) {
                cell.setting = setting;
                // the symbol's parts after the two numbers, as the writer spaced them
                const char* rest = tok[1].data() + tok[1].size();
                n += std::sscanf(rest, "%1s %4s %4s %4s", letter, p1, p2, p3) > 0 ? 2 : 1;
            }
        }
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
        listed_ = ListedOperators();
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
                char rotation[160];
                std::snprintf(rotation, sizeof rotation, "rotation %i %i %i  %i %i %i  %i %i %i",
                              w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]);
                zkLog::Printf(
                    "The symmetry operation %i of the project (%s) is no symmetry operation %s "
                    "and is not used.\n",
                    listed, rotation, operationFaultReason(p).c_str());
                listed_.texts.push_back(rotation);
                listed_.unreadable = true;
                continue;
            }
            listed_.texts.push_back(operationText(p));
            listed_.ops.push_back(p);
            c_.symmpos[c_.n_symmpos++] = p;
        }
        return 0;
    }

    int sites() {
        std::vector<std::string_view> tok, et;
        std::string e;
        int number;
        while (next_record(in_, tok, number)) {
            if (tok.size() < 6) return cutShort(tok.size(), 7);
            if (sites_full(c_)) return -1;
            ATOMTYPE* a = new ATOMTYPE();
            a->occ = 1.0f;
            // A line with one field fewer comes from older files, which wrote an empty
            // element symbol as blanks.
            size_t f = 1;
            const std::string symbol =
                tok.size() != 6 ? decode_field(tok.size() > 1 ? tok[1] : "") : std::string();
            copyText(a->symbol, symbol);
            if (tok.size() != 6) ++f;
            if (f < tok.size()) copyText(a->label, decode_field(tok[f]));
            a->occ = field(tok, f + 1, a->occ);
            a->x = field(tok, f + 2, 0);
            a->y = field(tok, f + 3, 0);
            a->z = field(tok, f + 4, 0);
            // The element word as every reader takes it: "C0abc" is no carbon. A symbol
            // the element table knows nothing of ("Ow", which a label may have given a
            // site the project was saved from) stays as saved: the build names it, and
            // takes it for no element.
            if (!symbol.empty() && elementRow(a->symbol)) checkElementWord(*a, symbol);
            c_.sites.push_back(a);
            if (!in_.line(e)) {
                in_.truncate("STRUC");
                return 0;
            }
            split_views(e, " \t\r\n", et);
            if (et.empty() || !meantAsNumber(et[0])) {
                in_.unread(e);
                continue;
            }
            for (int i = 0; i < 3; ++i) a->esd[i] = field(et, (size_t)i, 0);
        }
        return 0;
    }

    void theri(const std::string& l) {
        int v;
        if (keywordValue(l, v)) c_.iso_type = (v == 0 || v == 1) ? v : 0;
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
                c_.sites[i]->biso = field(tok, vi, iso_defaulted(i) ? 1.0f : c_.sites[i]->biso);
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

    int therm() {
        size_t nsites = c_.sites.size();
        size_t j = 0;
        std::vector<std::string_view> tok;
        int number;
        while (j < nsites && next_record(in_, tok, number)) {
            if (tok.size() < 7) return cutShort(tok.size(), 8);
            ATOMTYPE* a = c_.sites[j];
            size_t f = 1;
            if (tok.size() != 7) {
                copyText(a->label, decode_field(tok.size() > 1 ? tok[1] : ""));
                f = 2;
            } else {
                a->label[0] = '\0';
            }
            for (int i = 0; i < 6; ++i) a->aniso[i] = field(tok, f + i, 0);
            ++j;
        }
        c_.use_aniso = j > 0 ? 1 : 0;
        return 0;
    }

    void atomt() {
        Scene& s = scene_;
        s.n_atom_spec = 0;
        std::vector<std::string_view> tok;
        int number;
        while (s.n_atom_spec < MAX_ATOM_SPEC && next_record(in_, tok, number)) {
            _ATOMSPEC& a = s.atom_spec[s.n_atom_spec++];
            copyText(a.symbol, decode_field(tok.size() > 1 ? tok[1] : ""));
            // a damaged word leaves NaN, for which the element's own value is taken
            // once the radii type is known
            a.radius = drawField(tok, 2);
            for (int i = 0; i < 3; ++i) a.color[i] = drawField(tok, 3 + i);
            for (int i = 0; i < 3; ++i)
                a.poly_color[i] = tok.size() <= 8 ? a.color[i] : drawField(tok, 6 + i);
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
            r->dmax = field(tok, 3, 0);
            int iv;
            // Older files store no mode; the load pipeline decides it.
            r->mode = intField(tok, 4, iv) ? iv : -1;
            if (intField(tok, 5, iv)) r->beyond = iv;
            if (intField(tok, 6, iv)) r->poly = iv;
            r->dmin = field(tok, 7, 0);
            c_.bond_rules.push_back(r);
        }
        return 0;
    }

    int splan() {
        std::vector<std::string_view> tok;
        int number;
        while (next_record(in_, tok, number)) {
            if (tok.size() < 8) return cutShort(tok.size(), 8);
            _LATTICEPL* p = new _LATTICEPL();
            int iv;
            if (intField(tok, 1, iv)) p->h = iv;
            if (intField(tok, 2, iv)) p->k = iv;
            if (intField(tok, 3, iv)) p->l = iv;
            p->distance = field(tok, 4, 0);
            p->r = colour_byte(field(tok, 5, 0));
            p->g = colour_byte(field(tok, 6, 0));
            p->b = colour_byte(field(tok, 7, 0));
            p->a = 255;
            c_.planes.push_back(p);
        }
        return 0;
    }

    // A record line with fields missing would leave what they give at zero: -1, said.
    int cutShort(size_t fields, int written) {
        zkLog::Printf(
            "The %s record of the file (%s) on line %ld has %zu fields where the file writes "
            "%d. The file is not opened.\n",
            in_.section_, path_.c_str(), in_.lineNumber(), fields, written);
        return -1;
    }

    void atomp() {
        Scene& s = scene_;
        std::string l;
        if (!in_.line(l)) {
            in_.truncate("ATOMP");
            return;
        }
        std::vector<std::string_view> tok;
        split_views(l, " \t\r\n", tok);
        int iv;
        if (intField(tok, 0, iv)) s.atom_stacks = iv;
        if (intField(tok, 1, iv)) s.atom_slices = iv;
        if (intField(tok, 2, iv)) s.principal_ellipses = iv;
        float fv;
        if (tok.size() > 3 && in_.word(tok[3], fv)) {
            // Written as a percentage; older files hold a fraction such as 0.5.
            bool fraction = tok[3].find_first_of(".eE") != std::string::npos && fv <= 1.0f;
            s.probability = (int)std::lround(fraction ? fv * 100.0f : fv);
        }
        s.outline_width = field(tok, 4, s.outline_width);
        if (intField(tok, 5, iv)) s.flags |= (uint8_t)iv;
    }

    void material(float* m) {
        float v[13];
        std::copy(m, m + 13, v);
        const int n = numbers(v, 13);
        std::copy(v, v + n, m);
    }

    // Up to count numbers of the stream into v, a damaged one left as it is; the count
    // of places read.
    template <class T>
    int numbers(T* v, int count) {
        int n = 0;
        for (; n < count; ++n) {
            const long before = in_.damages();
            if (!in_.num(v[n]) && in_.damages() == before) break;
        }
        if (n > 0 && n < count) in_.noteRest();
        return n;
    }

    std::string path_;
    Scene& scene_;
    Crystal& c_;
    Input& in_;
    bool any_ = false;
    ListedOperators listed_;
    std::vector<IsoDefault> iso_defaults_;
    std::vector<long> iso_set_at_;  // per site: the clock when a record last set it
    long iso_clock_ = 0;
    long delob_sum_ = 0;
    int arrows_ = 0;
    long damagesBefore_ = 0;  // the count of damaged words when the section began
};

// The positions of the project's group number and setting, from the table.
void tablePositions(Crystal& c) {
    _CELLPARAM lookup = c.cell;
    int n = 0;
    update_symmetry(lookup, c.symmpos, n);
    c.n_symmpos = n;
}

// The symmetry positions of the project: its SYMOP records (or the operations a grid it
// names brought) judged against its group number and setting, as a structure file's
// list is against its name; the table's positions where it has none. Both are in the
// axes of the table record, which the group's setting turns into the cell's. Without a
// group number (operations saved as they stood) the list is judged against the group
// its symbol names, as a CIF's list is against its name.
void projectSymmetry(Crystal& c, const ListedOperators& records) {
    ListedOperators list = records;
    const bool fromRecords =
        (size_t)c.n_symmpos == records.ops.size() &&
        std::equal(records.ops.begin(), records.ops.end(), c.symmpos,
                   [](const _SYMMPOS& a, const _SYMMPOS& b) {
                       return std::equal(a.W, a.W + 9, b.W) && std::equal(a.t, a.t + 3, b.t);
                   });
    if (!fromRecords) {
        list = ListedOperators();
        for (int i = 0; i < c.n_symmpos; ++i) {
            list.ops.push_back(c.symmpos[i]);
            list.texts.push_back(operationText(c.symmpos[i]));
        }
    }
    if (list.texts.empty()) {
        tablePositions(c);
        return;
    }
    _CELLPARAM& cell = c.cell;
    NamedGroup named;
    const bool numbered = cell.number >= 1 && cell.number <= 230;
    // "?": the operations were saved with no name of their own
    const bool symbolGiven = std::strpbrk(cell.symbol, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") != nullptr;
    bool unknownName = false;
    std::string written(cell.symbol);
    written.erase(written.find_last_not_of(' ') + 1);
    if (!numbered && symbolGiven) {
        const GroupName name = readGroupName(cell.symbol);
        if (groupNameOperations(name, cell, named.ops))
            named.text = "the space group '" + name.symbol + "'";
        unknownName = named.ops.empty();
    }
    if (numbered) {
        _CELLPARAM lookup = cell;
        std::vector<_SYMMPOS> pos(MAX_SYMMPOS);
        int n = 0;
        update_symmetry(lookup, pos.data(), n);
        named.ops.assign(pos.begin(), pos.begin() + n);
        std::string symbol(lookup.symbol);
        symbol.erase(symbol.find_last_not_of(' ') + 1);
        named.text = "the space group '" + symbol + "' (number " + std::to_string(cell.number) +
                     ", setting " + std::to_string(cell.setting) + ")";
    }
    const ListVerdict verdict = judgeListedOperators(list, named, cell.lattice);
    c.n_symmpos = 0;
    if (verdict.use == ListUse::Listed) {
        // A symbol that names no group is the one the operators were shown under when
        // saved: it stays, not spelled anew.
        const FileSymbol symbol{symbolGiven, false, named.ops.empty()};
        if (buildFromOperators(c, verdict.ops, verdict.keepSymbol, symbol)) {
            if (unknownName)
                logGroupNotUnderstood(written, "the symmetry operators of the file are used");
            return;
        }
    }
    if (numbered) {
        tablePositions(c);
        if (c.n_symmpos > 0) return;
    } else if (!named.ops.empty() &&
               buildFromOperators(c, named.ops, true, FileSymbol{true, false, false})) {
        return;
    }
    if (unknownName)
        logGroupNotUnderstood(written, "the structure is shown without its symmetry");
    else
        zkLog::Printf("The structure is shown without its symmetry.\n");
    cell.number = 1;
    cell.setting = 1;
    cell.lattice = 'P';
    copyText(cell.symbol, "P 1");
    tablePositions(c);
}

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

    // The setting matrix is checked as an operation is, before anything is built with it.
    const std::string settingFault = settingMatrixFaultReason(c.cell.P);
    if (!settingFault.empty()) {
        zkLog::Printf(
            "The TRANM record of the file (%s) is no setting matrix %s. The file is not "
            "opened.\n",
            path.c_str(), settingFault.c_str());
        return -1;
    }

    // Without hidden objects or vectors the stored indices do not matter, and the
    // current builder serves.
    if (reader.delob_sum() == 0 && reader.arrows() == 0) scene.version = 1;

    projectSymmetry(c, reader.listed());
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
                std::vector<std::string_view> tok;
                split_views(rec, " \t\r\n", tok);
                // the first reading has refused a file with a damaged word here
                if (tok.empty() || !parse_int(tok[0], number)) {
                    in.unread(rec);
                    break;
                }
                if (number == 0) break;
                float* fields[8] = {&s.u, &s.v, &s.w, &s.height, &s.radius, &s.r, &s.g, &s.b};
                for (size_t i = 1; i < tok.size() && i < 9; ++i) {
                    float v;
                    if (parse_float(tok[i], v)) *fields[i - 1] = v;
                }
                _ATOM_SPIN* spin = new _ATOM_SPIN(s);
                c.spins.push_back(spin);
                std::string atomLine;
                if (!in.line(atomLine)) break;
                for (const std::string& t : split_tokens(atomLine, " ,\t")) {
                    int idx;
                    if (!parse_int(t, idx)) continue;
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
