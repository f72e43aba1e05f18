// Space-group lookups by number and by symbol, the operator parser, and the limits
// of the fixed tables they fill.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "model/core/crystal.h"
#include "model/core/log_capture.h"
#include "model/symmetry/operator_check.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry.h"
#include "model/symmetry/symmetry_positions.h"
#include "scratch_dir.h"
#include "spacegroup_fixture.h"

namespace {

// Checks how a space group is found from a symbol or a number and how its operator texts become
// positions. A lookup picks a record of the data file, copies its texts into the global sOperation
// and sets n to their count; XYZ_to_Matrix then reads sOperation and turns n into the number of
// expanded positions. That order matters, because the cell itself holds no operators. Some tests
// read the shipped data, others write a small spgra.dat into a scratch directory or fill
// sOperation directly. Found gathers what one complete lookup gave.
struct Found {
    int number = 0, setting = 0, n = 0, centro = 0;
    std::string symbol;
};

// The sequence of the structure readers: the symbol, else the symbol as a
// non-standard orthorhombic setting; then the positions from number and setting.
Found resolve(_CELLPARAM cell) {
    Found r;
    int n = 0;
    // The cell is passed by value, so the symbol, number and setting that the lookups write stay
    // in this copy and reach the caller only through Found.
    r.centro = get_group_number_and_XYZ(cell, n);
    // The second lookup runs only if the first left n at 0. When both fail, number, setting and n
    // keep their zeros, which is how a test sees that nothing was found.
    if (n == 0 && get_non_standart_ortho(cell) != 0) return r;
    _SYMMPOS pos[MAX_SYMMPOS];
    update_symmetry(cell, pos, n);
    r.number = cell.number;
    r.setting = cell.setting;
    r.n = n;
    r.symbol = cell.symbol;
    return r;
}

struct SymbolCase {
    const char* symbol;
    int number, setting;
};

// One record must be reached from full, short, unspaced and padded spellings. The cell matters as
// well as the text: "P 2" gives setting 1 here, but setting 2 in the test with gamma 104.
TEST(SpaceGroupLookup, CommonSpellingsFindTheIntendedRecord) {
    ProgramDir dir(shippedDataDir());
    const SymbolCase cases[] = {
        {"P 1 21/c 1", 14, 1}, {"P21/c", 14, 1},       {"P 21/c", 14, 1},      {"P 21/c  ", 14, 1},
        {"P 1 21/n 1", 14, 2}, {"P 21/n", 14, 2},      {"C 1 2/c 1", 15, 1},   {"C 2/c", 15, 1},
        {"P 2", 3, 1},         {"P 21", 4, 1},         {"P 1 1 2", 3, 2},      {"P n m a", 62, 1},
        {"Pbnm", 62, 3},       {"P b n m", 62, 3},     {"F m -3 m", 225, 1},   {"F m 3 m", 225, 1},
        {"F d 3 m", 227, 1},   {"I a 3 d", 230, 1},    {"P 63/m m c", 194, 1}, {"R -3 m", 166, 1},
        {"P -1", 2, 1},        {"P 1", 1, 1},          {"P-1", 2, 1},          {"P 3 2 1", 150, 1},
        {"P 3 2", 150, 1},     {"P 3 1 2", 149, 1},    {"P -3 m 1", 164, 1},   {"P -3 m", 164, 1},
        {"P 4/m m m", 123, 1}, {"I 41/a m d", 141, 1}, {"P 21 21 21", 19, 1},  {"P212121", 19, 1},
    };
    for (const SymbolCase& c : cases) {
        Found f = resolve(makeCell(c.symbol));
        EXPECT_EQ(f.number, c.number) << c.symbol;
        EXPECT_EQ(f.setting, c.setting) << c.symbol;
        // Number and setting alone would not show that the operators were read; a count above 0
        // does.
        EXPECT_GT(f.n, 0) << c.symbol;
    }
}

// Empty and all-blank symbols must not match the first record by accident: the result is 0 and
// both n and the number stay 0.
TEST(SpaceGroupLookup, BlankSymbolFindsNothing) {
    ProgramDir dir(shippedDataDir());
    for (const char* symbol : {"", "   "}) {
        _CELLPARAM cell = makeCell(symbol);
        int n = 0;
        EXPECT_EQ(get_group_number_and_XYZ(cell, n), 0);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(cell.number, 0);
    }
}

// The lookup edits cell.symbol in place, so after the call the caller holds the spelling with -3
// and not the text it passed in.
TEST(SpaceGroupLookup, OldCubicSymbolIsRewritten) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("F m 3 m", 4, 4, 4);
    int n = 0;
    EXPECT_EQ(get_group_number_and_XYZ(cell, n), 1);
    EXPECT_STREQ(cell.symbol, "F m -3 m");
    EXPECT_EQ(cell.number, 225);
}

