// CRYSTIN, CSD FDAT and AMCSD readers.
#include "formats/amcsd_reader.h"
#include "formats/crystin_reader.h"
#include "formats/label_element.h"
#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
// A 1200 card opens a site and the 1210 card after it gives that site's B, here only for Na. Two
// of the errors are negative, one in the cell and one on the z of Cl, and both must be read as 0.
const char* kCrystin =
    "300 ABC\n"
    "300 DEF\n"
    "800      5.6400  0.0010   5.6400  0.0010   5.6400  -0.001  90.000  0.000\n"
    "810      90.000  0.00  90.000   0.000\n"
    "900 F M 3 M\n"
    "1200 Na 1 0 X 0.0 0.0 0.0 0.0 0.0 0.0\n"
    "1210 B 1.2 0.1 1.0\n"
    "1200 Cl 2 0 X 0.5 0.001 0.5 0.001 0.5 -0.002\n";

const char* kQuartzAmc =
    "Quartz\n"
    "Levien L, Prewitt C T, Weidner D J\n"
    "American Mineralogist 65 (1980) 920-930\n"
    "_database_code_amcsd 0000000\n"
    "      4.916      4.916      5.4054     90.000     90.000    120.000   P3_221\n"
    "      atom         x          y          z        Uiso\n"
    "        Si    .46970    0.00000    0.00000      .00660\n"
    "         O    .41350     .26690     .11910      .01270\n";
}  // namespace

class CrystalDbReaders : public ReaderTest {};

TEST_F(CrystalDbReaders, CrystinCards) {
    ASSERT_EQ(readCRYSTINfile(write("nacl.cry", kCrystin), *scene), 0);
    EXPECT_EQ(scene->title, "ABCDEF");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.64f);
    EXPECT_FLOAT_EQ(phase().cell.esd[0], 0.001f);
    EXPECT_FLOAT_EQ(phase().cell.esd[2], 0.0f);  // negative esd
    EXPECT_FLOAT_EQ(phase().cell.beta, 90.0f);
    EXPECT_EQ(phase().cell.lattice, 'F');
    EXPECT_EQ(phase().cell.number, 225);
    // The 48 operations of m-3m times the 4 centring vectors of F.
    EXPECT_EQ(phase().n_symmpos, 192);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_STREQ(site(0).label, "Na1");
    EXPECT_FLOAT_EQ(site(0).biso, 1.2f);
    EXPECT_FLOAT_EQ(site(0).occ, 1.0f);
    EXPECT_STREQ(site(1).label, "Cl2");
    EXPECT_FLOAT_EQ(site(1).esd[2], 0.0f);
}

// Cards that refer to sites that do not exist are ignored.
TEST_F(CrystalDbReaders, CrystinCardsWithoutTheirSites) {
    // The 1210 and 1310 cards in front come before any 1200 card has opened a site. At the end,
    // one 1300 and two 1500 cards compete for two sites, so one is left over. They all carry the
    // same x 1, so it is their order that leads to a site.
    std::string text =
        std::string("1210 B 1.2 0.1 1.0\n1310 1 0 2 0 3 0\n") + kCrystin +
        "1300 x 1 1 0 2 0 3 0\n1310 4 0 5 0 6 0\n1500 x 1 1 0 2 0 3 0\n1500 x 1 1 0 2 0 3 0\n";
    ASSERT_EQ(readCRYSTINfile(write("t.cry", text), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_FLOAT_EQ(site(0).aniso[0], 1.0f);
    EXPECT_FLOAT_EQ(site(0).aniso[5], 6.0f);
    EXPECT_FLOAT_EQ(site(1).aniso[2], 3.0f);
    EXPECT_EQ(phase().aniso_type, 0);
    EXPECT_EQ(phase().use_aniso, 1);
}

TEST_F(CrystalDbReaders, CrystinUnknownSymbolLeavesNoPositions) {
    std::string text = kCrystin;
    // 11 is the length of the old card. The text must match kCrystin exactly, since a miss gives
    // npos and replace() would throw.
    text.replace(text.find("900 F M 3 M"), 11, "900 Q 9 9 9");
    ASSERT_EQ(readCRYSTINfile(write("q.cry", text), *scene), 0);
    EXPECT_EQ(phase().n_symmpos, 0);
}

TEST_F(CrystalDbReaders, SpgrName) {
    // Both 1s of "P 1 1 21/m" are dropped, but the one at the end of "P 1 21/c 1" stays. Blanks
    // are compared too, so "F" must come out with one behind it.
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"P 1 21/c 1", "P 21/c 1"},
                 {"P 1 1 21/m", "P 21/m"},
                 {"P n m a", "P n m a"},
                 {"P mm1", "P mm"},
                 {"F", "F "}};
    for (auto& c : cases) {
        _CELLPARAM cell{};
        std::vector<char> t(c.in, c.in + std::strlen(c.in) + 1);
        get_spgr_name(t.data(), cell);
        EXPECT_STREQ(cell.symbol, c.out) << c.in;
        EXPECT_EQ(cell.setting, 1);
    }
}

