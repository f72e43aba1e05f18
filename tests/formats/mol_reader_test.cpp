/*
 * Feeds MDL molfiles to readMDLfile and checks the scene it fills. The small cases build their
 * text in place and pass it through write(), while the last one reads stored fixtures. Each test
 * asserts a return of 0 first, because a failed ASSERT ends the test before stale or absent sites
 * are indexed.
 */
#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
const char* kWater =
    "water\n  test\n\n"
    "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.9600    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.2400    0.9300    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  1  3  1  0\nM  END\n";
}

class MdlReader : public ReaderTest {};

TEST_F(MdlReader, AtomsBondsAndTitle) {
    ASSERT_EQ(readMDLfile(write("water.mol", kWater), *scene), 0);
    EXPECT_EQ(scene->title, "water");
    ASSERT_EQ(phase().sites.size(), 3u);
    EXPECT_STREQ(site(0).label, "O1");
    EXPECT_STREQ(site(1).label, "H1");
    EXPECT_STREQ(site(2).label, "H2");
    EXPECT_FLOAT_EQ(site(2).x, -0.24f);
    ASSERT_EQ(phase().clusters.size(), 2u);
    // Atom numbers in the file start at 1 and cluster indices at 0, so the bond "1 3" becomes {0,
    // 2}.
    EXPECT_EQ(phase().clusters[1][0], 0u);
    EXPECT_EQ(phase().clusters[1][1], 2u);
    EXPECT_EQ(phase().bond_rules.size(), 0u);
    EXPECT_EQ(phase().n_symmpos, 1);
}

TEST_F(MdlReader, BlankFirstLineKeepsDefaultTitle) {
    std::string text = kWater;
    // Only the five letters go; their newline stays, so the counts line is still the fourth line.
    text.replace(0, 5, "");
    ASSERT_EQ(readMDLfile(write("w.mol", text), *scene), 0);
    EXPECT_EQ(scene->title, "MDL molfile");
}

// Coordinate columns of ten characters that touch each other still separate.
TEST_F(MdlReader, TouchingCoordinateColumns) {
    // Splitting at blanks would give one word here; cutting every ten characters gives 10002.3891,
    // 10002.1441 and 10003.0161.
    std::string text =
        "t\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
        "10002.389110002.144110003.0161 C   0  0\n";
    ASSERT_EQ(readMDLfile(write("t.mol", text), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 1u);
    EXPECT_FLOAT_EQ(site(0).x, 10002.3891f);
    EXPECT_FLOAT_EQ(site(0).y, 10002.1441f);
    EXPECT_STREQ(site(0).symbol, "C");
}

TEST_F(MdlReader, CountsBeyondTheFileGiveNoPhantoms) {
    std::string text = "t\n\n\n  5  0  0  0  0  0  0  0  0  0999 V2000\n    1.0 2.0 3.0 C\n";
    ASSERT_EQ(readMDLfile(write("t.mol", text), *scene), 0);
    EXPECT_EQ(phase().sites.size(), 1u);
    // With no bonds listed the reader adds one bond rule, whereas the water file with its two
    // bonds has none.
    EXPECT_EQ(phase().bond_rules.size(), 1u);
}

TEST_F(MdlReader, CorpusFiles) {
    struct {
        const char* file;
        size_t atoms, bonds;
    } cases[] = {{"mol/ethane.mol", 8, 7}, {"mol/nsc3dmol.mol", 15, 15}, {"mol/alias.mol", 8, 8}};
    for (auto& c : cases) {
        fresh();
        // Counted just before the read, so a file the reader leaves open shows up as a difference.
        int fds = openDescriptors();
        ASSERT_EQ(readMDLfile(fixturePath(c.file), *scene), 0) << c.file;
        EXPECT_EQ(openDescriptors(), fds);
        EXPECT_EQ(phase().sites.size(), c.atoms) << c.file;
        EXPECT_EQ(phase().clusters.size(), c.bonds) << c.file;
    }
}