TEST(SpaceGroupLookup, RhombohedralCellTakesRhombohedralAxes) {
    ProgramDir dir(shippedDataDir());
    Found hex = resolve(makeCell("R -3 m", 5, 5, 12, 90, 90, 120));
    EXPECT_EQ(hex.number, 166);
    EXPECT_EQ(hex.setting, 1);
    // 36 is the 12 operations of the group times the 3 lattice points of the hexagonal cell.
    EXPECT_EQ(hex.n, 36);
    Found rh = resolve(makeCell("R -3 m", 5, 5, 5, 80, 80, 80));
    EXPECT_EQ(rh.number, 166);
    EXPECT_EQ(rh.setting, 2);
    EXPECT_EQ(rh.n, 12);  // no centring copies
    // a transformed cell keeps the hexagonal record
    _CELLPARAM edited = makeCell("R -3 m", 5, 5, 5, 80, 80, 80);
    // These four elements exchange the first two axes. The lengths and angles still look
    // rhombohedral, so only the changed P can lead to setting 1 here.
    edited.P(0, 0) = edited.P(1, 1) = 0;
    edited.P(0, 1) = edited.P(1, 0) = 1;
    Found e = resolve(edited);
    EXPECT_EQ(e.setting, 1);
}

// With gamma at 104 the short monoclinic symbols must be read with c as the unique axis. "P 21/b"
// then gives setting 6 of group 14, a setting whose full name is P 1 1 21/b.
TEST(SpaceGroupLookup, ObliqueGammaTakesUniqueAxisC) {
    ProgramDir dir(shippedDataDir());
    const SymbolCase cases[] = {
        {"P 21/b", 14, 6}, {"P 1 1 21/b", 14, 6}, {"P 21/a", 14, 4},
        {"B 2/n", 15, 5},  {"P 2", 3, 2},         {"P 21/m", 11, 2},
    };
    for (const SymbolCase& c : cases) {
        Found f = resolve(makeCell(c.symbol, 5, 6, 7, 90, 90, 104));
        EXPECT_EQ(f.number, c.number) << c.symbol;
        EXPECT_EQ(f.setting, c.setting) << c.symbol;
    }
    // the unique-axis-b spelling has no record for such a cell
    Found none = resolve(makeCell("P 1 21/c 1", 5, 6, 7, 90, 90, 104));
    // A count of 0 shows that the symbol was not quietly matched to a record with another unique
    // axis.
    EXPECT_EQ(none.n, 0);
}

TEST(SpaceGroupLookup, SecondOriginOfOrthorhombicGroupIsSettingSeven) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("P n n n");
    // The setting is an input here as well as a result: it is put in before the search and steers
    // which record of group 48 is taken.
    cell.setting = 7;
    int n = 0;
    int centro = get_group_number_and_XYZ(cell, n);
    EXPECT_EQ(cell.number, 48);
    EXPECT_EQ(cell.setting, 7);
    EXPECT_EQ(centro, 1);  // origin choice 2 lies on the inversion centre
    // axis setting 2 must not pick the second origin record
    _CELLPARAM other = makeCell("P n n n");
    other.setting = 2;
    // n is passed by reference and still holds the count of the first lookup, so it must be
    // cleared for the check below to mean anything.
    n = 0;
    get_group_number_and_XYZ(other, n);
    EXPECT_EQ(n, 0);
}

