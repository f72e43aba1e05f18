/*
 * Answers questions about group and setting numbers from number ranges, the name table as far as
 * it is loaded, and the table of origin shifts. The validity test rests on the setting count, and
 * the check of a cell rests on the validity test. The conversions between list position and
 * setting number share one offset, 6, for the second origin.
 */
#include "model/symmetry/setting_numbers.h"

#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/symmetry/origin_shifts.h"
#include "model/symmetry/spacegroup_names.h"

int crystal_system_of(int number) {
    // The ranges are tested from the top down, so each test needs only its lower bound.
    if (number >= 195) return 6;
    if (number >= 168) return 5;
    if (number >= 143) {
        switch (number) {
            case 146:
            case 148:
            case 155:
            case 160:
            case 161:
            case 166:
            case 167:
                return 7;
            default:
                return 4;
        }
    }
    if (number >= 75) return 3;
    if (number >= 16) return 2;
    if (number >= 3) return 1;
    return 0;
}

bool has_six_monoclinic_settings(int number) {
    switch (number) {
        case 5:
        case 7:
        case 8:
        case 9:
        case 12:
        case 13:
        case 14:
        case 15:
            return true;
        default:
            return false;
    }
}

int setting_count(int number) {
    if (number < 1 || number > 230) return 0;
    // Entries are indexed by group number less one. A table too short for the group falls through
    // to the fixed counts below.
    if (spgr_count >= number) return 1 + (int)spgr_table[number - 1].setting.size();
    switch (crystal_system_of(number)) {
        case 1:
            return has_six_monoclinic_settings(number) ? 6 : 2;
        case 2:
            return 6;
        case 7:
            return 2;
        default:
            // Group 227 has a row of origin shifts and gives 2; group 221 has none and gives 1.
            return find_origin_shift(number) ? 2 : 1;
    }
}

bool is_valid_setting(int number, int setting) {
    int n = setting_count(number);
    if (setting >= 1 && setting <= n) return true;
    return has_second_origin_setting(number) && setting >= 7 && setting <= 6 + n;
}

bool validate_group_setting(_CELLPARAM& cell) {
    if (is_valid_setting(cell.number, cell.setting)) return true;
    const char* rule = "======================================================\n";
    // Logged before the cell is overwritten, while it still holds the rejected numbers.
    zkLog::Printf(
        "%s Space group %d, setting %d is not in the space-group table:\n"
        " group 1 (P 1), setting 1 is used instead.\n%s",
        rule, cell.number, cell.setting, rule);
    cell.number = 1;
    cell.setting = 1;
    copyText(cell.symbol, "P 1");
    cell.lattice = 'P';
    return false;
}

int setting_for_new_group(int number, int old_setting) {
    return old_setting > 6 && has_second_origin_setting(number) ? 7 : 1;
}

int setting_choice_of(int number, int setting) {
    // In group 48, setting 9 shows as position 3; setting_from_choice turns position 3 back into 9
    // while the current setting is above 6.
    return has_second_origin_setting(number) && setting > 6 ? setting - 6 : setting;
}

int setting_from_choice(int number, int current, int choice) {
    return has_second_origin_setting(number) && current > 6 ? choice + 6 : choice;
}
