// The name table of the structure editor, loaded from the data files.
#include "model/symmetry/spacegroup_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_dir.h"
#include "spacegroup_fixture.h"

namespace {

using Names = std::vector<std::string>;

// load_spgra fills the global spgr_table, where group g stands at index g - 1. The symbol is the
// first setting and the list holds the others, so group 62 has one symbol and five further names.
TEST(SpaceGroupNames, ShippedTables) {
    ProgramDir dir(shippedDataDir());
    ASSERT_TRUE(load_spgra());
    EXPECT_EQ(spgr_count, 230);
    EXPECT_EQ(spgr_table[0].symbol, "P 1");
    EXPECT_TRUE(spgr_table[0].setting.empty());
    EXPECT_EQ(spgr_table[1].symbol, "P -1");
    // group 3: the unique-axis-c record right after setting 1
    EXPECT_EQ(spgr_table[2].symbol, "P 1 2 1");
    EXPECT_EQ(spgr_table[2].setting, Names{"P 1 1 2"});
    // nsetting counts the further records read from spgra.dat, not the names in the list: for P n
    // n n below it is 1 while the list has five.
    EXPECT_EQ(spgr_table[2].nsetting, 1);
    EXPECT_EQ(spgr_table[13].setting,
              (Names{"P 1 21/n 1", "P 1 21/a 1", "P 1 1 21/a", "P 1 1 21/n", "P 1 1 21/b"}));
    // Two operator lines; the inversion copies are not counted here.
    EXPECT_EQ(spgr_table[13].nline, 2);
    // orthorhombic entries: exactly their six axis settings, whatever spgra.dat held
    EXPECT_EQ(spgr_table[61].symbol, "P n m a");
    EXPECT_EQ(spgr_table[61].setting,
              (Names{"P m n b", "P b n m", "P c m n", "P m c n", "P n a m"}));
    EXPECT_EQ(spgr_table[18].symbol, "P 21 21 21");
    EXPECT_EQ(spgr_table[25].symbol, "P m c 21");
    for (int g = 16; g <= 74; ++g) EXPECT_EQ(spgr_table[g - 1].setting.size(), 5u) << g;
    EXPECT_EQ(spgr_table[47].nsetting, 1);  // P n n n: the second origin was read
    EXPECT_EQ(spgr_table[165].setting, Names{"R -3 m"});
    EXPECT_EQ(spgr_table[226].symbol, "F d -3 m");
    EXPECT_EQ(spgr_table[226].setting.size(), 1u);
    EXPECT_TRUE(spgr_table[230].symbol.empty());
    EXPECT_TRUE(dir.log.errors.empty());
}

// Two settings of one group. The last line deliberately has no line end, so that a test can append
// the ending it wants to try.
const char* const kTwoGroups =
    "  3  1  0  0  2 P 1 2 1\n"
    "P 2y\n"
    "x, y, z\n"
    "-x, y, -z\n"
    "  3  2  0  0  2 P 1 1 2\n"
    "P 2\n"
    "x, y, z\n"
    "-x, -y, z";

TEST(SpaceGroupNames, FinalLineEndDoesNotMatter) {
    std::string ortho = shippedDataDir() + "spgro.dat";
    for (const std::string& text : {std::string(kTwoGroups), std::string(kTwoGroups) + "\n",
                                    std::string(kTwoGroups) + "\r\n"}) {
        ScratchDir tmp;
        tmp.write("spgra.dat", text);
        tmp.write("spgro.dat", readAll(ortho));
        ProgramDir dir(tmp.dir());
        ASSERT_TRUE(load_spgra());
        // Both records belong to group 3, so they make one entry and the count is 1.
        EXPECT_EQ(spgr_count, 1);
        EXPECT_EQ(spgr_table[0].symbol, "P 1 2 1");
        EXPECT_EQ(spgr_table[0].setting, Names{"P 1 1 2"});
        EXPECT_EQ(spgr_table[0].nsetting, 1);
    }
}

// The order of reading shows in the results: spgra.dat comes first, so with only spgro.dat missing
// the names are already in the table when the load fails.
TEST(SpaceGroupNames, MissingFilesStopStartUp) {
    {
        ScratchDir tmp;
        tmp.write("spgra.dat", kTwoGroups);
        ProgramDir dir(tmp.dir());
        EXPECT_FALSE(load_spgra());
        ASSERT_EQ(dir.log.errors.size(), 1u);
        EXPECT_EQ(dir.log.errors[0], "The file (spgro.dat) was not opend.\n");
        EXPECT_EQ(spgr_table[0].symbol, "P 1 2 1");  // what spgra.dat gave stays
    }
    {
        ScratchDir tmp;
        ProgramDir dir(tmp.dir());
        // The tables are globals that outlive a test, so the count is compared with its value
        // before the call and not with a fixed number.
        int before = spgr_count;
        EXPECT_FALSE(load_spgra());
        // Exactly one message: the load ends at the first missing file and does not go on to
        // complain about spgro.dat.
        ASSERT_EQ(dir.log.errors.size(), 1u);
        EXPECT_EQ(dir.log.errors[0], "The file (spgra.dat) was not opend.\n");
        EXPECT_EQ(spgr_count, before);
    }
}

// The second line has one name where six are needed, and the later orthorhombic groups are absent.
// The load must fail with a single message.
TEST(SpaceGroupNames, ShortOrthoFileIsRefused) {
    ScratchDir tmp;
    tmp.write("spgra.dat", kTwoGroups);
    tmp.write("spgro.dat", "16 P222 P222 P222 P222 P222 P222\n17 P2221\n");
    ProgramDir dir(tmp.dir());
    EXPECT_FALSE(load_spgra());
    EXPECT_EQ(dir.log.errors.size(), 1u);
    // The unspaced "P222" of the file appears in the table with blanks between its parts.
    EXPECT_EQ(spgr_table[15].symbol, "P 2 2 2");
}

}  // namespace
