#include "model/edit/settings_file.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/number_words.h"
#include "model/core/log.h"
#include "model/core/safe_file.h"
#include "model/core/settings.h"
#include "model/core/shown_text.h"
#include "model/core/text_io.h"
#include "model/edit/quantity_ranges.h"
#include "model/edit/typed_number.h"

namespace {

const int kVersion = 7;
const char* const kVersionTag = "#ZELK_INI_VER";

// One value of a line: what the messages call it, the global it is read into, what it
// may be, and how the line writes it.
struct Value {
    std::string name;
    int* i = nullptr;
    float* f = nullptr;
    QuantityRange range;
    int width = 0;     // blanks before the number fill it to this width
    int decimals = 3;  // of a decimal number, as written (more where they would change it)
};

// A line after the version line: numbers, or a whole line of text.
struct Line {
    std::vector<Value> values;
    std::string* text = nullptr;
};

Value I(std::string name, int& v, const QuantityRange& range, int width = 0) {
    Value x;
    x.name = std::move(name);
    x.i = &v;
    x.range = range;
    x.width = width;
    return x;
}

Value F(std::string name, float& v, const QuantityRange& range, int width = 6, int decimals = 3) {
    Value x;
    x.name = std::move(name);
    x.f = &v;
    x.range = range;
    x.width = width;
    x.decimals = decimals;
    return x;
}

Line colour(const char* what, float* c) {
    const std::string w = what;
    return {{F("red of the " + w, c[0], kColourRange), F("green of the " + w, c[1], kColourRange),
             F("blue of the " + w, c[2], kColourRange)}};
}

std::vector<Line> layout() {
    std::vector<Line> l = {
        {{I("atom stacks", def_atom_s_stick, kTessellationRange, 3),
          I("atom slices", def_atom_s_slice, kTessellationRange, 3),
          I("raster image's increasing factor", def_raster_resolution, kRasterFactorRange, 3)}},
        {{I("bond stacks", def_bond_s_stick, kTessellationRange, 3),
          I("bond slices", def_bond_s_slice, kTessellationRange, 3)}},
        {{F("unit cell's line width", def_ucel_line_width, kLineWidthRange),
          F("polyhedral edges' width", def_poly_line_width, kLineWidthRange),
          F("lattice-plane edges' width", def_hkl_line_width, kLineWidthRange),
          F("bond line width", def_bond_line_width, kLineWidthRange)}},
        {{I("unit cell's line style", def_ucel_type, kCellLineStyleRange, 2)}},
        {{F("polyhedra's opacity", def_poly_tran, kOpacityRange),
          F("lattice planes' opacity", def_hkl_tran, kOpacityRange)}},
        colour("background", def_bkgr_color),
        colour("unit cell's colour", def_ucel_color),
        colour("polyhedral edges' colour", def_poly_color),
        colour("lattice planes' colour", def_hkl_color),
        colour("bonds' colour", def_bond_color),
        {{F("bond radius", def_bond_rad, kBondRadiusRange)}},
        {{I("compass", def_show_axis, kCompassRange, 2),
          I("zoom factor", def_zoom_factor, kZoomFactorRange)}},
        {{F("longest molecule bond", def_mol_bond, kMoleculeBondRange),
          I("start-up search for bonds", def_search_bond, kSwitchRange)}},
        {{}, &t_FileName},
        {{I("Export Data format", mimetype[0], kExportDataFormatRange),
          I("raster image format", mimetype[1], kRasterFormatRange),
          I("vector image format", mimetype[2], kVectorFormatRange)}},
        {{I("main window's x", window_x, kScreenNumberRange),
          I("main window's y", window_y, kScreenNumberRange),
          I("main window's width", window_w, kScreenNumberRange),
          I("main window's height", window_h, kScreenNumberRange),
          I("log panel's height", logwin_h, kScreenNumberRange)}},
        {{I("maximised main window", win_maximized, kSwitchRange),
          I("tab of an opened file", open_file_pos, kSwitchRange)}},
        {{F("rotation step", def_stepwise[0], kRotationStepRange, 4, kRotationStepDecimals),
          F("animation step", def_stepwise[1], kRotationStepRange, 4, kRotationStepDecimals),
          I("animation interval", def_interval, kAnimationIntervalRange)}},
        {{}, &def_font},
        {{I("log font's size", def_font_size, kFontSizeRange)}},
    };
    for (int k = 0; k < 20; ++k) {
        const std::string pair = "dialog pair " + std::to_string(k);
        l.push_back({{I("first number of " + pair, cdwp[k].x, kScreenNumberRange),
                      I("second number of " + pair, cdwp[k].y, kScreenNumberRange)}});
    }
    return l;
}

// A value as its line writes it: the line's decimals, or more where fewer would read back
// as another number (a width of 1.2345 typed in Preferences, a colour of 77/255 picked
// there), so that what was stored comes back as it was.
std::string plain(const Value& v) {
    return v.i ? std::to_string(*v.i) : shownNumberText(*v.f, NumberKind::Float, v.decimals);
}

std::string written(const Value& v) {
    const std::string number = plain(v);
    return number.size() < (size_t)v.width ? std::string(v.width - number.size(), ' ') + number
                                           : number;
}

// Why the word cannot be the value (as a field says it of a text typed); empty when it
// can, the value then in *i or *f.
std::string judge(const Value& v, std::string_view word, int* i, float* f) {
    // The number as written, not as the float it is kept in: "0.010" holds the lowest width.
    double written;
    if (v.i) {
        if (!parse_int(word, *i)) return "is not a whole number";
        written = *i;
    } else {
        if (!parse_float(word, *f) || !std::isfinite(*f) || !parseDouble(word, written))
            return "is not a number";
    }
    if (!inRange(v.range, written)) return "lies outside " + rangeText(v.range);
    if (v.f && v.range.decimals >= 0) {
        const std::string shown = shownNumberText(*f, NumberKind::Float, v.range.decimals);
        const size_t point = shown.find('.');
        const size_t decimals = point == std::string::npos ? 0 : shown.size() - point - 1;
        if (decimals > (size_t)v.range.decimals)
            return "has more decimals than the file keeps (" + std::to_string(v.range.decimals) +
                   ")";
    }
    return "";
}

// The words of a line, between blanks and tabs.
std::vector<std::string_view> wordsOf(const std::string& line) {
    std::vector<std::string_view> words;
    const std::string_view text(line);
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        if (j > i) words.push_back(text.substr(i, j - i));
        i = j;
    }
    return words;
}

