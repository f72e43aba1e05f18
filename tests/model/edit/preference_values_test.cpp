// The Preferences dialog's values without widgets: staging and committing the settings
// globals, the compass boxes, the values a field refuses, and a committed default that
// reaches the next document and the settings file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "model/edit/preference_values.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

class Prefs : public testing::Test {
  protected:
    void SetUp() override { reset_default_pref(); }
    void TearDown() override { reset_default_pref(); }
};

// Every global the dialog holds, as it stands.
std::vector<float> preferenceGlobals() {
    std::vector<float> g = {(float)def_font_size,
                            (float)def_atom_s_stick,
                            (float)def_atom_s_slice,
                            (float)def_bond_s_stick,
                            (float)def_bond_s_slice,
                            (float)def_raster_resolution,
                            def_ucel_line_width,
                            def_poly_line_width,
                            def_hkl_line_width,
                            def_bond_line_width,
                            def_bond_rad,
                            (float)def_ucel_type,
                            (float)def_show_axis,
                            def_poly_tran,
                            def_hkl_tran,
                            (float)def_search_bond,
                            def_mol_bond,
                            (float)def_zoom_factor,
                            def_stepwise[1],
                            (float)def_interval,
                            (float)open_file_pos};
    for (const float* c :
         {def_bkgr_color, def_bond_color, def_ucel_color, def_poly_color, def_hkl_color})
        g.insert(g.end(), c, c + 3);
    return g;
}

// Values the dialog shows rounded (colours as bytes, opacities in percent, widths to one
// decimal) are kept as they were when the user left them: 0.3 is not stored as 77/255.
void setValuesShownRounded() {
    def_poly_color[0] = 0.3f;
    def_bond_color[1] = 0.5f;
    def_hkl_color[2] = 0.333f;
    def_bkgr_color[0] = 0.9999f;
    def_hkl_tran = 0.333f;
    def_poly_tran = 0.6049f;
    def_ucel_line_width = 1.2345f;
    def_mol_bond = 1.65432f;
    def_ucel_type = 2;
    def_stepwise[1] = 3.7f;
    def_font = "Sans";
    def_font_size = 12;
    open_file_pos = 1;
}

TEST_F(Prefs, OkWithoutEditsKeepsEveryValueAsItWas) {
    setValuesShownRounded();
    const std::vector<float> before = preferenceGlobals();
    PrefValues v = stagePrefs();
    EXPECT_EQ(v.poly[0], 77);
    EXPECT_EQ(v.hkl_tran, 33);
    commitPrefs(v, v, 1, "/x/template.ins");
    EXPECT_EQ(preferenceGlobals(), before);
    EXPECT_EQ(def_font, "Sans");
    EXPECT_EQ(t_FileName, "/x/template.ins");
}

// A value the user changed is stored as the dialog shows it; only that value: the other
// components of the same colour stay as they were. A value changed and changed back was
// not changed.
TEST_F(Prefs, OnlyWhatTheUserChangedIsStored) {
    setValuesShownRounded();
    const PrefValues opened = stagePrefs();
    PrefValues v = opened;
    v.poly[0] = 78;
    v.hkl_tran = 34;
    v.bond[1] = 200;
    v.bond[1] = opened.bond[1];
    v.ucel_line_width = 1.5f;
    v.show_axis = 0;
    commitPrefs(v, opened, 0, t_FileName);
    EXPECT_EQ(def_poly_color[0], 78.0f / 255.0f);
    EXPECT_EQ(def_poly_color[1], 0.3f);
    EXPECT_EQ(def_hkl_tran, 0.34f);
    EXPECT_EQ(def_bond_color[1], 0.5f);
    EXPECT_EQ(def_hkl_color[2], 0.333f);
    EXPECT_EQ(def_poly_tran, 0.6049f);
    EXPECT_EQ(def_ucel_line_width, 1.5f);
    EXPECT_EQ(def_mol_bond, 1.65432f);
    EXPECT_EQ(def_show_axis, 0);
    EXPECT_EQ(open_file_pos, 0);
}

TEST_F(Prefs, StagedEditsReachNothingUntilCommitted) {
    PrefValues v = stagePrefs();
    v.bkgr[0] = v.bkgr[1] = v.bkgr[2] = 0;
    v.zoom_factor = 25;
    EXPECT_FLOAT_EQ(def_bkgr_color[0], 1.0f);
    EXPECT_EQ(def_zoom_factor, 10);
    commitPrefs(v, stagePrefs(), open_file_pos, t_FileName);
    EXPECT_FLOAT_EQ(def_bkgr_color[0], 0.0f);
    EXPECT_EQ(def_zoom_factor, 25);
}

