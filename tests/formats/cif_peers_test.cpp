// CIFs written by gemmi and pymatgen, read by this program, and its exports read back
// by gemmi, pymatgen and ASE: the structures must agree position by position.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/exporters.h"
#include "formats/read_dispatch.h"
#include "formats/reader_utils.h"
#include "model/core/crystal.h"
#include "model/symmetry/cell_constraints.h"
#include "model/symmetry/group_number.h"
#include "model/symmetry/phase_operations.h"
#include "model/symmetry/setting_numbers.h"
#include "model/symmetry/hall_symbol.h"
#include "model/symmetry/symmetry.h"
#include "model/build/load_pipeline.h"
#include "model/core/log_capture.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

#include "cell_points.h"

namespace {

using cellpoints::expectSameCell;
using cellpoints::fold;
using cellpoints::Listing;
using cellpoints::parseListing;
using cellpoints::peerScript;
using cellpoints::peersReady;
using cellpoints::Point;
using cellpoints::programCell;
using cellpoints::runPeers;
using cellpoints::samePlace;

// The origin an export moved a group to, as its log names it ("... whose origin lies
// at (1/12, 1/6, 1/4) of the structure"); 0 when it moved none.
std::array<double, 3> exportShift(const std::string& log) {
    // The first "lies at (" in the log decides, so the caller empties the log before each export.
    // The text after the bracket is read as three blank-separated words: "1/12," gives 1/12, and
    // "1/4)" gives 1/4, because sscanf stops at the comma or the bracket.
    std::array<double, 3> s = {0, 0, 0};
    const std::string key = "lies at (";
    size_t at = log.find(key);
    if (at == std::string::npos) return s;
    std::istringstream in(log.substr(at + key.size()));
    for (double& v : s) {
        std::string word;
        in >> word;
        // The denominator starts at 1, so a whole number such as "0," matches with one conversion
        // and stands for itself. A zero denominator leaves the component at 0.
        int n = 0, d = 1;
        if (std::sscanf(word.c_str(), "%d/%d", &n, &d) >= 1 && d != 0) v = (double)n / d;
    }
    return s;
}

// points seen from the origin s.
std::vector<Point> seenFrom(std::vector<Point> points, const std::array<double, 3>& s) {
    // Moving the origin by s subtracts s from each coordinate, and the axes stay as they are. The
    // difference can leave the cell, as 0.05 - 1/12 does, so it is folded again. The list is taken
    // by value and the caller's points stay unchanged.
    for (Point& p : points)
        for (int k = 0; k < 3; ++k) p.x[k] = fold(p.x[k] - s[k]);
    return points;
}

// Shares one set of generated CIFs among all tests of the suite: the peers write them once, gemmi
// expands them once, and the results stay in static members. Each test then reads the files it
// needs through load(), with its own log sink in place of the program's.
class CifPeers : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The result is kept and not asserted here; SetUp() fails each test with the list of
        // packages. Without the peers dir_ stays empty, which tells the teardown that there is
        // nothing to remove.
        peersReady_ = peersReady();
        if (!peersReady_) return;
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char t[] = "/tmp/zelk_cifpeers_XXXXXX";
        dir_ = std::string(::mkdtemp(t)) + "/";
        std::istringstream names(runPeers("make '" + dir_ + "'"));
        std::string n;
        std::string files;
        while (std::getline(names, n)) {
            // The script prints one fixture name per line. Empty lines and lines with a blank,
            // such as a message, are no names and must not become file paths.
            if (n.empty() || n.find(' ') != std::string::npos) continue;
            fixtures_.push_back(n);
            files += " '" + dir_ + n + ".cif'";
        }
        // One run expands all the files together. The listing is keyed by file name without
        // directory and extension, so gemmi_[name] takes the same name as load().
        gemmi_ = parseListing(runPeers("expand" + files));
    }
    static void TearDownTestSuite() {
        if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    void SetUp() override {
        // scripts/install_deps.sh installs the peers; without them this is no test.
        ASSERT_TRUE(peersReady_) << "python3-gemmi, python3-pymatgen and python3-ase are needed";
        // If the script wrote few files or none, the loops over fixtures_ would have little to
        // compare and could pass. This lower bound turns that into a failure.
        ASSERT_GT(fixtures_.size(), 10u);
        progvar = std::string(ZELK_DATA_DIR) + "/";
        // setSink returns the sink used before, which TearDown() puts back. That has to happen
        // before sink_ is destroyed with the test object, or the log would keep a pointer to it.
        old_ = zkLog::setSink(&sink_);
    }
    void TearDown() override { zkLog::setSink(old_); }

    // Reads a fixture and builds it.
    std::unique_ptr<Scene> load(const std::string& name) {
        // The log is emptied first, so that after load() it holds the messages of this one file.
        // Tests search it for warnings right after the call, and clear it again themselves before
        // an export.
        std::unique_ptr<Scene> s(new Scene(1));
        sink_.log.clear();
        // ASSERT_EQ needs a function returning void, so a failed read is recorded with EXPECT_EQ
        // and carries the log with it.
        EXPECT_EQ(readdata(3, dir_ + name + ".cif", 0, *s), 0) << sink_.log;
        // The scene gets the same format number 3 that readdata was called with, and gets it
        // before load_data builds the atoms.
        s->type = 3;
        Load::load_data(2, *s, nullptr);
        return s;
    }

    // These four are static because SetUpTestSuite() runs without a test object and its results
    // must outlive each single test. The sink below is per test, so no message passes from one
    // test to the next.
    static bool peersReady_;
    static std::string dir_;
    static std::vector<std::string> fixtures_;
    static std::map<std::string, Listing> gemmi_;
    zkLog::CaptureSink sink_;
    zkLog::Sink* old_ = nullptr;
};

