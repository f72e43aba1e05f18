// One table of operator lists run through every path that gives a phase its symmetry:
// a CIF's operator loop, CrystalMaker's SYMM lines and a project's SYMOP records, which
// carry the list, and CSSR, FDAT and the structure editor, which name the group alone.
// Each row must come out of every path as the same crystal (the same group, the same
// images of a general site) with the same word in the log: the operators are checked
// one by one, the list as a group, and the cell against the rotations by one check; a
// name is understood, or said not to be, alike.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/edit/structure_edit.h"
#include "model/symmetry/operator_text.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry_check.h"
#include "tests/formats/reader_test_support.h"

namespace {

// The three-decimal translations a file writes for the table's fractions.
std::string threeDecimals(std::string op) {
    const char* const kFractions[][2] = {
        {"1/6", "0.167"}, {"1/3", "0.333"}, {"1/2", "0.5"}, {"2/3", "0.667"}, {"5/6", "0.833"}};
    for (const auto& f : kFractions)
        for (size_t at = op.find(f[0]); at != std::string::npos; at = op.find(f[0]))
            op.replace(at, 3, f[1]);
    return op;
}

std::vector<std::string> rounded(std::initializer_list<const char*> ops) {
    std::vector<std::string> out;
    for (const char* op : ops) out.push_back(threeDecimals(op));
    return out;
}

// R -3 m in hexagonal axes, its centring written out to three decimals.
std::vector<std::string> rhombohedralRounded() {
    const char* const base[] = {"x,y,z",     "-y,x-y,z",   "-x+y,-x,z", "y,x,-z",
                                "x-y,-y,-z", "-x,-x+y,-z", "-x,-y,-z",  "y,-x+y,-z",
                                "x-y,x,-z",  "-y,-x,z",    "-x+y,y,z",  "x,x-y,z"};
    const char* const centring[][3] = {
        {"", "", ""}, {"+0.667", "+0.333", "+0.333"}, {"+0.333", "+0.667", "+0.667"}};
    std::vector<std::string> out;
    for (const auto& c : centring)
        for (const char* op : base) {
            std::string text(op), parts[3];
            int k = 0;
            for (char ch : text) {
                if (ch == ',')
                    ++k;
                else
                    parts[k] += ch;
            }
            out.push_back(parts[0] + c[0] + "," + parts[1] + c[1] + "," + parts[2] + c[2]);
        }
    return out;
}

struct Row {
    const char* name;
    std::vector<std::string> ops;      // as a CIF and a CrystalMaker file write them
    std::vector<std::string> records;  // SYMOP records where the triplets make none
    const char* symbol;                // the H-M name the file gives, or null
    int group;                         // the group it names (or that CSSR, FDAT and the
                                       // editor are given); 0: none
    float cell[6];
    int built;                       // the group number built; 0: the operations as they
                                     // stand, no tabulated setting
    size_t images;                   // images of a general site
    const char* said;                // in the log of every path that carries the list, or null
    const char* unsaid;              // in the log of no path, or null
    const char* cellSaid = nullptr;  // in the log of every path, or null
    int projectNumber = -1;          // the project's group number where not group
};

// The 16 operations of P 4/m m m.
std::vector<std::string> p4mmm() {
    return {"x,y,z",  "-y,x,z",   "-x,-y,z",  "y,-x,z",  "x,-y,-z", "-x,y,-z",
            "y,x,-z", "-y,-x,-z", "-x,-y,-z", "y,-x,-z", "x,y,-z",  "-y,x,-z",
            "-x,y,z", "x,-y,z",   "-y,-x,z",  "y,x,z"};
}

// ops with the centring vectors of F written out.
std::vector<std::string> withF(const std::vector<std::string>& ops) {
    const char* const centring[][3] = {
        {"", "", ""}, {"", "+1/2", "+1/2"}, {"+1/2", "", "+1/2"}, {"+1/2", "+1/2", ""}};
    std::vector<std::string> out;
    for (const auto& c : centring)
        for (const std::string& op : ops) {
            std::string parts[3];
            int k = 0;
            for (char ch : op) {
                if (ch == ',')
                    ++k;
                else
                    parts[k] += ch;
            }
            out.push_back(parts[0] + c[0] + "," + parts[1] + c[1] + "," + parts[2] + c[2]);
        }
    return out;
}

const float kHexagonal[6] = {5, 5, 6, 90, 90, 120};

std::vector<Row> rows() {
    std::vector<Row> r;
    auto add = [&](Row row) { r.push_back(row); };
    // A list with one operation of P 3 missing: the name's group is built, and said.
    add({"P 3 less one operation",
         {"x,y,z", "-y,x-y,z"},
         {},
         "P 3",
         143,
         {},
         143,
         3,
         "The symmetry operators of the file are only part of those of",
         nullptr});
    // A shear keeps the determinant 1 and no cell's metric.
    add({"a shear",
         {"x,y,z", "x+y,y,z"},
         {},
         nullptr,
         0,
         {},
         1,
         1,
         "never comes back to the identity",
         nullptr});
    // No double holds 99999999999999999999: its half is refused, not lost.
    add({"a translation beyond a double",
         {"x,y,z", "-x,-y,-z+99999999999999999999/2"},
         {" 0.0 0.0 0.0  1 0 0  0 1 0  0 0 1",
          " 0.0 0.0 49999999999999999999.5  -1 0 0  0 -1 0  0 0 -1"},
         nullptr,
         0,
         {},
         1,
         1,
         "The structure is shown without its symmetry.",
         nullptr});
    // Its determinant, 1 - 2^64, wrapped to 1 in 64 bits.
    add({"a determinant that wraps",
         {"x,y,z", "15x,2147483647y-1288490188z,y-572662307z"},
         {" 0.0 0.0 0.0  1 0 0  0 1 0  0 0 1",
          " 0.0 0.0 0.0  15 0 0  0 2147483647 -1288490188  0 1 -572662307"},
         nullptr,
         0,
         {},
         1,
         1,
         "The structure is shown without its symmetry.",
         nullptr});
    // Rounded translations without a name: closed within the table's tolerance, said,
    // and built as the table's group.
    const char* kRounded = "form a group only with the rounding of their translations";
    add({"P 31 to three decimals",
         rounded({"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"}),
         {},
         nullptr,
         144,
         {},
         144,
         3,
         kRounded,
         "form no space group"});
    add({"P 61 to three decimals",
         rounded({"x,y,z", "x-y,x,z+1/6", "-y,x-y,z+1/3", "-x,-y,z+1/2", "-x+y,-x,z+2/3",
                  "y,-x+y,z+5/6"}),
         {},
         nullptr,
         169,
         {},
         169,
         6,
         kRounded,
         "form no space group"});
    add({"P 32 2 1 to three decimals",
         rounded({"x,y,z", "-y,x-y,z+2/3", "-x+y,-x,z+1/3", "y,x,-z", "x-y,-y,-z+1/3",
                  "-x,-x+y,-z+2/3"}),
         {},
         nullptr,
         154,
         {},
         154,
         6,
         kRounded,
         "form no space group"});
    add({"R -3 m in hexagonal axes to three decimals",
         rhombohedralRounded(),
         {},
         nullptr,
         166,
         {},
         166,
         36,
         kRounded,
         "form no space group"});
    // The same with the name: the name decides, quietly.
    add({"P 31 named, to three decimals",
         rounded({"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"}),
         {},
         "P 31",
         144,
         {},
         144,
         3,
         nullptr,
         "rounding"});
    // A name no table holds names nothing: the list decides, names the group, and the
    // name is said not to be understood.
    add({"a name no table holds",
         {"x,y,z", "-x,-y,-z"},
         {},
         "Q 9",
         0,
         {},
         2,
         2,
         "The space group 'Q 9' of the file is not understood; the symmetry operators of the "
         "file are used.",
         "form no space group"});
    // The same where the list is no group: no symmetry, and both said.
    add({"a name no table holds over a list that is no group",
         {"x,y,z", "-y,x-y,z"},
         {},
         "Q 9",
         0,
         {},
         1,
         1,
         "The space group 'Q 9' of the file is not understood; the structure is shown without "
         "its symmetry.",
         nullptr});
    // A list with operations of its group missing, under the group's name and (in the
    // project) without a group number: the named group is built, and said.
    add({"P -6 2 m less some operations, the project without a group number",
         {"x,y,z", "-x+y,-x,-z", "-y,x-y,z", "x,y,-z"},
         {},
         "P -6 2 m",
         189,
         {},
         189,
         12,
         "The symmetry operators of the file are only part of those of",
         nullptr,
         nullptr,
         0});
    // The whole list of a group in a setting no table holds, F 4/m m m with its 64
    // operations: taken as they stand by every path, not refused for lines times
    // centrings.
    add({"F 4/m m m with its centring written out",
         withF(p4mmm()),
         {},
         "F 4/m m m",
         0,
         {4, 4, 6, 90, 90, 90},
         0,
         64,
         "its 64 operations are used as they stand",
         "out of range"});
    // The same list without its centring, which the lattice letter of the name gives.
    add({"F 4/m m m with one operation per centring",
         p4mmm(),
         {},
         "F 4/m m m",
         0,
         {4, 4, 6, 90, 90, 90},
         0,
         64,
         "its 64 operations are used as they stand",
         "out of range"});
    // A cell the four-fold axis does not keep is said, whichever path gives the axis.
    const std::vector<std::string> p4 = {"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"};
    add({"P 4 in a cell of two edges",
         p4,
         {},
         "P 4",
         75,
         {4, 4.5f, 6, 90, 90, 90},
         75,
         4,
         nullptr,
         nullptr,
         "contradicts the symmetry of P 4: the operation -y,x,z"});
    add({"P 4 in its cell",
         p4,
         {},
         "P 4",
         75,
         {4, 4, 6, 90, 90, 90},
         75,
         4,
         nullptr,
         "contradicts"});
    for (Row& row : r)
        if (row.cell[0] == 0) std::copy(kHexagonal, kHexagonal + 6, row.cell);
    return r;
}

const float kSite[3] = {0.1234f, 0.2345f, 0.3456f};

std::string withoutBlanks(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c)
        if (*c != ' ') out += *c;
    return out;
}

