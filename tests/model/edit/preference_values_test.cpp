// The Preferences dialog's values without widgets: staging and committing the settings
// globals, the compass boxes, the values a field refuses, and a committed default that
// reaches the next document and the settings file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "model/edit/preference_values.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

class Prefs : public testing::Test {
  protected:
    void SetUp() override { reset_default_pref(); }
    void TearDown() override { reset_default_pref(); }
};

TEST_F(Prefs, OkWithoutEditsRoundsColoursAndOpacitiesOnly) {
    def_poly_color[0] = 0.3f;
    def_hkl_tran = 0.333f;
    def_ucel_type = 2;
    def_stepwise[1] = 3.7f;
    def_font = "Sans";
    def_font_size = 12;
    open_file_pos = 0;
    PrefValues v = stagePrefs();
    EXPECT_EQ(v.poly[0], 77);
    EXPECT_EQ(v.hkl_tran, 33);
    commitPrefs(v, 1, "/x/template.ins");
    EXPECT_FLOAT_EQ(def_poly_color[0], 77.0f / 255.0f);
    EXPECT_FLOAT_EQ(def_hkl_tran, 0.33f);
    EXPECT_EQ(def_ucel_type, 2);
    EXPECT_FLOAT_EQ(def_stepwise[1], 3.7f);
    EXPECT_EQ(def_font, "Sans");
    EXPECT_EQ(def_font_size, 12);
    EXPECT_EQ(open_file_pos, 1);
    EXPECT_EQ(t_FileName, "/x/template.ins");
}

TEST_F(Prefs, StagedEditsReachNothingUntilCommitted) {
    PrefValues v = stagePrefs();
    v.bkgr[0] = v.bkgr[1] = v.bkgr[2] = 0;
    v.zoom_factor = 25;
    EXPECT_FLOAT_EQ(def_bkgr_color[0], 1.0f);
    EXPECT_EQ(def_zoom_factor, 10);
    commitPrefs(v, open_file_pos, t_FileName);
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
    EXPECT_FALSE(refuseBadPrefs(fine, good));
    EXPECT_EQ(fine.zoom_factor, -99);
}

TEST_F(Prefs, CommittedBackgroundReachesNewDocuments) {
    PrefValues v = stagePrefs();
    v.bkgr[0] = v.bkgr[1] = v.bkgr[2] = 0;
    commitPrefs(v, open_file_pos, t_FileName);
    Scene s(1);
    EXPECT_FLOAT_EQ(s.bkgr_color[0], 0.0f);
    EXPECT_FLOAT_EQ(s.bkgr_color[2], 0.0f);
}

}  // namespace