// This lookup returns 0 on success and -1 when no symbol matches. It fills number, setting and
// lattice, and the setting is the column in which the symbol stands: P b n m is column 3 of group
// 62.
TEST(SpaceGroupLookup, NonStandardOrthoColumnAndOrigin) {
    ProgramDir dir(shippedDataDir());
    _CELLPARAM cell = makeCell("P b n m");
    EXPECT_EQ(get_non_standart_ortho(cell), 0);
    EXPECT_EQ(cell.number, 62);
    EXPECT_EQ(cell.setting, 3);
    EXPECT_EQ(cell.lattice, 'P');
    _CELLPARAM c2 = makeCell("A b m a");
    EXPECT_EQ(get_non_standart_ortho(c2), 0);
    EXPECT_EQ(c2.number, 64);
    EXPECT_EQ(c2.lattice, 'C');  // positions come from the standard setting C m c a
    // origID is a global that asks for the second origin. The setting then comes out as 9, which
    // is 6 + 3, just as 7 is the second origin of setting 1 in group 48.
    origID = 1;
    _CELLPARAM c3 = makeCell("Pncb");
    EXPECT_EQ(get_non_standart_ortho(c3), 0);
    // Put back at once, because the global would otherwise change every later lookup in the same
    // process.
    origID = 0;
    EXPECT_EQ(c3.number, 50);
    EXPECT_EQ(c3.setting, 9);
    _CELLPARAM unknown = makeCell("P q r s");
    EXPECT_EQ(get_non_standart_ortho(unknown), -1);
    // A failed search must leave the number untouched, so that a caller cannot mistake the cell
    // for one with a known group.
    EXPECT_EQ(unknown.number, 0);
}

// Here the number and setting are the input and the symbol is filled in. Setting 3 of group 62
// comes back as "P n m a", the standard symbol, because the positions are those of the standard
// setting; the change of axes is applied later.
TEST(SpaceGroupLookup, ByNumberAndSetting) {
    ProgramDir dir(shippedDataDir());
    struct Case {
        int number, setting;
        const char* symbol;
        int n;
    } cases[] = {
        {14, 1, "P 1 21/c 1", 4}, {14, 5, "P 1 1 21/n", 4}, {62, 3, "P n m a", 8},
        {48, 8, "P n n n", 8},    {166, 2, "R -3 m", 12},   {227, 2, "F d -3 m", 192},
        {1, 1, "P 1", 1},
    };
    for (const Case& c : cases) {
        _CELLPARAM cell = makeCell("");
        cell.number = c.number;
        cell.setting = c.setting;
        // The largest case, F d -3 m with 48 x 4 = 192 positions, still fits this array.
        _SYMMPOS pos[MAX_SYMMPOS];
        int n = 0;
        update_symmetry(cell, pos, n);
        EXPECT_STREQ(cell.symbol, c.symbol);
        EXPECT_EQ(cell.lattice, c.symbol[0]);
        // The count includes inversion and centring copies: group 14 lists two operators and gives
        // 4 positions, while R -3 m on rhombohedral axes stays at 12.
        EXPECT_EQ(n, c.n) << c.number << " " << c.setting;
    }
}

// --- small data files ---------------------------------------------------------

const char* const kP21c =
    " 14  1  1  1  2 P 1 21/c 1\n"
    "-P 2ybc\n"
    "x, y, z\n"
    "-x, y+1/2, -z+1/2\n";

TEST(SpaceGroupFile, InversionGivesFourPositionsInOrder) {
    ScratchDir tmp;
    tmp.write("spgra.dat", kP21c);
    ProgramDir dir(tmp.dir());
    _CELLPARAM cell = makeCell("");
    cell.number = 14;
    int n = 0;
    // The return value is the inversion flag of the record and n the number of operator lines,
    // here 2. Neither is the final count; XYZ_to_Matrix needs both to work that out.
    int centro = get_group_name_and_XYZ(cell, n);
    ASSERT_EQ(centro, 1);
    ASSERT_EQ(n, 2);
    _SYMMPOS pos[MAX_SYMMPOS];
    XYZ_to_Matrix(centro, cell, pos, n);
    ASSERT_EQ(n, 4);
    // Each operator is followed directly by its inverted copy. The fourth entry is the inverse of
    // -x, y+1/2, -z+1/2, that is x, -y-1/2, z-1/2, whose translations fold back to 1/2.
    const int diag[4][3] = {{1, 1, 1}, {-1, -1, -1}, {-1, 1, -1}, {1, -1, 1}};
    const double t[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0.5, 0.5}, {0, 0.5, 0.5}};
    for (int i = 0; i < 4; ++i)
        for (int r = 0; r < 3; ++r) {
            // W is stored column by column: the element in row r and column c is W[3 * c + r], so
            // the diagonal is at 0, 4 and 8.
            EXPECT_EQ(pos[i].W[4 * r], diag[i][r]) << i;
            EXPECT_EQ(pos[i].t[r], t[i][r]) << i;
            for (int c = 0; c < 3; ++c)
                if (c != r) {
                    EXPECT_EQ(pos[i].W[3 * c + r], 0);
                }
        }
}

