// Hall symbols, the table record a set of operations is, and the full names of table
// settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/core/crystal.h"
#include "model/symmetry/group_number.h"
#include "model/symmetry/hall_symbol.h"
#include "model/symmetry/spacegroup_match.h"
#include "model/symmetry/spacegroup_table.h"
#include "spacegroup_fixture.h"

namespace {

// Follows sets of symmetry operations from a Hall symbol to their identity in the tables.
// hall_to_positions expands a symbol into a list of positions; find_table_setting looks for the
// table record with those operations, and international_number gives just the group number,
// whatever the origin. Other tests go the opposite way, from number and setting to a full name, or
// compare positions with a given record. Tests that use the table need a ProgramDir for the
// shipped data while they run.
TEST(HallSymbol, GroupsAndTheirOrders) {
    struct Case {
        const char* hall;
        // The order counts centring copies too: "-F 4vw 2vw 3" has 48 operations times 4 lattice
        // points, 192 in all.
        size_t order;
    } cases[] = {
        {"P 1", 1},       {"-P 1", 2},           {"-P 2ybc", 4},         {"C 2y", 4},
        {"-P 2ac 2n", 8}, {"-I 4bd 2", 32},      {"P 61 2 (0 0 5)", 12}, {"-R 3 2\"", 36},
        {"-P 3* 2", 12},  {"-F 4vw 2vw 3", 192}, {"P 4n 2 3 -1n", 48},   {" -p  2yBC ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hall);
        std::vector<_SYMMPOS> ops;
        ASSERT_TRUE(hall_to_positions(c.hall, ops));
        EXPECT_EQ(ops.size(), c.order);
        // The trace of a rotation matrix is 3 only for the identity, so the sum of the diagonal is
        // enough to tell.
        EXPECT_EQ(ops[0].W[0] + ops[0].W[4] + ops[0].W[8], 3);  // the identity first
        // Translations must be folded into [0, 1), since equal operations could otherwise differ
        // by whole cells.
        for (const _SYMMPOS& p : ops)
            for (double t : p.t) EXPECT_TRUE(t >= 0 && t < 1) << t;
    }
    std::vector<_SYMMPOS> ops;
    // Among these are a missing lattice letter, fivefold and sevenfold axes, a shift with two
    // numbers and one without its closing bracket.
    for (const char* bad :
         {"", "Q 2", "P 5", "P 2 (1 2)", "P 2 (0 0 1", "P 7", "P 2x 3 3 3", "P 2 ?", "P 22", "-"}) {
        EXPECT_FALSE(hall_to_positions(bad, ops)) << bad;
        // A refused symbol must not leave a partly built group behind for a caller that ignores
        // the result.
        EXPECT_TRUE(ops.empty());
    }
}

// The origin shift (twelfths) moves a 21 screw axis: -P 2ybc (0 0 3) has the
// inversion centre at (0, 0, 1/4).
TEST(HallSymbol, OriginShift) {
    std::vector<_SYMMPOS> ops;
    ASSERT_TRUE(hall_to_positions("-P 1 (0 0 3)", ops));
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].W[0], -1);
    // The shift is 3/12 = 1/4. Inversion through a centre at z = 1/4 takes z to 1/2 - z, so the
    // translation is twice the shift.
    EXPECT_DOUBLE_EQ(ops[1].t[2], 0.5);
}

TEST(TableMatch, OperationsFindTheirSetting) {
    ProgramDir dir(shippedDataDir());
    struct Case {
        const char* hall;
        // The centring letter that goes with the operations, or 0 if none is given and the
        // operations must speak for themselves.
        char lattice;
        int number, setting;
    } cases[] = {
        {"-P 2ybc", 0, 14, 1},       {"-P 2bc", 0, 14, 6},
        {"-P 2c 2ab", 0, 62, 3},     {"-F 4vw 2vw 3", 0, 227, 2},
        {"F 4d 2 3 -1d", 0, 227, 1}, {"-R 3 2\"", 0, 166, 1},
        {"-P 3* 2", 0, 166, 2},      {"P 1", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hall);
        std::vector<_SYMMPOS> ops;
        ASSERT_TRUE(hall_to_positions(c.hall, ops));
        int number = 0, setting = 0;
        ASSERT_TRUE(find_table_setting(ops, c.lattice, number, setting));
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(setting, c.setting);
    }
    // C 2/c listed without its centring: the letter decides between C 2/c and P 2/c.
    std::vector<_SYMMPOS> c2c;
    // These four operations carry no centring vector, so they suit both groups, and the letter
    // passed in is the only thing that differs between the two calls.
    ASSERT_TRUE(hall_to_positions("-P 2yc", c2c));
    int number = 0, setting = 0;
    ASSERT_TRUE(find_table_setting(c2c, 'C', number, setting));
    EXPECT_EQ(number, 15);
    ASSERT_TRUE(find_table_setting(c2c, 0, number, setting));
    EXPECT_EQ(number, 13);
    // An origin no table setting has.
    std::vector<_SYMMPOS> shifted;
    ASSERT_TRUE(hall_to_positions("-P 2ybc (1 2 3)", shifted));
    // Here the match depends on the origin: the same group moved by (1, 2, 3) twelfths is no
    // record, though international_number still recognises it in the next test.
    EXPECT_FALSE(find_table_setting(shifted, 0, number, setting));
    // Operations that hold centring vectors of their own are never a larger group's:
    // C 2ac 2 (eight operations, C-centred) is no setting of F 2 2 2, whatever the letter.
    std::vector<_SYMMPOS> c2ac2;
    ASSERT_TRUE(hall_to_positions("C 2ac 2", c2ac2));
    ASSERT_EQ(c2ac2.size(), 8u);
    for (char letter : {'\0', 'C', 'F'})
        EXPECT_FALSE(find_table_setting(c2ac2, letter, number, setting));
}

