// Chem3D, MOLDA and CSSR readers.
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

class MoleculeFormats : public ReaderTest {};

TEST_F(MoleculeFormats, Chem3DNeighboursAndCountedLabels) {
    // Each atom line holds symbol, serial, x, y, z, a type number and then the serials of its
    // neighbours. The oxygen line "6 2 3" therefore has type 6 and bonds to atoms 2 and 3.
    std::string p = write("w.cc1",
                          "3\nO 1 0.000 0.000 0.000 6 2 3\nH 2 0.960 0.000 0.000 21 1\nH 3 -0.240 "
                          "0.930 0.000 21 1\n");
    ASSERT_EQ(readChem3Dfile(p, *scene), 0);
    EXPECT_EQ(scene->title, "Chem3D_File");
    ASSERT_EQ(phase().sites.size(), 3u);
    EXPECT_STREQ(site(0).label, "O1");
    // The number in a label counts atoms of the same element and is not the serial: atom 3 is the
    // second hydrogen, so H2.
    EXPECT_STREQ(site(2).label, "H2");
    EXPECT_FLOAT_EQ(site(2).y, 0.93f);
    // A bond is kept once for each end that lists it. Two O-H bonds give four clusters: 0-1 and
    // 0-2 from the oxygen line, then 1-0 and 2-0 from the hydrogens.
    ASSERT_EQ(phase().clusters.size(), 4u);
    EXPECT_EQ(phase().clusters[0][0], 0u);
    EXPECT_EQ(phase().clusters[0][1], 1u);
    EXPECT_EQ(phase().clusters[3][0], 2u);
    EXPECT_EQ(phase().clusters[3][1], 0u);
    EXPECT_EQ(phase().bond_rules.size(), 0u);

    fresh();
    // These lines stop after the type number, so there are no neighbours to make clusters from and
    // one bond rule takes their place.
    p = write("n.cc1", "2\nO 1 0 0 0 6\nH 2 1 0 0 21\n");
    ASSERT_EQ(readChem3Dfile(p, *scene), 0);
    EXPECT_EQ(phase().bond_rules.size(), 1u);
}

TEST_F(MoleculeFormats, Chem3DCorpus) {
    ASSERT_EQ(readChem3Dfile(fixturePath("cc1/HEM.cc1"), *scene), 0);
    EXPECT_EQ(phase().sites.size(), 75u);
    EXPECT_STREQ(site(0).symbol, "C");
}

TEST_F(MoleculeFormats, MoldaAtomicNumbersAndBonds) {
    // The layout is title, atom count, one line of x, y, z and atomic number per atom, bond count,
    // then pairs of atom numbers starting at 1.
    std::string p = write(
        "w.mld", "water molda\n3\n0.0 0.0 0.0 8\n0.96 0.0 0.0 1\n-0.24 0.93 0.0 0\n2\n1 2\n1 3\n");
    ASSERT_EQ(readMOLDAfile(p, *scene), 0);
    EXPECT_EQ(scene->title, "water molda");
    ASSERT_EQ(phase().sites.size(), 3u);
    EXPECT_STREQ(site(0).label, "O1");
    EXPECT_STREQ(site(1).label, "H1");
    EXPECT_STREQ(site(2).label, "C1");  // atomic number 0 is carbon
    EXPECT_EQ(phase().clusters.size(), 2u);
    EXPECT_EQ(phase().bond_rules.size(), 0u);
}

TEST_F(MoleculeFormats, MoldaMissingNumberRepeatsThePrevious) {
    // The second atom line has no atomic number and takes the 8 of the line before it, which makes
    // it oxygen. The closing 0 is the bond count, so the reader falls back on a bond rule.
    std::string p = write("m.mld", "t\n3\n0 0 0 8\n1 0 0\n2 0 0 1\n0\n");
    ASSERT_EQ(readMOLDAfile(p, *scene), 0);
    EXPECT_STREQ(site(1).symbol, "O");
    EXPECT_EQ(phase().bond_rules.size(), 1u);
}

TEST_F(MoleculeFormats, CssrClassicColumnsWithNumber) {
    // The cell lengths and angles stand far to the right in fixed columns, and the space group
    // number ends the second line. The atom count opens the third line, and the fourth is passed
    // over before the atoms start.
    std::string p = write("nacl.cssr",
                          "                                        5.6400  5.6400  5.6400\n"
                          "                      90.000  90.000  90.000           225\n"
                          "   2   0 NaCl\nskipped line\n"
                          "   1 Na1    0.00000   0.00000   0.00000\n"
                          "   2 Cl1    0.50000   0.50000   0.50000\n");
    ASSERT_EQ(readCSSRfile(p, *scene), 0);
    EXPECT_EQ(scene->title, "CSSR File");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.64f);
    EXPECT_EQ(phase().cell.number, 225);
    // Space group 225 is face-centred cubic: 48 operations times 4 lattice points give 192
    // positions. This shows that the number was used to build the symmetry and not merely stored.
    EXPECT_EQ(phase().n_symmpos, 192);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_STREQ(site(1).symbol, "Cl");
    EXPECT_STREQ(site(1).label, "Cl1");
    EXPECT_EQ(scene->type, 0);
}

