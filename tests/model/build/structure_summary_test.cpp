/*
 * Builds a one-phase scene with a 4 x 5 x 6 cell, lets Load::print_out_result write its summary to
 * the log, and compares the captured text with the expected lines. The fixture swaps in a
 * capturing sink for the length of a test, so results are read from log.log and not from a return
 * value. Captured text accumulates, so a test that prints more than once clears it in between.
 * Sites are added before the call, because the summary is written from the scene as it stands at
 * that moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/core/fixed_text.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/build/structure_summary.h"
#include "tests/site_builder.h"

namespace {

class Summary : public ::testing::Test {
  protected:
    Scene scene{1};
    Crystal& c = *scene.crystals[0];
    zkLog::CaptureSink log;
    // Holds the address of log, so it has to be declared after it: members are destroyed in
    // reverse order, and the sink is unhooked while log still exists.
    zkLog::ScopedSink scoped{&log};

    void SetUp() override {
        scene.title = "Perovskite";
        c.cell.a = 4;
        c.cell.b = 5;
        c.cell.c = 6;
    }
    // A site on the cell's diagonal.
    void addDiagonalSite(const char* label, const char* sym, float x, float occ, float b) {
        ATOMTYPE* s = addSite(c, label, sym, x, x, x);
        s->occ = occ;
        s->biso = b;
    }
    std::string settingLine(int number, int setting) {
        c.cell.number = number;
        c.cell.setting = setting;
        log.log.clear();
        Load::print_out_result(scene);
        size_t at = log.log.find("Setting number");
        // The newline is left out of the result. If the line were the last one without a newline,
        // find gives npos and substr stops at the end of the text. A missing line gives an empty
        // string, which matches none of the expected ones.
        return at == std::string::npos ? "" : log.log.substr(at, log.log.find('\n', at) - at);
    }
};

TEST_F(Summary, FullText) {
    addDiagonalSite("Sr1", "Sr", 0, 1, 0.5f);
    // The label is longer than its column: the expected row shows Ti1_lo, its first six
    // characters.
    addDiagonalSite("Ti1_long", "Ti", 0.5f, 0.75f, 0.25f);
    Load::print_out_result(scene);
    const std::string rule(66, '=');
    EXPECT_EQ(log.log, rule +
                           "\n"
                           "Title               Perovskite\n"
                           "\n"
                           "Lattice type        P\n"
                           "Space group name    P 1\n"
                           "Space group number  1\n"
                           "Setting number      1\n"
                           "\n"
                           "Lattice parameters\n"
                           "\n"
                           "   a        b        c       alpha    beta     gamma\n"
                           " 4.00000  5.00000  6.00000  90.0000  90.0000  90.0000\n"
                           "\n"
                           "Unit-cell volume = 120.000000\n"
                           "\n"
                           "Structure parameters\n"
                           "\n"
                           "                     x          y          z          g          B\n"
                           "   1  Sr    Sr1    0.00000    0.00000    0.00000    1.000    0.500\n"
                           "   2  Ti Ti1_lo    0.50000    0.50000    0.50000    0.750    0.250\n" +
                           rule + "\n\n");
}

TEST_F(Summary, IsotropicUHeaderAndGridDimensions) {
    c.iso_type = 1;
    c.grid[0] = 10;
    c.grid[1] = 12;
    c.grid[2] = 14;
    // One more point than the grid along each axis, 11 * 13 * 15 = 2145 floats, and the empty
    // parentheses set them to zero.
    c.density.reset(new float[11 * 13 * 15]());
    Load::print_out_result(scene);
    EXPECT_NE(log.log.find("Title               Perovskite\nDimensions           10 12 14\n\n"),
              std::string::npos);
    EXPECT_NE(log.log.find("         g          U\n"), std::string::npos);
}

TEST_F(Summary, OriginChoiceOfOrthorhombicGroups) {
    // For groups 70 and 48 the second origin is expected as the setting less 6: 8 gives 2 and 12
    // gives 6. Groups 62 and 221 keep the raw number, and comparing the whole line also proves
    // that no origin is appended.
    EXPECT_EQ(settingLine(70, 8), "Setting number      2 (origin 2)");
    EXPECT_EQ(settingLine(70, 1), "Setting number      1 (origin 1)");
    EXPECT_EQ(settingLine(48, 12), "Setting number      6 (origin 2)");
    EXPECT_EQ(settingLine(62, 8), "Setting number      8");
    EXPECT_EQ(settingLine(221, 1), "Setting number      1");
}

TEST_F(Summary, SiteTableUpTo999Sites) {
    for (int i = 0; i < 999; ++i) addDiagonalSite("O", "O", 0.1f, 1, 1);
    Load::print_out_result(scene);
    EXPECT_NE(log.log.find(" 999   O      O "), std::string::npos);
    EXPECT_EQ(log.log.find("Number of atoms"), std::string::npos);

    // The thousandth site is one too many for the table: the heading is then followed directly by
    // the count and the closing rule, with no column titles or rows.
    addDiagonalSite("O", "O", 0.1f, 1, 1);
    log.log.clear();
    Load::print_out_result(scene);
    EXPECT_NE(log.log.find("Structure parameters\n\nNumber of atoms in asymmetric unit=1000\n" +
                           std::string(66, '=')),
              std::string::npos);
    EXPECT_EQ(log.log.find("   1   O"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Summary, NamesSitesWhoseTensorIsNotPositiveDefinite) {
    addDiagonalSite("O1", "O", 0.1f, 1, 0);
    addDiagonalSite("Si1", "Si", 0.2f, 1, 0);
    c.use_aniso = 1;
    const float good[6] = {0.01f, 0.01f, 0.01f, 0, 0, 0};
    // The negative second value makes this diagonal tensor fail, while the first site's values are
    // all positive or zero off the diagonal.
    const float bad[6] = {0.01f, -0.02f, 0.01f, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        c.sites[0]->aniso[i] = good[i];
        c.sites[1]->aniso[i] = bad[i];
    }
    Load::print_out_result(scene);
    size_t at = log.log.find("not positive definite");
    // Has to stop the test here: searching from npos finds nothing, so the O1 check below would
    // pass even with no message at all.
    ASSERT_NE(at, std::string::npos) << log.log;
    EXPECT_NE(log.log.find("  Si1\n", at), std::string::npos);
    EXPECT_EQ(log.log.find("  O1\n", at), std::string::npos);
}

}  // namespace