bool CifPeers::peersReady_ = false;
std::string CifPeers::dir_;
std::vector<std::string> CifPeers::fixtures_;
std::map<std::string, Listing> CifPeers::gemmi_;

// Two independent routes to the same cell are compared: the program reads and builds the file,
// gemmi expands it. Equal positions alone would not show which setting was recognised, so number
// and setting are checked as well where the file has a tabulated one.
TEST_F(CifPeers, ExpandedPositionsAreGemmis) {
    // The group each file names; the files without a tabulated setting keep their own.
    std::map<std::string, std::pair<int, int>> groups = {
        {"spinel_origin2_symbol", {227, 2}},
        {"spinel_origin2_hall", {227, 2}},
        {"spinel_origin2_hall_only", {227, 2}},
        {"spinel_origin2_operators", {227, 2}},
        {"spinel_origin2_ops_only", {227, 2}},
        {"spinel_pymatgen", {227, 1}},
        {"unique_axis_c_symbol", {14, 6}},
        {"unique_axis_c_2_symbol", {3, 2}},
        {"unique_axis_c_ops_only", {14, 6}},
        {"pbnm_ops_only", {62, 3}},
        {"pncb_origin2_symbol", {50, 9}},
        {"i41amd_origin2_hall_only", {141, 2}},
        {"p6122_hall_only", {178, 1}},
        {"r_hexagonal_symbol", {166, 1}},
        {"r_hexagonal_ops", {166, 1}},
        {"r_rhombohedral_symbol", {166, 2}},
        {"r_rhombohedral_hall_only", {166, 2}},
        {"r_rhombohedral_ops_only", {166, 2}},
        {"bani", {14, 1}},
    };
    for (const std::string& name : fixtures_) {
        SCOPED_TRACE(name);
        auto scene = load(name);
        Crystal& c = *scene->crystals[0];
        // The program's points come from the built atoms, gemmi's from the run in
        // SetUpTestSuite(). A fixture without a listing would give a default one here, since
        // operator[] creates missing entries.
        expectSameCell(programCell(c), gemmi_[name].points, "gemmi's expansion");
        EXPECT_EQ(sink_.log.find("Warning!"), std::string::npos) << sink_.log;
        // A fixture outside the table has operators that fit no tabulated setting. For it the log
        // must say that they are used unchanged, so a new fixture with a known setting needs an
        // entry above.
        auto g = groups.find(name);
        if (g != groups.end()) {
            EXPECT_EQ(c.cell.number, g->second.first);
            EXPECT_EQ(c.cell.setting, g->second.second);
        } else {
            EXPECT_NE(sink_.log.find("operations are used as they stand"), std::string::npos)
                << sink_.log;
        }
    }
}

}  // namespace

namespace {

// Every Hall symbol gemmi tabulates gives gemmi's operations.
TEST_F(CifPeers, HallSymbolsOfEveryTabulatedSetting) {
    // Each line holds a Hall symbol, a bar and the operations separated by semicolons. Lines
    // without a bar are passed over.
    std::istringstream in(runPeers("hall-table"));
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        std::string hall = line.substr(0, bar);
        SCOPED_TRACE(hall);
        std::vector<_SYMMPOS> mine;
        ASSERT_TRUE(hall_to_positions(hall, mine));
        std::vector<std::string> theirs;
        std::istringstream ops(line.substr(bar + 1));
        std::string op;
        while (std::getline(ops, op, ';')) theirs.push_back(op);
        // Equal counts are needed beside the search below: that search finds each of gemmi's
        // operations among ours, but would not notice extra ones of our own.
        EXPECT_EQ(mine.size(), theirs.size());
        // Each of gemmi's operations, parsed by the program's own reader, is one of ours.
        for (const std::string& t : theirs) {
            _SYMMPOS p;
            ASSERT_TRUE(parse_symop_triplet(t, p)) << t;
            bool found = false;
            for (const _SYMMPOS& m : mine) {
                // Rotation parts are whole numbers and must agree exactly in all nine entries.
                // Translations are compared only when they do.
                bool same = std::equal(m.W, m.W + 9, p.W);
                for (int k = 0; k < 3 && same; ++k) {
                    // Translations are compared around the cell edge: 0.9999999 and 0 differ by
                    // almost 1, but 1 - d is 1e-7, so they count as the same.
                    double d = std::fabs(fold(m.t[k]) - fold(p.t[k]));
                    same = std::min(d, 1 - d) < 1e-6;
                }
                found = found || same;
            }
            EXPECT_TRUE(found) << t;
        }
        ++checked;
    }
    // An empty or broken table would run through the loop without one failure, so the number of
    // symbols compared is checked too.
    EXPECT_GT(checked, 500);
    // Malformed symbols must be refused, not read in part: an empty one, an unknown lattice
    // letter, a fivefold axis, an origin shift with two numbers instead of three, and symbols with
    // surplus or unreadable parts.
    std::vector<_SYMMPOS> none;
    for (const char* bad : {"", "Q 2", "P 5", "P 2 (1 2)", "-P 2y 2 2 2 9", "P 2x 2x 2x 2x ?"})
        EXPECT_FALSE(hall_to_positions(bad, none)) << bad;
}

}  // namespace