TEST(SpaceGroupFile, CentringCLatticeGivesEight) {
    ScratchDir tmp;
    tmp.write("spgra.dat", kP21c);
    ProgramDir dir(tmp.dir());
    _CELLPARAM cell = makeCell("");
    cell.number = 14;
    int n = 0;
    int centro = get_group_name_and_XYZ(cell, n);
    // Changed after the lookup and before the expansion: XYZ_to_Matrix takes the centring from
    // cell.lattice, so two lines give 2 x 2 x 2 = 8 positions.
    cell.lattice = 'C';
    _SYMMPOS pos[MAX_SYMMPOS];
    XYZ_to_Matrix(centro, cell, pos, n);
    ASSERT_EQ(n, 8);
    // The centring copies come as a second block in the same order, not interleaved. Rotations are
    // identical, and (1/2, 1/2, 0) is added to the translations with folding, so a y of 0.5
    // becomes 0 and not 1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::memcmp(pos[i + 4].W, pos[i].W, sizeof pos[i].W), 0);
        EXPECT_DOUBLE_EQ(pos[i + 4].t[0], 0.5);
        EXPECT_DOUBLE_EQ(pos[i + 4].t[1], pos[i].t[1] == 0.5 ? 0.0 : 0.5);
        EXPECT_DOUBLE_EQ(pos[i + 4].t[2], pos[i].t[2]);
    }
}

// The wanted record stands first and has the inversion flag 1; the one after it has 0. A reader
// that went on to the end and kept the last flag would return 0.
TEST(SpaceGroupFile, FlagOfTheTakenRecordNotOfTheLast) {
    ScratchDir tmp;
    tmp.write("spgra.dat", std::string(kP21c) +
                               "  4  1  0  0  2 P 1 21 1\n"
                               "P 2yb\n"
                               "x, y, z\n"
                               "-x, y+1/2, -z\n");
    ProgramDir dir(tmp.dir());
    _CELLPARAM cell = makeCell("P 21/c");
    int n = 0;
    EXPECT_EQ(get_group_number_and_XYZ(cell, n), 1);
    EXPECT_EQ(cell.number, 14);
    // sOperation is indexed by operator and then by component, so this is the y text of the second
    // operator.
    EXPECT_STREQ(sOperation[1][1], "y+1/2");
}

TEST(SpaceGroupFile, MissingTableFailsTheLookupOnly) {
    ScratchDir tmp;
    ProgramDir dir(tmp.dir());
    _CELLPARAM cell = makeCell("P 21/c");
    cell.number = 14;
    int n = 0;
    EXPECT_EQ(get_group_name_and_XYZ(cell, n), 0);
    EXPECT_EQ(n, 0);
    // Counted right after the first lookup, before the calls below can add messages of their own.
    ASSERT_EQ(dir.log.errors.size(), 1u);
    EXPECT_EQ(dir.log.errors[0], "The file (spgra.dat) was not opened\n");
    // Cleared so that the check after the search by symbol shows that the failed search wrote no
    // number.
    cell.number = 0;
    EXPECT_EQ(get_group_number_and_XYZ(cell, n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cell.number, 0);
    EXPECT_EQ(get_non_standart_ortho(cell), -1);
}

// Each file breaks one limit of the reader. Such a record must be refused as a whole: n is 0, the
// log says so, and no text reaches sOperation.
TEST(SpaceGroupFile, RecordsBeyondTheFixedTablesAreRefused) {
    // The fifth number of a header is the count of operator lines that follow. The blank line
    // takes the place of the Hall symbol, which the reader expects between the header and the
    // operators.
    std::string many = "  1  1  0  0 300 P 1\n\n";
    for (int i = 0; i < 300; ++i) many += "x, y, z\n";
    const struct {
        const char* why;
        std::string file;
    } cases[] = {
        {"300 lines", many},
        {"long component", "  1  1  0  0  1 P 1\n\nx+1/2+1/2+1/2, y, z\n"},
        {"two components", "  1  1  0  0  1 P 1\n\nx, y\n"},
        {"long symbol", "  1  1  0  0  1 P abcdefgh ijklmnop q\n\nx, y, z\n"},
        {"file ends", "  1  1  0  0  3 P 1\n\nx, y, z\n"},
    };
    for (const auto& c : cases) {
        ScratchDir tmp;
        tmp.write("spgra.dat", c.file);
        ProgramDir dir(tmp.dir());
        // A marker in the global table. If it survives, the reader did not store part of a record
        // before finding it unusable.
        std::strcpy(sOperation[0][0], "stale");
        _CELLPARAM cell = makeCell("");
        cell.number = 1;
        int n = 0;
        get_group_name_and_XYZ(cell, n);
        EXPECT_EQ(n, 0) << c.why;
        EXPECT_STREQ(sOperation[0][0], "stale") << c.why;
        EXPECT_NE(dir.log.log.find("is not used"), std::string::npos) << c.why;
    }
}

TEST(SpaceGroupFile, ExpansionBeyond201PositionsIsRefused) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scoped(&log);
    // The expansion takes its operators only from sOperation, so no data file is needed. The 60
    // texts are all alike, which is enough because the count is not reduced for duplicates.
    for (int i = 0; i < 60; ++i) {
        std::strcpy(sOperation[i][0], "x");
        std::strcpy(sOperation[i][1], "y");
        std::strcpy(sOperation[i][2], "z");
    }
    _CELLPARAM cell = makeCell("F m m m");
    _SYMMPOS pos[MAX_SYMMPOS];
    int n = 60;
    XYZ_to_Matrix(1, cell, pos, n);  // 60 x 2 x 4 = 480
    EXPECT_EQ(n, 0);
    EXPECT_NE(log.log.find("MAX_SYMM_POS=201"), std::string::npos);
    // The refusal set n to 0, so it must be given again. Without inversion the product is 50 x 1 x
    // 4 = 200, just below the limit of 201, while the texts from above are still in place.
    n = 50;
    XYZ_to_Matrix(0, cell, pos, n);  // 200 fits
    EXPECT_EQ(n, 200);
}

