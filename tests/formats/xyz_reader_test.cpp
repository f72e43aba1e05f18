/*
 * Reads XYZ text and checks symbols, labels, title, coordinates and the default bond rule. The
 * atom count on the first line is treated as a claim: the sites come from the atom lines really
 * present, which the short and huge count tests pin down.
 */
#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

class XyzReader : public ReaderTest {};

TEST_F(XyzReader, SymbolsLabelsTitleAndFrame) {
    std::string p =
        write("c4.xyz", "4\n\nC 0.0 0.0 0.0\nC1 1.54 0.0 0.0\nCL 2.3 1.2 0.0\nCa -0.7 1.2 0.0\n");
    ASSERT_EQ(readXYZfile(p, *scene), 0);
    // The title line is blank, so the fixed title stands in for it.
    EXPECT_EQ(scene->title, "XYZ file");
    ASSERT_EQ(phase().sites.size(), 4u);
    // The digit of C1 is dropped and CL is brought to the usual case, so labels are numbered
    // afresh and not copied from the file.
    const char* symbols[] = {"C", "C", "Cl", "Ca"};
    // Ca contains C, so it continues the carbon numbering.
    const char* labels[] = {"C1", "C2", "Cl3", "Ca3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(site(i).symbol, symbols[i]);
        EXPECT_STREQ(site(i).label, labels[i]);
        EXPECT_EQ(site(i).occ, 1.0f);
    }
    // Coordinates stay as typed, with no division by a cell edge.
    EXPECT_FLOAT_EQ(site(2).x, 2.3f);
    EXPECT_FLOAT_EQ(site(2).y, 1.2f);
    EXPECT_EQ(phase().n_symmpos, 1);
    // Elements 0, 4 and 8 are the diagonal of the 3x3 matrix, here that of the identity.
    EXPECT_EQ(phase().symmpos[0].W[0], 1);
    EXPECT_EQ(phase().symmpos[0].W[4], 1);
    EXPECT_EQ(phase().symmpos[0].W[8], 1);
    ASSERT_EQ(phase().bond_rules.size(), 1u);
    EXPECT_EQ(phase().bond_rules[0]->mode, 2);
    EXPECT_STREQ(phase().bond_rules[0]->A1, "XX");
    EXPECT_FLOAT_EQ(phase().bond_rules[0]->dmax, def_mol_bond);
}

TEST_F(XyzReader, ContinuedNumberingFollowsContainedSymbols) {
    std::string p = write("m.xyz", "4\nmix\nC 0 0 0\nC 1 0 0\nCl 2 0 0\nC 3 0 0\n");
    ASSERT_EQ(readXYZfile(p, *scene), 0);
    EXPECT_EQ(scene->title, "mix");
    // Containment works one way: Cl contains C and so follows C2 as Cl3, but C does not contain
    // Cl, so the next carbon is C3 as well.
    const char* labels[] = {"C1", "C2", "Cl3", "C3"};
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(site(i).label, labels[i]);
}

TEST_F(XyzReader, NoDefaultRuleWhenSettingIsOff) {
    // The reader consults this global while it reads, so it must be set before the call.
    def_search_bond = 0;
    std::string p = write("m.xyz", "1\nt\nO 0 0 0\n");
    ASSERT_EQ(readXYZfile(p, *scene), 0);
    EXPECT_EQ(phase().bond_rules.size(), 0u);
}

// A count larger than the atom lines gives only the atoms the file holds, and a
// warning; no phantom atoms at the origin.
TEST_F(XyzReader, ShortFileGivesNoPhantomAtoms) {
    std::string p = write("short.xyz", "6\nt\nC 1 1 1\nC 2 2 2\n");
    ASSERT_EQ(readXYZfile(p, *scene), 0);
    EXPECT_EQ(phase().sites.size(), 2u);
    EXPECT_NE(log.log.find("2 of the 6 atoms"), std::string::npos);
}

TEST_F(XyzReader, HugeCountDoesNotAllocateAhead) {
    // The count still fits a 32-bit int, so it parses as a valid number; storage has to grow with
    // the lines read instead.
    std::string p = write("huge.xyz", "2000000000\nt\nC 1 1 1\n");
    ASSERT_EQ(readXYZfile(p, *scene), 0);
    EXPECT_EQ(phase().sites.size(), 1u);
}

TEST_F(XyzReader, CorpusFiles) {
    struct {
        const char* file;
        size_t atoms;
        const char* first;
    } cases[] = {{"xyz/c60.xyz", 60, "C"}, {"xyz/spaces.xyz", 64, "C"}, {"xyz/mgo.xyz", 8, "Mg"}};
    for (auto& c : cases) {
        fresh();
        int fds = openDescriptors();
        ASSERT_EQ(readXYZfile(fixturePath(c.file), *scene), 0) << c.file;
        EXPECT_EQ(openDescriptors(), fds) << c.file;
        EXPECT_EQ(phase().sites.size(), c.atoms) << c.file;
        if (c.first) {
            EXPECT_STREQ(site(0).symbol, c.first) << c.file;
        }
    }
}
