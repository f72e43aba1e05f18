// Every record of the shipped "spgra.dat", read with the program's own lookup and
// parser: the positions form the space group (closed modulo lattice translations,
// of the order of the International Tables, no duplicates), and the settings of a
// group are the same group seen in the axes of the basis matrices.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "model/core/crystal.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry.h"
#include "model/symmetry/symmetry_positions.h"
#include "model/core/text_io.h"
#include "spacegroup_fixture.h"

namespace {

// General-position multiplicity in the conventional cell, groups 1 to 230.
const int kOrder[230] = {
    1,  2,  2,  2,  4,  2,  2,  4,  4,  4,  4,  8,  4,  4,  8,  4,  4,  4,   4,   8,   8,   16, 8,
    8,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  8,  8,  8,  8,  8,  8,  8,   16,  16,  8,   8,  8,
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  16, 16,  16,  16,  16,  16, 32,
    32, 16, 16, 16, 16, 4,  4,  4,  4,  8,  8,  4,  8,  8,  8,  8,  8,  16,  16,  8,   8,   8,  8,
    8,  8,  8,  8,  16, 16, 8,  8,  8,  8,  8,  8,  8,  8,  16, 16, 16, 16,  8,   8,   8,   8,  8,
    8,  8,  8,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,  16,  16,  16,  16, 16,
    32, 32, 32, 32, 3,  3,  3,  9,  6,  18, 6,  6,  6,  6,  6,  6,  18, 6,   6,   6,   6,   18, 18,
    12, 12, 12, 12, 36, 36, 6,  6,  6,  6,  6,  6,  6,  12, 12, 12, 12, 12,  12,  12,  12,  12, 12,
    12, 12, 12, 12, 12, 12, 24, 24, 24, 24, 12, 48, 24, 12, 24, 24, 24, 96,  96,  48,  24,  48, 24,
    24, 96, 96, 48, 24, 24, 48, 24, 96, 48, 24, 96, 48, 48, 48, 48, 48, 192, 192, 192, 192, 96, 96,
};

// Orthorhombic groups need a test of their own because their records are numbered by origin (1 or
// 2), while the program's settings also count six axis orders for each origin.
bool isOrtho(int g) {
    return g >= 16 && g <= 74;
}
// These groups have a rhombohedral lattice. Their setting 1 uses hexagonal axes with a centred
// cell, and setting 2 the primitive rhombohedral cell of a third of the volume.
bool isR(int g) {
    return g == 146 || g == 148 || g == 155 || g == 160 || g == 161 || g == 166 || g == 167;
}

// The field listed is the number of positions written out in the record, which can be smaller than
// the order of the group.
struct Record {
    int number, setting, listed;
};

// Walks the file from header to header without the program's lookup, so that the lookup can be
// compared with it. A file that cannot be opened gives an empty list.
std::vector<Record> shippedRecords() {
    std::vector<Record> out;
    std::string path = shippedDataDir() + "spgra.dat";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return out;
    char line[80];
    for (;;) {
        get_line(line, sizeof line, f);
        // An empty line ends the walk here only at the end of the file; elsewhere it fails the
        // six-field test below and ends the walk there.
        if (!line[0] && std::feof(f)) break;
        Record r;
        int third, fourth;
        char lattice[2];
        if (std::sscanf(line, "%3i%3i%3i%3i%3i%1s", &r.number, &r.setting, &third, &fourth,
                        &r.listed, lattice) != 6)
            break;
        out.push_back(r);
        // Skips one line more than the listed positions, so that the next read starts at a header:
        // with four positions, five lines are passed over.
        for (int i = 0; i <= r.listed; ++i) get_line(line, sizeof line, f);
    }
    std::fclose(f);
    return out;
}

// An operation with its translation in 48ths modulo 1 (every translation of the
// tables is a multiple of 1/24), usable as a set key.
using Key = std::array<int, 12>;

Key keyOf(const int* W, const double* t) {
    Key k;
    for (int i = 0; i < 9; ++i) k[i] = W[i];
    for (int r = 0; r < 3; ++r) {
        double v = t[r] * 48;
        long q = std::lround(v);
        EXPECT_NEAR(v, (double)q, 1e-6);
        // The remainder of a negative number is negative in C++, hence the added 48: a translation
        // of -1/3 is -16, and becomes 32, the same key as 2/3.
        k[9 + r] = (int)(((q % 48) + 48) % 48);
    }
    return k;
}

// The list keeps duplicates and the set does not, so a difference in their sizes reveals repeated
// positions.
struct Group {
    std::vector<_SYMMPOS> pos;
    std::set<Key> keys;
};

Group groupOf(const _SYMMPOS* pos, int n) {
    Group g;
    for (int i = 0; i < n; ++i) {
        g.pos.push_back(pos[i]);
        g.keys.insert(keyOf(pos[i].W, pos[i].t));
    }
    return g;
}

// a after b
Key compose(const _SYMMPOS& a, const _SYMMPOS& b) {
    // Applying b first gives the rotation Wa * Wb and the translation ta + Wa * tb. Rotations are
    // stored by column, so element (r, c) is at 3 * c + r. The sum is left unreduced, because
    // keyOf takes it modulo 1.
    int W[9];
    double t[3];
    for (int r = 0; r < 3; ++r) {
        t[r] = a.t[r];
        for (int c = 0; c < 3; ++c) {
            int s = 0;
            for (int k = 0; k < 3; ++k) s += a.W[3 * k + r] * b.W[3 * c + k];
            W[3 * c + r] = s;
            t[r] += a.W[3 * c + r] * b.t[c];
        }
    }
    return keyOf(W, t);
}

// For a finite set of operations modulo the lattice, closure under products is enough: inverses
// and the identity follow from it. All ordered pairs are tried, 192 * 192 products for the largest
// groups.
bool closed(const Group& g) {
    for (const _SYMMPOS& a : g.pos)
        for (const _SYMMPOS& b : g.pos)
            if (!g.keys.count(compose(a, b))) return false;
    return true;
}

// The positions of setting 1 seen in the axes (a, b, c) P, duplicates modulo the
// new lattice dropped.
std::set<Key> transformed(int number, int setting, const Group& g, const double (*P)[3]) {
    double M[3][3];
    std::memcpy(M, P, sizeof M);
    Matrix4d P4;
    P4.Initialize(M);
    objVector<Matrix4d> ops;
    std::vector<_SYMMPOS> pos = g.pos;
    Symmetry::CreateSymmetryOP(number, setting, pos.data(), (int)pos.size(), P4, ops);
    std::set<Key> out;
    for (const Matrix4d* op : ops) {
        int W[9];
        double t[3];
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                double w = (*op)(r, c);
                // A rotation must remain an integer matrix in the new axes. Rounding alone would
                // hide a wrong basis, so the distance from the integer is checked as well.
                W[3 * c + r] = (int)std::lround(w);
                EXPECT_NEAR(w, W[3 * c + r], 1e-9);
            }
            t[r] = (*op)(r, 3);
        }
        out.insert(keyOf(W, t));
    }
    return out;
}