TEST_F(Prefs, CompassBoxes) {
    EXPECT_EQ(compassSetting(false, true), 0);
    EXPECT_EQ(compassSetting(false, false), 0);
    EXPECT_EQ(compassSetting(true, true), 1);
    EXPECT_EQ(compassSetting(true, false), 2);
}

TEST_F(Prefs, RefusedValuesKeepTheLastGoodOnes) {
    PrefValues good = stagePrefs();
    struct Case {
        const char* what;
        void (*spoil)(PrefValues&);
    } cases[] = {
        {"unit-cell width 0", [](PrefValues& v) { v.ucel_line_width = 0; }},
        {"polyhedral width -1", [](PrefValues& v) { v.poly_line_width = -1; }},
        {"plane width NaN",
         [](PrefValues& v) { v.hkl_line_width = std::numeric_limits<float>::quiet_NaN(); }},
        {"bond width -2", [](PrefValues& v) { v.bond_line_width = -2; }},
        {"bond radius 0", [](PrefValues& v) { v.bond_rad = 0; }},
        {"bond length -1", [](PrefValues& v) { v.mol_bond = -1; }},
        {"interval 0", [](PrefValues& v) { v.interval = 0; }},
        {"zoom -100", [](PrefValues& v) { v.zoom_factor = -100; }},
        {"step inf", [](PrefValues& v) { v.stepwise = std::numeric_limits<float>::infinity(); }},
        // A step turns: 0 turns nothing, -5 the other way from what the keys say, and the
        // settings file would keep 0.04 as 0.0.
        {"step 0", [](PrefValues& v) { v.stepwise = 0; }},
        {"step -5", [](PrefValues& v) { v.stepwise = -5; }},
        {"step 0.04", [](PrefValues& v) { v.stepwise = 0.04f; }},
        // sizes the font chooser offers and the toolkit does not draw
        {"font size 2097151", [](PrefValues& v) { v.font_size = 2097151; }},
        {"font size 0", [](PrefValues& v) { v.font_size = 0; }},
    };
    for (const Case& c : cases) {
        PrefValues v = good;
        c.spoil(v);
        EXPECT_TRUE(refuseBadPrefs(v, good)) << c.what;
        PrefValues again = good;
        EXPECT_FALSE(refuseBadPrefs(v, again)) << c.what << ": all good again";
        EXPECT_EQ(v.interval, good.interval);
        EXPECT_EQ(v.zoom_factor, good.zoom_factor);
        EXPECT_FLOAT_EQ(v.ucel_line_width, good.ucel_line_width);
        EXPECT_FLOAT_EQ(v.mol_bond, good.mol_bond);
    }
    PrefValues fine = good;
    fine.zoom_factor = -99;
    fine.interval = 1;
    fine.stepwise = 0.1f;
    // the lowest widths, radius and length, as typed into their fields
    fine.ucel_line_width = fine.bond_line_width = 0.01f;
    fine.bond_rad = fine.mol_bond = 0.01f;
    fine.font_size = 72;
    EXPECT_FALSE(refuseBadPrefs(fine, good));
    EXPECT_EQ(fine.zoom_factor, -99);
    EXPECT_EQ(fine.bond_rad, 0.01f);
}

TEST_F(Prefs, AFontSizeTheLogPanelCannotShowIsRefusedWithTheFontKept) {
    EXPECT_EQ(fontSizeRefusal(1, "Sans, Size: 10"), "");
    EXPECT_EQ(fontSizeRefusal(72, "Sans, Size: 10"), "");
    EXPECT_EQ(fontSizeRefusal(2097151, "Sans, Size: 10"),
              "Text font: a size of 2097151 points lies outside 1 to 72, the sizes the log panel "
              "shows. Choose a size from 1 to 72; the font stays Sans, Size: 10.");
    EXPECT_NE(fontSizeRefusal(73, "Sans, Size: 10"), "");
}

TEST_F(Prefs, CommittedBackgroundReachesNewDocuments) {
    PrefValues v = stagePrefs();
    v.bkgr[0] = v.bkgr[1] = v.bkgr[2] = 0;
    commitPrefs(v, stagePrefs(), open_file_pos, t_FileName);
    Scene s(1);
    EXPECT_FLOAT_EQ(s.bkgr_color[0], 0.0f);
    EXPECT_FLOAT_EQ(s.bkgr_color[2], 0.0f);
}

}  // namespace
