/*
 * Checks what the CIF reader makes of a file: cell, space group, sites, displacement parameters
 * and the messages in the log. Most tests edit a small quartz file or build a text, write it to a
 * temporary directory and read it through the format dispatch into a new scene. Others read stored
 * files and compare them with values listed here, and one hands damaged input directly to the
 * reader. The log is captured for each test and collects the messages of several reads unless the
 * test empties it between them.
 */
#include "formats/cif_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "formats/read_dispatch.h"
#include "hostile_input.h"
#include "model/core/crystal.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

// Base text for the variants below. The structure stands in the second block: data_global before
// it has no atoms, and the atom X1 in data_second must not be read. The tests change single lines
// by searching for their exact text, so an edit here has to be followed in the calls of replace().
const char* const kQuartz =
    "data_global\n"
    "_publ_section_title 'x'\n"
    "data_quartz\n"
    "_chemical_name_common 'Quartz low'\n"
    "_chemical_formula_sum 'O2 Si'\n"
    "_cell_length_a 4.9160(2)\n"
    "_cell_length_b 4.9160(2)\n"
    "_cell_length_c 5.4054(3)\n"
    "_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n"
    "_cell_angle_gamma 120\n"
    "_symmetry_space_group_name_H-M 'P 32 2 1'\n"
    "_symmetry_Int_Tables_number 154\n"
    "loop_\n"
    "_atom_site_label\n"
    "_atom_site_type_symbol\n"
    "_atom_site_fract_x\n"
    "_atom_site_fract_y\n"
    "_atom_site_fract_z\n"
    "_atom_site_occupancy\n"
    "_atom_site_U_iso_or_equiv\n"
    "Si1 Si4+ 0.4697(1) 0 0 1.0 0.0066\n"
    "O1 O2- 0.4133(3) 0.2672(3) 0.1188(2) 1.0 0.0127\n"
    "loop_\n"
    "_atom_site_aniso_label\n"
    "_atom_site_aniso_U_11\n"
    "_atom_site_aniso_U_22\n"
    "_atom_site_aniso_U_33\n"
    "_atom_site_aniso_U_12\n"
    "_atom_site_aniso_U_13\n"
    "_atom_site_aniso_U_23\n"
    "Si1 0.0066 0.0054 0.0061 0.0027 -0.0002 -0.0004\n"
    "data_second\n"
    "loop_\n"
    "_atom_site_label\n"
    "_atom_site_fract_x\n"
    "_atom_site_fract_y\n"
    "_atom_site_fract_z\n"
    "X1 0.1 0.1 0.1\n";

// Changes the first occurrence only. If from is not found the text comes back unchanged, so it has
// to match the base text to the letter.
std::string replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Gives each test its own directory, log sink and scene, so no file or message is left over from
// another test.
class CifReader : public ::testing::Test {
  protected:
    void SetUp() override {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        old_ = zkLog::setSink(&sink_);
        char t[] = "/tmp/zelk_cif_XXXXXX";
        dir_ = std::string(mkdtemp(t)) + "/";
    }
    void TearDown() override {
        // sink_ is a member and ends with the test object, so the earlier sink must be back in
        // place before that.
        zkLog::setSink(old_);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // Reads text as a CIF through the dispatch into scene_.
    int read(const std::string& text) {
        // The unnamed stream is closed at the end of its statement, so the file is complete before
        // readdata opens it. Each call replaces the scene, which ends the life of references taken
        // from phase() before. The log is not emptied here.
        std::string p = dir_ + "x.cif";
        std::ofstream(p, std::ios::binary) << text;
        scene_.reset(new Scene(1));
        return readdata(3, p, 0, *scene_);
    }
    Crystal& phase() { return *scene_->crystals[0]; }
    zkLog::CaptureSink sink_;
    zkLog::Sink* old_ = nullptr;
    std::string dir_;
    std::unique_ptr<Scene> scene_;
};

}  // namespace

