// FEFF and GAMESS inputs.
#include "formats/inp_readers.h"
#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

class InpReaders : public ReaderTest {};

TEST_F(InpReaders, FeffClusterTitleAndTags) {
    std::string p =
        write("feff.inp",
              "TITLE Cu metal\nATOMS\n* x y z ipot tag distance\n0.0 0.0 0.0 0 Cu 0.0 0\n"
              "1.805 1.805 0.0 1 Cu 2.5527 1\n0.0 1.805 1.805 1 O_1 2.5527 2\nEND\n");
    // Set to a value other than 23, so the check after the read proves that the reader itself
    // changed it.
    scene->type = 8;
    ASSERT_EQ(readINPfile(p, *scene), 0);
    EXPECT_EQ(scene->type, 23);
    EXPECT_EQ(scene->title, "Cu metal");
    ASSERT_EQ(phase().sites.size(), 3u);
    // The tag O_1 is kept whole as the label, while the symbol is cut down to the element.
    EXPECT_STREQ(site(2).label, "O_1");
    EXPECT_STREQ(site(2).symbol, "O");
    EXPECT_STREQ(site(1).label, "Cu");
    EXPECT_FLOAT_EQ(site(1).x, 1.805f);
    EXPECT_EQ(site(0).biso, 1.0f);
    EXPECT_EQ(phase().bond_rules.size(), 0u);
    EXPECT_EQ(phase().n_symmpos, 1);
}

// Header lines and rules of asterisks before the atoms, or none at all.
TEST_F(InpReaders, FeffCorpusLayouts) {
    struct {
        const char* file;
        size_t atoms;
        const char* first;
    } cases[] = {{"feff/Pt37_feff.inp", 37, "Pt"}, {"feff/CoO_head_feff.inp", 8, "O"}};
    for (auto& c : cases) {
        fresh();
        ASSERT_EQ(readINPfile(fixturePath(c.file), *scene), 0) << c.file;
        EXPECT_EQ(scene->type, 23) << c.file;
        EXPECT_EQ(phase().sites.size(), c.atoms) << c.file;
        EXPECT_STREQ(site(0).symbol, c.first) << c.file;
    }
}

TEST_F(InpReaders, OtherNamesGoToGamess) {
    // The ATOMS line alone must not make this a FEFF file, nor count as a second atom.
    std::string p = write("other.inp", " $DATA\nWater\nC1\nO 8.0 0.0 0.0 0.0\nATOMS\n $END\n");
    write("other.mmp", "grid\n40 40 40\n-5 -5 -5\n0.25 0.25 0.25\n");
    scene->type = 8;
    ASSERT_EQ(readINPfile(p, *scene), 0);
    EXPECT_EQ(scene->type, 8);
    EXPECT_EQ(phase().sites.size(), 1u);
}

TEST_F(InpReaders, GamessWithGridCompanion) {
    std::string p = write("water.inp",
                          " $CONTRL RUNTYP=ENERGY $END\n $DATA\nWater\nCnv 2\n\nO 8.0 0.0 0.0 0.0\n"
                          "H 1.0 0.96 0.0 0.0\n $END\n");
    // The same grid twice, the second time with bare carriage returns as line ends.
    for (const char* mmp : {"grid\n40 40 40\n-5 -5 -5\n0.25 0.25 0.25\n",
                            "grid\r40 40 40\r-5 -5 -5\r0.25 0.25 0.25\r"}) {
        fresh();
        scene->type = 8;
        write("water.mmp", mmp);
        ASSERT_EQ(readGAMESSfile(p, *scene), 0);
        EXPECT_EQ(scene->title, "Water");
        // 40 steps of 0.25 give an edge of 10.
        EXPECT_FLOAT_EQ(phase().cell.a, 10.0f);
        ASSERT_EQ(phase().sites.size(), 2u);
        // With the origin at -5, x = 0 falls at 5/10 = 0.5; the expected value lies 0.0025 above
        // that. Hydrogen follows 0.96/10 = 0.096 further on, at 0.5985.
        EXPECT_NEAR(site(0).x, 0.5025f, 1e-6);
        EXPECT_NEAR(site(1).x, 0.5985f, 1e-6);
        EXPECT_STREQ(site(0).label, "O1");
        // Numbers count per element: a running count would give H2.
        EXPECT_STREQ(site(1).label, "H1");
        EXPECT_EQ(scene->type, 8);
    }
}

// Real inputs: C1 without the blank card, lower-case group names, element names
// instead of symbols, inline basis sets, and no grid companion (a molecule).
TEST_F(InpReaders, GamessCorpusFiles) {
    struct {
        const char* file;
        size_t atoms;
        const char* first;
    } cases[] = {{"gamess/water_mp2.inp", 3, "O"},
                 {"gamess/exam12.inp", 2, "C"},
                 {"gamess/MoOCl4-sp.inp", 6, "Mo"},
                 {"gamess/dvb_sp.inp", 20, "C"}};
    for (auto& c : cases) {
        fresh();
        scene->type = 8;
        // Counted before and after the read, so a file left open by the reader fails the test.
        int fds = openDescriptors();
        ASSERT_EQ(readINPfile(fixturePath(c.file), *scene), 0) << c.file;
        EXPECT_EQ(openDescriptors(), fds);
        EXPECT_EQ(scene->type, 19) << c.file;
        ASSERT_EQ(phase().sites.size(), c.atoms) << c.file;
        EXPECT_STREQ(site(0).symbol, c.first) << c.file;
        EXPECT_EQ(phase().n_symmpos, 1);
    }
}
