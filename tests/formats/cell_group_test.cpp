// Cells read from CIFs against the space group read with them: values the file leaves
// open where the group fixes them, and cells the group's operations cannot act in.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "formats/read_dispatch.h"
#include "model/core/crystal.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

// A CIF of one group and cell with one site (a, b, c, alpha, beta, gamma as written).
std::string cifText(const char* symbol, const char* const* cell) {
    const char* items[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                            "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    std::string t = "data_x\n";
    for (int i = 0; i < 6; ++i) t += std::string(items[i]) + " " + cell[i] + "\n";
    t += std::string("_symmetry_space_group_name_H-M '") + symbol + "'\n";
    t += "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    t += "Zn1 0.3333 0.6667 0.0\n";
    return t;
}

class CellGroup : public ::testing::Test {
  protected:
    void SetUp() override {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        old_ = zkLog::setSink(&sink_);
        char t[] = "/tmp/zelk_cellgroup_XXXXXX";
        dir_ = std::string(mkdtemp(t)) + "/";
    }
    void TearDown() override {
        zkLog::setSink(old_);
        if (std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) ADD_FAILURE() << dir_;
    }
    zkLog::CaptureSink sink_;
    zkLog::Sink* old_ = nullptr;
    std::string dir_;
};

TEST_F(CellGroup, OpenValuesTakeTheGroupsAndContradictionsAreSaid) {
    const struct {
        const char* symbol;
        const char* cell[6];
        float want[6];
        const char* said;  // a part of the log line, or null for a quiet read
    } cases[] = {
        // The six-fold axis needs 120 degrees between a and b.
        {"P 63 m c",
         {"3.25", "3.25", "5.21", "90", "90", "."},
         {3.25f, 3.25f, 5.21f, 90, 90, 120},
         "_cell_angle_gamma as '.'; the symmetry of P 63 m c fixes it at 120"},
        {"P 63 m c",
         {"3.25", "?", "5.21", "90", "90", "120"},
         {3.25f, 3.25f, 5.21f, 90, 90, 120},
         "_cell_length_b as '?'; the symmetry of P 63 m c fixes it at 3.25"},
        {"P 4/m m m",
         {"?", "4.1", "6.3", "?", ".", "90"},
         {4.1f, 4.1f, 6.3f, 90, 90, 90},
         "_cell_length_a as '?'"},
        {"F m -3 m",
         {"5.64", ".", "?", "90", "90", "90"},
         {5.64f, 5.64f, 5.64f, 90, 90, 90},
         "_cell_length_c as '?'"},
        // Monoclinic settings with the unique axis a or c: the right angles they fix.
        {"C m 1 1",
         {"5.1", "6.2", "7.3", "95", "?", "90"},
         {5.1f, 6.2f, 7.3f, 95, 90, 90},
         "_cell_angle_beta as '?'; the symmetry of C m fixes it at 90"},
        {"B 1 1 2/b",
         {"5.1", "6.2", "7.3", "?", "90", "100"},
         {5.1f, 6.2f, 7.3f, 90, 90, 100},
         "_cell_angle_alpha as '?'"},
        // Rhombohedral axes: the angles are one.
        {"R -3 m :R",
         {"5.4", "?", "?", "?", "?", "58.5"},
         {5.4f, 5.4f, 5.4f, 58.5f, 58.5f, 58.5f},
         "_cell_angle_alpha as '?'"},
        // A right angle the group has anyway reads as it always did.
        {"P 63 m c",
         {"3.25", "3.25", "5.21", ".", ".", "120"},
         {3.25f, 3.25f, 5.21f, 90, 90, 120},
         nullptr},
        // A free angle left open is the dictionary's 90 degrees.
        {"P 1 21/c 1",
         {"5.1", "6.2", "7.3", "90", ".", "90"},
         {5.1f, 6.2f, 7.3f, 90, 90, 90},
         nullptr},
        // Explicit cells: rounding of a published cell is no contradiction ...
        {"P 63 m c",
         {"3.2500(1)", "3.2502", "5.21", "90", "90", "119.99"},
         {3.25f, 3.2502f, 5.21f, 90, 90, 119.99f},
         nullptr},
        // ... a right angle for a six-fold axis, or a cubic cell with two edges, are.
        {"P 63 m c",
         {"3.25", "3.25", "5.21", "90", "90", "90"},
         {3.25f, 3.25f, 5.21f, 90, 90, 90},
         "contradicts the symmetry of P 63 m c: the operation "},
        {"F m -3 m",
         {"5.64", "5.70", "5.64", "90", "90", "90"},
         {5.64f, 5.70f, 5.64f, 90, 90, 90},
         "contradicts the symmetry of F m -3 m"},
        {"P 1 21/c 1",
         {"5.1", "6.2", "7.3", "90", "97", "91"},
         {5.1f, 6.2f, 7.3f, 90, 97, 91},
         "contradicts the symmetry of P 21/c: the operation -x,y,-z"},
        // Each value is weighed with its own esd, not the largest of the three: a wide c
        // lets a and b no further apart, a wide beta no gamma of 93 degrees ...
        {"P 4/m m m",
         {"4.000(1)", "4.500(1)", "10.0(5)", "90", "90", "90"},
         {4, 4.5f, 10, 90, 90, 90},
         "contradicts the symmetry of P 4/m m m"},
        {"F m -3 m",
         {"5.64", "5.64", "5.64", "90", "90(2)", "93"},
         {5.64f, 5.64f, 5.64f, 90, 90, 93},
         "contradicts the symmetry of F m -3 m"},
        // ... while a right angle rounded to 90.05, and hexagonal edges within their esds,
        // are no contradiction.
        {"P n m a",
         {"5.1", "6.2", "7.3", "90", "90.05", "90"},
         {5.1f, 6.2f, 7.3f, 90, 90.05f, 90},
         nullptr},
        {"P 63/m m c",
         {"3.25(2)", "3.27(2)", "5.21(2)", "90", "90", "120"},
         {3.25f, 3.27f, 5.21f, 90, 90, 120},
         nullptr},
    };
    for (const auto& c : cases) {
        const std::string text = cifText(c.symbol, c.cell);
        SCOPED_TRACE(text);
        const std::string path = dir_ + "x.cif";
        std::ofstream(path, std::ios::binary) << text;
        Scene scene(1);
        sink_.log.clear();
        ASSERT_EQ(readdata(3, path, 0, scene), 0) << sink_.log;
        const float* p = scene.crystals[0]->cell.params();
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(p[k], c.want[k], 1e-4) << k;
        if (c.said)
            EXPECT_NE(sink_.log.find(c.said), std::string::npos) << sink_.log;
        else
            EXPECT_EQ(sink_.log.find("symmetry of"), std::string::npos) << sink_.log;
    }
}

// Published files are no contradiction: their cells are rounded, with esds as refined,
// and their symmetry items agree.
TEST_F(CellGroup, PublishedCellsFitTheirGroups) {
    const std::string root = std::string(ZELK_TEST_DIR) + "/fixtures/";
    int read = 0;
    for (const char* dir : {"formats/cif/", "e2e/corpus/", "formats/cif_loops/"}) {
        DIR* d = opendir((root + dir).c_str());
        ASSERT_NE(d, nullptr) << dir;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".cif") != 0) continue;
            SCOPED_TRACE(dir + name);
            Scene scene(1);
            sink_.log.clear();
            if (readdata(3, root + dir + name, 0, scene) != 0) continue;
            ++read;
            // Nor do their symmetry items name different groups (the operators of one file
            // are the reverse setting of its R name: that is said, and stays so).
            for (const char* said :
                 {"contradicts the symmetry", "name different groups", "is not that of"})
                EXPECT_EQ(sink_.log.find(said), std::string::npos) << sink_.log;
        }
        closedir(d);
    }
    EXPECT_GT(read, 15);
}

}  // namespace