TEST_F(MoleculeFormats, CssrUnitCellIsAMolecule) {
    // A value other than the expected 2 is set beforehand, so the check below passes only if the
    // reader assigns the type itself.
    scene->type = 6;
    ASSERT_EQ(readCSSRfile(fixturePath("cssr/water.cssr"), *scene), 0);
    EXPECT_EQ(scene->type, 2);
    EXPECT_STREQ(phase().cell.symbol, "P 1");
    EXPECT_EQ(phase().n_symmpos, 1);
    EXPECT_EQ(phase().sites.size(), 297u);
    // A y of 8.30337 lies well outside one cell edge, as a length does; the coordinates must not
    // be wrapped into the range 0 to 1.
    EXPECT_FLOAT_EQ(site(0).y, 8.30337f);
    EXPECT_EQ(phase().bond_rules.size(), 1u);
}

// Writers that keep only the order of the fields, and labels without digits.
TEST_F(MoleculeFormats, CssrFreeLayouts) {
    // Both files carry no usable group number for this check beyond 1, so one symmetry position is
    // expected and the site count equals the atoms listed.
    struct {
        const char* file;
        float a, alpha;
        size_t atoms;
        const char* symbol;
    } cases[] = {{"cssr/EDI.cssr", 6.926f, 90, 15, "O"}, {"cssr/MgO.cssr", 4.8982f, 90, 12, "Mg"}};
    for (auto& c : cases) {
        fresh();
        ASSERT_EQ(readCSSRfile(fixturePath(c.file), *scene), 0) << c.file;
        EXPECT_FLOAT_EQ(phase().cell.a, c.a) << c.file;
        EXPECT_FLOAT_EQ(phase().cell.alpha, c.alpha) << c.file;
        EXPECT_EQ(phase().cell.number, 1) << c.file;
        EXPECT_EQ(phase().n_symmpos, 1) << c.file;
        EXPECT_EQ(phase().sites.size(), c.atoms) << c.file;
        EXPECT_STREQ(site(0).symbol, c.symbol) << c.file;
    }
}

// Open Babel writes orthogonal A (flag 1 on line 3), two blank lines before the
// atoms and four-digit serials that run into the labels. Its conversion of a
// triclinic CIF reads back as the CIF's fractional coordinates.
TEST_F(MoleculeFormats, CssrWrittenByOpenBabel) {
    // scripts/install_deps.sh installs Open Babel; without it this is no test.
    ASSERT_EQ(access("/usr/bin/obabel", X_OK), 0) << "openbabel is needed";
    struct Site {
        const char* label;
        float x, y, z;
    } sites[] = {
        {"Mg1", 0.1f, 0.2f, 0.3f}, {"O1", 0.75f, 0.15f, 0.9f}, {"Si1", 0.45f, 0.6f, 0.05f}};
    // No two edges are equal and no angle is 90, so swapped axes or a wrongly oriented cell would
    // move the coordinates. Space group P 1 keeps the converter from adding symmetry copies to the
    // three sites.
    std::string cif =
        "data_tri\n_cell_length_a 5.1\n_cell_length_b 6.3\n_cell_length_c 7.2\n"
        "_cell_angle_alpha 81.5\n_cell_angle_beta 97.3\n_cell_angle_gamma 112.4\n"
        "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\n";
    for (const Site& s : sites)
        cif += std::string(s.label) + " " + std::to_string(s.x) + " " + std::to_string(s.y) + " " +
               std::to_string(s.z) + "\n";
    std::string in = write("tri.cif", cif), out = dir + "/tri.cssr";
    // The converter's own output is discarded, so its exit status is the sign of success here; a
    // nonzero status stops the test before the reader opens the result.
    ASSERT_EQ(std::system(("obabel '" + in + "' -O '" + out + "' >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(readCSSRfile(out, *scene), 0) << log.log;
    EXPECT_FLOAT_EQ(phase().cell.gamma, 112.4f);
    ASSERT_EQ(phase().sites.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(sites[i].label);
        EXPECT_STREQ(site(i).label, sites[i].label);
        const float want[3] = {sites[i].x, sites[i].y, sites[i].z};
        const float have[3] = {site(i).x, site(i).y, site(i).z};
        for (int k = 0; k < 3; ++k) {
            double d = have[k] - want[k];
            // Subtracting the nearest whole number ignores shifts by full cells: -0.25 read for
            // 0.75 gives d = -1, which rounds to -1 and leaves 0. The tolerance leaves room for
            // decimals lost in the written text.
            EXPECT_NEAR(d - std::round(d), 0.0, 2e-5) << k;
        }
    }
}
