// Group and setting numbers: crystal systems, setting counts, the check of numbers
// read from files and the setting kept across a change of group.
#include "model/symmetry/setting_numbers.h"

#include <gtest/gtest.h>

#include "model/symmetry/spacegroup_names.h"
#include "spacegroup_fixture.h"

namespace {

// Ranges are probed at their ends. Numbers below 1 give the first system and those above 230 the
// last. Between 143 and 167 the result is not a plain range: the seven groups with an R lattice
// give 7, while their neighbours, such as 150 and 165, give 4.
TEST(SettingNumbers, CrystalSystems) {
    const struct {
        int number, system;
    } cases[] = {{-3, 0},  {0, 0},   {1, 0},   {2, 0},   {3, 1},   {15, 1},  {16, 2},
                 {74, 2},  {75, 3},  {142, 3}, {143, 4}, {146, 7}, {148, 7}, {150, 4},
                 {155, 7}, {160, 7}, {161, 7}, {165, 4}, {166, 7}, {167, 7}, {168, 5},
                 {194, 5}, {195, 6}, {230, 6}, {231, 6}};
    for (const auto& c : cases) EXPECT_EQ(crystal_system_of(c.number), c.system) << c.number;
}

// The counts the editor uses before the name table is read are those of the table.
TEST(SettingNumbers, CountsAgreeWithTheNameTable) {
    ProgramDir dir(shippedDataDir());
    // A zero count makes setting_count use its built-in numbers. They have to be collected before
    // load_spgra, after which the same calls answer from the table.
    spgr_count = 0;
    int builtin[231];
    for (int n = 1; n <= 230; ++n) builtin[n] = setting_count(n);
    ASSERT_TRUE(load_spgra());
    for (int n = 1; n <= 230; ++n) EXPECT_EQ(setting_count(n), builtin[n]) << n;
    EXPECT_EQ(setting_count(0), 0);
    EXPECT_EQ(setting_count(231), 0);
}

// Settings run from 1 to the count of the group. Group 48 has two origins with six axis orders
// each, so 12 is valid and 13 is not; group 62 has one origin and stops at 6.
TEST(SettingNumbers, ValidSettings) {
    const struct {
        int number, setting;
        bool valid;
    } cases[] = {{1, 1, true},    {1, 2, false},  {14, 6, true},   {14, 7, false}, {4, 2, true},
                 {4, 3, false},   {62, 6, true},  {62, 7, false},  {48, 12, true}, {48, 13, false},
                 {70, 7, true},   {142, 2, true}, {143, 2, false}, {166, 2, true}, {227, 2, true},
                 {225, 2, false}, {0, 1, false},  {231, 1, false}, {14, 0, false}, {14, -1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(is_valid_setting(c.number, c.setting), c.valid) << c.number << " " << c.setting;
}

TEST(SettingNumbers, NumbersFromFilesFallBackToP1) {
    const struct {
        int number, setting;
    } bad[] = {{0, 1}, {231, 1}, {-5, 1}, {62, 8}, {14, 9}, {225, 0}};
    for (const auto& c : bad) {
        ProgramDir dir(shippedDataDir());
        _CELLPARAM cell = makeCell("P n m a");
        cell.number = c.number;
        cell.setting = c.setting;
        // Number, setting, symbol and lattice letter are replaced together, so that no trace of
        // the P n m a cell remains beside the number 1.
        EXPECT_FALSE(validate_group_setting(cell));
        EXPECT_EQ(cell.number, 1);
        EXPECT_EQ(cell.setting, 1);
        EXPECT_STREQ(cell.symbol, "P 1");
        EXPECT_EQ(cell.lattice, 'P');
        EXPECT_NE(dir.log.log.find("is not in the space-group table"), std::string::npos);
    }
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("P n n n");
    cell.number = 48;
    cell.setting = 12;
    EXPECT_TRUE(validate_group_setting(cell));
    EXPECT_EQ(cell.setting, 12);
    EXPECT_TRUE(dir.log.log.empty());
}

// Only the choice of origin survives a change of group, not the axis order: 9 in group 48 is the
// third order of origin two and becomes 7, the first of that origin. Group 62 has no second
// origin, so 8 falls back to 1.
TEST(SettingNumbers, SecondOriginKeptOnlyWhereItExists) {
    const struct {
        int number, old_setting, want;
    } cases[] = {{48, 9, 7}, {70, 12, 7}, {62, 8, 1}, {16, 7, 1}, {48, 3, 1}, {142, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(setting_for_new_group(c.number, c.old_setting), c.want) << c.number;
}

// In a group with two origins the list shows six axis orders, and the origin is carried by the
// current setting: 8 is position 2, and choosing position 3 from there gives 6 + 3 = 9.
TEST(SettingNumbers, ListPositionsOfTheSecondOrigin) {
    EXPECT_EQ(setting_choice_of(48, 8), 2);
    EXPECT_EQ(setting_choice_of(48, 2), 2);
    EXPECT_EQ(setting_choice_of(14, 5), 5);
    EXPECT_EQ(setting_from_choice(48, 8, 3), 9);
    EXPECT_EQ(setting_from_choice(48, 2, 3), 3);
    EXPECT_EQ(setting_from_choice(62, 2, 3), 3);
    EXPECT_EQ(setting_from_choice(142, 2, 1), 1);
}

}  // namespace
