// Cells read from CIFs against the space group read with them: values the file leaves
// open where the group fixes them, and cells the group's operations cannot act in.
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

}  // namespace
