// Every value of the settings file and every drawing value of a project is held to the range
// of its quantity (model/edit/quantity_ranges.h), judged on the number as written: both edges
// are kept as they are, a value beyond either is refused with a line that names the range.
// The tables below say which range each value is held to; a value of the settings file or a
// range that none of them holds fails, so that no range is dropped unseen.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formats/project_reader.h"
#include "model/core/settings.h"
#include "model/edit/quantity_ranges.h"
#include "model/edit/settings_file.h"
#include "tests/formats/reader_test_support.h"

namespace {

// A number as the file it goes into writes it: a whole number, or `decimals` decimals.
std::string written(double x, bool whole, int decimals) {
    char text[64];
    if (whole)
        std::snprintf(text, sizeof text, "%.0f", x);
    else
        std::snprintf(text, sizeof text, "%.*f", decimals, x);
    return text;
}

// The values just beyond a range's edges, at the decimals they are written with; none beyond
// an edge that is the limit of an int.
std::vector<double> beyond(const QuantityRange& r, bool whole, int decimals) {
    // a last decimal, or more where a float would not tell the number from the edge
    auto step = [&](double edge) {
        return whole ? 1 : std::fmax(std::pow(10.0, -decimals), std::fabs(edge) * 1e-5);
    };
    std::vector<double> out;
    if (!whole || r.min > INT_MIN) out.push_back(r.min - step(r.min));
    if (!whole || r.max < INT_MAX) out.push_back(r.max + step(r.max));
    return out;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// ---------------------------------------------------------------- the settings file

// A number of the settings file: its line (1 the version line), its place on the line, the
// global it is read into and the range it is held to.
struct SettingsValue {
    int line;
    size_t word;
    int* i;
    float* f;
    const QuantityRange* range;
    int decimals;  // of a decimal number, as its line writes it
};

SettingsValue whole(int line, size_t word, int& v, const QuantityRange& r) {
    return {line, word, &v, nullptr, &r, 0};
}
SettingsValue decimal(int line, size_t word, float& v, const QuantityRange& r, int decimals = 3) {
    return {line, word, nullptr, &v, &r, decimals};
}

std::vector<SettingsValue> settingsValues() {
    std::vector<SettingsValue> v = {
        whole(2, 0, def_atom_s_stick, kTessellationRange),
        whole(2, 1, def_atom_s_slice, kTessellationRange),
        whole(2, 2, def_raster_resolution, kRasterFactorRange),
        whole(3, 0, def_bond_s_stick, kTessellationRange),
        whole(3, 1, def_bond_s_slice, kTessellationRange),
        decimal(4, 0, def_ucel_line_width, kLineWidthRange),
        decimal(4, 1, def_poly_line_width, kLineWidthRange),
        decimal(4, 2, def_hkl_line_width, kLineWidthRange),
        decimal(4, 3, def_bond_line_width, kLineWidthRange),
        whole(5, 0, def_ucel_type, kCellLineStyleRange),
        decimal(6, 0, def_poly_tran, kOpacityRange),
        decimal(6, 1, def_hkl_tran, kOpacityRange),
        decimal(12, 0, def_bond_rad, kBondRadiusRange),
        whole(13, 0, def_show_axis, kCompassRange),
        whole(13, 1, def_zoom_factor, kZoomFactorRange),
        decimal(14, 0, def_mol_bond, kMoleculeBondRange),
        whole(14, 1, def_search_bond, kSwitchRange),
        whole(16, 0, mimetype[0], kExportDataFormatRange),
        whole(16, 1, mimetype[1], kRasterFormatRange),
        whole(16, 2, mimetype[2], kVectorFormatRange),
        whole(17, 0, window_x, kScreenNumberRange),
        whole(17, 1, window_y, kScreenNumberRange),
        whole(17, 2, window_w, kScreenNumberRange),
        whole(17, 3, window_h, kScreenNumberRange),
        whole(17, 4, logwin_h, kScreenNumberRange),
        whole(18, 0, win_maximized, kSwitchRange),
        whole(18, 1, open_file_pos, kSwitchRange),
        decimal(19, 0, def_stepwise[0], kRotationStepRange, kRotationStepDecimals),
        decimal(19, 1, def_stepwise[1], kRotationStepRange, kRotationStepDecimals),
        whole(19, 2, def_interval, kAnimationIntervalRange),
        whole(21, 0, def_font_size, kFontSizeRange),
    };
    float* const colours[] = {def_bkgr_color, def_ucel_color, def_poly_color, def_hkl_color,
                              def_bond_color};
    for (int k = 0; k < 5; ++k)
        for (size_t c = 0; c < 3; ++c) v.push_back(decimal(7 + k, c, colours[k][c], kColourRange));
    for (int k = 0; k < 20; ++k) {
        v.push_back(whole(22 + k, 0, cdwp[k].x, kScreenNumberRange));
        v.push_back(whole(22 + k, 1, cdwp[k].y, kScreenNumberRange));
    }
    return v;
}

// ---------------------------------------------------------------- projects

// A small project with a slot for each drawing value held to a range.
const std::string kProject =
    "#ZELK_FORMAT_VERSION 1\n\nTITLE\nNaCl\nGROUP\n1 1 P 1\nSYMOP\n"
    " 0.000000  0.000000  0.000000   1  0  0   0  1  0   0  0  1\n"
    " -1.0 -1.0 -1.0  0 0 0  0 0 0  0 0 0\nTRANM\n"
    " 0.000000  0.000000  0.000000  1  0  0   0  1  0   0  0  1\nCELLP\n"
    "  5.640000   5.640000   5.640000  90.000000  90.000000  90.000000\n"
    "  0.000000   0.000000   0.000000   0.000000   0.000000   0.000000\n"
    "STRUC\n  1 Na     Na1  1.0000   0.000000   0.000000   0.000000\n"
    "                         0.000000   0.000000   0.000000\n"
    "  2 Cl     Cl1  1.0000   0.500000   0.500000   0.500000\n"
    "                         0.000000   0.000000   0.000000\n  0 0 0 0 0 0 0\n"
    "ATOMT\n  1 Na  {RADIUS}  {RED}  0.8000  0.8000  0.5000  0.5000  {PBLUE}\n"
    "  2 Cl  1.8100  0.1000  0.9000  0.1000  0.1000  0.9000  0.1000\n  0 0 0 0 0 0\n"
    "MODEL 1\nRADII 0\nBOUND\n 0 1   0 1   0 1\n"
    "ATOMP\n {STACKS}  {SLICES}   0  {PROB}  {OUTLINE}   0\n"
    "BONDP\n  {BSTACKS}  {BSLICES}  {BRADIUS}  {BRADIUS2}  {BWIDTH} {BRED} 0.5000 0.5000\n"
    "POLYP\n  {PTRAN} 1  {PWIDTH} 0.5000 {PGREEN} 0.5000\n"
    "HKLPP\n  {HTRAN} 1  {HWIDTH}  0.0  0.0  0.0\n"
    "UCOLP\n  1  {UWIDTH} 0.0000 0.0000 {UBLUE}\nBKGRC\n   {BKGR} 1.0000 1.0000\n"
    "PROJT 1\nCOMPS 1\n"
    "SCENE\n  1.000000  0.000000  0.000000  0.000000\n  0.000000  1.000000  0.000000  0.000000\n"
    "  0.000000  0.000000  1.000000  0.000000\n  0.000000  0.000000  0.000000  1.000000\n"
    "  0.000   0.000\n  0.000\n  {ZOOM}\n"
    "ATOMM\n  0.250   0.250   0.250   1.000\n  0.750   0.750   0.750   1.000\n"
    "  1.000   1.000   1.000   1.000\n{ASHINE}\n"
    "BONDM\n  0.250   0.250   0.250   1.000\n  0.750   0.750   0.750   1.000\n"
    "  1.000   1.000   1.000   1.000\n{BSHINE}\n"
    "POLYM\n  0.250   0.250   0.250   1.000\n  0.750   0.750   0.750   1.000\n"
    "  1.000   1.000   1.000   1.000\n{PSHINE}\n"
    "HKLPM\n  0.250   0.250   0.250   1.000\n  0.750   0.750   0.750   1.000\n"
    "  1.000   1.000   1.000   1.000\n{HSHINE}\n"
    "SURFM\n  1.000   1.000   0.000   1.000\n  1.000   1.000   0.000   1.000\n"
    "  0.000   0.000   0.000   1.000\n{SSHINE}\n";

const _ATOMSPEC& na(const Scene& s) {
    for (int i = 0; i < s.n_atom_spec; ++i)
        if (std::string(s.atom_spec[i].symbol) == "Na") return s.atom_spec[i];
    return s.atom_spec[0];
}

// A drawing value of a project: its slot in kProject, its record and what the log calls it,
// the value read, the range it is held to, and the value of the sound file.
struct ProjectValue {
    const char* slot;
    const char* record;
    const char* what;
    std::function<double(const Scene&)> got;
    const QuantityRange* range;
    bool whole;
    int decimals;  // as the writer writes it
    double sound;
};

std::vector<ProjectValue> projectValues() {
    using S = const Scene&;
    return {
        {"RADIUS", "ATOMT", "the radius of Na", [](S s) { return na(s).radius; }, &kAtomRadiusRange,
         false, 4, 1.02},
        {"RED", "ATOMT", "the colour of Na (red)", [](S s) { return na(s).color[0]; },
         &kColourRange, false, 4, 0.5},
        {"PBLUE", "ATOMT", "the polyhedron colour of Na (blue)",
         [](S s) { return na(s).poly_color[2]; }, &kColourRange, false, 4, 0.5},
        {"STACKS", "ATOMP", "the stacks", [](S s) { return s.atom_stacks; }, &kTessellationRange,
         true, 0, 16},
        {"SLICES", "ATOMP", "the slices", [](S s) { return s.atom_slices; }, &kTessellationRange,
         true, 0, 24},
        {"PROB", "ATOMP", "the probability", [](S s) { return s.probability; }, &kProbabilityRange,
         true, 0, 50},
        {"OUTLINE", "ATOMP", "the outline width", [](S s) { return s.outline_width; },
         &kLineWidthRange, false, 1, 2.0},
        {"BSTACKS", "BONDP", "the stacks", [](S s) { return s.bond_stacks; }, &kTessellationRange,
         true, 0, 1},
        {"BSLICES", "BONDP", "the slices", [](S s) { return s.bond_slices; }, &kTessellationRange,
         true, 0, 16},
        {"BRADIUS", "BONDP", "the radius", [](S s) { return s.bond_radius; }, &kBondRadiusRange,
         false, 3, 0.1},
        {"BRADIUS2", "BONDP", "the second radius", [](S s) { return s.bond_radius2; },
         &kBondRadiusRange, false, 3, 0.1},
        {"BWIDTH", "BONDP", "the line width", [](S s) { return s.bond_line_width; },
         &kLineWidthRange, false, 3, 1.0},
        {"BRED", "BONDP", "the colour (red)", [](S s) { return s.bond_color[0]; }, &kColourRange,
         false, 4, 0.5},
        {"PTRAN", "POLYP", "the transparency", [](S s) { return s.poly_tran; }, &kOpacityRange,
         false, 3, 0.5},
        {"PWIDTH", "POLYP", "the line width", [](S s) { return s.poly_line_width; },
         &kLineWidthRange, false, 3, 1.0},
        {"PGREEN", "POLYP", "the colour (green)", [](S s) { return s.poly_color[1]; },
         &kColourRange, false, 4, 0.5},
        {"HTRAN", "HKLPP", "the transparency", [](S s) { return s.hkl_tran; }, &kOpacityRange,
         false, 3, 0.5},
        {"HWIDTH", "HKLPP", "the line width", [](S s) { return s.hkl_line_width; },
         &kLineWidthRange, false, 3, 1.0},
        {"UWIDTH", "UCOLP", "the line width", [](S s) { return s.ucel_line_width; },
         &kLineWidthRange, false, 3, 1.0},
        {"UBLUE", "UCOLP", "the colour (blue)", [](S s) { return s.ucel_color[2]; }, &kColourRange,
         false, 4, 0.0},
        {"BKGR", "BKGRC", "the colour (red)", [](S s) { return s.bkgr_color[0]; }, &kColourRange,
         false, 4, 1.0},
        {"ZOOM", "SCENE", "the zoom", [](S s) { return s.zoom; }, &kViewZoomRange, false, 6, 1.0},
        {"ASHINE", "ATOMM", "the shininess", [](S s) { return s.atom_mat[12]; }, &kShininessRange,
         false, 3, 128},
        {"BSHINE", "BONDM", "the shininess", [](S s) { return s.bond_mat[12]; }, &kShininessRange,
         false, 3, 128},
        {"PSHINE", "POLYM", "the shininess", [](S s) { return s.poly_mat[12]; }, &kShininessRange,
         false, 3, 128},
        {"HSHINE", "HKLPM", "the shininess", [](S s) { return s.hkl_mat[12]; }, &kShininessRange,
         false, 3, 128},
        {"SSHINE", "SURFM", "the shininess", [](S s) { return s.surf_mat[12]; }, &kShininessRange,
         false, 3, 128},
    };
}

// kProject with `word` in the slot of `value` and the sound values elsewhere.
std::string projectWith(const ProjectValue* value, const std::string& word) {
    std::string text = kProject;
    for (const ProjectValue& v : projectValues()) {
        const std::string slot = "{" + std::string(v.slot) + "}";
        const std::string put = value && std::string(value->slot) == v.slot
                                    ? word
                                    : written(v.sound, v.whole, v.decimals);
        for (size_t at; (at = text.find(slot)) != std::string::npos;)
            text.replace(at, slot.size(), put);
    }
    return text;
}

// What a value read is held to be: a float as the float the file's text reads as.
double held(double x, bool whole) {
    return whole ? x : (double)(float)x;
}

class HeldRanges : public ReaderTest {
  protected:
    void SetUp() override {
        ReaderTest::SetUp();
        savedPref = prefvar;
        prefvar = dir + "/ZELK.ini";
        shipped = lines(readAll(progvar + "ZELK_def.ini"));
    }
    void TearDown() override {
        prefvar = savedPref;
        reset_default_pref();
        ReaderTest::TearDown();
    }
    static std::string readAll(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Loads the shipped settings with `text` for the number at (line, word).
    void loadSettingsWith(int line, size_t word, const std::string& text) {
        std::vector<std::string> file = shipped;
        std::istringstream in(file[line - 1]);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        words.at(word) = text;
        std::string joined;
        for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
        file[line - 1] = joined;
        std::string all;
        for (const std::string& l : file) all += l + "\n";
        write("ZELK.ini", all);
        log.log.clear();
        reset_default_pref();
        ASSERT_EQ(load_default_pref(), 1);
    }
    int readProject(const std::string& text) {
        log.log.clear();
        fresh();
        path = write("p" + std::to_string(serial++) + ".zlk", text);
        return readZLKfile(path, *scene);
    }
    std::string savedPref, path;
    std::vector<std::string> shipped;
    int serial = 0;
};

double valueOf(const SettingsValue& v) {
    return v.i ? (double)*v.i : (double)*v.f;
}

TEST_F(HeldRanges, EverySettingsValueKeepsBothEdgesAndRefusesBeyondThem) {
    for (const SettingsValue& v : settingsValues()) {
        const bool whole = v.i != nullptr;
        SCOPED_TRACE("line " + std::to_string(v.line) + ", number " + std::to_string(v.word + 1));
        for (double edge : {v.range->min, v.range->max}) {
            const std::string text = written(edge, whole, v.decimals);
            loadSettingsWith(v.line, v.word, text);
            EXPECT_EQ(valueOf(v), held(edge, whole)) << text;
            EXPECT_EQ(log.log, "") << text;
        }
        for (double out : beyond(*v.range, whole, v.decimals)) {
            const std::string text = written(out, whole, v.decimals);
            loadSettingsWith(v.line, v.word, text);
            const std::string said =
                "line " + std::to_string(v.line) + ": \"" + text + "\" for the ";
            EXPECT_NE(log.log.find(said), std::string::npos) << log.log;
            EXPECT_NE(log.log.find(" lies outside " + rangeText(*v.range) + ";"), std::string::npos)
                << log.log;
            EXPECT_TRUE(inRange(*v.range, valueOf(v))) << text << " kept as " << valueOf(v);
        }
    }
}

TEST_F(HeldRanges, EveryProjectValueKeepsBothEdgesAndRefusesBeyondThem) {
    ASSERT_EQ(readProject(projectWith(nullptr, "")), 0) << log.log;
    for (const ProjectValue& v : projectValues()) {
        EXPECT_EQ(v.got(*scene), held(v.sound, v.whole)) << v.slot;
    }
    EXPECT_EQ(log.log.find("which is not from"), std::string::npos) << log.log;
    for (const ProjectValue& v : projectValues()) {
        SCOPED_TRACE(v.slot);
        for (double edge : {v.range->min, v.range->max}) {
            // the writer's decimals, or as many as the edge has (1e-06)
            std::string text = written(edge, v.whole, v.decimals);
            if (!v.whole && std::stod(text) != edge) text = written(edge, false, 10);
            ASSERT_EQ(readProject(projectWith(&v, text)), 0) << log.log;
            EXPECT_EQ(v.got(*scene), held(edge, v.whole)) << text;
            EXPECT_EQ(log.log.find("which is not from"), std::string::npos) << text << log.log;
        }
        for (double out : beyond(*v.range, v.whole, v.decimals)) {
            const std::string text = written(out, v.whole, v.decimals);
            ASSERT_EQ(readProject(projectWith(&v, text)), 0) << log.log;
            const std::string said = std::string("The ") + v.record + " record of the file (" +
                                     path + ") gives " + v.what + " the value ";
            EXPECT_NE(log.log.find(said), std::string::npos) << said << "\n" << log.log;
            EXPECT_NE(log.log.find("which is not from " + rangeText(*v.range) + ":"),
                      std::string::npos)
                << log.log;
            EXPECT_TRUE(inRange(*v.range, (float)v.got(*scene))) << text;
        }
    }
}

// The lowest widths and radii as a user writes them, which the dialogs take, and the log
// font's size the toolkit's chooser offers at its top, through both readers.
TEST_F(HeldRanges, LowestWidthsAndRadiiAreKeptAndADrawnFontSizeOnly) {
    const struct {
        int line;
        size_t word;
        const char* text;
        std::function<double()> got;
        double kept;  // NAN: refused
    } settings[] = {
        {4, 0, "0.010", [] { return def_ucel_line_width; }, 0.01f},
        {4, 3, "0.01", [] { return def_bond_line_width; }, 0.01f},
        {12, 0, "1e-2", [] { return def_bond_rad; }, 0.01f},
        {14, 0, "0.0100", [] { return def_mol_bond; }, 0.01f},
        {4, 1, "0.0099", [] { return def_poly_line_width; }, NAN},
        {21, 0, "72", [] { return def_font_size; }, 72},
        {21, 0, "73", [] { return def_font_size; }, NAN},
        {21, 0, "2097151", [] { return def_font_size; }, NAN},
    };
    for (const auto& c : settings) {
        SCOPED_TRACE(std::to_string(c.line) + ": " + c.text);
        loadSettingsWith(c.line, c.word, c.text);
        if (std::isnan(c.kept)) {
            EXPECT_NE(log.log.find("\"" + std::string(c.text) + "\" for the"), std::string::npos)
                << log.log;
            EXPECT_NE(c.got(), std::stod(c.text));
        } else {
            EXPECT_EQ(log.log, "");
            EXPECT_EQ(c.got(), c.kept);
        }
    }
    const struct {
        const char* slot;
        const char* text;
        bool kept;
    } projects[] = {{"BRADIUS", "0.010", true},  {"BRADIUS2", "0.01", true},
                    {"BWIDTH", "0.010", true},   {"UWIDTH", "1e-2", true},
                    {"OUTLINE", "0.01", true},   {"RADIUS", "0.0100", true},
                    {"PWIDTH", "0.0099", false}, {"HWIDTH", "0.009999", false}};
    for (const auto& c : projects) {
        SCOPED_TRACE(std::string(c.slot) + ": " + c.text);
        for (const ProjectValue& v : projectValues()) {
            if (std::string(v.slot) != c.slot) continue;
            ASSERT_EQ(readProject(projectWith(&v, c.text)), 0) << log.log;
            EXPECT_EQ(log.log.find("which is not from") == std::string::npos, c.kept) << log.log;
            if (c.kept) {
                EXPECT_EQ(v.got(*scene), 0.01f);
            }
        }
    }
}

// The tables hold every number of the settings file, and every range of the one table is
// held by one of them: a range a value is read without is a row that fails.
TEST_F(HeldRanges, TheTablesHoldEveryNumberOfTheSettingsFileAndEveryRange) {
    std::set<std::pair<int, size_t>> listed;
    std::set<const QuantityRange*> used;
    for (const SettingsValue& v : settingsValues()) {
        EXPECT_TRUE(listed.insert({v.line, v.word}).second) << v.line << " " << v.word;
        used.insert(v.range);
    }
    for (const ProjectValue& v : projectValues()) used.insert(v.range);
    for (int line = 2; line <= (int)shipped.size(); ++line) {
        if (line == 15 || line == 20) continue;  // the template's path and the font's name
        std::istringstream in(shipped[line - 1]);
        size_t word = 0;
        for (std::string w; in >> w; ++word)
            EXPECT_TRUE(listed.count({line, word})) << "line " << line << ", number " << word + 1;
    }
    for (const QuantityRange* r : kQuantityRanges)
        EXPECT_TRUE(used.count(r)) << rangeText(*r) << " is held by no row";
}

}  // namespace