// --- one component at a time ----------------------------------------------------

struct ComponentCase {
    const char* text;
    // Coefficients of x, y and z in the component, that is one row of the rotation matrix.
    int row[3];
    // The translation expected after folding, so "x-1/4" stands with 0.75 and "x+1" with 0.
    double t;
};

TEST(OperatorParser, Components) {
    const ComponentCase cases[] = {
        {"x", {1, 0, 0}, 0},
        {"-y", {0, -1, 0}, 0},
        {"x-y", {1, -1, 0}, 0},
        {"-x+y", {-1, 1, 0}, 0},
        {"z+1/2", {0, 0, 1}, 0.5},
        {"1/2+x", {1, 0, 0}, 0.5},
        {"1/4+y", {0, 1, 0}, 0.25},
        {"1/3+x-y", {1, -1, 0}, 1.0 / 3.0},
        {"2/3-z", {0, 0, -1}, 2.0 / 3.0},
        {"-x+y+2/3", {-1, 1, 0}, 2.0 / 3.0},
        {"z+5/6", {0, 0, 1}, 5.0 / 6.0},
        {"-z+1/6", {0, 0, -1}, 1.0 / 6.0},
        // signs of translations are kept and folded into [0, 1)
        {"x-1/4", {1, 0, 0}, 0.75},
        {"-1/3-y", {0, -1, 0}, 2.0 / 3.0},
        {"z-1/2", {0, 0, 1}, 0.5},
        {"x+1", {1, 0, 0}, 0},
        // other spellings files use
        {"+X", {1, 0, 0}, 0},
        {"y+0.25", {0, 1, 0}, 0.25},
        {"z+1/8", {0, 0, 1}, 0.125},
        {"y-z", {0, 1, -1}, 0},
        // a coefficient, as the readers check it
        {"-1*x", {-1, 0, 0}, 0},
        {"1*x+0.5", {1, 0, 0}, 0.5},
    };
    _CELLPARAM cell = makeCell("P 1");
    for (const ComponentCase& c : cases) {
        // The other rows make a symmetry operation of it: the first two signed letters
        // that do (x-y beside -y and z is the mirror of a hexagonal cell; beside y and z
        // it would be a shear, no symmetry operation).
        const char* const letters[6] = {"x", "y", "z", "-x", "-y", "-z"};
        bool found = false;
        for (int i = 0; i < 6 && !found; ++i)
            for (int j = 0; j < 6 && !found; ++j) {
                _SYMMPOS p{};
                // Row 0 lies at W[0], W[3] and W[6] because the matrix is stored by columns.
                for (int k = 0; k < 3; ++k) p.W[3 * k] = c.row[k];
                const int rows[2] = {i, j};
                // Indices 0 to 2 mean x, y, z and 3 to 5 the same letters negated: index 5 puts -1
                // in the third column. Every row built here matches the text letters[i] or
                // letters[j] stored below.
                for (int r = 0; r < 2; ++r) p.W[(r + 1) + 3 * (rows[r] % 3)] = rows[r] < 3 ? 1 : -1;
                // For the component "x" the choices with a repeated letter give a singular matrix
                // and are passed over, until y and z complete the identity.
                if (!isSymmetryOperation(p)) continue;
                found = true;
                std::strcpy(sOperation[0][0], c.text);
                std::strcpy(sOperation[0][1], letters[i]);
                std::strcpy(sOperation[0][2], letters[j]);
            }
        // Without a completing pair, sOperation would still hold the texts of the previous case
        // and the checks would test the wrong operator.
        ASSERT_TRUE(found) << c.text;
        _SYMMPOS pos[MAX_SYMMPOS];
        int n = 1;
        XYZ_to_Matrix(0, cell, pos, n);
        // One operator in a P cell without inversion must stay one position; 0 would mean that the
        // text was refused.
        ASSERT_EQ(n, 1) << c.text;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(pos[0].W[3 * k], c.row[k]) << c.text;
        EXPECT_NEAR(pos[0].t[0], c.t, 1e-15) << c.text;
    }
}

