#include "model/symmetry/origin_shifts.h"

// Each shift is proved against the operators of both records of "spgra.dat" and
// against gemmi's ":1"/":2" settings by the orbit test; several vectors are valid
// for a group (they differ by a translation of its normalizer), the one kept is
// the one the dialogs have always used.
const OriginShift two_origin_groups[N_TWO_ORIGIN_GROUPS] = {
    {48,
     {-0.25, -0.25, -0.25},
     "Origin at 222, at 1/4,1/4,1/4 from -1",
     "Origin at -1, at -1/4,-1/4,-1/4 from 222"},
    {50,
     {-0.25, -0.25, 0},
     "Origin at 222/n, at 1/4,1/4,0 from -1",
     "Origin at -1, at -1/4,-1/4,0 from 222"},
    {59,
     {-0.25, -0.25, 0},
     "Origin at mm2/n, at 1/4,1/4,0 from -1",
     "Origin at 2(1)2(1)n, at -1/4,-1/4,0 from mm2"},
    {68,
     {0, -0.25, -0.25},
     "Origin at 222 at 2/n2/n2, at 0,1/4,1/4 from -1",
     "Origin at nca, at 0,-1/4,-1/4 from 222"},
    {70,
     {0.125, 0.125, 0.125},
     "Origin at 222, at -1/8,-1/8,-1/8 from -1",
     "Origin at -1 at ddd, at 1/8,1/8,1/8 from 222"},
    {85, {0.25, -0.25, 0}, nullptr, nullptr},
    {86, {0.25, 0.25, 0.25}, nullptr, nullptr},
    {88, {0, 0.25, 0.125}, nullptr, nullptr},
    {125, {0.25, 0.25, 0}, nullptr, nullptr},
    {126, {0.25, 0.25, 0.25}, nullptr, nullptr},
    {129, {0.25, -0.25, 0}, nullptr, nullptr},
    {130, {0.25, -0.25, 0}, nullptr, nullptr},
    {133, {0.25, -0.25, 0.25}, nullptr, nullptr},
    {134, {0.25, -0.25, 0.25}, nullptr, nullptr},
    {137, {0.25, -0.25, 0.25}, nullptr, nullptr},
    {138, {0.25, -0.25, 0.25}, nullptr, nullptr},
    {141, {0, -0.25, 0.125}, nullptr, nullptr},
    {142, {0, -0.25, 0.125}, nullptr, nullptr},
    {201, {0.25, 0.25, 0.25}, nullptr, nullptr},
    {203, {0.125, 0.125, 0.125}, nullptr, nullptr},
    {222, {0.25, 0.25, 0.25}, nullptr, nullptr},
    {224, {0.25, 0.25, 0.25}, nullptr, nullptr},
    {227, {0.125, 0.125, 0.125}, nullptr, nullptr},
    {228, {0.375, 0.375, 0.375}, nullptr, nullptr},
};

const OriginShift* find_origin_shift(int number) {
    for (const OriginShift& row : two_origin_groups)
        if (row.number == number) return &row;
    return nullptr;
}

bool has_second_origin_setting(int number) {
    return number >= 16 && number <= 74 && find_origin_shift(number) != nullptr;
}

int origin_choice_of(int number, int setting) {
    if (!find_origin_shift(number)) return 1;
    if (number <= 74) return setting > 6 ? 2 : 1;
    return setting == 2 ? 2 : 1;
}
