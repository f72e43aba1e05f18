/*
 * Checks that the settings globals survive a save and a load, and what the load does with files
 * that are missing, outdated or damaged. A typical test gives every global an unusual value,
 * saves, edits lines of the written file, loads it, and compares the globals with a Snapshot. The
 * fixture points progvar and prefvar at a scratch directory holding a copy of the shipped default
 * file, and captures the log. As the settings are process-wide, it restores the two paths and
 * resets the globals after each test.
 */
#include "model/core/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/core/log_capture.h"
#include "tests/file_size_limit.h"
#include "scratch_dir.h"

namespace {

// Every settings global, for comparing whole states.
struct Snapshot {
    // The order in take() matters, since tests pick single values by index: the first 21 integers
    // are the plain settings, and pair k of cdwp follows at 21 + 2k for x and the next index for
    // y.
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

// Gives every global a value unlike its built-in default.
void setUnusualValues(const std::string& templatePath) {
    // k runs on through all the integers, so no two settings share a value and swapped ones are
    // noticed: the plain ones get 101 to 121, and the first pair gets x = 321 and y = -222.
    int k = 0;
    for (int* p : {&def_atom_s_stick, &def_atom_s_slice, &def_raster_resolution,
                   &def_bond_s_stick, &def_bond_s_slice, &def_ucel_type,
                   &def_show_axis,    &def_zoom_factor,  &def_search_bond,
                   &mimetype[0],      &mimetype[1],      &mimetype[2],
                   &window_x,         &window_y,         &window_w,
                   &window_h,         &logwin_h,         &win_maximized,
                   &open_file_pos,    &def_interval,     &def_font_size})
        *p = 101 + k++;
    // A negative position checks that the sign survives the file.
    window_x = -12;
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
            // Keeping only the fraction holds each colour part below 1; the first v here is about
            // 1.048 and gives 0.048.
            v += 0.037f;
            c[i] = v - (int)v;
        }
    // One decimal each, because the file keeps no more of the steps.
    def_stepwise[0] = 7.5f;
    def_stepwise[1] = 0.3f;
    t_FileName = templatePath;
    def_font = "DejaVu Sans Mono Bold 11";
}

// Splits text at the newlines and drops them; a final newline does not add an empty entry.
// joinLines() puts a newline after every line, so the two together return a file that ends in a
// newline unchanged.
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
    // The sink must stay declared before the scope that points to it: members are destroyed in
    // reverse order, so the scope ends while the sink still exists.
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scope{&sink};
    std::string savedProg = progvar, savedPref = prefvar;

    void SetUp() override {
        // File names are appended directly to progvar, so this directory has to end with its
        // separator.
        progvar = tmp.dir();
        prefvar = tmp.file("ZELK.ini");
        // A copy in the scratch directory lets tests damage or remove the default file without
        // touching the shipped one.
        tmp.write("ZELK_def.ini", readAll(ZELK_DATA_DIR "/ZELK_def.ini"));
        reset_default_pref();
    }
    void TearDown() override {
        progvar = savedProg;
        prefvar = savedPref;
        reset_default_pref();
    }
    // Leaves the globals at their built-in values as a side effect.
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
    // The template path and the font each have a whole line to themselves, so blanks in them are
    // part of the value.
    EXPECT_EQ(written[14], templ);
    EXPECT_EQ(written[19], "DejaVu Sans Mono Bold 11");

    // Without this reset the comparison would pass even if the load changed nothing.
    reset_default_pref();
    ASSERT_EQ(load_default_pref(), 1);
    expectSame(Snapshot::take(), before);
    EXPECT_TRUE(sink.log.empty()) << sink.log;
}

