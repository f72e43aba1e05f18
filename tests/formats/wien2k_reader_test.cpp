/*
 * Builds small WIEN2k struct files from one silicon template, or takes stored fixtures, reads them
 * into the scene and checks the cell, space group and sites that result. The template tests vary
 * just the lattice line and the first atom position; the last test also watches for descriptors
 * left open.
 */
#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
// pos goes in right after "X=", so it must bring its own Y= and Z= parts. The template states 0
// symmetry operations, so the reader has to get them from the space group on line2.
std::string siStruct(const char* line2, const char* pos) {
    return std::string("Si bulk\n") + line2 +
           "\nMODE OF CALC=RELA unit=bohr\n"
           " 10.260000 10.260000 10.260000 90.000000 90.000000 90.000000\n"
           "ATOM   1: X=" +
           pos +
           "\n"
           "          MULT= 2          ISPLIT= 2\n"
           "       1: X=0.87500000 Y=0.87500000 Z=0.87500000\n"
           "Si1        NPT=  781  R0=0.00010000 RMT=   2.16000   Z: 14.0\n"
           "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
           "                     0.0000000 1.0000000 0.0000000\n"
           "                     0.0000000 0.0000000 1.0000000\n"
           "   0      NUMBER OF SYMMETRY OPERATIONS\n";
}
}  // namespace

class Wien2kReader : public ReaderTest {};

TEST_F(Wien2kReader, CellSiteAndOriginChoice) {
    std::string p = write("si.struct", siStruct("F   LATTICE,NONEQUIV.ATOMS:  1 227_Fd-3m",
                                                "0.12500000 Y=0.12500000 Z=0.12500000"));
    ASSERT_EQ(readWIEN2kfile(p, *scene), 0);
    EXPECT_EQ(scene->title, "Si bulk");
    EXPECT_EQ(phase().cell.lattice, 'F');
    EXPECT_EQ(phase().cell.number, 227);
    // Group 227 has two standard origins; an atom at 1/8 1/8 1/8 belongs to the second, with the
    // inversion centre at the origin.
    EXPECT_EQ(phase().cell.setting, 2);
    EXPECT_EQ(phase().n_symmpos, 192);
    // Lengths arrive in bohr and are kept in angstrom: 10.26 becomes about 5.4294.
    EXPECT_FLOAT_EQ(phase().cell.a, 10.26f * 0.529177f);
    ASSERT_EQ(phase().sites.size(), 1u);
    EXPECT_STREQ(site(0).label, "Si1");
    EXPECT_FLOAT_EQ(site(0).x, 0.125f);
    EXPECT_EQ(site(0).biso, 1.0f);
}

TEST_F(Wien2kReader, LatticeLetters) {
    // B must become I, and H must become P. The last row has no words or colon, so 87 has to be
    // found after the atom count 1.
    struct {
        const char* line2;
        char lattice;
        int number;
    } cases[] = {{"B   LATTICE,NONEQUIV.ATOMS:  1 229_Im-3m", 'I', 229},
                 {"H   LATTICE,NONEQUIV.ATOMS:  1 194_P6_3/mmc", 'P', 194},
                 {"P   LATTICE,NONEQUIV.ATOMS   1  136 P42/mnm", 'P', 136},
                 {"B                            1   87", 'I', 87}};
    for (auto& c : cases) {
        fresh();
        ASSERT_EQ(readWIEN2kfile(write("x.struct", siStruct(c.line2, "0.0 Y=0.0 Z=0.0")), *scene),
                  0);
        EXPECT_EQ(phase().cell.lattice, c.lattice) << c.line2;
        EXPECT_EQ(phase().cell.number, c.number) << c.line2;
        EXPECT_GT(phase().n_symmpos, 0) << c.line2;
    }
}

TEST_F(Wien2kReader, RhombohedralPositionsBecomeHexagonal) {
    std::string p = write("r.struct", siStruct("R   LATTICE,NONEQUIV.ATOMS:  1 166_R-3m",
                                               "0.50000000 Y=0.50000000 Z=0.50000000"));
    ASSERT_EQ(readWIEN2kfile(p, *scene), 0);
    // From rhombohedral to hexagonal axes: x = (2*0.5 - 0.5 - 0.5)/3 = 0 and z = (0.5 + 0.5 +
    // 0.5)/3 = 0.5.
    EXPECT_NEAR(site(0).x, 0.0f, 1e-6);
    EXPECT_NEAR(site(0).y, 0.0f, 1e-6);
    EXPECT_NEAR(site(0).z, 0.5f, 1e-6);
    // The template states 90 for gamma, so the reader must replace it.
    EXPECT_FLOAT_EQ(phase().cell.gamma, 120.0f);
}

TEST_F(Wien2kReader, CorpusFiles) {
    struct {
        const char* file;
        size_t sites;
        int number;
        const char* first;
    } cases[] = {{"struct/TiC_F.struct", 2, 225, "Ti"},    {"struct/Ce-gamma.struct", 1, 225, "Ce"},
                 {"struct/CuGaO2_R.struct", 3, 166, "Cu"}, {"struct/CrO2-sp.struct", 2, 136, "Cr"},
                 {"struct/Sr2MgOsO6.struct", 5, 87, "Sr"}, {"struct/NaCl.struct", 8, 1, "Na"},
                 {"struct/BaGa2.struct", 2, 191, "Ba"}};
    for (auto& c : cases) {
        fresh();
        // Counted after fresh(), so the comparison covers the read alone.
        int fds = openDescriptors();
        ASSERT_EQ(readWIEN2kfile(fixturePath(c.file), *scene), 0) << c.file;
        EXPECT_EQ(openDescriptors(), fds);
        EXPECT_EQ(phase().sites.size(), c.sites) << c.file;
        EXPECT_EQ(phase().cell.number, c.number) << c.file;
        EXPECT_GT(phase().n_symmpos, 0) << c.file;
        EXPECT_STREQ(site(0).symbol, c.first) << c.file;
    }
}