TEST_F(CifReader, QuartzFirstBlockOnly) {
    ASSERT_EQ(read(kQuartz), 0) << sink_.log;
    Crystal& c = phase();
    // The common name is preferred to the formula, which the file gives as well.
    EXPECT_EQ(scene_->title, "Quartz low");
    EXPECT_FLOAT_EQ(c.cell.a, 4.916f);
    // The digits in brackets count in the last decimal given: 4.9160(2) is 4.9160 with an
    // uncertainty of 0.0002, and 5.4054(3) has 0.0003. The angle has no brackets and gets 0.
    EXPECT_NEAR(c.cell.esd[0], 0.0002f, 1e-8);
    EXPECT_FLOAT_EQ(c.cell.c, 5.4054f);
    EXPECT_NEAR(c.cell.esd[2], 0.0003f, 1e-8);
    EXPECT_EQ(c.cell.gamma, 120.f);
    EXPECT_EQ(c.cell.esd[5], 0.f);
    // The final 1 of 'P 32 2 1' is dropped from the symbol kept, while the blank before it stays.
    // The comparison includes that blank.
    EXPECT_STREQ(c.cell.symbol, "P 32 2 ");
    EXPECT_EQ(c.cell.lattice, 'P');
    EXPECT_EQ(c.cell.number, 154);
    // The file lists no operators, so the six positions come from the space group it names.
    EXPECT_EQ(c.n_symmpos, 6);
    // Two sites also show that reading stopped before data_second, whose loop would add X1.
    ASSERT_EQ(c.sites.size(), 2u);
    EXPECT_STREQ(c.sites[0]->label, "Si1");
    EXPECT_STREQ(c.sites[0]->symbol, "Si");
    EXPECT_FLOAT_EQ(c.sites[0]->x, 0.4697f);
    EXPECT_NEAR(c.sites[0]->esd[0], 0.0001f, 1e-8);
    EXPECT_FLOAT_EQ(c.sites[0]->biso, 0.0066f);
    EXPECT_STREQ(c.sites[1]->symbol, "O");
    // With iso_type 1 the isotropic values are U, so biso holds the 0.0066 of the file without
    // conversion.
    EXPECT_EQ(c.iso_type, 1);
    EXPECT_EQ(c.use_aniso, 1);
    EXPECT_EQ(c.aniso_type, 0);
    // The order is U11, U22, U33, U12, U13, U23, as in the loop of the file. O1 has no row there
    // and keeps zeros.
    const float u[6] = {0.0066f, 0.0054f, 0.0061f, 0.0027f, -0.0002f, -0.0004f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(c.sites[0]->aniso[i], u[i]);
        EXPECT_EQ(c.sites[1]->aniso[i], 0.f);
    }
}