// The line of the steps keeps one decimal: a step saved as 0.0 (or written by hand as 0 or
// less) would leave the arrow keys and the animation turning nothing after each start.
TEST_F(Settings, StepsTheKeysCannotTurnByTakeTheirBuiltInValues) {
    // The two steps are judged separately: in " 7.5 -5.0 50" the key step stays 7.5 and only the
    // animation step falls back. A full turn of 360 is still accepted, while 720 is not.
    const struct {
        const char* line;
        float key, frame;
        const char* said;  // how the log names the step, or nullptr when it says nothing
    } cases[] = {
        {" 0.0  2.0 50", kBuiltInSteps[0], 2.0f, "holds a rotation step of 0 deg."},
        {" 7.5 -5.0 50", 7.5f, kBuiltInSteps[1], "holds an animation step of -5 deg."},
        {" 0.1 360.0 50", 0.1f, 360.0f, nullptr},
        {"720.0  0.3 50", kBuiltInSteps[0], 0.3f, "holds a rotation step of 720 deg."},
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
        // The message must appear exactly when a step was replaced.
        EXPECT_EQ(sink.log.find("step of") != std::string::npos, c.said != nullptr)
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
    // Loads the default file as if it were the user's. The unusual values set next make sure that
    // what is compared has come from the file.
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
    // Only the version changes and the other lines remain readable, so it is the version alone
    // that makes the load pass over them.
    user[0] = "#ZELK_INI_VER 6";
    tmp.write("ZELK.ini", joinLines(user));

    ASSERT_EQ(load_default_pref(), 1);
    expectSame(Snapshot::take(), builtIn());
    EXPECT_TRUE(sink.log.empty()) << sink.log;  // an old file is no damage
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(Settings, MissingTemplateFallsBackToTheProgramDirectory) {
    // The file does not exist, so the load must replace the path. The test creates no template.ins
    // either: the fallback is set without it.
    t_FileName = tmp.file("no such dir/none.ins");
    ASSERT_TRUE(save_default_pref());
    ASSERT_EQ(load_default_pref(), 1);
    EXPECT_EQ(t_FileName, progvar + "template.ins");
}

TEST_F(Settings, MissingFilesAreReportedAndStopTheLoad) {
    // The fixture writes only the default file, and that does not make up for a missing user file:
    // the load returns 0.
    ASSERT_EQ(load_default_pref(), 0);
    EXPECT_EQ(sink.errors, std::vector<std::string>{"The file (ZELK.ini) was not opend.\n"});

    // An outdated user file needs the default file.
    sink.errors.clear();
    tmp.write("ZELK.ini", "#ZELK_INI_VER 6\n");
    std::remove((progvar + "ZELK_def.ini").c_str());
    EXPECT_EQ(load_default_pref(), 0);
    EXPECT_EQ(sink.errors, std::vector<std::string>{"The file (ZELK_def.ini) was not opend.\n"});
}

// Lines that do not scan keep the value of the default file, or the built-in one
// where the default file has none; the damage is mentioned once.
TEST_F(Settings, DamagedLinesKeepDefaultsAndAreReportedOnce) {
    // The default file is damaged as well, which gives three levels to tell apart: the user's
    // value, the default file's value, and the built-in one where neither line can be read.
    std::vector<std::string> def = lines(readAll(progvar + "ZELK_def.ini"));
    def[6] = " 0.200  0.300  0.400";  // background in the default file
    def[1] = "garbage";               // sphere stacks: built-in value then
    tmp.write("ZELK_def.ini", joinLines(def));

    std::string templ = tmp.write("t.ins", "");
    setUnusualValues(templ);
    Snapshot user = Snapshot::take();
    ASSERT_TRUE(save_default_pref());
    std::vector<std::string> ls = lines(readAll(prefvar));
    ls[1] = "12 x 3";                        // does not scan: the whole line keeps defaults
    ls[6] = std::string(5000, '9') + "abc";  // over-long, not numbers
    ls[3] = " 1.000    nan  1.000  1.000";   // not a number
    ls[12] = "";                             // empty numeric line
    ls.resize(30);                           // truncated inside the dialog geometry
    tmp.write("ZELK.ini", joinLines(ls));

    // Taken before the load, because builtIn() resets the very globals that the load is about to
    // fill.
    Snapshot b = builtIn();
    ASSERT_EQ(load_default_pref(), 1);

    EXPECT_EQ(def_atom_s_stick, b.ints[0]);
    EXPECT_EQ(def_atom_s_slice, b.ints[1]);
    EXPECT_EQ(def_raster_resolution, b.ints[2]);
    // The background comes from the edited default file, which shows that its line is preferred to
    // the built-in colour.
    EXPECT_FLOAT_EQ(def_bkgr_color[0], 0.2f);
    EXPECT_FLOAT_EQ(def_bkgr_color[2], 0.4f);
    EXPECT_EQ(def_show_axis, b.ints[6]);
    EXPECT_FLOAT_EQ(def_poly_line_width, b.floats3[1]);
    EXPECT_EQ(def_bond_s_stick, user.ints[3]);  // intact lines keep the user's values
    EXPECT_EQ(t_FileName, templ);
    EXPECT_EQ(def_font, user.font);
    // Pair 8 starts at index 21 + 2 * 8 = 37 of the snapshot.
    EXPECT_EQ(cdwp[8].x, user.ints[21 + 16]);  // line 30, the last one left
    EXPECT_EQ(cdwp[9].x, -1);                  // past the truncation
    EXPECT_EQ(cdwp[19].y, -1);

    // Four edited lines (1, 3, 6 and 12) and the eleven cut off (30 to 40) make 15. The garbage
    // line in the default file is not counted.
    const std::string once =
        "The settings file (" + prefvar +
        ") is damaged: 15 of its lines could not be read and keep their default values.\n";
    EXPECT_EQ(sink.log, once);
}

TEST_F(Settings, UnreadableFirstLineMeansDefaultsAndOneMessage) {
    // An empty file, blank lines, a wrong tag and a version that is no number are all treated as
    // damage. Unlike an outdated version, they are reported, but with one message for the whole
    // file instead of a count of lines.
    for (const char* content : {"", "\n\n", "ZELK 7\n 1 2 3\n", "#ZELK_INI_VER seven\n"}) {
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
    // Only the path is looked for, so the wording of the message may change.
    EXPECT_NE(err.find(prefvar), std::string::npos) << err;
}

// A save that cannot be finished (here: a file-size limit, as a full disk would do) leaves the
// settings the user had, whole.
TEST_F(Settings, FailedSaveKeepsTheOldFile) {
    prefvar = tmp.file("ZELK.ini");
    // The old contents are far longer than the 64 bytes allowed below, so a file that was cut or
    // partly rewritten could not pass for the old one.
    const std::string old(8192, '#');
    std::ofstream(prefvar) << old;
    bool saved;
    {
        // The limit applies only inside this block. The result is kept in a variable declared
        // outside, so the checks and the reading back run after the limit has ended.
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
