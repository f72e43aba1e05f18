// The settings file: every global survives a save and a load; a line or a value the
// program cannot take keeps its default, is named with its file and line, and is not
// written back; a value is written back as it was read.
#include "model/edit/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/core/log_capture.h"
#include "model/core/settings.h"
#include "model/edit/preference_values.h"
#include "tests/file_size_limit.h"
#include "tests/model/scratch_dir.h"

namespace {

// Every settings global, for comparing whole states.
struct Snapshot {
    std::vector<int> ints;
    std::vector<float> floats3;  // written with three decimals
    std::vector<float> floats1;  // written with one decimal
    std::string templ, font;

    static Snapshot take() {
        Snapshot s;
        s.ints = {def_atom_s_stick, def_atom_s_slice, def_raster_resolution,
                  def_bond_s_stick, def_bond_s_slice, def_ucel_type,
                  def_show_axis,    def_zoom_factor,  def_search_bond,
                  mimetype[0],      mimetype[1],      mimetype[2],
                  window_x,         window_y,         window_w,
                  window_h,         logwin_h,         win_maximized,
                  open_file_pos,    def_interval,     def_font_size};
        for (const GeomPair& g : cdwp) {
            s.ints.push_back(g.x);
            s.ints.push_back(g.y);
        }
        s.floats3 = {def_ucel_line_width, def_poly_line_width, def_hkl_line_width,
                     def_bond_line_width, def_poly_tran,       def_hkl_tran,
                     def_bond_rad,        def_mol_bond};
        for (const float* c :
             {def_bkgr_color, def_ucel_color, def_poly_color, def_hkl_color, def_bond_color})
            s.floats3.insert(s.floats3.end(), c, c + 3);
        s.floats1 = {def_stepwise[0], def_stepwise[1]};
        s.templ = t_FileName;
        s.font = def_font;
        return s;
    }
};

void expectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.ints, b.ints);
    ASSERT_EQ(a.floats3.size(), b.floats3.size());
    for (size_t i = 0; i < a.floats3.size(); ++i)
        EXPECT_NEAR(a.floats3[i], b.floats3[i], 5e-4) << i;
    for (size_t i = 0; i < a.floats1.size(); ++i)
        EXPECT_NEAR(a.floats1[i], b.floats1[i], 5e-2) << i;
    EXPECT_EQ(a.templ, b.templ);
    EXPECT_EQ(a.font, b.font);
}