TEST_F(CifReader, OneLineVariants) {
    // Each case replaces one text of the quartz file and gives the symbol and number expected. The
    // symbols cover full and short forms, one without blanks, one with an origin choice and one
    // with an axes suffix.
    struct Case {
        const char* from;
        const char* to;
        const char* symbol;
        int number;
    } symbols[] = {
        {"'P 32 2 1'", "'P 1 21/c 1'", "P 21/c  ", 14},
        {"'P 32 2 1'", "'F m -3 m'", "F m -3 m", 225},
        {"'P 32 2 1'", "'P -1'", "P -1", 2},
        {"'P 32 2 1'", "P21/c", "P 21/c  ", 14},
        {"'P 32 2 1'", "'P 63/m m c'", "P 63/m m c", 194},
        {"'P 32 2 1'", "'F d -3 m :2'", "F d -3 m", 227},
        {"'P 32 2 1'", "\"R -3 m H\"", "R -3 m", 166},
    };
    for (const Case& c : symbols) {
        SCOPED_TRACE(c.to);
        // The line with the number 154 is taken out, so the number has to come from the symbol
        // alone.
        std::string text =
            replace(replace(kQuartz, c.from, c.to), "_symmetry_Int_Tables_number 154\n", "");
        // A right-angled cell, so that monoclinic symbols keep their unique axis b.
        text = replace(text, "_cell_angle_gamma 120", "_cell_angle_gamma 90");
        ASSERT_EQ(read(text), 0);
        // Suffixes such as :2 and H choose a setting and are not part of the symbol kept, and the
        // unit axes of 'P 1 21/c 1' are left out.
        EXPECT_STREQ(phase().cell.symbol, c.symbol);
        EXPECT_EQ(phase().cell.number, c.number);
    }
    // The current dictionary's names.
    std::string alt = replace(replace(kQuartz, "_symmetry_space_group_name_H-M 'P 32 2 1'",
                                      "_space_group_name_H-M_alt 'P 31 2 1'"),
                              "_symmetry_Int_Tables_number", "_space_group_IT_number");
    // The name P 31 2 1 stands beside the number 154 here. The result 152 shows that the name
    // decides when the two disagree.
    ASSERT_EQ(read(alt), 0);
    EXPECT_EQ(phase().cell.number, 152);
    EXPECT_EQ(phase().n_symmpos, 6);
    // Without a name the number is used, which gives 154 again.
    ASSERT_EQ(read(replace(alt, "_space_group_name_H-M_alt 'P 31 2 1'\n", "")), 0);
    EXPECT_EQ(phase().cell.number, 154);

    // With neither name nor number the structure is read in P 1, with the identity as its single
    // position.
    ASSERT_EQ(read(replace(replace(kQuartz, "_symmetry_space_group_name_H-M 'P 32 2 1'\n", ""),
                           "_symmetry_Int_Tables_number 154\n", "")),
              0);
    EXPECT_STREQ(phase().cell.symbol, "P 1");
    EXPECT_EQ(phase().n_symmpos, 1);

    // A question mark is the CIF value for "unknown", so it must not become the title. The formula
    // takes its place.
    ASSERT_EQ(
        read(replace(kQuartz, "_chemical_name_common 'Quartz low'", "_chemical_name_common ?")), 0);
    EXPECT_EQ(scene_->title, "O2 Si");
    // The common name is preferred also when it comes after the formula, so the order of the two
    // lines has no influence.
    ASSERT_EQ(read(replace(replace(kQuartz, "_chemical_name_common 'Quartz low'\n", ""),
                           "_chemical_formula_sum 'O2 Si'",
                           "_chemical_formula_sum 'O2 Si'\n_chemical_name_common 'Name last'")),
              0);
    EXPECT_EQ(scene_->title, "Name last");

    // The value has no decimals, so the bracketed 1 counts as a whole degree.
    ASSERT_EQ(read(replace(kQuartz, "_cell_angle_gamma 120", "_cell_angle_gamma 120(1)")), 0);
    EXPECT_EQ(phase().cell.esd[5], 1.f);

    // A coordinate may be written as a fraction: 1/4 is read as 0.25, without an uncertainty.
    ASSERT_EQ(read(replace(kQuartz, "0.4697(1) 0 0", "1/4 0 0")), 0);
    EXPECT_FLOAT_EQ(phase().sites[0]->x, 0.25f);
    EXPECT_EQ(phase().sites[0]->esd[0], 0.f);

    // The tensor row now names a label that no site has. It must be left out and not given to the
    // site in the same position.
    ASSERT_EQ(read(replace(kQuartz, "Si1 0.0066 0.0054", "Zz9 0.0066 0.0054")), 0);
    for (ATOMTYPE* s : phase().sites)
        for (float v : s->aniso) EXPECT_EQ(v, 0.f);
}

