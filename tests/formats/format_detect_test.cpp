/*
 * Runs check_format over a table of paths, none of them created here, and compares each code with
 * the one expected, where -1 means no format was recognised.
 */
#include "formats/format_detect.h"

#include <gtest/gtest.h>

// A dot in a folder name is no extension, so run.1/structure is judged by its last part. Letter
// case counts for some endings: .Cif is refused, .CUBE is taken.
TEST(FormatDetect, TableOfPaths) {
    struct Case {
        const char* path;
        int code;
    } cases[] = {
        {"a/b.cif", 3},  {"x.cifx", 3},    {"x.Cif", -1},
        {"x.instr", 15}, {"x.amcsd", 1},   {"run.1/structure", 17},
        {"/d/f01", 21},  {"/d/x.f01", -1}, {"/d/noext", -1},
        {"p.zlk", 0},    {"p.ZLK", 0},     {"a.CUBE", 9},
        {"a.cub", 9},    {"a.struct", 17}, {"file06.dat", 22},
        {"feff.inp", 8}, {"x.Inp", -1},    {"x.cc1", 2},
        {"x.Cc1", -1},   {"x.cssr", 6},    {"x.csd", 7},
        {"x.mol2", 11},  {"POSCAR", -1},   {"x.str", 17},
        {"x.ics", 10},   {"x.cmt", 4},     {"x.cry", 5},
        {"x.min", 12},   {"x.mld", 13},    {"x.pdb", 14},
        {"x.vasp", 16},  {"x.xsf", 18},    {"x.xyz", 19},
        {"x.asse", 20},
    };
    for (const Case& c : cases) EXPECT_EQ(check_format(c.path), c.code) << c.path;
}
