// MINCRYST, ASSE and MXDORTO readers.
#include "formats/mincryst_reader.h"
#include "formats/mxdorto_reader.h"
#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
std::string mincryst(const char* systemLine) {
    std::string t;
    for (int i = 1; i <= 11; ++i) t += "x\n";
    t += "Quartz test\n";
    for (int i = 13; i <= 18; ++i) t += "x\n";
    t += std::string(systemLine) + "\n";
    t += "Lattice parameters\nskipped\n";
    t += "a , A 5.1000 alpha = 90.00\nb , A 6.2000 beta = 98.50\nc , A 7.3000 gamma = 90.00\n";
    t += "Co-ordinates, x y z\ns1\ns2\ns3\n";
    t += "1 0.1000 0.2000 0.3000 0.50 Si\n2 0.2000 0.3000 0.4000 0.80 O\n";
    t += "3 0.3000 0.4000 0.5000 0.80 O\n4 0.4000 0.5000 0.6000 0.50 Si\n\nrest\n";
    return t;
}
}  // namespace

class MoreCrystalReaders : public ReaderTest {};

TEST_F(MoreCrystalReaders, Mincryst) {
    ASSERT_EQ(readMINCRYSTfile(write("t.min", mincryst("Monoclinic P 2(1)/c")), *scene), 0);
    EXPECT_EQ(scene->title, "Quartz test");
    // The parentheses of "2(1)" are dropped, and the two trailing blanks belong to the stored
    // symbol, since the comparison is exact.
    EXPECT_STREQ(phase().cell.symbol, "P 21/c  ");
    EXPECT_EQ(phase().cell.number, 14);
    EXPECT_EQ(phase().n_symmpos, 4);
    EXPECT_FLOAT_EQ(phase().cell.beta, 98.5f);
    EXPECT_FLOAT_EQ(phase().cell.c, 7.3f);
    ASSERT_EQ(phase().sites.size(), 4u);
    const char* labels[] = {"Si1", "O1", "O2", "Si2"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(site(i).label, labels[i]);
    // The fifth column of an atom row is read as biso: row 2 has 0.80, and it becomes site 1.
    EXPECT_FLOAT_EQ(site(1).biso, 0.8f);
}

TEST_F(MoreCrystalReaders, MincrystSystemLine) {
    EXPECT_EQ(readMINCRYSTfile(write("t.min", mincryst("Trigonal P 3")), *scene), -1);
    EXPECT_EQ(readMINCRYSTfile(write("r.min", mincryst("Rhombohedral R 3")), *scene), -1);
    fresh();
    // The first word here has no "b", unlike in the line rejected above. Keep the spelling as it
    // is, because this is the form shown to be accepted.
    EXPECT_EQ(readMINCRYSTfile(write("m.min", mincryst("Rhomohedral R -3m")), *scene), 0);
    _CELLPARAM cell{};
    // The lattice letter has to be set before the call, which puts it in front of the symbol and
    // spaces the parts out: 'F' and "m3m" give "F m 3 m".
    cell.lattice = 'F';
    get_space_group_for_MIN("m3m", cell);
    EXPECT_STREQ(cell.symbol, "F m 3 m");
}

TEST_F(MoreCrystalReaders, Asse) {
    std::string text =
        "lattice\n  type B\n  alat 10.0 10.0 10.0\n  angle 90 90 90\nend\n"
        "atoms\n  fe1 xyz 0.0 0.0 0.0\n  fe2 xyz 5.0 5.0 5.0\nend\n";
    ASSERT_EQ(readASSEfile(write("fe.asse", text), *scene), 0);
    EXPECT_EQ(scene->title, "ASSE file");
    // Lengths in the file are in Bohr and are converted to angstroms: 10.0 times 0.529177 is
    // 5.29177.
    EXPECT_FLOAT_EQ(phase().cell.a, 5.29177f);
    // Type B sets the lattice letter to I, yet the symbol stays P 1 with one position, because the
    // file lists the body-centre atom itself.
    EXPECT_EQ(phase().cell.lattice, 'I');
    EXPECT_STREQ(phase().cell.symbol, "P 1");
    EXPECT_EQ(phase().n_symmpos, 1);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_STREQ(site(0).label, "Fe1");
    EXPECT_STREQ(site(1).label, "Fe2");
    // Positions are divided by the cell edge in the file's own unit, so 5.0 / 10.0 gives 0.5
    // whatever the conversion of the edge.
    EXPECT_FLOAT_EQ(site(1).x, 0.5f);
    EXPECT_EQ(site(0).biso, 1.0f);
    fresh();
    // Neither lengths, angles nor atoms are given, and the read still succeeds; the 120 degrees
    // for gamma come from type H alone.
    ASSERT_EQ(readASSEfile(write("h.asse", "lattice\n type H\nend\n"), *scene), 0);
    EXPECT_EQ(phase().cell.lattice, 'P');
    EXPECT_FLOAT_EQ(phase().cell.gamma, 120.0f);
}

TEST_F(MoreCrystalReaders, MxdortoListing) {
    // Atoms stand side by side, and each takes three successive rows for x, y and z, with the
    // deviation in parentheses after the value. The stray "x" in the b row must not hide beta.
    std::string text =
        " Cell dimensions (Angstrom, degree)\n"
        "I a 5.0000 (+-0.0012) alpha 90.000 (+-0.010)\n"
        "I b 6.0000 (+-0.0012) x beta 91.000 (+-0.010)\n"
        "I c 7.0000 (+-0.0012) gamma 92.000 (+-0.010)\n"
        " MD-derived average atomic coordinates in unit cell(s)\n header 1\n header 2\n"
        "SI1  0.1000 (0.0010) 0.0 o2   0.2000 (0.0020) 0.0\n"
        "     0.1100 (0.0011) 0.0      0.2100 (0.0021) 0.0\n"
        "     0.1200 (0.0012) 0.0      0.2200 (0.0022) 0.0\n";
    std::string p = write("file06.dat", text);
    ASSERT_EQ(readMXDORTOfile(p, *scene), 0);
    EXPECT_FLOAT_EQ(phase().cell.b, 6.0f);
    EXPECT_FLOAT_EQ(phase().cell.beta, 91.0f);
    EXPECT_FLOAT_EQ(phase().cell.esd[0], 0.0012f);
    // Cell deviations are stored in the order a, b, c, alpha, beta, gamma, so index 5 is the 0.010
    // of gamma.
    EXPECT_FLOAT_EQ(phase().cell.esd[5], 0.01f);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_STREQ(site(0).label, "SI1");
    EXPECT_STREQ(site(0).symbol, "Si");
    EXPECT_STREQ(site(1).symbol, "O");
    // The z of the second atom is the second value on the third row.
    EXPECT_FLOAT_EQ(site(1).z, 0.22f);
    EXPECT_FLOAT_EQ(site(0).esd[1], 0.0011f);
    EXPECT_EQ(phase().n_symmpos, 1);

    fresh();
    // The appended block has another heading and only one line to skip. Its single atom replaces
    // the two read from the earlier block instead of joining them, so one site remains.
    text +=
        " AVERAGE COORDINATES, (STANDARD DEVIATIONS, A^2) AND EXPERIMENTAL ONES\n h\n"
        "O1   0.3000 (0.0010) 0.0\n     0.3100 (0.0011) 0.0\n     0.3200 (0.0012) 0.0\n";
    ASSERT_EQ(readMXDORTOfile(write("run06.dat", text), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 1u);
    EXPECT_STREQ(site(0).label, "O1");
}

TEST_F(MoreCrystalReaders, MxdortoStructure) {
    // The third line names the species and the fourth says how many atoms each has: 2 Si and 4 O
    // claim the six coordinate rows in that order. The title ends at the first comma.
    std::string text =
        "SiO2 test, generated\n1 2\nSi O\n2 4\nline5\nline6\nline7\n0 5.0 5.0 5.0 0.0 0.0 "
        "0.5\nline9\n"
        "0.00 0.00 0.00\n0.50 0.50 0.50\n0.10 0.20 0.30\n0.20 0.30 0.40\n0.30 0.40 0.50\n0.40 0.50 "
        "0.60\n";
    ASSERT_EQ(readMXDORTOfile(write("run05.dat", text), *scene), 0);
    EXPECT_EQ(scene->title, "SiO2 test");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.0f);
    // The last three numbers of the cell line are cosines: 0.5 gives a gamma of 60 degrees and 0.0
    // an alpha of 90. The angles come out of an arccosine, hence the tolerance.
    EXPECT_NEAR(phase().cell.gamma, 60.0f, 1e-4);
    EXPECT_NEAR(phase().cell.alpha, 90.0f, 1e-4);
    ASSERT_EQ(phase().sites.size(), 6u);
    const char* labels[] = {"Si1", "Si2", "O1", "O2", "O3", "O4"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(site(i).label, labels[i]);
    EXPECT_EQ(scene->n_atom_spec, 2);
    EXPECT_STREQ(scene->atom_spec[1].symbol, "O");
    EXPECT_EQ(site(0).biso, 0.0f);

    // Counts beyond the file give no phantom sites.
    fresh();
    // The file claims 50 carbon atoms but holds one coordinate row, so reading has to stop at the
    // end of the file and keep that one.
    text = "t, x\n1 1\nC\n50\n5\n6\n7\n0 5 5 5 0 0 0\nline9\n0.1 0.1 0.1\n";
    ASSERT_EQ(readMXDORTOfile(write("s.dat", text), *scene), 0);
    EXPECT_EQ(phase().sites.size(), 1u);
}