namespace {

// A file that can't be opened gives an empty string, so the searches for expected text fail and
// show it.
std::string readText(const std::string& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The exported CIF names the group with its setting, and gemmi, pymatgen and ASE
// build the same cell from it; gemmi reads the same displacement parameters.
TEST_F(CifPeers, ExportedCifReadsBackTheSameInGemmiPymatgenAndAse) {
    // The names are given with their quotes, as they stand in the file: a CIF value with blanks
    // must be quoted. The suffixes :2, :H and :R tell apart settings that share one symbol.
    std::map<std::string, const char*> names = {
        {"spinel_origin2_symbol", "'F d -3 m :2'"}, {"spinel_origin2_ops_only", "'F d -3 m :2'"},
        {"unique_axis_c_symbol", "'P 1 1 21/b'"},   {"pbnm_ops_only", "'P b n m'"},
        {"pncb_origin2_symbol", "'P n c b :2'"},    {"r_rhombohedral_hall_only", "'R -3 m :R'"},
        {"r_hexagonal_symbol", "'R -3 m :H'"},
    };
    // Centrosymmetric groups at an origin of no table setting go out at the table's:
    // the peers build the same crystal seen from there.
    std::map<std::string, int> moved = {{"shifted_origin_ops_only", 14},
                                        {"pbca_shifted_ops_only", 61},
                                        {"i41amd_shifted_ops_only", 141},
                                        {"fd3m_shifted_ops_only", 227}};
    // The work is done in two passes. The first exports each fixture and notes the points
    // expected; the second compares them with what the peers read, after one run per peer over all
    // the files.
    std::map<std::string, std::vector<Point>> ours;
    // The scenes are kept until the second pass, which needs the sites' labels and displacement
    // parameters as they were when exported.
    std::map<std::string, std::unique_ptr<Scene>> scenes;
    std::string files;
    for (const std::string& name : fixtures_) {
        scenes[name] = load(name);
        std::string out = dir_ + "export_" + name + ".cif";
        sink_.log.clear();
        // The first argument selects the format: 0 writes a CIF here, and 1 writes a PDB file in
        // the test further down. A return of 1 means success.
        ASSERT_EQ(export_data(0, 0, out, *scenes[name]), 1);
        // The log was emptied just before the export, so a shift found in it belongs to this file.
        const std::array<double, 3> shift = exportShift(sink_.log);
        ours[name] = seenFrom(programCell(*scenes[name]->crystals[0]), shift);
        files += " '" + out + "'";
        auto m = moved.find(name);
        if (m != moved.end()) {
            // A moved fixture must report a shift other than zero. Otherwise the comparison would
            // run against unshifted points and the move itself would go untested.
            EXPECT_NE(shift, (std::array<double, 3>{0, 0, 0})) << name << sink_.log;
            std::string text = readText(out);
            // The line break after the number is part of the search: without it 14 would also be
            // found in 141. The blanks count as well, so a change of the column width in the
            // exporter needs a change here.
            EXPECT_NE(text.find("_space_group_IT_number                 " +
                                std::to_string(m->second) + "\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("_symmetry_space_group_name_H-M"), std::string::npos);
        }
        auto n = names.find(name);
        if (n != names.end()) {
            // The name must appear under both the older and the newer data name, because a reader
            // may know just one of them.
            std::string text = readText(out);
            EXPECT_NE(text.find(std::string("_symmetry_space_group_name_H-M         ") + n->second +
                                "\n"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(std::string("_space_group_name_H-M_alt              ") + n->second +
                                "\n"),
                      std::string::npos);
        }
    }
    auto gemmi = parseListing(runPeers("gemmi" + files));
    auto pymatgen = parseListing(runPeers("pymatgen" + files));
    auto ase = parseListing(runPeers("ase-cif" + files));
    for (const std::string& name : fixtures_) {
        SCOPED_TRACE(name);
        const Listing& g = gemmi["export_" + name];
        const Crystal& c = *scenes[name]->crystals[0];
        EXPECT_NE(g.group, "none");
        expectSameCell(g.points, ours[name], "gemmi");
        expectSameCell(ase["export_" + name].points, ours[name], "ASE");
        expectSameCell(pymatgen["export_" + name].points, ours[name], "pymatgen");
        // The listing is keyed by site label, so equal sizes show that no site was lost and that
        // no two labels fell together in the export.
        ASSERT_EQ(g.u.size(), c.sites.size());
        for (const ATOMTYPE* s : c.sites) {
            // Element 0 is the isotropic U, and elements 1 to 6 are U11, U22, U33, U12, U13 and
            // U23, in the order of aniso[]. A missing label makes at() throw, which gtest reports
            // as a failure.
            const std::vector<double>& u = g.u.at(s->label);
            // A first component of 0 marks a site without a tensor, even where other sites of the
            // phase have one. Such a site is compared by its isotropic value.
            if (c.use_aniso && s->aniso[0] != 0) {
                // The tolerance is a little over half a unit in the fifth decimal, which leaves
                // room for rounding in the written file.
                for (int k = 0; k < 6; ++k) EXPECT_NEAR(u[1 + k], s->aniso[k], 6e-6) << k;
            } else {
                // With iso_type 1 the member biso already holds U. Otherwise it holds B, and U = B
                // / (8 pi^2): a B of 0.79 is a U of about 0.01.
                double want = c.iso_type == 1 ? s->biso : s->biso / (8 * M_PI * M_PI);
                EXPECT_FLOAT_EQ((float)u[0], (float)want);
            }
        }
    }
}

// B tensors are held as U = B / 8 pi^2 and written as U.
TEST_F(CifPeers, AnisotropicBIsKeptAsU) {
    auto scene = load("bani");
    const Crystal& c = *scene->crystals[0];
    // use_aniso says that the phase has tensors, and aniso_type 0 that they are held as U,
    // although this file gives them as B.
    EXPECT_EQ(c.use_aniso, 1);
    EXPECT_EQ(c.aniso_type, 0);
    // 8 pi^2 is about 78.96, so the B11 of 0.56 must be held as about 0.00709. The values in fe[]
    // are the B components of the iron site.
    const double k = 8 * M_PI * M_PI;
    const double fe[6] = {0.56, 0.61, 0.72, 0.011, 0.123, -0.034};
    ASSERT_EQ(c.sites.size(), 2u);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(c.sites[0]->aniso[i], fe[i] / k, 1e-7) << i;
    EXPECT_NEAR(c.sites[1]->aniso[0], 1.12 / k, 1e-7);
    std::string out = dir_ + "bani_out.cif";
    ASSERT_EQ(export_data(0, 0, out, *scene), 1);
    std::string text = readText(out);
    EXPECT_NE(text.find("Uani 0.0068  Fe"), std::string::npos) << text;
    EXPECT_NE(text.find("_atom_site_aniso_U_11"), std::string::npos);
    // The second half follows the same tensors through the export: gemmi must read back from the
    // written file what the program held.
    auto g = parseListing(runPeers("gemmi '" + out + "'"))["bani_out"];
    ASSERT_EQ(g.u.count("Fe1"), 1u);
    EXPECT_NEAR(g.u["Fe1"][1], 0.56 / k, 6e-6);
    // Index 5 is the U13 component, since index 0 is the isotropic value: it corresponds to fe[4]
    // = 0.123.
    EXPECT_NEAR(g.u["Fe1"][5], 0.123 / k, 6e-6);
}

// ASE reads the exported PDB: every atom, in its place.
TEST_F(CifPeers, ExportedPdbReadsInAse) {
    auto scene = load("spinel_origin2_symbol");
    const Crystal& c = *scene->crystals[0];
    std::string out = dir_ + "spinel.pdb";
    ASSERT_EQ(export_data(1, 0, out, *scene), 1);
    // The listing starts with a line naming the file, followed by one line per atom with its
    // element and three coordinates in the order of the file.
    std::istringstream in(runPeers("ase-pdb '" + out + "'"));
    std::string line;
    std::getline(in, line);
    ASSERT_EQ(line, "file spinel.pdb") << in.str();
    size_t i = 0;
    for (; std::getline(in, line); ++i) {
        // This must stop the test and not just record a failure, because i is used as an index
        // into c.atoms right below.
        ASSERT_LT(i, c.atoms.size()) << line;
        std::istringstream w(line);
        std::string el;
        double x, y, z;
        w >> el >> x >> y >> z;
        const ATOMX* a = c.atoms[i];
        EXPECT_EQ(el, c.sites[a->site]->symbol);
        // The program's coordinates are multiplied by the cell's scale to get those of the file. A
        // PDB file gives three decimals, so rounding alone can cost 0.0005.
        EXPECT_NEAR(x, a->x * c.cell.scale, 1e-3);
        EXPECT_NEAR(y, a->y * c.cell.scale, 1e-3);
        EXPECT_NEAR(z, a->z * c.cell.scale, 1e-3);
    }
    // The loop fails on surplus atoms; this catches a file with too few.
    EXPECT_EQ(i, c.atoms.size());
}

}  // namespace

namespace {

// Splits at each separator and keeps empty parts, so that fields can be addressed by position. An
// empty string gives no parts at all, not one empty part.
std::vector<std::string> splitOn(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    // getline reports no part after a final separator. Adding it by hand makes "a||" three fields,
    // so a line whose last field is empty still passes the field counts of the callers.
    if (!s.empty() && s.back() == sep) out.push_back(std::string());
    return out;
}

// Operations as rotation and translation in 24ths, each once.
std::set<std::array<int, 12>> opKeys(const std::vector<_SYMMPOS>& ops) {
    // Each operation becomes twelve whole numbers, which can be compared exactly and sorted. As
    // sets, two lists are equal whatever their order, and repeated operations fall together.
    std::set<std::array<int, 12>> out;
    for (const _SYMMPOS& p : ops) {
        std::array<int, 12> k;
        std::copy(p.W, p.W + 9, k.begin());
        // 24ths hold halves, thirds, quarters, sixths and eighths as whole numbers: 1/3 is 8 and
        // 1/8 is 3. A translation of 0.99999 rounds to 24, and the remainder makes it 0 like a
        // true zero.
        for (int r = 0; r < 3; ++r) k[9 + r] = (int)std::lround(fold(p.t[r]) * 24) % 24;
        out.insert(k);
    }
    return out;
}

// The operations the phase builds with, in its own axes.
std::vector<_SYMMPOS> builtOperations(Crystal& c) {
    // CreateSymmetryOP gets the group, its setting and the phase's own operator list, as the phase
    // holds them after reading. P is an output that is not needed here.
    Matrix4d P;
    objVector<Matrix4d> ops;
    Symmetry::CreateSymmetryOP(c.cell.number, c.cell.setting, c.symmpos, c.n_symmpos, P, ops);
    std::vector<_SYMMPOS> out;
    for (const Matrix4d* m : ops) {
        _SYMMPOS p;
        for (int r = 0; r < 3; ++r) {
            // W holds the rotation column by column: row r of column k is at r + 3 * k. The matrix
            // has floating point entries, so they are rounded to whole numbers and not cut off.
            for (int k = 0; k < 3; ++k) p.W[r + 3 * k] = (int)std::lround((*m)(r, k));
            p.t[r] = (*m)(r, 3);
        }
        out.push_back(p);
    }
    return out;
}

}  // namespace

// Every name of every setting gemmi tabulates (extended, short, compact, with the
// origin or axes suffix, the 'e' glides, unconventional centred cells), its Hall
// symbol, and symbols with operator lists, complete at another origin or centring,
// incomplete or one per centring coset: the phase builds with gemmi's operations
// and names their group by its international number.
TEST_F(CifPeers, NamesHallSymbolsAndOperatorsBuildGemmisOperations) {
    std::istringstream in(runPeers("name-cases"));
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        // The five fields are the name, the Hall symbol, the listed operators, the international
        // number and the operations expected. The first three may be empty, and then that item is
        // left out of the file.
        std::vector<std::string> f = splitOn(line, '|');
        if (f.size() != 5) continue;
        // A full list of operators would swamp the failure message, so the trace is limited to 120
        // characters.
        SCOPED_TRACE(line.substr(0, 120));
        // Every case uses this one cell with three unequal edges and right angles, even where the
        // group would need another shape. The group must therefore come from the name, the Hall
        // symbol or the operators.
        std::string text =
            "data_x\n_cell_length_a 5.1\n_cell_length_b 6.2\n_cell_length_c 7.3\n"
            "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
        if (!f[0].empty()) text += "_symmetry_space_group_name_H-M '" + f[0] + "'\n";
        if (!f[1].empty()) text += "_space_group_name_Hall '" + f[1] + "'\n";
        // For an empty field this list has no entries, so its size can be compared with that of
        // the expected list when the warning is checked below.
        std::vector<std::string> listed = splitOn(f[2], ';');
        if (!f[2].empty()) {
            text += "loop_\n_symmetry_equiv_pos_as_xyz\n";
            for (const std::string& o : listed) text += "'" + o + "'\n";
        }
        text +=
            "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
            "_atom_site_fract_z\nFe1 0.1234 0.2345 0.3456\n";
        // All cases write to the same path. The block around the stream closes it, so the text is
        // on disk before the file is read.
        std::string path = dir_ + "name.cif";
        {
            std::ofstream out(path);
            out << text;
        }
        Scene scene(1);
        sink_.log.clear();
        ASSERT_EQ(readdata(3, path, 0, scene), 0) << sink_.log;
        Crystal& c = *scene.crystals[0];
        std::vector<_SYMMPOS> want;
        for (const std::string& t : splitOn(f[4], ';')) {
            _SYMMPOS p;
            ASSERT_TRUE(parse_symop_triplet(t, p)) << t;
            want.push_back(p);
        }
        std::vector<_SYMMPOS> have = builtOperations(c);
        // The comparison is made as sets, since the order of the operations has no meaning. The
        // count after it shows what a set hides, such as an operation held twice.
        EXPECT_EQ(opKeys(have), opKeys(want)) << sink_.log;
        EXPECT_EQ((size_t)c.n_symmpos, want.size());
        int number = std::stoi(f[3]);
        // Number 0 stands for operators without a tabulated setting. Their group still has a
        // number, which is then worked out from the operations themselves.
        if (c.cell.number != 0)
            EXPECT_EQ(c.cell.number, number);
        else
            EXPECT_EQ(international_number(have.data(), (int)have.size()), number);
        EXPECT_EQ(sink_.log.find("not understood"), std::string::npos) << sink_.log;
        // Only a list that is part of the named group is warned about.
        EXPECT_EQ(sink_.log.find("Warning!") != std::string::npos,
                  !f[2].empty() && listed.size() < want.size() && f[0] != "C 1 2/c 1")
            << sink_.log;
        ++checked;
    }
    // Guards against a run of the script that prints little or nothing, as the loop alone would
    // then pass.
    EXPECT_GT(checked, 1500);
}

// A name no table holds, with no operators, is said to be shown without symmetry.
TEST_F(CifPeers, UnknownNameWarnsAndNamesTheSymbol) {
    for (const char* name : {"P 7", "Q 2 2 2", "P 21/x"}) {
        SCOPED_TRACE(name);
        std::string path = dir_ + "unknown.cif";
        {
            std::ofstream out(path);
            out << "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                   "_symmetry_space_group_name_H-M '"
                << name
                << "'\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                   "_atom_site_fract_z\nFe1 0.1 0.2 0.3\n";
        }
        Scene scene(1);
        sink_.log.clear();
        ASSERT_EQ(readdata(3, path, 0, scene), 0);
        // One position is the identity alone: the file still loads, and its single atom is shown
        // once.
        EXPECT_EQ(scene.crystals[0]->n_symmpos, 1);
        EXPECT_NE(sink_.log.find(std::string("The space group '") + name +
                                 "' of the file is not understood; the structure is shown "
                                 "without its symmetry."),
                  std::string::npos)
            << sink_.log;
    }
}

// Displacement loops before the sites (real mineral files and a small one) and rows
// over several lines: the cell gemmi builds, and gemmi's tensors on every site.
TEST_F(CifPeers, LoopsInAnyOrderAndOverSeveralLines) {
    // These files come with the tests and are not written by the peers, so they are read by their
    // full path and not through load().
    const std::string fixtures = std::string(ZELK_TEST_DIR) + "/fixtures/formats/";
    struct Case {
        std::string path;
        bool positions;  // gemmi's expansion by the listed operators is the cell
    } cases[] = {
        {fixtures + "cif_loops/aniso_first.cif", true},
        {fixtures + "cif_loops/split_rows.cif", true},
        {fixtures + "cif/cod_9007640.cif", true},
        {fixtures + "cif/cod_9007661.cif", false},  // no type symbols for the listing
        {fixtures + "cif/test07.cif", true},
        // Its operator loop omits the centring its symbol names: tensors only.
        {fixtures + "cif/P24Ru4H252C296S24N16.cif", false},
    };
    std::string files;
    for (const Case& c : cases) files += " '" + c.path + "'";
    auto expanded = parseListing(runPeers("expand" + files));
    auto read = parseListing(runPeers("gemmi" + files));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        // The listings are keyed by the bare file name, so "cif/test07.cif" must become "test07".
        std::string name = k.path.substr(k.path.rfind('/') + 1);
        name = name.substr(0, name.rfind('.'));
        std::unique_ptr<Scene> s(new Scene(1));
        sink_.log.clear();
        ASSERT_EQ(readdata(3, k.path, 0, *s), 0) << sink_.log;
        s->type = 3;
        Load::load_data(2, *s, nullptr);
        Crystal& c = *s->crystals[0];
        if (k.positions) expectSameCell(programCell(c), expanded[name].points, "gemmi");
        const Listing& g = read[name];
        ASSERT_EQ(g.u.size(), c.sites.size());
        int tensors = 0;
        for (const ATOMTYPE* site : c.sites) {
            const std::vector<double>& u = g.u.at(site->label);
            // gemmi lists zeros for a site without a tensor. Such sites are skipped, and the count
            // after the loop makes sure that at least one was compared.
            if (u[1] == 0 && u[2] == 0 && u[3] == 0) continue;
            ++tensors;
            // No export lies between the two readings, so the tolerance is tighter than for
            // tensors that went through a written file.
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(site->aniso[i], u[1 + i], 1e-6) << site->label;
        }
        EXPECT_GT(tensors, 0);
        EXPECT_EQ(c.use_aniso, 1);
    }
}

// Every setting of the program's table and of gemmi's, its operators listed with the
// origin moved by (1/12, 1/6, 1/4) and no name: the export names or numbers a group,
// so that ASE reads it, and gemmi, pymatgen and ASE build the crystal the program
// builds.
TEST_F(CifPeers, EverySettingAtAnotherOriginReadsBackTheSame) {
    // The cell is kept as one line of six numbers, which is the form both sources can give. It is
    // split again when the file is written.
    struct Setting {
        std::string name, cell;
        std::vector<std::string> ops;
    };
    std::vector<Setting> settings;
    const double s[3] = {1.0 / 12, 1.0 / 6, 1.0 / 4};
    // Twelve is just the upper limit of the search; is_valid_setting() picks the settings a group
    // has.
    for (int number = 1; number <= 230; ++number)
        for (int setting = 1; setting <= 12; ++setting) {
            if (!is_valid_setting(number, setting)) continue;
            Crystal table;
            table.cell.number = number;
            table.cell.setting = setting;
            // The template cell has a shape that the setting allows. Number and setting have to be
            // set before this call and before the operations are generated.
            const CellConstraints k = make_cell_constraints(table.cell);
            ASSERT_GT(generate_operations(table), 0) << number << " " << setting;
            Setting x;
            x.name = "table_" + std::to_string(number) + "_" + std::to_string(setting);
            for (float v : k.tmpl) x.cell += std::to_string(v) + " ";
            for (const Matrix4d* op : table.symop) {
                Matrix4d moved = *op;
                for (int r = 0; r < 3; ++r) {
                    // Adding s to every point turns x -> Wx + t into x -> Wx + t + s - Ws. For an
                    // inversion at the origin this gives 2s, so -x,-y,-z becomes
                    // -x+1/6,-y+1/3,-z+1/2, whose centre is at (1/12, 1/6, 1/4).
                    double t = moved(r, 3) + s[r];
                    for (int c = 0; c < 3; ++c) t -= moved(r, c) * s[c];
                    // Taking off the floor brings the translation into the range from 0 up to 1,
                    // also when it was negative.
                    moved(r, 3) = t - std::floor(t);
                }
                x.ops.push_back(Symmetry::get_symmetry_string(moved));
            }
            settings.push_back(x);
        }
    // Marks where the settings of the program's table end. The ones from gemmi are appended and
    // numbered from there, starting with gemmi_0.
    const size_t fromTable = settings.size();
    std::istringstream gemmiTable(runPeers("shifted-table"));
    std::string line;
    while (std::getline(gemmiTable, line)) {
        std::vector<std::string> f = splitOn(line, '|');
        if (f.size() != 3) continue;
        settings.push_back(
            {"gemmi_" + std::to_string(settings.size() - fromTable), f[1], splitOn(f[2], ';')});
    }
    // Both sources are counted, so that a table cut short or a failed script can't make the test
    // pass with fewer settings.
    EXPECT_GE(fromTable, 559u);
    EXPECT_EQ(settings.size() - fromTable, 559u);

    std::map<std::string, std::vector<Point>> ours;
    std::string files;
    for (const Setting& x : settings) {
        // The second operator helps to recognise the setting in a message. A group with one
        // operator has no second, and 1 % 1 picks the first.
        SCOPED_TRACE(x.name + " " + x.ops[1 % x.ops.size()]);
        std::ostringstream text;
        text << "data_" << x.name << "\n";
        std::istringstream cell(x.cell);
        for (const char* tag :
             {"length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"}) {
            std::string v;
            cell >> v;
            text << "_cell_" << tag << " " << v << "\n";
        }
        text << "loop_\n_symmetry_equiv_pos_as_xyz\n";
        for (const std::string& op : x.ops) text << "'" << op << "'\n";
        text << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                "_atom_site_fract_y\n_atom_site_fract_z\n"
                "Fe1 Fe 0.1234 0.2345 0.3456\nO1 O 0.0417 0.0833 0.125\n";
        {
            std::ofstream out(dir_ + x.name + ".cif");
            out << text.str();
        }
        auto scene = load(x.name);
        const std::string out = dir_ + "export_" + x.name + ".cif";
        sink_.log.clear();
        ASSERT_EQ(export_data(0, 0, out, *scene), 1);
        // The program's points are those of the structure as loaded, while the exported file may
        // have another origin. The shift from the log brings both to the same one before they are
        // compared.
        ours["export_" + x.name] =
            seenFrom(programCell(*scene->crystals[0]), exportShift(sink_.log));
        files += " '" + out + "'";
    }
    // The expansion uses the operators listed in the exported file, so it is these that are tested
    // against the program's cell, and not just the name of the group.
    auto gemmi = parseListing(runPeers("expand" + files));
    auto pymatgen = parseListing(runPeers("pymatgen" + files));
    auto ase = parseListing(runPeers("ase-cif" + files));
    for (const Setting& x : settings) {
        SCOPED_TRACE(x.name + " " + x.ops[1 % x.ops.size()]);
        const std::string name = "export_" + x.name;
        expectSameCell(gemmi[name].points, ours[name], "gemmi");
        expectSameCell(ase[name].points, ours[name], "ASE");
        expectSameCell(pymatgen[name].points, ours[name], "pymatgen");
    }
}

// Operators of no table setting are exported with the number of their group, which
// lets ASE read them, unless their centre of symmetry is off the origin (ASE would
// then add the inversion at the origin): those stand alone, and the log says why.
TEST_F(CifPeers, ExportedOperatorsCarryTheirGroupNumber) {
    // The beryl operators include -x,-y,-z+1/2, whose centre is at z = 1/4 because z = -z + 1/2
    // there. The group number is still expected, and the points are compared from whatever origin
    // the export reports. Kaolinite is a plain translation group with an extra centring, hence
    // number 1.
    struct Case {
        const char* name;
        const char* cell;
        std::string ops;
        int number;  // 0: none written
    } cases[] = {
        {"geo2", "4.98 4.98 5.65 90 90 120",
         "x,y,z;-y,x-y,z+2/3;-x+y,-x,z+1/3;y,x,-z+2/3;x-y,-y,-z;-x,-x+y,-z+1/3", 154},
        {"kaolinite", "5.15 8.94 7.39 91.7 104.9 89.8", "x,y,z;x+1/2,y+1/2,z", 1},
        {"beryl", "9.2 9.2 9.2 90 90 120",
         "x,y,z;x-y,x,z;-y,x-y,z;-x,-y,z;-x+y,-x,z;y,-x+y,z;-y,-x,-z;-x,-x+y,-z;-x+y,y,-z;"
         "y,x,-z;x,x-y,-z;x-y,-y,-z;-x,-y,-z+1/2;-x+y,-x,-z+1/2;y,-x+y,-z+1/2;x,y,-z+1/2;"
         "x-y,x,-z+1/2;-y,x-y,-z+1/2;y,x,z+1/2;x,x-y,z+1/2;x-y,-y,z+1/2;-y,-x,z+1/2;"
         "-x,-x+y,z+1/2;-x+y,y,z+1/2",
         192},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::istringstream cell(k.cell);
        std::string text = "data_x\n";
        const char* tags[6] = {"length_a",    "length_b",   "length_c",
                               "angle_alpha", "angle_beta", "angle_gamma"};
        for (const char* t : tags) {
            std::string v;
            cell >> v;
            text += std::string("_cell_") + t + " " + v + "\n";
        }
        text += "loop_\n_symmetry_equiv_pos_as_xyz\n";
        for (const std::string& o : splitOn(k.ops, ';')) text += "'" + o + "'\n";
        text +=
            "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
            "_atom_site_fract_y\n_atom_site_fract_z\nFe1 Fe 0.1234 0.2345 0.3456\n";
        std::string in = dir_ + k.name + ".cif";
        {
            std::ofstream out(in);
            out << text;
        }
        auto scene = load(k.name);
        std::string out = dir_ + "export_" + k.name + ".cif";
        sink_.log.clear();
        ASSERT_EQ(export_data(0, 0, out, *scene), 1);
        const std::vector<Point> ours =
            seenFrom(programCell(*scene->crystals[0]), exportShift(sink_.log));
        std::string written = readText(out);
        if (k.number) {
            // The line break ends the number, which matters most for group 1: without it a written
            // 154 or 192 would match as well.
            EXPECT_NE(written.find("_space_group_IT_number                 " +
                                   std::to_string(k.number) + "\n"),
                      std::string::npos)
                << written;
            auto ase = parseListing(runPeers("ase-cif '" + out + "'"));
            expectSameCell(ase["export_" + std::string(k.name)].points, ours, "ASE");
        } else {
            EXPECT_EQ(written.find("_space_group_IT_number"), std::string::npos) << written;
            EXPECT_NE(sink_.log.find("centre of symmetry is not at the origin"), std::string::npos)
                << sink_.log;
        }
        // pymatgen is asked in every case, whether or not a number is written.
        auto pymatgen = parseListing(runPeers("pymatgen '" + out + "'"));
        expectSameCell(pymatgen["export_" + std::string(k.name)].points, ours, "pymatgen");
    }
}

namespace {

// Text fields that hold a loop naming an item twice, an atom loop or a whole embedded
// reflection file, or that give an item after their closing ';': the crystal gemmi reads
// (and pymatgen, where it reads one) is the program's.
TEST_F(CifPeers, TextFieldsHoldNoData) {
    const std::string dir = std::string(ZELK_TEST_DIR) + "/fixtures/formats/cif/";
    // pymatgen stops at the embedded file, which comes last.
    const char* names[] = {"textfield_instructions_loop", "textfield_atom_loop",
                           "textfield_closing_item", "textfield_embedded_fcf"};
    // The order of the names is kept in the command line, so the file at which pymatgen stops has
    // to remain the last one.
    std::string files;
    for (const char* n : names) files += " '" + dir + n + ".cif'";
    auto gemmi = parseListing(runPeers("gemmi" + files));
    auto pymatgen = parseListing(runPeers("pymatgen" + files));
    for (const char* n : names) {
        SCOPED_TRACE(n);
        std::unique_ptr<Scene> s(new Scene(1));
        sink_.log.clear();
        ASSERT_EQ(readdata(3, dir + n + ".cif", 0, *s), 0) << sink_.log;
        s->type = 3;
        Load::load_data(2, *s, nullptr);
        std::vector<Point> ours = programCell(*s->crystals[0]);
        // Eight points are one rock salt cell, four Na and four Cl. Atoms taken from a text field
        // would change the count, and this holds even without a peer's reading.
        EXPECT_EQ(ours.size(), 8u);
        expectSameCell(ours, gemmi[n].points, "gemmi");
        // pymatgen splits a file into blocks at every data_ line, also inside a text
        // field: of the embedded file it reads no structure.
        if (std::string(n) != "textfield_embedded_fcf")
            expectSameCell(ours, pymatgen[n].points, "pymatgen");
    }
}

}  // namespace
