// How the CIF reader settles the space group when the file gives it by a symbol with
// a setting suffix, by a Hall symbol or only by its operators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/exporters.h"
#include "formats/read_dispatch.h"
#include "model/core/crystal.h"
#include "model/build/load_pipeline.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/math/matrix4d.h"
#include "model/symmetry/cell_constraints.h"
#include "model/symmetry/group_number.h"
#include "model/symmetry/phase_operations.h"
#include "model/symmetry/setting_numbers.h"
#include "model/symmetry/spacegroup_match.h"

namespace {

class CifSymmetry : public ::testing::Test {
  protected:
    void SetUp() override {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        old_ = zkLog::setSink(&sink_);
        char t[] = "/tmp/zelk_cifsym_XXXXXX";
        dir_ = std::string(mkdtemp(t)) + "/";
    }
    void TearDown() override {
        zkLog::setSink(old_);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // A cell, the given symmetry lines and one site.
    int read(const std::string& symmetry, const char* cell = "8 8 8 90 90 90") {
        // The cell values as written ("." and "?" among them).
        std::istringstream values(cell);
        const char* names[6] = {"length_a",    "length_b",   "length_c",
                                "angle_alpha", "angle_beta", "angle_gamma"};
        std::string text = "data_x\n";
        for (int i = 0; i < 6; ++i) {
            std::string v;
            values >> v;
            text += "_cell_" + std::string(names[i]) + " " + v + "\n";
        }
        text += symmetry +
                "\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                "_atom_site_fract_z\nFe1 0.11 0.22 0.33\n";
        std::ofstream(dir_ + "x.cif") << text;
        scene_.reset(new Scene(1));
        sink_.log.clear();
        return readdata(3, dir_ + "x.cif", 0, *scene_);
    }
    Crystal& phase() { return *scene_->crystals[0]; }
    zkLog::CaptureSink sink_;
    zkLog::Sink* old_ = nullptr;
    std::string dir_;
    std::unique_ptr<Scene> scene_;
};

TEST_F(CifSymmetry, SuffixChoosesOriginAndAxes) {
    struct Case {
        const char* symbol;
        const char* cell;
        int number, setting;
    } cases[] = {
        {"'F d -3 m :2'", "8 8 8 90 90 90", 227, 2}, {"'F d -3 m:1'", "8 8 8 90 90 90", 227, 1},
        {"'F d -3 m Z'", "8 8 8 90 90 90", 227, 2},  // as ICSD writes it
        {"'F d -3 m S'", "8 8 8 90 90 90", 227, 1},  {"'F d -3 m'", "8 8 8 90 90 90", 227, 1},
        {"'P b a n :2'", "5 6 7 90 90 90", 50, 7},   {"'P n c b :2'", "5 6 7 90 90 90", 50, 9},
        {"'P b n m :2'", "5 6 7 90 90 90", 62, 3},   {"'P n m a :2'", "5 6 7 90 90 90", 62, 1},
        {"'R -3 m :R'", "5 5 14 90 90 120", 166, 2}, {"'R -3 m R'", "5 5 14 90 90 120", 166, 2},
        {"'R -3 m :H'", "5 5 5 60 60 60", 166, 1},   {"'R -3 m'", "5 5 5 60 60 60", 166, 2},
        {"'P 1 1 2'", "5 6 7 90 90 90", 3, 2},       {"'A 1 1 2/a'", "5 6 7 90 90 90", 15, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        ASSERT_EQ(read(std::string("_symmetry_space_group_name_H-M ") + c.symbol, c.cell), 0);
        EXPECT_EQ(phase().cell.number, c.number);
        EXPECT_EQ(phase().cell.setting, c.setting);
        EXPECT_GT(phase().n_symmpos, 0);
    }
}

TEST_F(CifSymmetry, HallSymbolNamesTheSetting) {
    ASSERT_EQ(read("_space_group_name_Hall '-F 4vw 2vw 3'"), 0);
    EXPECT_EQ(phase().cell.number, 227);
    EXPECT_EQ(phase().cell.setting, 2);
    EXPECT_EQ(phase().n_symmpos, 192);
    EXPECT_STREQ(phase().cell.symbol, "F d -3 m");
    // The Hall symbol wins over the H-M symbol's default origin.
    ASSERT_EQ(read("_symmetry_space_group_name_H-M 'F d -3 m'\n"
                   "_symmetry_space_group_name_Hall '-F 4vw 2vw 3'"),
              0);
    EXPECT_EQ(phase().cell.setting, 2);
    // One the program cannot read leaves the H-M symbol to decide, and says so.
    ASSERT_EQ(read("_symmetry_space_group_name_H-M 'P 1 21/c 1'\n_space_group_name_Hall '-Q 9'",
                   "5 6 7 90 100 90"),
              0);
    EXPECT_EQ(phase().cell.number, 14);
    EXPECT_NE(sink_.log.find("The Hall symbol '-Q 9' of the file is not understood"),
              std::string::npos)
        << sink_.log;
}

TEST_F(CifSymmetry, OperatorsAlone) {
    // Operators of P 1 1 21/b, no name.
    ASSERT_EQ(read("loop_\n_space_group_symop_operation_xyz\nx,y,z\n-x,-y+1/2,z+1/2\n-x,-y,-z\n"
                   "x,y+1/2,-z+1/2",
                   "5 6 7 90 90 100"),
              0);
    EXPECT_EQ(phase().cell.number, 14);
    EXPECT_EQ(phase().cell.setting, 6);
    EXPECT_STREQ(phase().cell.symbol, "P 1 1 21/b");
    EXPECT_EQ(sink_.log.find("Warning!"), std::string::npos) << sink_.log;

    // An origin no table setting has: the operators are kept as they stand.
    ASSERT_EQ(read("loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x+1/2, -y, -z'"), 0);
    EXPECT_EQ(phase().n_symmpos, 2);
    EXPECT_EQ(phase().symmpos[1].W[0], -1);
    EXPECT_DOUBLE_EQ(phase().symmpos[1].t[0], 0.5);
    EXPECT_NE(sink_.log.find("2 operations are used as they stand"), std::string::npos);
    // Exported, the group goes out at its table origin, with its name and number (readers
    // that take the group from them put the centre of symmetry there), the site moved
    // by the shift, and reads back as that setting.
    const float x = phase().sites[0]->x - 0.25f + 1;  // folded into the cell
    Load::load_data(2, *scene_, nullptr);
    std::string out = dir_ + "own.cif";
    ASSERT_EQ(export_data(0, 0, out, *scene_), 1);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("_symmetry_space_group_name_H-M         'P -1'"), std::string::npos)
        << text;
    EXPECT_NE(text.find("_space_group_IT_number                 2"), std::string::npos);
    EXPECT_NE(sink_.log.find("whose origin lies at (1/4, 0, 0) of the structure"),
              std::string::npos)
        << sink_.log;
    EXPECT_NE(text.find("'-x, -y, -z'"), std::string::npos);
    Scene back(1);
    ASSERT_EQ(readdata(3, out, 0, back), 0);
    EXPECT_EQ(back.crystals[0]->n_symmpos, 2);
    EXPECT_EQ(back.crystals[0]->cell.number, 2);
    EXPECT_DOUBLE_EQ(back.crystals[0]->symmpos[1].t[0], 0);
    EXPECT_NEAR(back.crystals[0]->sites[0]->x, x, 1e-5);

    // Listed twice (or shifted by a lattice vector), an operation is used once.
    ASSERT_EQ(read("loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x+1/2, -y, -z'\n'x+1, y, z'\n"
                   "'-x+1/2,-y,-z'"),
              0);
    EXPECT_EQ(phase().n_symmpos, 2);

    // Operators the program cannot read and no name: said plainly.
    ASSERT_EQ(read("loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, q, -z'"), 0);
    EXPECT_EQ(phase().n_symmpos, 1);
    EXPECT_NE(sink_.log.find("The structure is shown without its symmetry."), std::string::npos)
        << sink_.log;
}

// The operations of a table setting written at the origin s, translations to four
// decimals as files write them: (W, t + s - W s).
std::vector<std::string> shiftedOperators(int number, int setting, const double* s) {
    Crystal table;
    table.cell.number = number;
    table.cell.setting = setting;
    std::vector<std::string> out;
    if (generate_operations(table) <= 0) return out;
    for (const Matrix4d* op : table.symop) {
        std::string text;
        for (int r = 0; r < 3; ++r) {
            std::string row;
            double t = (*op)(r, 3) + s[r];
            for (int c = 0; c < 3; ++c) {
                const int w = (int)std::lround((*op)(r, c));
                t -= w * s[c];
                if (w != 0) row += std::string(w < 0 ? "-" : row.empty() ? "" : "+") + "xyz"[c];
            }
            t -= std::floor(t);
            char tail[32] = "";
            if (t > 1e-9 && t < 1 - 1e-9) std::snprintf(tail, sizeof tail, "%+.4f", t);
            text += (r ? "," : "") + row + tail;
        }
        out.push_back(text);
    }
    return out;
}

// f(number, setting, the setting's ties) for every setting of the table.
template <class F>
void forEverySetting(F f) {
    for (int number = 1; number <= 230; ++number)
        for (int setting = 1; setting <= 12; ++setting) {
            if (!is_valid_setting(number, setting)) continue;
            Crystal table;
            table.cell.number = number;
            table.cell.setting = setting;
            f(number, setting, make_cell_constraints(table.cell));
        }
}

// Every setting of the table at origins off the 24ths keeps every operation, those with
// three-, four- and six-fold axes (P 4/m, P 63/m, P m -3 m, F d -3 m) among them: the
// list is a group on the translations as written.
TEST_F(CifSymmetry, OperatorsAtAnOriginOffTheGrid) {
    const double shifts[][3] = {{0.1, 0.2, 0.3}, {0.013, 0.377, 0.5}};
    int settings = 0;
    forEverySetting([&](int number, int setting, const CellConstraints& k) {
        std::string cell;
        for (float v : k.tmpl) cell += std::to_string(v) + " ";
        ++settings;
        // The second origin for the first setting of each group.
        for (const double* s : shifts) {
            if (s != shifts[0] && setting > 1) continue;
            const std::vector<std::string> ops = shiftedOperators(number, setting, s);
            ASSERT_FALSE(ops.empty());
            std::string loop = "loop_\n_symmetry_equiv_pos_as_xyz\n";
            for (const std::string& op : ops) loop += "'" + op + "'\n";
            SCOPED_TRACE(std::to_string(number) + " " + std::to_string(setting) + " " +
                         ops[1 % ops.size()]);
            ASSERT_EQ(read(loop, cell.c_str()), 0);
            EXPECT_EQ(phase().n_symmpos, (int)ops.size()) << sink_.log;
            // ... and is known as its group wherever its origin lies.
            double shift[3];
            EXPECT_EQ(internationalNumberAtAnyOrigin(phase().symmpos, phase().n_symmpos, shift),
                      number);
            EXPECT_EQ(sink_.log.find("Warning!"), std::string::npos) << sink_.log;
            EXPECT_EQ(sink_.log.find("contradicts"), std::string::npos) << sink_.log;
        }
    });
    EXPECT_GE(settings, 559);
    // One operation written twice, to digits on either side of a 48th, is used once.
    ASSERT_EQ(read("loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x+0.1042,-y,-z'\n"
                   "'-x+0.10416,-y,-z'"),
              0);
    EXPECT_EQ(phase().n_symmpos, 2) << sink_.log;
}

// Cell values left open take what the operators fix, whatever the table holds: P 63/m m c
// at an origin off the 24ths is no table setting, yet its six-fold axis needs gamma = 120
// and b = a.
TEST_F(CifSymmetry, OpenCellValuesFromOperatorsOffTheTable) {
    const double s[3] = {0.1, 0.2, 0.3};
    std::string loop = "loop_\n_symmetry_equiv_pos_as_xyz\n";
    for (const std::string& op : shiftedOperators(194, 1, s)) loop += "'" + op + "'\n";
    const struct {
        const char* cell;
        const char* said;
    } cases[] = {
        {"3.2 3.2 5.2 90 90 .",
         "_cell_angle_gamma as '.'; the symmetry operators of the file fix it at 120"},
        {"3.2 ? 5.2 90 90 120",
         "_cell_length_b as '?'; the symmetry operators of the file fix it at 3.2"},
        {"3.2 3.2 5.2 ? ? 120", "_cell_angle_alpha as '?'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        ASSERT_EQ(read(loop, c.cell), 0) << sink_.log;
        EXPECT_EQ(phase().n_symmpos, 24);
        const float want[6] = {3.2f, 3.2f, 5.2f, 90, 90, 120};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(phase().cell.params()[k], want[k], 1e-5) << k;
        EXPECT_NE(sink_.log.find(c.said), std::string::npos) << sink_.log;
        EXPECT_EQ(sink_.log.find("contradicts"), std::string::npos) << sink_.log;
    }
}

// Symmetry items that name different groups: the log says which one is used, and the
// cell carries the symbol and number of the group built.
TEST_F(CifSymmetry, ContradictingItemsAreSaid) {
    const char* kP21c =
        "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,y+1/2,-z+1/2\n-x,-y,-z\nx,-y+1/2,z+1/2";
    const struct {
        std::string items;
        int number, operations;
        const char* symbol;
        const char* said;  // null: nothing is said
    } cases[] = {
        {"_symmetry_space_group_name_H-M 'P 1 21/c 1'\n_space_group_name_Hall '-C 2yc'", 15, 8,
         "C 1 2/c 1",
         "The Hall symbol '-C 2yc' and the space group 'P 1 21/c 1' of the file name different "
         "groups; the Hall symbol is used."},
        {"_symmetry_space_group_name_H-M 'C 1 2/c 1'\n" + std::string(kP21c), 14, 4, "P 1 21/c 1",
         "The symmetry operators of the file are not those of the space group 'C 1 2/c 1'; the "
         "operators are used.\n"},
        {"_symmetry_space_group_name_H-M 'P 1 21/c 1'\n_symmetry_Int_Tables_number 15", 14, 4,
         "P 21/c",
         "The space-group number 15 of the file is not that of the space group 'P 1 21/c 1', "
         "group 14, which is used."},
        {"_space_group_name_Hall '-P 2ybc'\n_space_group_IT_number 12", 14, 4, "P 1 21/c 1",
         "The space-group number 12 of the file is not that of the Hall symbol '-P 2ybc', "
         "group 14, which is used."},
        {std::string(kP21c) + "\n_space_group_IT_number 15", 14, 4, "P 1 21/c 1",
         "The space-group number 15 of the file is not that of the symmetry operators of the "
         "file, group 14, which is used."},
        // Items that agree are read without a word: a name without its origin choice
        // beside a Hall symbol of origin 2, a number beside its name.
        {"_symmetry_space_group_name_H-M 'F d -3 m'\n_space_group_name_Hall '-F 4vw 2vw 3'\n"
         "_space_group_IT_number 227",
         227, 192, "F d -3 m", nullptr},
        {"_symmetry_space_group_name_H-M 'P 1 21/c 1'\n_space_group_name_Hall '-P 2ybc'\n"
         "_symmetry_Int_Tables_number 14\n" +
             std::string(kP21c),
         14, 4, "P 21/c", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        ASSERT_EQ(read(c.items, "5 6 7 90 100 90"), 0) << sink_.log;
        EXPECT_EQ(phase().cell.number, c.number);
        EXPECT_EQ(phase().n_symmpos, c.operations);
        std::string symbol = phase().cell.symbol;
        symbol.erase(symbol.find_last_not_of(' ') + 1);
        EXPECT_EQ(symbol, c.symbol);
        if (c.said) {
            EXPECT_NE(sink_.log.find(c.said), std::string::npos) << sink_.log;
        } else {
            EXPECT_EQ(sink_.log.find("different groups"), std::string::npos) << sink_.log;
            EXPECT_EQ(sink_.log.find("not that of"), std::string::npos) << sink_.log;
            EXPECT_EQ(sink_.log.find("not those of"), std::string::npos) << sink_.log;
        }
    }
}

// In every setting of the table, named by its symbol, '?' for the values the setting
// fixes (the table's own ties say which) takes them: the unique axis a or c of a
// monoclinic setting as well as b.
TEST_F(CifSymmetry, OpenCellValuesInEverySetting) {
    int open = 0;
    forEverySetting([&](int number, int setting, const CellConstraints& k) {
        const std::string symbol = table_setting_symbol(number, setting);
        if (symbol.empty()) return;
        const bool fixedBy[6] = {false,
                                 k.b_is_a,
                                 k.c_is_a || k.c_is_b,
                                 k.fixed[0],
                                 k.fixed[1] || k.angles_tied,
                                 k.fixed[2] || k.angles_tied};
        // Every such value open at once: each follows a or alpha, or is fixed.
        std::string cell;
        for (int j = 0; j < 6; ++j) cell += (fixedBy[j] ? "?" : std::to_string(k.tmpl[j])) + " ";
        SCOPED_TRACE(symbol + ": " + cell);
        ASSERT_EQ(read("_symmetry_space_group_name_H-M '" + symbol + "'", cell.c_str()), 0)
            << sink_.log;
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(phase().cell.params()[i], k.tmpl[i], 1e-4 * k.tmpl[i]) << i << sink_.log;
            open += fixedBy[i];
        }
    });
    EXPECT_GT(open, 500);
}

}  // namespace
