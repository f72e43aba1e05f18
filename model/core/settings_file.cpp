// The settings file "ZELK.ini": 41 lines in a fixed layout, first line the version.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/core/log.h"
#include "model/core/safe_file.h"
#include "model/core/settings.h"
#include "model/core/text_io.h"

namespace {

const int kVersion = 7;
const char* const kVersionTag = "#ZELK_INI_VER";

struct Field {
    char type;  // 'i' int, 'f' float
    void* p;
};

// One line after the version line: numbers, or a whole line of text.
struct LineDef {
    std::vector<Field> fields;
    std::string* text = nullptr;
};

Field I(int& v) {
    return Field{'i', &v};
}
Field F(float& v) {
    return Field{'f', &v};
}

std::vector<LineDef> layout() {
    std::vector<LineDef> l = {
        {{I(def_atom_s_stick), I(def_atom_s_slice), I(def_raster_resolution)}},
        {{I(def_bond_s_stick), I(def_bond_s_slice)}},
        {{F(def_ucel_line_width), F(def_poly_line_width), F(def_hkl_line_width),
          F(def_bond_line_width)}},
        {{I(def_ucel_type)}},
        {{F(def_poly_tran), F(def_hkl_tran)}},
        {{F(def_bkgr_color[0]), F(def_bkgr_color[1]), F(def_bkgr_color[2])}},
        {{F(def_ucel_color[0]), F(def_ucel_color[1]), F(def_ucel_color[2])}},
        {{F(def_poly_color[0]), F(def_poly_color[1]), F(def_poly_color[2])}},
        {{F(def_hkl_color[0]), F(def_hkl_color[1]), F(def_hkl_color[2])}},
        {{F(def_bond_color[0]), F(def_bond_color[1]), F(def_bond_color[2])}},
        {{F(def_bond_rad)}},
        {{I(def_show_axis), I(def_zoom_factor)}},
        {{F(def_mol_bond), I(def_search_bond)}},
        {{}, &t_FileName},
        {{I(mimetype[0]), I(mimetype[1]), I(mimetype[2])}},
        {{I(window_x), I(window_y), I(window_w), I(window_h), I(logwin_h)}},
        {{I(win_maximized), I(open_file_pos)}},
        {{F(def_stepwise[0]), F(def_stepwise[1]), I(def_interval)}},
        {{}, &def_font},
        {{I(def_font_size)}},
    };
    for (GeomPair& g : cdwp) l.push_back({{I(g.x), I(g.y)}});
    return l;
}

// Scans every number of the line; the globals change only when all of them scan.
bool scanNumbers(const std::string& line, const std::vector<Field>& fields) {
    union Value {
        int i;
        float f;
    };
    std::vector<Value> values(fields.size());
    const char* s = line.c_str();
    for (size_t k = 0; k < fields.size(); ++k) {
        int used = 0;
        int got = fields[k].type == 'i' ? std::sscanf(s, " %i%n", &values[k].i, &used)
                                        : std::sscanf(s, " %f%n", &values[k].f, &used);
        if (got != 1) return false;
        if (fields[k].type == 'f' && !std::isfinite(values[k].f)) return false;
        s += used;
    }
    for (size_t k = 0; k < fields.size(); ++k) {
        if (fields[k].type == 'i')
            *static_cast<int*>(fields[k].p) = values[k].i;
        else
            *static_cast<float*>(fields[k].p) = values[k].f;
    }
    return true;
}

// Reads lines 2 to 41 into the settings globals; returns the number of lines that
// are missing or do not scan (those keep the value they had).
int readValues(FILE* f) {
    int bad = 0;
    std::string line;
    for (const LineDef& def : layout()) {
        read_text_line(line, f);
        if (line.empty() && std::feof(f)) {
            ++bad;
            continue;
        }
        if (def.text) {
            // Leading blanks are not part of the text, as the numbers before it
            // are followed by any amount of white space.
            size_t start = line.find_first_not_of(" \t");
            *def.text = start == std::string::npos ? std::string() : line.substr(start);
        } else if (!scanNumbers(line, def.fields)) {
            ++bad;
        }
    }
    return bad;
}

enum class Header { Current, Outdated, Damaged };

Header readHeader(FILE* f) {
    char buf[256];
    get_line(buf, sizeof buf, f);
    char word[256];
    int version = 0;
    if (std::sscanf(buf, "%255s %i", word, &version) != 2 || !std::strstr(word, kVersionTag))
        return Header::Damaged;
    return version == kVersion ? Header::Current : Header::Outdated;
}

std::string defaultFilePath() {
    return progvar + "ZELK_def.ini";
}

// Lines of the user file that do not scan fall back to the values of the default
// file; lines that do not scan there either keep the built-in defaults.
void applyDefaultFile() {
    FILE* d = open_text_file(defaultFilePath());
    if (!d) return;
    char buf[256];
    get_line(buf, sizeof buf, d);
    readValues(d);
    close_text_file(d);
}

bool readable(const std::string& path) {
    if (path.empty()) return false;
    FILE* f = open_text_file(path);
    if (!f) return false;
    close_text_file(f);
    return true;
}

// Text lines end at the first line end, so that the layout stays intact.
std::string oneLine(const std::string& s) {
    return s.substr(0, s.find_first_of("\r\n"));
}

// A step of 0 (written by a program that took 0.04) would leave the arrow keys and the
// animation turning nothing after every start.
void keepRotationSteps() {
    const char* names[2] = {"a rotation step", "an animation step"};
    for (int k = 0; k < 2; ++k) {
        const float step = def_stepwise[k];
        if (step >= kLeastRotationStep && step <= kMostRotationStep) continue;
        zkLog::Printf(
            "The settings file holds %s of %g deg., outside %g to %g deg.; it is %g "
            "deg. again.\n",
            names[k], (double)step, (double)kLeastRotationStep, (double)kMostRotationStep,
            (double)kBuiltInSteps[k]);
        def_stepwise[k] = kBuiltInSteps[k];
    }
}

}  // namespace