std::string cellWords(const Row& row) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%g %g %g %g %g %g", row.cell[0], row.cell[1], row.cell[2],
                  row.cell[3], row.cell[4], row.cell[5]);
    return buf;
}

std::string cifOf(const Row& row) {
    const char* items[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                            "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    std::string t = "data_x\n";
    for (int i = 0; i < 6; ++i)
        t += std::string(items[i]) + " " + std::to_string(row.cell[i]) + "\n";
    if (row.symbol) t += std::string("_symmetry_space_group_name_H-M '") + row.symbol + "'\n";
    t += "loop_\n_symmetry_equiv_pos_as_xyz\n";
    for (const std::string& op : row.ops) t += "'" + op + "'\n";
    t += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
         "_atom_site_fract_y\n_atom_site_fract_z\nSi1 Si 0.1234 0.2345 0.3456\n";
    return t;
}

std::string crystalMakerOf(const Row& row) {
    std::string t = "TITL  operators\nCELL " + cellWords(row) + "\n";
    if (row.symbol) t += std::string("SPGR ") + row.symbol + "\n";
    for (const std::string& op : row.ops) t += "SYMM " + op + "\n";
    return t + "ATOM\nSi Si1 0.1234 0.2345 0.3456\n";
}

std::string projectOf(const Row& row) {
    std::string t = "#ZELK_FORMAT_VERSION 1\n\nTITLE\noperators\nGROUP\n";
    const int number = row.projectNumber >= 0 ? row.projectNumber : row.group;
    t += row.symbol ? std::to_string(number) + " 1 " + row.symbol + "\n" : "0 1 ?\n";
    t += "SYMOP\n";
    if (!row.records.empty()) {
        for (const std::string& r : row.records) t += r + "\n";
    } else {
        for (const std::string& op : row.ops) {
            _SYMMPOS p{};
            EXPECT_TRUE(parseOperatorTriplet(op, p)) << op;
            char line[160];
            std::snprintf(line, sizeof line,
                          "%9.6f %9.6f %9.6f  %2i %2i %2i  %2i %2i %2i  %2i %2i %2i\n", p.t[0],
                          p.t[1], p.t[2], p.W[0], p.W[3], p.W[6], p.W[1], p.W[4], p.W[7], p.W[2],
                          p.W[5], p.W[8]);
            t += line;
        }
    }
    t += " -1.0 -1.0 -1.0  0 0 0  0 0 0  0 0 0\nCELLP\n" + cellWords(row) +
         "\n0 0 0 0 0 0\nSTRUC\n  1 Si     Si1  1.0000   0.123400   0.234500   0.345600\n"
         "                         0.000000   0.000000   0.000000\n  0 0 0 0 0 0 0\nTHERI 0\n"
         "  1     Si1  0.800000\n  0 0 0\nMODEL 1\n";
    return t;
}

std::string cssrOf(const Row& row) {
    char head[200];
    std::snprintf(head, sizeof head, "%.4f %.4f %.4f\n%.2f %.2f %.2f SPGR =  %i    OPT = 1\n",
                  row.cell[0], row.cell[1], row.cell[2], row.cell[3], row.cell[4], row.cell[5],
                  row.group);
    return std::string(head) + "1 0\n0 operators\n1 Si1 0.1234 0.2345 0.3456 0 0 0 0 0 0 0 0 0.0\n";
}

// Lengths to four decimals, angles to three, in the FDAT's fixed columns.
std::string fdatOf(const Row& row) {
    std::string t = "OPERATORS" + std::string(35, ' ') + "1  0        1 1\n";
    char cell[120];
    std::snprintf(cell, sizeof cell, "%06ld%06ld%06ld%06ld%06ld%06ld444333000000000000      %3i\n",
                  std::lround(row.cell[0] * 1e4), std::lround(row.cell[1] * 1e4),
                  std::lround(row.cell[2] * 1e4), std::lround(row.cell[3] * 1e3),
                  std::lround(row.cell[4] * 1e3), std::lround(row.cell[5] * 1e3), row.group);
    t += cell;
    t += "skip 1\nskip 2\nskip 3\nSi1    12340  23450  34560\n";
    return t;
}

// The images of the general site under the phase's operations, folded into the cell.
std::vector<std::array<double, 3>> images(const Crystal& phase) {
    std::vector<std::array<double, 3>> out;
    for (int i = 0; i < phase.n_symmpos; ++i) {
        const _SYMMPOS& p = phase.symmpos[i];
        std::array<double, 3> x;
        for (int r = 0; r < 3; ++r) {
            double v = p.t[r];
            for (int c = 0; c < 3; ++c) v += p.W[r + 3 * c] * kSite[c];
            x[r] = v - std::floor(v);
        }
        bool seen = false;
        for (const auto& o : out) {
            double d = 0;
            for (int r = 0; r < 3; ++r) {
                double e = std::fabs(o[r] - x[r]);
                d = std::fmax(d, std::fmin(e, 1 - e));
            }
            seen = seen || d < 1e-4;
        }
        if (!seen) out.push_back(x);
    }
    return out;
}

class OperatorPaths : public ReaderTest {
  protected:
    // The log and the phase a path leaves, held against the row.
    void expectVerdict(const Row& row, const char* path, bool list) {
        SCOPED_TRACE(path);
        const Crystal& c = phase();
        EXPECT_EQ(c.cell.number, row.built) << log.log;
        if (row.built == 0) {
            // no table to hold them against: the operations as the file lists them
            EXPECT_EQ(withoutBlanks(c.cell.symbol), withoutBlanks(row.symbol));
            EXPECT_EQ(images(c).size(), row.images) << log.log;
            const SymmetryVerdict verdict = symmetryVerdict(c.cell, c.symmpos, c.n_symmpos, true);
            EXPECT_EQ(verdict.faulty, -1);
            EXPECT_NE(verdict.closure, Closure::Open);
            if (row.said && list) {
                EXPECT_NE(log.log.find(row.said), std::string::npos) << log.log;
            }
            if (row.unsaid) {
                EXPECT_EQ(log.log.find(row.unsaid), std::string::npos) << log.log;
            }
            return;
        }
        // The name shown is the table's name of the group built.
        Crystal named;
        named.cell.number = row.built;
        named.cell.setting = 1;
        update_symmetry(named.cell, named.symmpos, named.n_symmpos);
        EXPECT_EQ(withoutBlanks(c.cell.symbol), withoutBlanks(named.cell.symbol));
        const auto got = images(c);
        EXPECT_EQ(got.size(), row.images) << log.log;
        // The same images as the table's group at the number built, to 1e-4.
        Crystal table;
        table.cell.number = row.built;
        table.cell.setting = 1;
        update_symmetry(table.cell, table.symmpos, table.n_symmpos);
        const auto want = images(table);
        for (const auto& w : want) {
            bool found = false;
            for (const auto& g : got) {
                double d = 0;
                for (int r = 0; r < 3; ++r) {
                    double e = std::fabs(g[r] - w[r]);
                    d = std::fmax(d, std::fmin(e, 1 - e));
                }
                found = found || d < 1e-4;
            }
            EXPECT_TRUE(found) << w[0] << " " << w[1] << " " << w[2];
        }
        // What every path leaves passes the one check, the cell as the row has it.
        const SymmetryVerdict verdict = symmetryVerdict(c.cell, c.symmpos, c.n_symmpos, true);
        EXPECT_EQ(verdict.faulty, -1);
        EXPECT_NE(verdict.closure, Closure::Open);
        EXPECT_EQ(verdict.misfit.fits, row.cellSaid == nullptr);
        if (row.said && list) {
            EXPECT_NE(log.log.find(row.said), std::string::npos) << log.log;
        }
        if (row.cellSaid) {
            EXPECT_NE(log.log.find(row.cellSaid), std::string::npos) << log.log;
        }
        if (row.unsaid) {
            EXPECT_EQ(log.log.find(row.unsaid), std::string::npos) << log.log;
        }
    }
};

TEST_F(OperatorPaths, EveryPathTakesTheSameVerdict) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        const struct {
            const char* name;
            std::string text;
            bool list;  // the path carries the list; else it is given the group alone
        } files[] = {
            {"x.cif", cifOf(row), true},     {"x.cmt", crystalMakerOf(row), true},
            {"x.zlk", projectOf(row), true}, {"x.cssr", cssrOf(row), false},
            {"x.fdt", fdatOf(row), false},
        };
        for (const auto& f : files) {
            if (!f.list && row.group == 0) continue;
            ASSERT_EQ(openFresh(write(f.name, f.text)), 0) << f.name << "\n" << log.log;
            expectVerdict(row, f.name, f.list);
        }
        if (row.group == 0) continue;
        // The structure editor: the group chosen for the cell, written back.
        fresh();
        log.log.clear();
        Crystal& ph = phase();
        std::copy(row.cell, row.cell + 6, ph.cell.params());
        ph.cell.number = row.group;
        ph.cell.setting = 1;
        ATOMTYPE* s = new ATOMTYPE();
        copyText(s->symbol, "Si");
        copyText(s->label, "Si1");
        s->occ = 1;
        s->x = kSite[0];
        s->y = kSite[1];
        s->z = kSite[2];
        ph.sites.push_back(s);
        Crystal* copy = take_working_copy(*scene);
        write_back_structure(*scene, *copy, "operators");
        drop_working_copy(copy);
        expectVerdict(row, "the structure editor", false);
    }
}

}  // namespace