// Gives every global a value unlike its built-in default, within what it may hold.
void setUnusualValues(const std::string& templatePath) {
    def_atom_s_stick = 101;
    def_atom_s_slice = 102;
    def_raster_resolution = 103;
    def_bond_s_stick = 104;
    def_bond_s_slice = 105;
    def_ucel_type = 2;
    def_show_axis = 2;
    def_zoom_factor = -8;
    def_search_bond = 0;
    mimetype[0] = 5;
    mimetype[1] = 9;
    mimetype[2] = 2;
    window_x = -12;
    window_y = 113;
    window_w = 1114;
    window_h = 815;
    logwin_h = 116;
    win_maximized = 1;
    open_file_pos = 1;
    def_interval = 120;
    def_font_size = 21;
    int k = 0;
    for (GeomPair& g : cdwp) {
        g.x = 300 + k++;
        g.y = -(200 + k++);
    }
    float v = 0.123f;
    for (float* p :
         {&def_ucel_line_width, &def_poly_line_width, &def_hkl_line_width, &def_bond_line_width,
          &def_poly_tran, &def_hkl_tran, &def_bond_rad, &def_mol_bond})
        *p = (v += 0.111f);
    for (float* c : {def_bkgr_color, def_ucel_color, def_poly_color, def_hkl_color, def_bond_color})
        for (int i = 0; i < 3; ++i) {
            v += 0.037f;
            c[i] = v - (int)v;
        }
    def_stepwise[0] = 7.5f;
    def_stepwise[1] = 0.3f;
    t_FileName = templatePath;
    def_font = "DejaVu Sans Mono Bold 11";
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string joinLines(const std::vector<std::string>& ls) {
    std::string s;
    for (const std::string& l : ls) s += l + "\n";
    return s;
}

class Settings : public testing::Test {
  protected:
    ScratchDir tmp;
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scope{&sink};
    std::string savedProg = progvar, savedPref = prefvar;

    void SetUp() override {
        progvar = tmp.dir();
        prefvar = tmp.file("ZELK.ini");
        tmp.write("ZELK_def.ini", readAll(ZELK_DATA_DIR "/ZELK_def.ini"));
        reset_default_pref();
    }
    void TearDown() override {
        progvar = savedProg;
        prefvar = savedPref;
        reset_default_pref();
    }
    Snapshot builtIn() {
        reset_default_pref();
        return Snapshot::take();
    }
};

TEST_F(Settings, EveryGlobalSurvivesSaveAndLoadIncludingTextWithBlanks) {
    std::string templ = tmp.write("my templates dir KALDER.ins", "Title x\n");
    setUnusualValues(templ);
    Snapshot before = Snapshot::take();
    ASSERT_TRUE(save_default_pref());

    std::vector<std::string> written = lines(readAll(prefvar));
    ASSERT_EQ(written.size(), 41u);
    EXPECT_EQ(written[0], "#ZELK_INI_VER 7");
    EXPECT_EQ(written[14], templ);
    EXPECT_EQ(written[19], "DejaVu Sans Mono Bold 11");

    reset_default_pref();
    ASSERT_EQ(load_default_pref(), 1);
    expectSame(Snapshot::take(), before);
    EXPECT_TRUE(sink.log.empty()) << sink.log;
}

// The line of the steps keeps one decimal: a step saved as 0.0 (or written by hand as 0 or
// less) would leave the arrow keys and the animation turning nothing after each start.
TEST_F(Settings, StepsTheKeysCannotTurnByTakeTheirBuiltInValues) {
    const struct {
        const char* line;
        float key, frame;
        const char* said;  // how the log names the step, or nullptr when it says nothing
    } cases[] = {
        {" 0.0  2.0 50", kBuiltInSteps[0], 2.0f,
         "line 19: \"0.0\" for the rotation step lies outside 0.1 to 360; 5.0 is used.\n"},
        {" 7.5 -5.0 50", 7.5f, kBuiltInSteps[1],
         "line 19: \"-5.0\" for the animation step lies outside 0.1 to 360; 2.0 is used.\n"},
        {" 0.1 360.0 50", 0.1f, 360.0f, nullptr},
        {"720.0  0.3 50", kBuiltInSteps[0], 0.3f, "\"720.0\" for the rotation step lies outside"},
        {" 7.5 0.15 50", 7.5f, kBuiltInSteps[1],
         "\"0.15\" for the animation step has more decimals than the file keeps (1)"},
    };
    for (const auto& c : cases) {
        setUnusualValues("elsewhere");
        ASSERT_TRUE(save_default_pref());
        std::vector<std::string> written = lines(readAll(prefvar));
        written[18] = c.line;
        tmp.write("ZELK.ini", joinLines(written));
        sink.log.clear();
        ASSERT_EQ(load_default_pref(), 1);
        EXPECT_EQ(def_stepwise[0], c.key) << c.line;
        EXPECT_EQ(def_stepwise[1], c.frame) << c.line;
        EXPECT_EQ(sink.log.find("step") != std::string::npos, c.said != nullptr)
            << c.line << sink.log;
        if (c.said) {
            EXPECT_NE(sink.log.find(c.said), std::string::npos) << sink.log;
        }
    }
}

TEST_F(Settings, ShippedDefaultFileHoldsTheBuiltInDefaults) {
    std::vector<std::string> def = lines(readAll(progvar + "ZELK_def.ini"));
    ASSERT_EQ(def.size(), 41u);
    EXPECT_EQ(def[0], "#ZELK_INI_VER 7");
    prefvar = progvar + "ZELK_def.ini";
    setUnusualValues("elsewhere");
    ASSERT_EQ(load_default_pref(), 1);
    expectSame(Snapshot::take(), builtIn());
    EXPECT_TRUE(sink.log.empty()) << sink.log;
}

TEST_F(Settings, OlderVersionIsIgnoredInFavourOfTheDefaultFile) {
    setUnusualValues("elsewhere");
    ASSERT_TRUE(save_default_pref());
    std::vector<std::string> user = lines(readAll(prefvar));
    user[0] = "#ZELK_INI_VER 6";
    tmp.write("ZELK.ini", joinLines(user));

    ASSERT_EQ(load_default_pref(), 1);
    expectSame(Snapshot::take(), builtIn());
    EXPECT_TRUE(sink.log.empty()) << sink.log;  // an old file is no damage
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(Settings, MissingTemplateFallsBackToTheProgramDirectory) {
    t_FileName = tmp.file("no such dir/none.ins");
    ASSERT_TRUE(save_default_pref());
    ASSERT_EQ(load_default_pref(), 1);
    EXPECT_EQ(t_FileName, progvar + "template.ins");
}

TEST_F(Settings, MissingFilesAreReportedAndStopTheLoad) {
    ASSERT_EQ(load_default_pref(), 0);
    EXPECT_EQ(sink.errors, std::vector<std::string>{"The file (ZELK.ini) was not opend.\n"});

    // An outdated user file needs the default file.
    sink.errors.clear();
    tmp.write("ZELK.ini", "#ZELK_INI_VER 6\n");
    std::remove((progvar + "ZELK_def.ini").c_str());
    EXPECT_EQ(load_default_pref(), 0);
    EXPECT_EQ(sink.errors, std::vector<std::string>{"The file (ZELK_def.ini) was not opend.\n"});
}

// A value that does not read keeps the value of the default file, or the built-in one
// where the default file has none; so does every value of a line that does not hold as
// many numbers as it has values. Each is named with its file and line.
TEST_F(Settings, DamagedLinesKeepDefaultsAndAreNamedLineByLine) {
    std::vector<std::string> def = lines(readAll(progvar + "ZELK_def.ini"));
    def[6] = " 0.200  0.300  0.400";  // background in the default file
    def[1] = "garbage";               // sphere stacks: built-in value then
    tmp.write("ZELK_def.ini", joinLines(def));

    std::string templ = tmp.write("t.ins", "");
    setUnusualValues(templ);
    Snapshot user = Snapshot::take();
    ASSERT_TRUE(save_default_pref());
    std::vector<std::string> ls = lines(readAll(prefvar));
    ls[1] = "12 x 3";                        // the slices do not read: 12 and 3 do
    ls[6] = std::string(5000, '9') + "abc";  // one word for three: the line keeps defaults
    ls[3] = " 1.000    nan  1.000  1.000";   // not a number
    ls[12] = "";                             // empty numeric line
    ls.resize(30);                           // truncated inside the dialog geometry
    tmp.write("ZELK.ini", joinLines(ls));

    Snapshot b = builtIn();
    ASSERT_EQ(load_default_pref(), 1);

    EXPECT_EQ(def_atom_s_stick, 12);
    EXPECT_EQ(def_atom_s_slice, b.ints[1]);
    EXPECT_EQ(def_raster_resolution, 3);
    EXPECT_FLOAT_EQ(def_bkgr_color[0], 0.2f);
    EXPECT_FLOAT_EQ(def_bkgr_color[2], 0.4f);
    EXPECT_EQ(def_show_axis, b.ints[6]);
    EXPECT_EQ(def_zoom_factor, b.ints[7]);
    EXPECT_FLOAT_EQ(def_ucel_line_width, 1.0f);
    EXPECT_FLOAT_EQ(def_poly_line_width, b.floats3[1]);
    EXPECT_EQ(def_bond_s_stick, user.ints[3]);  // intact lines keep the user's values
    EXPECT_EQ(t_FileName, templ);
    EXPECT_EQ(def_font, user.font);
    EXPECT_EQ(cdwp[8].x, user.ints[21 + 16]);  // line 30, the last one left
    EXPECT_EQ(cdwp[9].x, -1);                  // past the truncation
    EXPECT_EQ(cdwp[19].y, -1);

    const std::string defFile = "The settings file (" + progvar + "ZELK_def.ini)";
    const std::string userFile = "The settings file (" + prefvar + ")";
    const std::vector<std::string> said = {
        defFile + ", line 2: \"garbage\" is not 3 numbers; their defaults are used: 16 24 1.\n",
        userFile + ", line 2: \"x\" for the atom slices is not a whole number; 24 is used.\n",
        userFile + ", line 4: \"nan\" for the polyhedral edges' width is not a number; 1.000 is " +
            "used.\n",
        userFile + ", line 7: \"" + ls[6] +
            "\" is not 3 numbers; their defaults are used: 0.200 0.300 0.400.\n",
        userFile + ", line 13: \"\" is not 2 numbers; their defaults are used: 1 10.\n",
        userFile + " ends before line 31: lines 31 to 41 keep their defaults.\n",
    };
    std::string all;
    for (const std::string& line : said) all += line;
    EXPECT_EQ(sink.log, all);

    // What the program used is what it writes back.
    ASSERT_TRUE(save_default_pref());
    std::vector<std::string> back = lines(readAll(prefvar));
    ASSERT_EQ(back.size(), 41u);
    EXPECT_EQ(back[1], " 12  24   3");
    EXPECT_EQ(back[3], " 1.000  1.000  1.000  1.000");
    EXPECT_EQ(back[6], " 0.200  0.300  0.400");
    EXPECT_EQ(back[12], " 1 10");
    EXPECT_EQ(back[40], "-1 -1");
}

TEST_F(Settings, UnreadableFirstLineMeansDefaultsAndOneMessage) {
    for (const char* content : {"", "\n\n", "ZELK 7\n 1 2 3\n", "#ZELK_INI_VER seven\n",
                                "#ZELK_INI_VER 0x7\n", "#ZELK_INI_VER 7abc\n"}) {
        SCOPED_TRACE(content);
        sink.log.clear();
        tmp.write("ZELK.ini", content);
        setUnusualValues("elsewhere");
        ASSERT_EQ(load_default_pref(), 1);
        expectSame(Snapshot::take(), builtIn());
        EXPECT_EQ(sink.log, "The settings file (" + prefvar +
                                ") is damaged; the default settings are used.\n");
    }
}

TEST_F(Settings, FailureToWriteIsReportedOnStandardError) {
    prefvar = tmp.file("no/such/dir/ZELK.ini");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_default_pref());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(prefvar), std::string::npos) << err;
}