// Rewrites the operations for an origin moved to v: the rotation stays and the translation becomes
// t + W * v - v. An inversion at the old origin, with v = (1/4, 1/4, 0), gets the translation
// (-1/2, -1/2, 0), which the key stores as (24, 24, 0).
std::set<Key> shifted(const Group& g, const double* v) {
    std::set<Key> out;
    for (const _SYMMPOS& p : g.pos) {
        double t[3];
        for (int r = 0; r < 3; ++r) {
            t[r] = p.t[r] - v[r];
            for (int c = 0; c < 3; ++c) t[r] += p.W[3 * c + r] * v[c];
        }
        out.insert(keyOf(p.W, t));
    }
    return out;
}

void mult(const double (*A)[3], const double (*B)[3], double (*out)[3]) {
    // The product is built in a local array, so out may be the same matrix as A or B.
    double r[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += A[i][k] * B[k][j];
    std::memcpy(out, r, sizeof r);
}

class ShippedTable : public ::testing::Test {
  protected:
    ShippedTable() : dir(shippedDataDir()) {}
    ProgramDir dir;

    // Takes the setting as the file numbers it. For orthorhombic groups this is the origin, and
    // origin 2 becomes the program's setting 7. A group without such a record comes back empty,
    // which the orthorhombic test uses to skip a missing second origin.
    Group load(int number, int setting, int* listed = nullptr) {
        _CELLPARAM cell = makeCell("");
        cell.number = number;
        cell.setting = isOrtho(number) ? 6 * (setting - 1) + 1 : setting;
        _SYMMPOS pos[MAX_SYMMPOS];
        int n = 0;
        int centro = get_group_name_and_XYZ(cell, n);
        // Has to be copied here, since XYZ_to_Matrix next raises n from the listed positions to
        // the full number.
        if (listed) *listed = n;
        XYZ_to_Matrix(centro, cell, pos, n);
        return groupOf(pos, n);
    }
};

TEST_F(ShippedTable, EveryRecordIsTheWholeGroup) {
    std::vector<Record> records = shippedRecords();
    ASSERT_EQ(records.size(), 306u);
    // the forms the program's fixed-column reading of the tables also takes
    const std::regex component("-?[xyz]([+-]y)?(\\+(1/2|1/3|2/3|1/4|3/4|1/6|5/6))?");
    int previous = 0;
    for (const Record& r : records) {
        SCOPED_TRACE(testing::Message() << "group " << r.number << " setting " << r.setting);
        // Group numbers may only repeat or rise by one, and a new group must begin with setting 1.
        // Together with the final check for 230 this shows that no group is left out.
        EXPECT_TRUE(r.number == previous || r.number == previous + 1);
        EXPECT_TRUE(r.number != previous + 1 || r.setting == 1);
        previous = r.number;
        int listed = 0;
        Group g = load(r.number, r.setting, &listed);
        EXPECT_EQ(listed, r.listed);
        // The component strings are those left by the lookup inside load, so they must be examined
        // before another record is loaded.
        for (int i = 0; i < listed; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(std::regex_match(sOperation[i][k], component)) << sOperation[i][k];
        int order = kOrder[r.number - 1];
        // The primitive rhombohedral cell loses the two centring translations of the hexagonal
        // one: group 166 goes from 36 positions to 12.
        if (isR(r.number) && r.setting == 2) order /= 3;
        EXPECT_EQ((int)g.pos.size(), order);
        EXPECT_EQ(g.keys.size(), g.pos.size()) << "duplicate positions";
        EXPECT_TRUE(closed(g));
        // the identity comes first
        EXPECT_EQ(g.keys.count(keyOf(g.pos[0].W, g.pos[0].t)), 1u);
        const int identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        EXPECT_EQ(std::memcmp(g.pos[0].W, identity, sizeof identity), 0);
    }
    EXPECT_EQ(previous, 230);
}

// These counts are written out separately from kOrder, so a slip in that table cannot hide behind
// them.
TEST_F(ShippedTable, OrdersOfTheEdgeCases) {
    EXPECT_EQ(load(14, 1).pos.size(), 4u);
    EXPECT_EQ(load(62, 1).pos.size(), 8u);
    EXPECT_EQ(load(166, 1).pos.size(), 36u);
    EXPECT_EQ(load(166, 2).pos.size(), 12u);
    EXPECT_EQ(load(225, 1).pos.size(), 192u);
    EXPECT_EQ(load(227, 1).pos.size(), 192u);
    EXPECT_EQ(load(227, 2).pos.size(), 192u);
}

TEST_F(ShippedTable, MonoclinicSettingsFollowTheirBases) {
    using namespace Symmetry;
    double b3[3][3], b5[3][3], b6[3][3];
    // The bases of the later settings are products: setting 3 applies Pm1 twice, while 5 and 6
    // apply Pm2 once and twice after Pm1_2.
    mult(Pm1, Pm1, b3);
    mult(Pm1_2, Pm2, b5);
    mult(b5, Pm2, b6);
    // Indexed by the setting number. Entries 0 and 1 are null because setting 1 is the base
    // itself, and the loop starts at 2.
    const double(*six[7])[3] = {nullptr, nullptr, Pm1, b3, Pm1_2, b5, b6};
    for (int number : {5, 7, 8, 9, 12, 13, 14, 15}) {
        Group base = load(number, 1);
        for (int s = 2; s <= 6; ++s)
            EXPECT_EQ(transformed(number, 1, base, six[s]), load(number, s).keys)
                << number << " setting " << s;
    }
    // These groups have only two settings, and their second is reached with the matrix that leads
    // to setting 4 in the groups above.
    for (int number : {3, 4, 6, 10, 11})
        EXPECT_EQ(transformed(number, 1, load(number, 1), Pm1_2), load(number, 2).keys) << number;
}

TEST_F(ShippedTable, RhombohedralAxesFollowPr1) {
    for (int number : {146, 148, 155, 160, 161, 166, 167})
        EXPECT_EQ(transformed(number, 1, load(number, 1), Symmetry::Pr1), load(number, 2).keys)
            << number;
}

TEST_F(ShippedTable, OrthorhombicAxisSettingsAreTheSameGroup) {
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int number = 16; number <= 74; ++number) {
        for (int origin = 1; origin <= 2; ++origin) {
            Group base = load(number, origin);
            if (base.pos.empty()) continue;  // one origin only
            for (int axes = 2; axes <= 6; ++axes) {
                // The basis is the identity here, so the change of axes comes from the setting
                // number alone: origin 2 with axis order 3 is setting 9.
                std::set<Key> keys = transformed(number, 6 * (origin - 1) + axes, base, identity);
                EXPECT_EQ(keys.size(), base.pos.size()) << number << " " << axes;
                std::vector<_SYMMPOS> pos;
                for (const Key& k : keys) {
                    // The keys are turned back into operations, with 48ths divided out again, so
                    // that closure can be tested on the permuted set.
                    _SYMMPOS p;
                    for (int i = 0; i < 9; ++i) p.W[i] = k[i];
                    for (int r = 0; r < 3; ++r) p.t[r] = k[9 + r] / 48.0;
                    pos.push_back(p);
                }
                EXPECT_TRUE(closed(groupOf(pos.data(), (int)pos.size()))) << number;
            }
        }
    }
}

TEST_F(ShippedTable, SecondOriginIsTheFirstMoved) {
    // Shifts that the structure editor applies between the two settings.
    struct Shift {
        int number;
        double v[3];
    } editor[] = {
        {125, {0.25, 0.25, 0}},       {126, {0.25, 0.25, 0.25}},    {129, {0.25, -0.25, 0}},
        {130, {0.25, -0.25, 0}},      {133, {0.25, -0.25, 0.25}},   {134, {0.25, -0.25, 0.25}},
        {137, {0.25, -0.25, 0.25}},   {138, {0.25, -0.25, 0.25}},   {141, {0, -0.25, 0.125}},
        {201, {0.25, 0.25, 0.25}},    {222, {0.25, 0.25, 0.25}},    {224, {0.25, 0.25, 0.25}},
        {203, {0.125, 0.125, 0.125}}, {227, {0.125, 0.125, 0.125}}, {228, {0.375, 0.375, 0.375}},
    };
    // The table lists a shift without saying which setting it starts from, so both signs are
    // tried, and the whole sets of operations have to agree.
    for (const Shift& s : editor) {
        Group one = load(s.number, 1), two = load(s.number, 2);
        double minus[3] = {-s.v[0], -s.v[1], -s.v[2]};
        // origin 2 lies on an inversion centre, so either direction describes it
        EXPECT_TRUE(shifted(one, s.v) == two.keys || shifted(one, minus) == two.keys) << s.number;
    }
    // For these groups the shift is searched for on a grid of eighths of the cell edges, at most 8
    // * 8 * 8 = 512 trials. The found flag stands in all three loop conditions, so the first match
    // ends the search.
    for (int number : {48, 50, 59, 68, 70, 85, 86, 88, 142}) {
        Group one = load(number, 1), two = load(number, 2);
        ASSERT_FALSE(two.pos.empty()) << number;
        bool found = false;
        for (int i = 0; i < 8 && !found; ++i)
            for (int j = 0; j < 8 && !found; ++j)
                for (int k = 0; k < 8 && !found; ++k) {
                    double v[3] = {i / 8.0, j / 8.0, k / 8.0};
                    found = shifted(one, v) == two.keys;
                }
        EXPECT_TRUE(found) << number;
    }
}

TEST_F(ShippedTable, CentrosymmetryFlagMeansInversionAtTheOrigin) {
    for (const Record& r : shippedRecords()) {
        _CELLPARAM cell = makeCell("");
        cell.number = r.number;
        cell.setting = isOrtho(r.number) ? 6 * (r.setting - 1) + 1 : r.setting;
        int n = 0;
        int centro = get_group_name_and_XYZ(cell, n);
        _SYMMPOS pos[MAX_SYMMPOS];
        XYZ_to_Matrix(centro, cell, pos, n);
        Group g = groupOf(pos, n);
        const int minus[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
        const double zero[3] = {0, 0, 0};
        // The set holds a key once or not at all, so its count is directly comparable with a flag
        // of 0 or 1. Requiring a zero translation matters: a group whose inversion centre lies
        // away from the origin must have the flag 0.
        EXPECT_EQ(centro, (int)g.keys.count(keyOf(minus, zero)))
            << r.number << " setting " << r.setting;
    }
}

// Every symbol of the table finds its own record; the short form of setting 1
// (as the structure readers write it) finds setting 1.
TEST_F(ShippedTable, EverySymbolFindsItsRecord) {
    for (const Record& r : shippedRecords()) {
        _CELLPARAM byNumber = makeCell("");
        byNumber.number = r.number;
        byNumber.setting = isOrtho(r.number) ? 6 * (r.setting - 1) + 1 : r.setting;
        int n = 1;  // symbol only
        get_group_name_and_XYZ(byNumber, n);
        std::string symbol = byNumber.symbol;

        float gamma = 90, beta = 90, a = 5, b = 6, c = 7, alpha = 90;
        bool monoclinic = r.number >= 3 && r.number <= 15;
        int settings =
            (r.number == 3 || r.number == 4 || r.number == 6 || r.number == 10 || r.number == 11)
                ? 2
                : 6;
        // The oblique angle tells the unique axis. The upper half of the settings gets gamma:
        // setting 4 of group 14 is above 3, and setting 2 of group 4 is above 1. The lower half
        // gets beta.
        if (monoclinic) (r.setting > settings / 2 ? gamma : beta) = 100;
        // Both settings of an R group need a cell of matching shape: equal edges and angles for
        // the rhombohedral axes, gamma = 120 for the hexagonal ones.
        if (isR(r.number)) {
            if (r.setting == 2) {
                a = b = c = 5;
                alpha = beta = gamma = 80;
            } else {
                a = b = 5;
                c = 12;
                gamma = 120;
            }
        }
        _CELLPARAM cell = makeCell(symbol.c_str(), a, b, c, alpha, beta, gamma);
        // The setting is filled in before the lookup and has to come back unchanged, while the
        // number is to be found from the symbol.
        cell.setting = byNumber.setting;
        n = 0;
        get_group_number_and_XYZ(cell, n);
        EXPECT_EQ(cell.number, r.number) << symbol;
        EXPECT_EQ(cell.setting, byNumber.setting) << symbol;
    }
}

}  // namespace

namespace {

// Each of the six axis-setting symbols of "spgro.dat", spelled with blanks, resolves
// to its own group: through "spgra.dat" only as the standard symbol, otherwise
// through "spgro.dat" in the first column that spells it so.
TEST_F(ShippedTable, OrthorhombicSpellingsResolveToTheirGroup) {
    std::string path = shippedDataDir() + "spgro.dat";
    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[160];
    int rows = 0;
    for (get_line(line, sizeof line, f); line[0] && line[0] != '\n';
         get_line(line, sizeof line, f)) {
        int number;
        char s[6][16];
        ASSERT_EQ(std::sscanf(line, "%i %15s %15s %15s %15s %15s %15s", &number, s[0], s[1], s[2],
                              s[3], s[4], s[5]),
                  7);
        // The rows run through the groups from 16 without gaps, so the row counter also gives the
        // expected number; 59 rows end at group 74.
        EXPECT_EQ(number, 16 + rows++);
        for (int col = 0; col < 6; ++col) {
            // Two columns of a row can have the same spelling, and a symbol alone cannot tell them
            // apart. The expected setting is therefore that of the earliest such column: if
            // columns 1 and 3 agree, both expect setting 2.
            int first = col;
            for (int k = 0; k < col; ++k)
                if (std::strcmp(s[k], s[col]) == 0) {
                    first = k;
                    break;
                }
            // spaced as the readers write it: letter, then the axis parts
            std::string spaced(1, s[col][0]);
            for (size_t p = 1; s[col][p];) {
                // A digit 1 after a character belongs to it as a screw axis: P2221 becomes "P 2 2
                // 21", and P212121 becomes "P 21 21 21".
                size_t take = s[col][p + 1] == '1' ? 2 : 1;
                spaced += ' ';
                spaced.append(s[col] + p, take);
                p += take;
            }
            _CELLPARAM cell = makeCell(spaced.c_str());
            int n = 0;
            get_group_number_and_XYZ(cell, n);
            // A positive count means that the lookup in "spgra.dat" already knew the symbol, which
            // is allowed only for the spelling of the first column.
            if (n > 0) {
                EXPECT_EQ(cell.number, number) << spaced;
                EXPECT_EQ(std::strcmp(s[col], s[0]), 0) << spaced;
                continue;
            }
            ASSERT_EQ(get_non_standart_ortho(cell), 0) << spaced;
            EXPECT_EQ(cell.number, number) << spaced;
            EXPECT_EQ(cell.setting, first + 1) << spaced;
        }
    }
    std::fclose(f);
    EXPECT_EQ(rows, 59);
}

}  // namespace