TEST_F(CifReader, SymbolFromLabelOrTypeColumn) {
    std::string onlyLabel =
        "data_x\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
        "_atom_site_fract_z\nOxygen 0 0 0\nAl(1) 0.5 0 0\n";
    ASSERT_EQ(read(onlyLabel), 0);
    // The symbol is made from at most the first three letters of the label, while the label itself
    // stays whole. For Al(1) it ends at the bracket.
    EXPECT_STREQ(phase().sites[0]->symbol, "Oxy");
    EXPECT_STREQ(phase().sites[0]->label, "Oxygen");
    EXPECT_STREQ(phase().sites[1]->symbol, "Al");
    // The later of the two columns decides.
    ASSERT_EQ(read("data_x\nloop_\n_atom_site_type_symbol\n_atom_site_label\n_atom_site_fract_x\n"
                   "Fe3+ Mn1 0\n"),
              0);
    // The label column comes second here, so Mn1 wins over Fe3+. The next text swaps the two
    // columns and the result becomes Fe.
    EXPECT_STREQ(phase().sites[0]->symbol, "Mn");
    ASSERT_EQ(read("data_x\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                   "Mn1 Fe3+ 0\nLongLabel9 O 0\n"),
              0);
    EXPECT_STREQ(phase().sites[0]->symbol, "Fe");
    // Labels are cut to seven characters: LongLabel9 becomes LongLab.
    EXPECT_STREQ(phase().sites[1]->label, "LongLab");
}

TEST_F(CifReader, LongRowsAreReadWhole) {
    // With two runs of 100 blanks the atom row is over 200 characters long. A reader that takes
    // lines in short pieces would lose the later columns or split the row.
    std::string pad(100, ' ');
    std::string text = "data_x\n_cell_length_a" + pad +
                       "7.5(3)\nloop_\n_atom_site_label\n"
                       "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                       "_atom_site_occupancy\n_atom_site_type_symbol\n"
                       "Ca1" +
                       pad + "0.1234(5)" + pad + "0.25 0.5 0.75(2) Ca2+\n";
    ASSERT_EQ(read(text), 0);
    EXPECT_FLOAT_EQ(phase().cell.a, 7.5f);
    EXPECT_NEAR(phase().cell.esd[0], 0.3f, 1e-7);
    ASSERT_EQ(phase().sites.size(), 1u);
    EXPECT_FLOAT_EQ(phase().sites[0]->x, 0.1234f);
    // The values after the long gaps show that columns are still counted correctly: 0.5 is z, and
    // 0.75(2) is the occupancy without its uncertainty.
    EXPECT_FLOAT_EQ(phase().sites[0]->z, 0.5f);
    EXPECT_FLOAT_EQ(phase().sites[0]->occ, 0.75f);
    EXPECT_STREQ(phase().sites[0]->symbol, "Ca");
}

TEST_F(CifReader, OperatorsChooseTheOriginChoice) {
    // The symbol does not say which of its two origins is meant. It is read once without operators
    // to learn the default setting, then again with the operators of the other origin.
    std::string base =
        "data_x\n_cell_length_a 8.0\n_cell_length_b 8.0\n_cell_length_c 8.0\n"
        "_symmetry_space_group_name_H-M 'F d -3 m'\nloop_\n_atom_site_label\n"
        "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nMg1 0.125 0.125 0.125\n";
    ASSERT_EQ(read(base), 0);
    int firstSetting = phase().cell.setting;
    // Origin choice 2 of F d -3 m: the inversion centre at the origin.
    std::string ops = "loop_\n_symmetry_equiv_pos_as_xyz\n";
    // These 24 operators and the 24 added below, which are the same ones combined with the
    // inversion, make 48. The list leaves out the face centring, which multiplies them by four to
    // the 192 positions expected.
    const char* o2[] = {"x,y,z",
                        "-x+3/4,-y+1/4,z+1/2",
                        "-x+1/4,y+1/2,-z+3/4",
                        "x+1/2,-y+3/4,-z+1/4",
                        "z,x,y",
                        "z+1/2,-x+3/4,-y+1/4",
                        "-z+3/4,-x+1/4,y+1/2",
                        "-z+1/4,x+1/2,-y+3/4",
                        "y,z,x",
                        "-y+1/4,z+1/2,-x+3/4",
                        "y+1/2,-z+3/4,-x+1/4",
                        "-y+3/4,-z+1/4,x+1/2",
                        "y+3/4,x+1/4,-z+1/2",
                        "-y,-x,-z",
                        "y+1/4,-x+1/2,z+3/4",
                        "-y+1/2,x+3/4,z+1/4",
                        "x+3/4,z+1/4,-y+1/2",
                        "-x+1/2,z+3/4,y+1/4",
                        "-x,-z,-y",
                        "x+1/4,-z+1/2,y+3/4",
                        "z+3/4,y+1/4,-x+1/2",
                        "z+1/4,-y+1/2,x+3/4",
                        "-z+1/2,y+3/4,x+1/4",
                        "-z,-y,-x"};
    for (const char* o : o2) ops += std::string("'") + o + "'\n";
    ops +=
        "'-x,-y,-z'\n'x+1/4,y+3/4,-z+1/2'\n'x+3/4,-y+1/2,z+1/4'\n'-x+1/2,y+1/4,z+3/4'\n"
        "'-z,-x,-y'\n'-z+1/2,x+1/4,y+3/4'\n'z+1/4,x+3/4,-y+1/2'\n'z+3/4,-x+1/2,y+1/4'\n"
        "'-y,-z,-x'\n'y+3/4,-z+1/2,x+1/4'\n'-y+1/2,z+1/4,x+3/4'\n'y+1/4,z+3/4,-x+1/2'\n"
        "'-y+1/4,-x+3/4,z+1/2'\n'y,x,z'\n'-y+3/4,x+1/2,-z+1/4'\n'y+1/2,-x+1/4,-z+3/4'\n"
        "'-x+1/4,-z+3/4,y+1/2'\n'x+1/2,-z+1/4,-y+3/4'\n'x,z,y'\n'-x+3/4,z+1/2,-y+1/4'\n"
        "'-z+1/4,-y+3/4,x+1/2'\n'-z+3/4,y+1/2,-x+1/4'\n'z+1/2,-y+1/4,-x+3/4'\n'z,y,x'\n";
    // The operator loop goes in directly before the atom loop, and all the rest of the text stays
    // the same, so a change of setting can come only from the operators.
    ASSERT_EQ(read(replace(base, "loop_\n_atom_site_label", ops + "loop_\n_atom_site_label")), 0)
        << sink_.log;
    EXPECT_NE(phase().cell.setting, firstSetting);
    EXPECT_EQ(phase().cell.number, 227);
    EXPECT_EQ(phase().n_symmpos, 192);
    EXPECT_EQ(sink_.log.find("Warning!"), std::string::npos);
}

TEST_F(CifReader, UnmatchedOperatorsAreNamedInAWarning) {
    std::string text =
        "data_x\n_symmetry_space_group_name_H-M 'P 21/c'\nloop_\n_symmetry_equiv_pos_as_xyz\n"
        "x,y,z\n-x,-y,-z\n-x,y+1/2,-z+1/2\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
        "Na1 0\n";
    ASSERT_EQ(read(text), 0);
    // Three of the four operators of P 21/c are listed and the glide plane is missing. The group
    // is kept with all four positions, and the log must show the operators the file had.
    EXPECT_EQ(phase().cell.number, 14);
    EXPECT_EQ(phase().n_symmpos, 4);
    // A line of 52 exclamation marks sets the warning apart in the log.
    EXPECT_NE(sink_.log.find(std::string(52, '!') + "\n"), std::string::npos);
    EXPECT_NE(sink_.log.find("-x,-y,-z"), std::string::npos);
    // A long list is named by its first 20 operators.
    std::string many = "data_x\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n";
    // Together with x,y,z this makes 24 operators. The first 20 are x,y,z and those with k from 1
    // to 19, so 19/24 must be in the log, 20/24 must not, and 4 are left for the closing line.
    for (int k = 1; k < 24; ++k) many += "-x,y,z+" + std::to_string(k) + "/24\n";
    ASSERT_EQ(read(many + "loop_\n_atom_site_label\n_atom_site_fract_x\nNa1 0\n"), 0);
    EXPECT_NE(sink_.log.find("  -x,y,z+19/24\n"), std::string::npos) << sink_.log;
    EXPECT_EQ(sink_.log.find("-x,y,z+20/24"), std::string::npos);
    EXPECT_NE(sink_.log.find("  ..., and 4 more\n"), std::string::npos);
}

// Every corpus file loads with the cell, space group and number of sites it states.
TEST_F(CifReader, CorpusFiles) {
    // The member positions counts the operators with the centring included: group 216 has 24
    // operators, and its four lattice points make 96. Number 0 stands for operators without a
    // tabulated setting.
    struct Case {
        const char* file;
        float a, b, c, gamma;
        int number;
        size_t sites;
        int positions;
    } cases[] = {
        {"1011031.cif", 4.358f, 4.358f, 4.358f, 90, 216, 2, 96},
        {"2013551.cif", 4.1537f, 4.1537f, 6.862f, 120, 164, 2, 12},
        {"2242624.cif", 2.4473f, 3.4688f, 3.5144f, 91.39f, 2, 3, 2},
        {"4003024.cif", 5.5592f, 5.5592f, 5.5592f, 90, 221, 4, 48},
        {"Cod_2100513.cif", 5.37706f, 5.41557f, 7.6255f, 90, 14, 8, 4},
        {"CsI3Pb.cif", 10.4342f, 4.7905f, 17.761f, 90, 62, 5, 8},
        {"P24Ru4H252C296S24N16.cif", 47.259f, 11.459f, 26.739f, 90, 15, 154, 8},
        {"Senegalite_implicit_hydrogen.cif", 7.675f, 9.711f, 7.635f, 90, 33, 11, 4},
        {"cod_1010930.cif", 3.928f, 3.928f, 5.12f, 120, 194, 2, 24},
        {"cod_9007640.cif", 4.0718f, 4.0718f, 4.0718f, 89.459f, 155, 2, 6},
        {"cod_9007661.cif", 3.163f, 3.163f, 18.37f, 120, 160, 3, 18},
        {"hashizume.cif", 8.7038f, 12.204f, 4.9747f, 90.319f, 2, 31, 2},
        // The reverse rhombohedral centring of its operators is no tabulated setting.
        {"test03.cif", 3.97f, 3.97f, 28.59f, 120, 0, 6, 36},
        {"test04.cif", 11.96453f, 11.96453f, 4.25211f, 90, 125, 5, 16},
        {"test07.cif", 6.6042f, 6.6042f, 5.9796f, 90, 141, 3, 32},
        {"test08.cif", 17.662f, 17.911f, 7.407f, 90, 12, 33, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        scene_.reset(new Scene(1));
        std::string path = std::string(ZELK_TEST_DIR) + "/fixtures/formats/cif/" + k.file;
        // These files are read directly and not through read(), so the log is emptied here. The
        // message about test03 would otherwise be found for the files after it.
        sink_.log.clear();
        ASSERT_EQ(readdata(3, path, 0, *scene_), 0) << sink_.log;
        Crystal& c = phase();
        EXPECT_FLOAT_EQ(c.cell.a, k.a);
        EXPECT_FLOAT_EQ(c.cell.b, k.b);
        EXPECT_FLOAT_EQ(c.cell.c, k.c);
        EXPECT_FLOAT_EQ(c.cell.gamma, k.gamma);
        EXPECT_EQ(c.cell.number, k.number);
        EXPECT_EQ(c.sites.size(), k.sites);
        EXPECT_EQ(c.n_symmpos, k.positions);
        // The operators of test03 form a group that is not its symbol's: they are
        // used, and the log says so.
        EXPECT_EQ(sink_.log.find("Warning!"), std::string::npos) << sink_.log;
        EXPECT_EQ(sink_.log.find("are not those of") != std::string::npos,
                  std::string(k.file) == "test03.cif");
    }
}

TEST_F(CifReader, OriginChoiceTwoFromItsOperators) {
    // Both groups have two origin choices under the same number, which the table of corpus files
    // can't tell apart. Here the setting itself is checked.
    scene_.reset(new Scene(1));
    ASSERT_EQ(
        readdata(3, std::string(ZELK_TEST_DIR) + "/fixtures/formats/cif/test07.cif", 0, *scene_),
        0);
    EXPECT_EQ(phase().cell.setting, 2);  // 'I 41/a m d :2'
    scene_.reset(new Scene(1));
    ASSERT_EQ(
        readdata(3, std::string(ZELK_TEST_DIR) + "/fixtures/formats/cif/test04.cif", 0, *scene_),
        0);
    EXPECT_EQ(phase().cell.setting, 1);  // 'P 4/n b m :1'
}

TEST_F(CifReader, HostileInput) {
    std::string q = kQuartz;
    // Cut in its only complete-looking row: nothing of the loop is left.
    std::string truncated = q.substr(0, q.find("Si1 Si4+") + 12);
    // The numbers don't fit the types they are read into: the group number is larger than a 32-bit
    // integer can hold, and the cell length has twenty digits.
    std::string huge =
        "data_x\n_cell_length_a 99999999999999999999\n_symmetry_Int_Tables_number "
        "99999999999\n";
    // Calls the CIF reader itself instead of the dispatch, and brings it into the form of a path
    // and a scene that the shared checks expect.
    auto reader = [](const std::string& p, Scene& s) { return readCIFfile(p, 0, s); };
    expect_hostile_input_rejected(reader, ".cif", hostile_cases(truncated, huge));
}

namespace {

// The atom-site loop of a block: which rows are sites, and what the log says of the
// others.
TEST_F(CifReader, OneAtomSiteLoopAndWholeRowsOnly) {
    // The loop has five columns, and the cases add rows to it. The messages expected below name
    // this number, so another column here would change them.
    const std::string head =
        "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\n";
    // A row may run over several lines as long as its values add up to five: the Si1 row gives 2 +
    // 2 + 1. The S1 row with three values can't be completed that way, since the next line brings
    // five more and makes eight.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> labels;  // the sites read
        const char* log;                  // a line the log holds ("" none needed)
    } cases[] = {
        {"a second loop lists the sites again",
         head + "Ca1 Ca 0.1 0.2 0.3\nO1 O 0.4 0.5 0.6\nloop_\n_atom_site_label\n"
                "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                "_atom_site_U_iso_or_equiv\nCa1 0.1 0.2 0.3 0.01\nO1 0.4 0.5 0.6 0.02\n",
         {"Ca1", "O1"},
         "A second loop of atom sites in the file"},
        {"a row with more values than columns",
         head + "Ca1 Ca 0.1 0.2 0.3\nS1 0.011 0.012 0.013 0.001 0.002 0.003\nO1 O 0.4 0.5 0.6\n",
         {"Ca1", "O1"},
         "A row of the atom site loop with 7 values for 5 columns is not read: S1"},
        {"a row with fewer values than columns",
         head + "Ca1 Ca 0.1 0.2 0.3\nS1 S 0.5\nO1 O 0.4 0.5 0.6\n",
         {"Ca1", "O1"},
         "A row of the atom site loop with 3 values for 5 columns is not read: S1"},
        {"the file is cut in its last row",
         head + "Ca1 Ca 0.1 0.2 0.3\nO1 O 0.4 0.5",
         {"Ca1"},
         "ends inside a row of atom sites; the 1 complete rows are read"},
        {"two rows on one line, one row over three",
         head + "Ca1 Ca 0.1 0.2 0.3 O1 O 0.4 0.5 0.6\nSi1 Si\n0.125 0.125\n0.125\n",
         {"Ca1", "O1", "Si1"},
         ""},
        {"a data name inside a value",
         "data_x\n_pd_block_id 2024-01-01|gypsum_phase_1|x\n_cell_length_a 5\n"
         "_pd_phase_name 'gypsum'\n_chemical_name_common 'a _pd_phase_name value'\n" +
             head.substr(head.find("loop_")) + "Ca1 Ca 0.1 0.2 0.3\n",
         {"Ca1"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages looked for belong to one case, so those of the case before are removed.
        sink_.log.clear();
        ASSERT_EQ(read(c.text), 0) << sink_.log;
        std::vector<std::string> labels;
        for (const ATOMTYPE* s : phase().sites) labels.push_back(s->label);
        EXPECT_EQ(labels, c.labels) << sink_.log;
        // An empty text is found at position 0 in any log, so cases without an expected message
        // pass this line.
        EXPECT_NE(sink_.log.find(c.log), std::string::npos) << sink_.log;
    }
    // The split row keeps its coordinates.
    ASSERT_EQ(read(cases[4].text), 0);
    EXPECT_FLOAT_EQ(phase().sites[2]->x, 0.125f);
    EXPECT_FLOAT_EQ(phase().sites[2]->z, 0.125f);
    EXPECT_FLOAT_EQ(phase().sites[1]->z, 0.6f);
}

}  // namespace

namespace {

std::string fixtureText(const std::string& name) {
    // The file is read in binary mode, so its bytes and line ends reach the test unchanged. A
    // missing file gives an empty string.
    std::ifstream in(std::string(ZELK_TEST_DIR) + "/fixtures/formats/cif/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text field of a fixture moved behind its atom loop.
std::string afterSites(const std::string& text) {
    size_t from = text.find("_publ_section_comment"),
           to = text.find("loop_\n_atom_site_label\n_atom_site_type");
    // The three pieces are joined in the order start, atom loop to the end, text field. This needs
    // the text field to stand before the loop that is searched for, as it does in the fixture.
    return text.substr(0, from) + text.substr(to) + text.substr(from, to - from);
}

// What a text field holds is text: a loop, an atom loop, a cell line or a whole
// embedded file with its own data_ line in it changes nothing of the structure.
TEST_F(CifReader, TextFieldsAreNeverData) {
    const std::string atomLoop = fixtureText("textfield_atom_loop.cif");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"loop naming an item twice in instructions",
         fixtureText("textfield_instructions_loop.cif")},
        {"atom loop before the real one", atomLoop},
        {"embedded reflection file before the atoms", fixtureText("textfield_embedded_fcf.cif")},
        {"atom loop after the real one", afterSites(atomLoop)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink_.log.clear();
        ASSERT_EQ(read(c.text), 0) << sink_.log;
        // All cases describe the same rock salt cell, so one set of expected values serves them
        // all, whatever the text field holds and wherever it stands.
        EXPECT_FLOAT_EQ(phase().cell.a, 5.6402f);
        EXPECT_EQ(phase().cell.number, 225);
        // Exactly two sites are left. Rows taken from a loop inside the text field would add to
        // them or replace them.
        ASSERT_EQ(phase().sites.size(), 2u) << sink_.log;
        EXPECT_STREQ(phase().sites[0]->symbol, "Na");
        EXPECT_STREQ(phase().sites[1]->symbol, "Cl");
        EXPECT_FLOAT_EQ(phase().sites[1]->x, 0.5f);
        // The messages about a second atom loop and about rows that don't fit contain the word
        // "loop". None may appear, since the extra loops are text.
        EXPECT_EQ(sink_.log.find("loop"), std::string::npos) << sink_.log;
    }
}

TEST_F(CifReader, AFileEndingInsideATextFieldIsRefused) {
    std::string cut = fixtureText("textfield_embedded_fcf.cif");
    // The cut falls within the embedded reflection list, so the closing semicolon of the text
    // field is gone.
    cut = cut.substr(0, cut.find("   2    0    0"));
    // The whole file is refused with -1, since everything after the opening semicolon would count
    // as text. The message gives the line where the field was opened, which is where a user has to
    // look.
    EXPECT_EQ(read(cut), -1);
    EXPECT_NE(sink_.log.find("ends inside a text field (opened on line 12)"), std::string::npos)
        << sink_.log;
}

}  // namespace