// Reads lines 2 to 41 into the settings globals. A refused value, or every value of a
// line that does not hold as many numbers, keeps the value it had, with a line in the log.
void readValues(FILE* f, const std::string& path) {
    const char* file = path.c_str();
    int lineNumber = 1;
    std::string line;
    const std::vector<Line> lines = layout();
    for (const Line& def : lines) {
        ++lineNumber;
        read_text_line(line, f);
        if (line.empty() && std::feof(f)) {
            const int last = (int)lines.size() + 1;
            if (lineNumber == last)
                zkLog::Printf("The settings file (%s) ends before line %d: it keeps its default.\n",
                              file, last);
            else
                zkLog::Printf(
                    "The settings file (%s) ends before line %d: lines %d to %d keep their "
                    "defaults.\n",
                    file, lineNumber, lineNumber, last);
            return;
        }
        if (def.text) {
            // Leading blanks are not part of the text, as the numbers before it are
            // followed by any amount of white space.
            const size_t start = line.find_first_not_of(" \t");
            *def.text = start == std::string::npos ? std::string() : line.substr(start);
            continue;
        }
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.size() != def.values.size()) {
            // Which word was meant for which value cannot be told.
            std::string kept;
            for (const Value& v : def.values) kept += (kept.empty() ? "" : " ") + plain(v);
            const size_t n = def.values.size();
            zkLog::Printf(
                "The settings file (%s), line %d: \"%s\" is not %zu number%s; %s used: %s.\n", file,
                lineNumber, shownText(line).c_str(), n, n == 1 ? "" : "s",
                n == 1 ? "its default is" : "their defaults are", kept.c_str());
            continue;
        }
        for (size_t k = 0; k < words.size(); ++k) {
            const Value& v = def.values[k];
            int i = 0;
            float x = 0;
            const std::string why = judge(v, words[k], &i, &x);
            if (why.empty()) {
                if (v.i)
                    *v.i = i;
                else
                    *v.f = x;
                continue;
            }
            zkLog::Printf("The settings file (%s), line %d: \"%s\" for the %s %s; %s is used.\n",
                          file, lineNumber, shownText(words[k]).c_str(), v.name.c_str(),
                          why.c_str(), plain(v).c_str());
        }
    }
}

enum class Header { Current, Outdated, Damaged };

Header readHeader(FILE* f) {
    std::string line;
    read_text_line(line, f);
    const std::vector<std::string_view> words = wordsOf(line);
    int version = 0;
    if (words.size() < 2 || words[0].find(kVersionTag) == std::string_view::npos ||
        !parse_int(words[1], version))
        return Header::Damaged;
    return version == kVersion ? Header::Current : Header::Outdated;
}

std::string defaultFilePath() {
    return progvar + "ZELK_def.ini";
}

// Reads the values of the default file (past its version line); false when it does not
// open.
bool readDefaultFile() {
    const std::string path = defaultFilePath();
    FILE* d = open_text_file(path);
    if (!d) return false;
    std::string first;
    read_text_line(first, d);
    readValues(d, path);
    close_text_file(d);
    return true;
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

}  // namespace

int load_default_pref() {
    FILE* f = open_text_file(prefvar);
    if (!f) {
        zkLog::Error("The file (%s) was not opend.\n", "ZELK.ini");
        return 0;
    }
    reset_default_pref();
    const Header header = readHeader(f);
    if (header == Header::Current) {
        // Lines the user file lacks or that it holds refused keep these values.
        readDefaultFile();
        readValues(f, prefvar);
        close_text_file(f);
    } else {
        close_text_file(f);
        if (!readDefaultFile()) {
            zkLog::Error("The file (%s) was not opend.\n", "ZELK_def.ini");
            return 0;
        }
    }
    if (header == Header::Damaged)
        zkLog::Printf("The settings file (%s) is damaged; the default settings are used.\n",
                      prefvar.c_str());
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
    for (const Line& line : layout()) {
        std::string text;
        if (line.text) text = oneLine(*line.text);
        for (const Value& v : line.values) text += (text.empty() ? "" : " ") + written(v);
        std::fputs(text.c_str(), f);
        std::fputc('\n', f);
    }
    if (!out.commit()) {
        std::fprintf(stderr, "ZELK-II: the settings could not be saved to %s: %s\n",
                     prefvar.c_str(), out.error().c_str());
        return false;
    }
    return true;
}