TEST_F(CrystalDbReaders, FdatFixedFields) {
    // The second line runs its numbers together. 054310 with the digit 4 from 444333 as its
    // decimals is 5.4310, 090000 with 3 is 90.000, and the error 12 with 4 is 0.0012. The 3 and
    // the 1 in the first line add up to the four atoms, and 50000 is 0.5.
    std::string text =
        "NACLXX                                      3  1        1 1\n"
        "054310054310054310090000090000090000444333121212000000      225\n"
        "skip 1\nskip 2\nskip 3\n"
        "Na1        0      0      0 Na2    50000  50000      0 Cl1    50000      0      0 \n"
        "Cl2        0      0  50000 \n";
    ASSERT_EQ(readFDATfile(write("nacl.fdt", text), *scene), 0);
    EXPECT_EQ(scene->title, "FDAT File");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.431f);
    EXPECT_FLOAT_EQ(phase().cell.esd[0], 0.0012f);
    EXPECT_FLOAT_EQ(phase().cell.alpha, 90.0f);
    EXPECT_EQ(phase().cell.number, 225);
    EXPECT_EQ(phase().n_symmpos, 192);
    ASSERT_EQ(phase().sites.size(), 4u);
    EXPECT_STREQ(site(1).label, "Na2");
    EXPECT_FLOAT_EQ(site(1).x, 0.5f);
    EXPECT_FLOAT_EQ(site(3).z, 0.5f);
    EXPECT_STREQ(site(2).symbol, "Cl");
    EXPECT_EQ(site(2).biso, 1.0f);
    EXPECT_EQ(site(3).biso, 0.0f);
}

TEST_F(CrystalDbReaders, FdatShortFileGivesNoPhantoms) {
    // The first line announces nine atoms but only three follow. The list must end with the data
    // instead of being filled up to nine.
    std::string text =
        "NACLXX                                      9  0        1 1\n"
        "054310054310054310090000090000090000444333121212000000      225\n"
        "skip 1\nskip 2\nskip 3\n"
        "Na1        0      0      0 Na2    50000  50000      0 Cl1    50000      0      0 \n";
    ASSERT_EQ(readFDATfile(write("s.fdt", text), *scene), 0);
    EXPECT_EQ(phase().sites.size(), 3u);
}

TEST_F(CrystalDbReaders, ElementFromLabel) {
    struct {
        const char* label;
        const char* symbol;
    } cases[] = {{"C12", "C"}, {"Cl3", "Cl"}, {"2H1", "H"}, {"O(1)", "O"}, {"Si", "Si"}, {"", ""}};
    for (auto& c : cases) {
        ATOMTYPE s{};
        elementFromLabel(s, c.label);
        EXPECT_STREQ(s.symbol, c.symbol) << c.label;
    }
}

TEST_F(CrystalDbReaders, AmcsdQuartz) {
    ASSERT_EQ(readAMCSDfile(write("quartz.amc", kQuartzAmc), *scene), 0);
    EXPECT_EQ(scene->title, "Quartz");
    EXPECT_STREQ(phase().cell.symbol, "P 32 2 1");
    EXPECT_EQ(phase().cell.lattice, 'P');
    EXPECT_EQ(phase().cell.number, 154);
    EXPECT_EQ(phase().n_symmpos, 6);
    EXPECT_FLOAT_EQ(phase().cell.gamma, 120.0f);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_FLOAT_EQ(site(0).x, 0.4697f);
    // Stored as the file has it, without turning U into B; iso_type 1 records that the heading was
    // Uiso. Biso in the next test gives 0.
    EXPECT_FLOAT_EQ(site(0).biso, 0.0066f);
    EXPECT_STREQ(site(1).symbol, "O");
    EXPECT_EQ(phase().iso_type, 1);
    EXPECT_EQ(phase().use_aniso, 0);
}

TEST_F(CrystalDbReaders, AmcsdBlankColumnsAndFractions) {
    // The occupancy is blank, so 1.5 is the fourth number of the line but stands under Biso. Only
    // its column tells this; counting the numbers would make it the occupancy, which must be 1 by
    // default.
    std::string text =
        "Test\n   5.0 5.0 5.0 90 90 90 Pm-3m\n"
        "      atom         x          y          z      occ      Biso\n"
        "        Na       1/4        1/2          0                 1.5\n";
    ASSERT_EQ(readAMCSDfile(write("t.amc", text), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 1u);
    EXPECT_FLOAT_EQ(site(0).x, 0.25f);
    EXPECT_FLOAT_EQ(site(0).occ, 1.0f);
    EXPECT_FLOAT_EQ(site(0).biso, 1.5f);
    EXPECT_EQ(phase().iso_type, 0);
}

TEST_F(CrystalDbReaders, AmcsdRhombohedralAxes) {
    // R-3m is written the same in both texts, so only the cell can tell the axes apart: 60 60 60
    // gives setting 2, 90 90 120 gives setting 1.
    std::string text = "R\n 5.0 5.0 5.0 60 60 60 R-3m\n atom x y z\n Na 0 0 0\n";
    ASSERT_EQ(readAMCSDfile(write("r.amc", text), *scene), 0);
    EXPECT_EQ(phase().cell.setting, 2);
    fresh();
    text = "R\n 5.0 5.0 15.0 90 90 120 R-3m\n atom x y z\n Na 0 0 0\n";
    ASSERT_EQ(readAMCSDfile(write("h.amc", text), *scene), 0);
    EXPECT_EQ(phase().cell.setting, 1);
}

TEST_F(CrystalDbReaders, CompactSymbols) {
    // Trailing blanks are part of what is wanted, two of them after "P 21/c". A leading * is
    // dropped, and an underscore with no digit behind it, as in "*P2_", leaves a plain 2.
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"Pnma", "P n m a"},        {"Fm-3m", "F m -3 m"},
                 {"P6_3/mmc", "P 63/m m c"}, {"P2_12_12_1", "P 21 21 21"},
                 {"I-42d", "I -4 2 d"},      {"P2_1/c", "P 21/c  "},
                 {"*P2_", "P 2  "},          {"R-3m", "R -3 m "}};
    for (auto& c : cases) {
        _CELLPARAM cell{};
        std::vector<char> t(c.in, c.in + std::strlen(c.in) + 1);
        get_space_group_for_AMC(t.data(), cell);
        EXPECT_STREQ(cell.symbol, c.out) << c.in;
    }
}