// The international number of operations at any origin: shifted table settings and
// the unconventional centred cells.
TEST(TableMatch, InternationalNumberOfOperations) {
    // Centred cells of low symmetry are included: "C 1" is still group 1 and "-F 1" group 2, since
    // centring adds translations but no new kind of operation.
    struct Case {
        const char* hall;
        int number;
    } cases[] = {
        {"-P 2ybc (1 2 3)", 14},
        {"P 32 2\" (0 0 4)", 154},
        {"-P 6 2c (0 0 3)", 192},
        {"C 2ac 2", 20},
        {"C 1", 1},
        {"-F 1", 2},
        {"-F 4vw 2vw 3", 227},
        {"-P 3* 2", 166},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hall);
        std::vector<_SYMMPOS> ops;
        ASSERT_TRUE(hall_to_positions(c.hall, ops));
        EXPECT_EQ(international_number(ops.data(), (int)ops.size()), c.number);
    }
    // Operations that are no group of any table.
    _SYMMPOS odd[2] = {{{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
                       {{0, 0, 0.2}, {-1, 0, 0, 0, 1, 0, 0, 0, 1}}};
    EXPECT_EQ(international_number(odd, 2), 0);
}

TEST(TableMatch, FullNamesOfSettings) {
    ProgramDir dir(shippedDataDir());
    // The suffix tells apart settings that share a symbol: ":1" and ":2" name the origin choice,
    // ":H" and ":R" the hexagonal and rhombohedral axes. A setting or group that does not exist
    // gives an empty name.
    struct Case {
        int number, setting;
        const char* name;
    } cases[] = {
        {14, 1, "P 1 21/c 1"},
        {14, 6, "P 1 1 21/b"},
        {62, 1, "P n m a"},
        {62, 3, "P b n m"},
        {50, 9, "P n c b :2"},
        {50, 1, "P b a n :1"},
        {227, 2, "F d -3 m :2"},
        {166, 1, "R -3 m :H"},
        {166, 2, "R -3 m :R"},
        {225, 1, "F m -3 m"},
        {19, 1, "P 21 21 21"},
        {36, 1, "C m c 21"},
        {227, 3, ""},
        {0, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table_setting_symbol(c.number, c.setting), c.name)
            << c.number << " " << c.setting;

    int number = 0, setting = 0;
    // Only full monoclinic symbols are accepted, with or without blanks: "C12/c1" is found, but
    // the short "P 21/c" is refused, as is the orthorhombic "P n m a".
    EXPECT_TRUE(find_monoclinic_full_symbol("P 1 1 21/b", number, setting));
    EXPECT_EQ(number, 14);
    EXPECT_EQ(setting, 6);
    EXPECT_TRUE(find_monoclinic_full_symbol("C12/c1", number, setting));
    EXPECT_EQ(number, 15);
    EXPECT_FALSE(find_monoclinic_full_symbol("P 21/c", number, setting));
    EXPECT_FALSE(find_monoclinic_full_symbol("P n m a", number, setting));
}

TEST(TableMatch, SamePositionsAsTable) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("P 1 21/c 1");
    cell.number = 14;
    cell.setting = 1;
    _SYMMPOS pos[MAX_SYMMPOS];
    int n = 0;
    update_symmetry(cell, pos, n);
    ASSERT_EQ(n, 4);
    EXPECT_TRUE(same_positions_as_table(pos, n, 14, 1));
    // Setting 2 is P 1 21/n 1, whose translations differ although the rotations are the same.
    EXPECT_FALSE(same_positions_as_table(pos, n, 14, 2));
    // The first two positions all occur in the record, yet a part of the group must not pass for
    // the whole.
    EXPECT_FALSE(same_positions_as_table(pos, 2, 14, 1));
}

}  // namespace