// A text that is no component, or an operator that is no symmetry operation, is named
// and left out: the positions are made by the parser that the readers check with,
// never by a looser reading of what they refused ("z." read as z, "2x" as x).
TEST(OperatorParser, RefusedTextsAreLeftOut) {
    zkLog::CaptureSink log;
    zkLog::ScopedSink scoped(&log);
    // The refusals are of two kinds. Texts such as "z." or "0x1A" are no components at all, while
    // "x", "x", "z" is made of good components that together give a singular matrix.
    const char* const texts[][3] = {
        {"z.", "y", "z"},    {"x+.", "y", "z"},  {"x", "y", "2z"},    {"x", "x", "z"},
        {"x+y", "x+y", "z"}, {"0x1A", "y", "z"}, {"x", "y+inf", "z"}, {"x+-y", "y", "z"},
    };
    _CELLPARAM cell = makeCell("P 1");
    for (const auto& t : texts) {
        SCOPED_TRACE(t[0] + std::string(",") + t[1] + "," + t[2]);
        // The log collects over the whole loop, so it is emptied for the message of this case to
        // be the one found.
        log.log.clear();
        // A good identity goes before the bad operator. That n falls from 2 to 1 and position 0 is
        // kept shows that only the bad one is dropped, not the whole list.
        std::strcpy(sOperation[0][0], "x");
        std::strcpy(sOperation[0][1], "y");
        std::strcpy(sOperation[0][2], "z");
        for (int k = 0; k < 3; ++k) std::strcpy(sOperation[1][k], t[k]);
        _SYMMPOS pos[MAX_SYMMPOS];
        int n = 2;
        XYZ_to_Matrix(0, cell, pos, n);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(pos[0].W[0], 1);
        // with why, where it was read
        EXPECT_NE(log.log.find(std::string("The symmetry operator '") + t[0] + ", " + t[1] + ", " +
                               t[2] + "' is no symmetry operation"),
                  std::string::npos)
            << log.log;
        EXPECT_NE(log.log.find("and is not used.\n"), std::string::npos) << log.log;
    }
}

// Exact equality is wanted here: a fraction must be divided in double precision. A rounded decimal
// such as 0.333333 would put repeated operations slightly off the lattice.
TEST(OperatorParser, ThirdsAreTheNearestDoubles) {
    _CELLPARAM cell = makeCell("P 1");
    std::strcpy(sOperation[0][0], "x+1/3");
    std::strcpy(sOperation[0][1], "y+2/3");
    std::strcpy(sOperation[0][2], "z+5/6");
    _SYMMPOS pos[MAX_SYMMPOS];
    int n = 1;
    XYZ_to_Matrix(0, cell, pos, n);
    EXPECT_EQ(pos[0].t[0], 1.0 / 3.0);
    EXPECT_EQ(pos[0].t[1], 2.0 / 3.0);
    EXPECT_EQ(pos[0].t[2], 5.0 / 6.0);
}

TEST(CellVolume, CubeOfFiveAngstrom) {
    _CELLPARAM cell = makeCell("P 1", 5, 5, 5);
    // 5 x 5 x 5 = 125 has an exact float value, so the comparison needs no tolerance.
    EXPECT_EQ(calc_uvol(cell), 125.0f);
}

}  // namespace
