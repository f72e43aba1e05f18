// Which record of the space-group table a set of symmetry operations is, and the full
// Hermann-Mauguin name of a table setting as other programs read it.
#pragma once

#include <string>
#include <vector>

#include "model/core/records.h"

// The group number and setting (the numbering of _CELLPARAM) whose positions, seen in
// the setting's axes, equal ops, both taken modulo integer translations, with the
// same centring vectors. ops may list every operation, or, when they hold no
// centring vector and lattice (a letter, or 0 when unknown) names one, only one per
// lattice-translation coset of that letter's group; with letters that disagree an
// exact match still counts, ranked last. False when no record matches or
// "spgra.dat" cannot be read.
bool find_table_setting(const std::vector<_SYMMPOS>& ops, char lattice, int& number, int& setting);

// Translations that differ by no more than this (modulo whole cells) are the same:
// the digits files write (1/3 as 0.3333, 1/8 as 0.125 or 0.1250).
const double kSameTranslation = 1e-3;

// Whether each operation of ops is one of the setting's (number and setting as
// find_table_setting gives them) with its translation as written, within
// kSameTranslation modulo whole cells. find_table_setting matches translations in
// 24ths; an origin a little off the table's (-x+0.015, -y+0.01, -z+0.005) matches
// there but is no operation of the setting.
bool table_setting_as_written(const std::vector<_SYMMPOS>& ops, int number, int setting);

// Whether the n positions pos are those of the record of number and setting (both in
// the record's own axes, modulo lattice translations).
bool same_positions_as_table(const _SYMMPOS* pos, int n, int number, int setting);

// The full symbol of number in setting, words separated by blanks, with the origin
// choice (":1", ":2") or the axes (":H", ":R") where the group has two of them, e.g.
// "P 1 1 21/b", "P b n m", "F d -3 m :2", "R -3 m :H". Empty when the table has no
// such setting.
std::string table_setting_symbol(int number, int setting);

// The monoclinic record whose full symbol is symbol, blanks ignored ("P 1 1 21/b"
// is group 14, setting 6). False for other symbols and for short ones ("P 21/c").
bool find_monoclinic_full_symbol(const std::string& symbol, int& number, int& setting);