// A save that cannot be finished (here: a file-size limit, as a full disk would do) leaves the
// settings the user had, whole.
TEST_F(Settings, FailedSaveKeepsTheOldFile) {
    prefvar = tmp.file("ZELK.ini");
    const std::string old(8192, '#');
    std::ofstream(prefvar) << old;
    bool saved;
    {
        FileSizeLimit limit(64);
        testing::internal::CaptureStderr();  // the limit cuts the message too: not checked here
        saved = save_default_pref();
        testing::internal::GetCapturedStderr();
    }
    EXPECT_FALSE(saved);
    std::ifstream in(prefvar);
    std::stringstream back;
    back << in.rdbuf();
    EXPECT_EQ(back.str(), old);
}

}  // namespace

namespace {

// Hand-written lines as a user meets them: each value is read whole and held to what its
// Preferences field or project record holds, or it keeps its default with a line that
// names the file, the line and the text; the values beside it are read.
TEST_F(Settings, EveryValueIsReadWholeAndHeldToItsRange) {
    const struct {
        int line;  // of the file, 1 the version line
        const char* text;
        std::function<bool()> holds;
        const char* said;  // after "line N: ", or nullptr when the log says nothing
    } cases[] = {
        {4, "0x1A  3.000  4.000  5.000",
         [] { return def_ucel_line_width == 1.0f && def_poly_line_width == 3.0f; },
         "\"0x1A\" for the unit cell's line width is not a number; 1.000 is used."},
        {2, "016 024 1", [] { return def_atom_s_stick == 16 && def_atom_s_slice == 24; }, nullptr},
        {2, "+20 \t 30 2",
         [] {
             return def_atom_s_stick == 20 && def_atom_s_slice == 30 && def_raster_resolution == 2;
         },
         nullptr},
        {4, "1.000.5 2.000 3.000 4.000",
         [] {
             return def_ucel_line_width == 1.0f && def_poly_line_width == 2.0f &&
                    def_bond_line_width == 4.0f;
         },
         "\"1.000.5\" for the unit cell's line width is not a number; 1.000 is used."},
        {4, "1.000.5 2.000 3.000",
         [] { return def_poly_line_width == 1.0f && def_bond_line_width == 2.0f; },
         "\"1.000.5 2.000 3.000\" is not 4 numbers; their defaults are used: 1.000 1.000 1.000 "
         "2.000."},
        {2, "160abc 24 1", [] { return def_atom_s_stick == 16; },
         "\"160abc\" for the atom stacks is not a whole number; 16 is used."},
        {2, "16 99999999999999999999 1", [] { return def_atom_s_slice == 24; },
         "\"99999999999999999999\" for the atom slices is not a whole number; 24 is used."},
        {2, "99999999 24 1", [] { return def_atom_s_stick == 16; },
         "\"99999999\" for the atom stacks lies outside 1 to 10000; 16 is used."},
        {2, "16 24 0", [] { return def_raster_resolution == 1; },
         "\"0\" for the raster image's increasing factor lies outside 1 to 10000; 1 is used."},
        {3, "1 10001", [] { return def_bond_s_stick == 1 && def_bond_s_slice == 16; },
         "\"10001\" for the bond slices lies outside 1 to 10000; 16 is used."},
        {5, "3", [] { return def_ucel_type == 0; },
         "\"3\" for the unit cell's line style lies outside 0 to 2; 0 is used."},
        {6, "1.5 -0.1", [] { return def_poly_tran == 0.6f && def_hkl_tran == 0.5f; },
         "\"-0.1\" for the lattice planes' opacity lies outside 0 to 1; 0.500 is used."},
        {9, "0.300 1.001 0.300",
         [] { return def_poly_color[1] == 0.3f && def_poly_color[2] == 0.3f; },
         "\"1.001\" for the green of the polyhedral edges' colour lies outside 0 to 1; 0.300 is "
         "used."},
        {12, "0", [] { return def_bond_rad == 0.5f; },
         "\"0\" for the bond radius lies outside 0.01 to 10; 0.500 is used."},
        {13, "3 -100", [] { return def_show_axis == 1 && def_zoom_factor == 10; },
         "\"-100\" for the zoom factor lies outside -99 to 2147483647; 10 is used."},
        {14, "1e-30 2", [] { return def_mol_bond == 1.6f && def_search_bond == 1; },
         "\"2\" for the start-up search for bonds lies outside 0 to 1; 1 is used."},
        {16, "6 10 3", [] { return mimetype[0] == 0 && mimetype[1] == 0 && mimetype[2] == 0; },
         "\"3\" for the vector image format lies outside 0 to 2; 0 is used."},
        {16, "5 9 2", [] { return mimetype[0] == 5 && mimetype[1] == 9 && mimetype[2] == 2; },
         nullptr},
        // The window fits whatever numbers these are to the screen it comes up on.
        {17, "-40 99999999 -5 99999999 -1",
         [] { return window_x == -40 && window_y == 99999999 && window_w == -5 && logwin_h == -1; },
         nullptr},
        {17, "0 0 900 700 1e3", [] { return logwin_h == 160 && window_w == 900; },
         "\"1e3\" for the log panel's height is not a whole number; 160 is used."},
        {18, "-1 2", [] { return win_maximized == 0 && open_file_pos == 0; },
         "\"2\" for the tab of an opened file lies outside 0 to 1; 0 is used."},
        {19, "5.0 2.0 0", [] { return def_interval == 50; },
         "\"0\" for the animation interval lies outside 1 to 2147483647; 50 is used."},
        {21, "0", [] { return def_font_size == 10; },
         "\"0\" for the log font's size lies outside 1 to 72; 10 is used."},
        {21, "99999999", [] { return def_font_size == 10; }, "lies outside 1 to 72"},
        {22, "0x10 -1", [] { return cdwp[0].x == -1 && cdwp[0].y == -1; },
         "\"0x10\" for the first number of dialog pair 0 is not a whole number; -1 is used."},
        {41, "12 -7", [] { return cdwp[19].x == 12 && cdwp[19].y == -7; }, nullptr},
    };
    const std::vector<std::string> shipped = lines(readAll(progvar + "ZELK_def.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ": " + c.text);
        std::vector<std::string> file = shipped;
        file[c.line - 1] = c.text;
        tmp.write("ZELK.ini", joinLines(file));
        sink.log.clear();
        setUnusualValues("elsewhere");
        ASSERT_EQ(load_default_pref(), 1);
        EXPECT_TRUE(c.holds());
        if (!c.said) {
            EXPECT_EQ(sink.log, "");
            continue;
        }
        const std::string head =
            "The settings file (" + prefvar + "), line " + std::to_string(c.line) + ": ";
        EXPECT_NE(sink.log.find(head), std::string::npos) << sink.log;
        EXPECT_NE(sink.log.find(c.said), std::string::npos) << sink.log;
        // What is refused is not written back: the line holds what the program used.
        ASSERT_TRUE(save_default_pref());
        sink.log.clear();
        setUnusualValues("elsewhere");
        ASSERT_EQ(load_default_pref(), 1);
        EXPECT_TRUE(c.holds());
        EXPECT_EQ(sink.log, "");
    }
}

// What was read is written back as it was: a file the program wrote comes back byte for
// byte, and a value with more decimals than its line writes keeps them.
TEST_F(Settings, ValuesAreWrittenBackAsTheyWereRead) {
    const std::vector<std::string> shipped = lines(readAll(progvar + "ZELK_def.ini"));
    tmp.write("ZELK.ini", joinLines(shipped));
    ASSERT_EQ(load_default_pref(), 1);
    ASSERT_TRUE(save_default_pref());
    std::vector<std::string> back = lines(readAll(prefvar));
    ASSERT_EQ(back.size(), shipped.size());
    for (size_t i = 0; i < back.size(); ++i)
        if (i != 14) {
            EXPECT_EQ(back[i], shipped[i]) << "line " << i + 1;
        }

    std::vector<std::string> own = shipped;
    own[3] = " 1.2345  1.000  0.015  2.000";
    own[8] = " 0.3004  0.300  0.333333";
    own[10] = "0.5 .5 5e-1";
    own[13] = " 1.65432 1";
    tmp.write("ZELK.ini", joinLines(own));
    ASSERT_EQ(load_default_pref(), 1);
    const float read[] = {def_ucel_line_width, def_hkl_line_width, def_poly_color[0],
                          def_poly_color[2], def_mol_bond};
    ASSERT_TRUE(save_default_pref());
    back = lines(readAll(prefvar));
    EXPECT_EQ(back[3], "1.2345  1.000  0.015  2.000");
    EXPECT_EQ(back[8], "0.3004  0.300 0.333333");
    EXPECT_EQ(back[10], " 0.500  0.500  0.500");
    EXPECT_EQ(back[13], "1.65432 1");
    ASSERT_EQ(load_default_pref(), 1);
    const float again[] = {def_ucel_line_width, def_hkl_line_width, def_poly_color[0],
                           def_poly_color[2], def_mol_bond};
    for (size_t i = 0; i < sizeof read / sizeof *read; ++i) EXPECT_EQ(again[i], read[i]) << i;
    EXPECT_EQ(sink.log, "");
}

}  // namespace

namespace {

// Preferences opened and closed with OK, nothing changed, rewrite nothing: colours that
// are no whole byte, opacities that are no whole percent and widths of more decimals than
// the fields show stay in the file as they were.
TEST_F(Settings, PreferencesLeftAsTheyWereRewriteNothing) {
    std::vector<std::string> file = lines(readAll(progvar + "ZELK_def.ini"));
    file[3] = "1.2345  1.000  1.000  2.000";
    file[5] = " 0.333  0.505";
    file[8] = " 0.300  0.300  0.300";
    file[10] = " 0.500  0.500  0.500";
    file[13] = "1.65432 1";
    file[14] = tmp.write("KALDER.ins", "Title x\n");
    const std::string text = joinLines(file);
    tmp.write("ZELK.ini", text);
    ASSERT_EQ(load_default_pref(), 1);
    const PrefValues opened = stagePrefs();
    commitPrefs(opened, opened, open_file_pos, t_FileName);
    ASSERT_TRUE(save_default_pref());
    EXPECT_EQ(readAll(prefvar), text);
    EXPECT_EQ(sink.log, "");
}

}  // namespace