int load_default_pref() {
    FILE* f = open_text_file(prefvar);
    if (!f) {
        zkLog::Error("The file (%s) was not opend.\n", "ZELK.ini");
        return 0;
    }
    reset_default_pref();
    Header header = readHeader(f);
    int bad = 0;
    if (header == Header::Current) {
        applyDefaultFile();
        bad = readValues(f);
        close_text_file(f);
    } else {
        close_text_file(f);
        FILE* d = open_text_file(defaultFilePath());
        if (!d) {
            zkLog::Error("The file (%s) was not opend.\n", "ZELK_def.ini");
            return 0;
        }
        char buf[256];
        get_line(buf, sizeof buf, d);
        bad = readValues(d);
        close_text_file(d);
    }

    if (header == Header::Damaged) {
        zkLog::Printf("The settings file (%s) is damaged; the default settings are used.\n",
                      prefvar.c_str());
    } else if (bad > 0) {
        zkLog::Printf(
            "The settings file (%s) is damaged: %i of its lines could not be read and keep "
            "their default values.\n",
            header == Header::Current ? prefvar.c_str() : defaultFilePath().c_str(), bad);
    }

    keepRotationSteps();
    if (!readable(t_FileName)) t_FileName = progvar + "template.ins";
    return 1;
}

bool save_default_pref() {
    // Through the safe writer, so that a full disk or a killed program never leaves the
    // user's settings truncated.
    SafeFile out;
    if (!out.open(prefvar)) {
        std::fprintf(stderr, "ZELK-II: the settings could not be saved to %s: %s\n",
                     prefvar.c_str(), out.error().c_str());
        return false;
    }
    FILE* f = out.fp();
    std::fprintf(f, "%s %i\n", kVersionTag, kVersion);
    std::fprintf(f, "%3i %3i %3i\n", def_atom_s_stick, def_atom_s_slice, def_raster_resolution);
    std::fprintf(f, "%3i %3i\n", def_bond_s_stick, def_bond_s_slice);
    std::fprintf(f, "%6.3f %6.3f %6.3f %6.3f\n", def_ucel_line_width, def_poly_line_width,
                 def_hkl_line_width, def_bond_line_width);
    std::fprintf(f, "%2i\n", def_ucel_type);
    std::fprintf(f, "%6.3f %6.3f\n", def_poly_tran, def_hkl_tran);
    for (const float* c :
         {def_bkgr_color, def_ucel_color, def_poly_color, def_hkl_color, def_bond_color})
        std::fprintf(f, "%6.3f %6.3f %6.3f\n", c[0], c[1], c[2]);
    std::fprintf(f, "%6.3f\n", def_bond_rad);
    std::fprintf(f, "%2i %i\n", def_show_axis, def_zoom_factor);
    std::fprintf(f, "%6.3f %i\n", def_mol_bond, def_search_bond);
    std::fputs(oneLine(t_FileName).c_str(), f);
    std::fputc('\n', f);
    std::fprintf(f, "%i %i %i\n", mimetype[0], mimetype[1], mimetype[2]);
    std::fprintf(f, "%i %i %i %i %i\n", window_x, window_y, window_w, window_h, logwin_h);
    std::fprintf(f, "%i %i\n", win_maximized, open_file_pos);
    std::fprintf(f, "%4.1f %4.1f %i\n", def_stepwise[0], def_stepwise[1], def_interval);
    std::fputs(oneLine(def_font).c_str(), f);
    std::fputc('\n', f);
    std::fprintf(f, "%i\n", def_font_size);
    for (const GeomPair& g : cdwp) std::fprintf(f, "%i %i\n", g.x, g.y);

    if (!out.commit()) {
        std::fprintf(stderr, "ZELK-II: the settings could not be saved to %s: %s\n",
                     prefvar.c_str(), out.error().c_str());
        return false;
    }
    return true;
}
