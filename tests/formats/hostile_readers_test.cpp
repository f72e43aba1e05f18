// Bad input for every structure reader of the molecule, electronic-structure and
// crystal-database formats: no crash (run under the sanitizers), no stream left
// open, and either the reader's failure with a message or a result that holds
// only atoms the file can hold.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>

#include "formats/exporters.h"
#include "formats/open_structure.h"
#include "model/core/box_text.h"
#include "formats/project_writer.h"
#include "formats/read_checks.h"
#include "formats/readers.h"
#include "model/build/bond_search.h"
#include "model/build/load_pipeline.h"
#include "model/core/text_io.h"
#include "tests/formats/hostile_input.h"
#include "tests/formats/reader_test_support.h"

namespace {
struct ReaderCase {
    const char* name;
    std::function<int(const std::string&, Scene&)> read;
    const char* file;  // file name in the scratch directory
    std::string truncated;
    std::string hugeCount;
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::vector<ReaderCase> readerCases() {
    auto ins = [](const std::string& p, Scene& s) { return readINSfile(p, 0, s); };
    std::string pdbAtom =
        "ATOM      1  C   GLY A   1       1.000   2.000   3.000  1.00  0.00           C\n";
    return {
        {"XYZ", readXYZfile, "x.xyz", "5\nt\nC 0 0 0\nC 1", "2000000000\nt\nC 0 0 0\n"},
        {"Chem3D", readChem3Dfile, "x.cc1", "3\nO 1 0 0 0 6 2 3\nH 2", "2000000000\nC 1 0 0 0 1\n"},
        {"CSSR", readCSSRfile, "x.cssr",
         std::string(40, ' ') + "5.0 5.0 5.0\n" + std::string(22, ' ') +
             "90 90 90\n   4   0\nx\n   1 Na1 0 0",
         std::string(40, ' ') + "5.0 5.0 5.0\n" + std::string(22, ' ') +
             "90 90 90\n2000000000 0\nx\n 1 Na1 0 0 0\n"},
        {"MDL", readMDLfile, "x.mol", "t\n\n\n  3  2\n    0.0 0.0 0.0 O\n",
         "t\n\n\n999999999  0\n 0 0 0 C\n"},
        {"PDB", readPDBfile, "x.pdb", pdbAtom + "ATOM      2  C   GLY",
         repeat(pdbAtom, 3) + "CONECT99999999999999999\nTER  99999999999\n"},
        {"MOLDA", readMOLDAfile, "x.mld", "t\n4\n0 0 0 8\n1", "t\n2000000000\n0 0 0 6\n"},
        {"cube", readCUBEfile, "x.cube", "t\nx\n 3 0 0 0\n 4 1 0 0\n 4 0 1 0\n",
         "t\nx\n -2147483648 0 0 0\n"},
        {"SCAT", readSCATfile, "f01", "h\n 8 0 0.0 0.0", "h\n" + repeat(" 8 0 1 2 3\n", 50)},
        {"CRYSTIN", readCRYSTINfile, "x.cry", "1300 x 1 1 0 2 0 3 0\n1310 1 0\n1210 B 1",
         "1200 Na 1 0 X 0 0 0 0 0 0\n"},
        {"FDAT", readFDATfile, "x.fdt", std::string(44, ' ') + "3  1        1 1\n054310",
         std::string(44, ' ') + "999999        1 1\n"},
        {"AMCSD", readAMCSDfile, "x.amc", "T\n 5 5 5 90 90 90 Pm-3m\n atom x y z occ Biso\n Na 1/",
         "T\n 5 5 5 90 90 90 P_\n"},
        {"MINCRYST", readMINCRYSTfile, "x.min",
         repeat("x\n", 18) + "Cubic F m3m\nLattice parameters\n",
         repeat("x\n", 18) + "Cubic F m3m\n"},
        {"WIEN2k", readWIEN2kfile, "x.struct",
         "t\nF   LATTICE,NONEQUIV.ATOMS:  3 225_Fm-3m\nx\n 10 10 10\nATOM   1: X=0.0",
         "t\nF   LATTICE,NONEQUIV.ATOMS:999 225_Fm-3m\nx\n 10 10 10\nATOM   1: X=0 Y=0 Z=0\n   "
         "MULT=2000000000\n"},
        {"ASSE", readASSEfile, "x.asse", "lattice\n alat 0 0 0\natoms\n fe xyz 1 1",
         "atoms\n" + repeat("a b\n", 20)},
        {"VASP", readVASPfile, "x.vasp", "t\n1\n1 0 0\n0 1 0\n0 0 1\nC O\n3 3\nDirect\n0 0 0\n",
         "t\n1\n1 0 0\n0 1 0\n0 0 1\nC\n2000000000\nDirect\n0 0 0\n"},
        {"XSF", readXSFfile, "x.xsf",
         "CRYSTAL\nPRIMVEC\n0 0 0\n0 0 0\n0 0 0\nPRIMCOORD\n 5 1\n 14 0 0",
         "CRYSTAL\nPRIMVEC\n1 0 0\n0 1 0\n0 0 1\nPRIMCOORD\n 2000000000 1\n 14 0 0 0\n"},
        {"MXDORTO structure", readMXDORTOfile, "x.dat", "t,\n1 2\nSi O\n2000000000 2",
         "t, x\n1 99999\nSi\n2000000000\n"},
        {"MXDORTO listing", readMXDORTOfile, "x06.dat",
         " MD-derived average atomic coordinates in unit cell(s)\n\n\nSI1 0.1 (0.1) 0 O",
         " Cell dimensions (Angstrom, degree)\nI"},
        {"FEFF", readINPfile, "feff.inp", "TITLE t\nATOMS\n0 0 0 0 Cu",
         "ATOMS\n" + repeat("1 2 3 4 Cu 0 1\n", 10)},
        {"GAMESS", readINPfile, "x.inp", " $DATA\nt\nC1\nO 8.0 0",
         " $DATA\nt\nC1\n" + repeat("O 8.0 0 0 0\n", 10)},
        {"ICSD", readICSDfile, "x.ics", "PARM\n Na 1 1 4a 0 0",
         "*data for\nAtom ITF(B)\n Na 1 1 4 a 0 0 0 1 0 1\n"},
        {"CrystalMaker", readCMfile, "x.cmt", "ERRS\nA 1 1 1\nATOM\nNa Na1 0",
         "LATC F\n" + repeat("SYMM x y z\n", 60)},
        {"KALDER", ins, "x.ins", "PHNAME1 = ':\nVNS1 = 'A-\nCELLQ 1 1 1 90 90 90\nSi/Si 1.0 0.",
         "VNS1 = 'A-999999999-2'\nCELLQ\n"},
    };
}

size_t lineCount(const std::string& s) {
    size_t n = 1;
    for (char c : s) n += c == '\n' || c == '\r';
    return n;
}
}  // namespace

class HostileReaders : public ReaderTest {};

TEST_F(HostileReaders, EveryReaderSurvivesBadInput) {
    int serial = 0;
    for (const ReaderCase& rc : readerCases()) {
        std::vector<HostileCase> cases = hostile_cases(rc.truncated, rc.hugeCount);
        for (size_t i = 0; i < cases.size(); ++i) {
            const HostileCase& hc = cases[i];
            SCOPED_TRACE(std::string(rc.name) + ": " + hc.name);
            std::string sub = dir + "/c" + std::to_string(serial++);
            ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
            std::string path = sub + "/" + rc.file;
            if (hc.directory) {
                ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
            } else {
                std::ofstream(path, std::ios::binary) << hc.content;
            }
            log.log.clear();
            fresh();
            int before = open_descriptor_count();
            int result = rc.read(path, *scene);
            EXPECT_EQ(open_descriptor_count(), before) << "a stream was left open";
            EXPECT_TRUE(result == 0 || result == -1 || result == -2) << result;
            if (result == -1 && !hc.directory) {
                EXPECT_FALSE(log.log.empty()) << "failure without a message";
            }
            Crystal& c = phase();
            EXPECT_GE(c.n_symmpos, 0);
            EXPECT_LE(c.n_symmpos, MAX_SYMMPOS);
            EXPECT_LE(scene->n_atom_spec, MAX_ATOM_SPEC);
            // No phantom atoms: at most four sites per line of the file.
            EXPECT_LE(c.sites.size(), 4 * lineCount(hc.content))
                << "more sites than the file can hold";
            for (size_t k = 0; k < c.sites.size(); ++k) {
                EXPECT_LT(strnlen(c.sites[k]->label, 8), 8u);
                EXPECT_LT(strnlen(c.sites[k]->symbol, 4), 4u);
            }
            EXPECT_LT(strnlen(c.cell.symbol, 20), 20u);
        }
    }
}

// ---------------------------------------------------------------- the File > Open path

namespace {
// How a case's path is made: a file with the given text, a named pipe, or a link
// to a device.
enum class Make { Text, Fifo, LinkZero, LinkRandom };

struct RefusedCase {
    const char* name;
    const char* file;
    Make make;
    std::string content;
    const char* reason;  // a piece of the reason the error box must show
};

std::string noise(size_t n) {
    std::string out;
    unsigned s = 2718281u;
    for (size_t i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        out += (char)((s >> 16) & 0xff);
    }
    return out;
}

std::string readFixture(const std::string& rel) {
    std::ifstream in(fixturePath(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kNaProject =
    "TITLE\nNa\nGROUP\n1 1 P 1\nCELLP\n"
    "  5.000000   5.000000   5.000000  90.000000  90.000000  90.000000\n"
    "  0.000000   0.000000   0.000000   0.000000   0.000000   0.000000\n"
    "STRUC\n  1 Na     Na1  1.0000   0.000000   0.000000   0.000000\n"
    "                         0.000000   0.000000   0.000000\n  0 0 0 0 0 0 0\n";
}  // namespace

class HostileOpenPath : public ReaderTest {
  protected:
    std::string make(const std::string& name, Make how, const std::string& content) {
        std::string path = dir + "/" + name;
        switch (how) {
            case Make::Text:
                std::ofstream(path, std::ios::binary) << content;
                break;
            case Make::Fifo:
                EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
                break;
            case Make::LinkZero:
                EXPECT_EQ(symlink("/dev/zero", path.c_str()), 0);
                break;
            case Make::LinkRandom:
                EXPECT_EQ(symlink("/dev/urandom", path.c_str()), 0);
                break;
        }
        return path;
    }
    // File > Open without the window: detection, reader, checks, then the build.
    int open(const std::string& path) {
        fresh();
        log.log.clear();
        int result = open_structure_file(path, *scene, reason);
        if (result != -1) Load::load_data(2, *scene, nullptr);
        return result;
    }
};

TEST_F(HostileOpenPath, RefusedFilesSayWhy) {
    std::string longLine = "data_x\n_cell_length_a 5\n" + std::string(kMaxLineLength + 10, 'a');
    const std::string v3000 =
        "water\n  program\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
        "M  V30 COUNTS 2 1 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 2 O 1.2 0 0 0\n"
        "M  V30 END ATOM\nM  V30 END CTAB\nM  END\n";
    const std::string zmatrix =
        " $CONTRL COORD=ZMT $END\n $DATA\nwater\nC1\nO\nH 1 0.96\nH 1 0.96 2 104.5\n $END\n";
    const std::vector<RefusedCase> cases = {
        {"named pipe", "x.cif", Make::Fifo, "", "not a regular file"},
        {"link to /dev/zero", "x.xyz", Make::LinkZero, "", "not a regular file"},
        {"link to /dev/urandom", "x.cif", Make::LinkRandom, "", "not a regular file"},
        {"line over the limit", "long.cif", Make::Text, longLine, "Line 3 of"},
        {"random bytes as VASP", "x.vasp", Make::Text, noise(100000), ""},
        {"CIF with a = 0, b = -5", "cell.cif", Make::Text,
         readFixture("hostile/cif_not_a_cell.cif"), "is not a cell"},
        {"empty XYZ", "e.xyz", Make::Text, "", "no atom site"},
        {"junk XYZ", "j.xyz", Make::Text, "hello world\nthis is not\na molecule\n", "no atom site"},
        {"XYZ count -5", "n.xyz", Make::Text, "-5\nt\nC 0 0 0\n", "no atom site"},
        {"XYZ of bad numbers only", "b.xyz", Make::Text, "2\nt\nC nan 0 0\nO 0 1e30 0\n",
         "None of the 2 sites"},
        {"empty XSF", "e.xsf", Make::Text, "", ""},
        {"junk XSF", "j.xsf", Make::Text, "hello\nworld\n", ""},
        {"empty PDB", "e.pdb", Make::Text, "", "no atom site"},
        {"junk cube", "j.cube", Make::Text, "a\nb\nc d e\n",
         "atom count is not a whole number (c)"},
        {"junk PDB", "j.pdb", Make::Text, "HEADER junk\nnothing here\n", "no atom site"},
        {"empty cube", "e.cube", Make::Text, "", "no atom site"},
        {"MDL V3000 molfile", "w.mol", Make::Text, v3000, "no atom site"},
        {"GAMESS z-matrix", "w.inp", Make::Text, zmatrix, "z-matrix"},
    };
    for (const RefusedCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        std::string sub = dir + "/" + std::to_string(&rc - &cases[0]);
        ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
        std::string path =
            make(std::to_string(&rc - &cases[0]) + "/" + rc.file, rc.make, rc.content);
        int before = open_descriptor_count();
        EXPECT_EQ(open(path), -1) << log.log;
        EXPECT_EQ(open_descriptor_count(), before);
        EXPECT_FALSE(reason.empty()) << log.log;
        EXPECT_NE(reason.find(rc.reason), std::string::npos) << reason;
        // A known format that holds nothing usable is not called unsupported.
        std::string box = refusal_message(path, reason, scene->type);
        EXPECT_EQ(box.rfind("Invalid data!\n\n", 0), 0u) << box;
        const bool pathLine = box.find("\n " + path + "\n") != std::string::npos;
        EXPECT_NE(pathLine, reason.find(path) != std::string::npos) << "the path once: " << box;
        EXPECT_EQ(box.find("not supported"), std::string::npos) << box;
        EXPECT_NE(box.find(reason), std::string::npos);
    }
}

TEST_F(HostileOpenPath, BadSitesAreSkippedByName) {
    ASSERT_EQ(open(fixturePath("hostile/xyz_non_finite.xyz")), 0) << log.log;
    ASSERT_EQ(phase().sites.size(), 1u);
    EXPECT_STREQ(site(0).symbol, "C");
    for (const char* label : {"(Na1)", "(Cl1)", "(K1)"})
        EXPECT_NE(log.log.find(std::string(label) + " was skipped"), std::string::npos) << label;
    EXPECT_EQ(phase().atoms.size(), 1u);
    for (ATOMX* a : phase().atoms) EXPECT_TRUE(std::isfinite(a->x));
}

// The inputs that once met undefined behaviour (the sanitizer run checks them).
TEST_F(HostileOpenPath, FormerUndefinedBehaviourInputs) {
    const struct {
        const char* fixture;
        int result;
        const char* reason;     // a piece of the refusal, or of the log when opened
        int symmetryPositions;  // when opened
    } cases[] = {
        // A coefficient of 1e300 makes no operator: the file's operators are
        // unreadable, and the space group's own positions stand.
        {"hostile/cif_huge_coefficient.cif", 0, "", 1},
        // The counts pass the atoms that can be built: refused from the header, before
        // any site is read.
        {"hostile/vasp_count_overflow.vasp", -1, "that can be built", 0},
        // The most negative count announces nothing readable.
        {"hostile/cube_int64_min.cube", -1, "", 0},
        // A multiplicity of 2^63 - 1 after a first site: refused by the count.
        {"hostile/wien2k_mult_overflow.struct", -1, "Number of Atoms out of range", 0},
        // An origin shift of 2^30 twelfths is 4/12: the inversion of -P 1 moves by
        // 2/3 along a.
        {"hostile/cif_repeated_column.cif", -1, "names the item _atom_site_fract_x twice", 0},
        {"hostile/cif_operators_apart.cif", 0, "form no space group", 1},
        {"hostile/cube_flat_steps.cube", -1, "is not a cell", 0},
        {"hostile/cif_hall_shift_overflow.cif", 0, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(open(fixturePath(c.fixture)), c.result) << log.log;
        const std::string& said = c.result == 0 ? log.log : reason;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        if (c.result == 0) {
            EXPECT_EQ(phase().n_symmpos, c.symmetryPositions) << log.log;
        }
    }
    // The shifted inversion of the last case.
    ASSERT_EQ(phase().n_symmpos, 2);
    EXPECT_EQ(phase().symmpos[1].W[0], -1);
    EXPECT_NEAR(phase().symmpos[1].t[0], 2.0 / 3.0, 1e-5);
}

// Numbers with a NUL or a decimal comma inside, and lines that are not atoms: no
// reader reads a part of such a number, nor an atom where the file gives none.
TEST_F(HostileOpenPath, DamagedNumbersAreNoNumbers) {
    const struct {
        const char* fixture;
        int result;
        const char* reason;  // a piece of the refusal, or of the log when opened
        size_t sites;        // when opened
    } cases[] = {
        {"hostile/cif_nul_in_number.cif", 0, "its coordinates are not usable numbers", 1},
        {"hostile/cif_decimal_comma_cell.cif", -1, "(a=5.64 b=5,980 c=5.64", 0},
        {"hostile/vasp_nul_in_vector.vasp", -1, "is not a lattice vector", 0},
        {"hostile/xsf_nul_in_primvec.xsf", -1, "holds no lattice vector", 0},
        {"hostile/xyz_not_atoms.xyz", 0, "Line 6 of the file", 1},
        {"hostile/xyz_count_1e400.xyz", -1, "gives no atom count but 1e400", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        EXPECT_EQ(open(fixturePath(c.fixture)), c.result) << log.log;
        const std::string& said = c.result == 0 ? log.log : reason;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        if (c.result == 0) {
            EXPECT_EQ(phase().sites.size(), c.sites) << log.log;
        }
    }
}

TEST_F(HostileOpenPath, ProjectWithCellAndNoSitesOpens) {
    std::string text =
        "TITLE\nempty\nGROUP\n1 1 P 1\nCELLP\n"
        "  5.000000   5.000000   5.000000  90.000000  90.000000  90.000000\n"
        "  0.000000   0.000000   0.000000   0.000000   0.000000   0.000000\n";
    EXPECT_EQ(open(write("empty.zlk", text)), 0) << log.log;
    EXPECT_TRUE(phase().sites.empty());
}

// A grid a project names that cannot be read is refused with a message; the
// structure opens all the same.
TEST_F(HostileOpenPath, ProjectKeepsItsStructureWhenTheGridIsRefused) {
    std::string hugeMem =
        "# MEM\nt\n2\n0 0 0 1.0E+00 1 0 0 2.0E+00\n5.0 5.0 5.0 90 90 90\n2047 2047 127 1 0 1\n"
        "1 0 0 0 1 0 0 0 1 0 0 0\n0 0 0\n";
    std::string longLine = "# MEM\nt\n" + std::string(kMaxLineLength + 1, '1') + "\n";
    struct GridCase {
        const char* name;
        Make make;
        std::string content;
        const char* message;
        const char* typeLine;  // the grid's type as the project stores it ("" for none)
        const char* ext;       // of the grid's file name
        bool self;             // the project names itself as its grid
    };
    const std::vector<GridCase> cases = {
        {"named pipe", Make::Fifo, "", "not a regular file", "101\n", "", false},
        {"link to /dev/zero", Make::LinkZero, "", "not a regular file", "101\n", "", false},
        {"2 GiB grid of two points", Make::Text, hugeMem, "fill at most", "101\n", "", false},
        {"line over the limit", Make::Text, longLine, "Line 3 of", "101\n", "", false},
        {"the project itself", Make::Text, "", "not a grid of a known kind", "", "", true},
        {"a structure file", Make::Text, readFixture("hostile/cif_not_a_cell.cif"),
         "not a grid of a known kind", "", ".cif", false},
    };
    int serial = 0;
    for (const GridCase& gc : cases) {
        SCOPED_TRACE(gc.name);
        std::string name = "p" + std::to_string(serial + 1) + ".zlk";
        std::string grid =
            gc.self ? dir + "/" + name
                    : make("grid" + std::to_string(serial) + gc.ext, gc.make, gc.content);
        ++serial;
        std::string project = write(
            name, "IMPORT_DENSITY\n" + grid + "\n" + gc.typeLine + "\n" + std::string(kNaProject));
        EXPECT_EQ(open(project), 0) << log.log;
        EXPECT_NE(log.log.find(gc.message), std::string::npos) << log.log;
        EXPECT_EQ(phase().sites.size(), 1u);
        EXPECT_EQ(phase().density, nullptr);
    }
}

// What the program saves it reopens: a structure opened, saved as a project or
// exported as CIF, and the file opened again holds the same sites.
TEST_F(HostileOpenPath, SavedFilesReopen) {
    const std::string atLimit = "2\nt\nC -100000 -100000 -100000\nO 100000 100000 100000\n";
    const std::string noSymbol =
        "TITLE\nx\nGROUP\n1 1 P 1\nCELLP\n"
        "  5.000000   5.000000   5.000000  90.000000  90.000000  90.000000\n"
        "  0.000000   0.000000   0.000000   0.000000   0.000000   0.000000\n"
        "STRUC\n  1 \"\"     Na1  1.0000   0.100000   0.200000   0.300000\n"
        "                         0.000000   0.000000   0.000000\n"
        "  2 Cl     \"\"  1.0000   0.500000   0.500000   0.500000\n"
        "                         0.000000   0.000000   0.000000\n"
        "  3 O    _O1  1.0000   0.700000   0.500000   0.500000\n"
        "                         0.000000   0.000000   0.000000\n  0 0 0 0 0 0 0\n";
    const struct {
        const char* name;
        const char* file;
        std::string content;
        int exportIndex;  // -1: saved as a project
    } cases[] = {
        {"molecule 90,000 A wide", "wide.xyz", "2\nt\nC 0 0 0\nO 90000 0 0\n", -1},
        {"molecule at the coordinate limit", "limit.xyz", atLimit, -1},
        {"molecule at the coordinate limit as CIF", "limitc.xyz", atLimit, 0},
        {"one atom", "one.xyz", "1\nt\nC 1 2 3\n", -1},
        {"sites without symbol or label as CIF", "nosym.zlk", noSymbol, 0},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sub = std::to_string(serial++);
        ASSERT_EQ(mkdir((dir + "/" + sub).c_str(), 0700), 0);
        ASSERT_EQ(open(write(sub + "/" + c.file, c.content)), 0) << log.log;
        const size_t sites = phase().sites.size();
        auto separation = [&]() {
            if (phase().atoms.size() < 2) return 0.0;
            const ATOMX* a = phase().atoms[0];
            const ATOMX* b = phase().atoms[1];
            return std::sqrt(std::pow(a->x - b->x, 2.0) + std::pow(a->y - b->y, 2.0) +
                             std::pow(a->z - b->z, 2.0));
        };
        const double before = separation();
        std::string saved = dir + "/" + sub + (c.exportIndex < 0 ? "/saved.zlk" : "/saved.cif");
        if (c.exportIndex < 0)
            ASSERT_EQ(save_data(saved, *scene), 1) << log.log;
        else
            ASSERT_EQ(export_data(c.exportIndex, 0, saved, *scene), 1) << log.log;
        std::ifstream in(saved, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ASSERT_EQ(open(saved), 0) << reason << "\n" << text;
        EXPECT_EQ(phase().sites.size(), sites) << log.log << "\n" << text;
        EXPECT_NEAR(separation(), before, 1e-5 * before + 1e-3);
    }
}

// Atoms crowded at one point (a frame of zeros, a damaged export) are built, and the
// bond search leaves out those beyond what a cell of its grid holds, saying so.
// Either way the open is answered at once, whatever the number. The balls of five thousand
// atoms at one point would hold the window beyond a build's few seconds: the limit of the
// time is lifted here (as the benchmarks lift it), so that the search itself is reached.
TEST_F(HostileOpenPath, CrowdedAtomsAreLeftOutOfTheBondSearch) {
    struct Lifted {
        Lifted() { setenv("ZELK_BUILD_SECONDS", "1000", 1); }
        ~Lifted() { unsetenv("ZELK_BUILD_SECONDS"); }
    } lifted;
    const size_t n = kMaxCellAtoms + 1000;
    std::string zeros = std::to_string(n) + "\nframe of zeros\n";
    std::string cif =
        "data_x\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
        "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\nO1 O 0.5 0.5 0.5\n";
    // 70,000 atoms in a cube of 10 A: each within the bond lengths of thousands.
    std::string dense = "70000\ndense\n";
    unsigned r = 12345u;
    auto coordinate = [&r]() {
        r = r * 1103515245u + 12345u;
        return std::to_string(((r >> 8) % 100000) / 10000.0);
    };
    for (int i = 0; i < 70000; ++i)
        dense += "C " + coordinate() + " " + coordinate() + " " + coordinate() + "\n";
    for (size_t i = 0; i < n; ++i) {
        zeros += i % 2 ? "O 0 0 0\n" : "Si 0 0 0\n";
        cif += (i % 2 ? "O" : "Si") + std::to_string(i) + (i % 2 ? " O" : " Si") + " 0.2 0.5 0.5\n";
    }
    const struct {
        const char* name;
        const char* file;
        std::string content;
        size_t atoms;
        const char* message;
    } cases[] = {
        {"XYZ frame of zeros", "zeros.xyz", zeros, n, "left out of the bond search"},
        // A crystal builder hides the sites at the place of an earlier one.
        {"CIF of coincident sites", "crowd.cif", cif, 2, "occupies their position"},
        // Thousands of atoms within each bond length: no search, and no bond.
        {"XYZ of atoms packed far too densely", "dense.xyz", dense, 0,
         "The bonds were not searched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open(write(c.file, c.content)), 0) << reason;
        if (c.atoms > 0) {
            EXPECT_EQ(phase().atoms.size(), c.atoms);
        } else {
            EXPECT_TRUE(phase().bonds.empty());
        }
        EXPECT_NE(log.log.find(c.message), std::string::npos) << log.log.substr(0, 2000);
    }
}

TEST_F(HostileOpenPath, ManyCifOperatorsAreMatched) {
    std::string text =
        "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
        "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P -1'\n"
        "loop_\n_symmetry_equiv_pos_as_xyz\n";
    for (int i = 0; i < 16000; ++i) text += "x,y,z\n-x,-y,-z\n";
    text +=
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
        "_atom_site_fract_z\nNa1 0.1 0.2 0.3\n";
    ASSERT_EQ(open(write("ops.cif", text)), 0) << log.log;
    EXPECT_EQ(phase().n_symmpos, 2);
    EXPECT_EQ(log.log.find("match no setting"), std::string::npos);
    EXPECT_EQ(phase().atoms.size(), 2u);
}

TEST(RefusalReason, FramesAndBlankLinesDropLastLinesKept) {
    std::string log =
        "first\n\n======\nNumber of Atoms out of range\n nAtom=5\n======\n!!!!\nWarning!\n!!!!\n";
    EXPECT_EQ(reason_from_log(log), "first\nNumber of Atoms out of range\nnAtom=5\nWarning!");
    EXPECT_EQ(reason_from_log(log, 2), "nAtom=5\nWarning!");
    EXPECT_EQ(reason_from_log(std::string(500, 'x')).size(), 203u);
}

TEST(RefusalReason, OnlyAFormatWithoutReaderIsUnsupported) {
    const struct {
        int type;
        const char* reason;
        const char* box;
    } cases[] = {
        {-1, "", "This file type is not supported.\n\n /a/b.doc\n"},
        {-1, "why", "This file type is not supported.\n\n /a/b.doc\n\nwhy\n"},
        {3, "why", "Invalid data!\n\n /a/b.doc\n\nwhy\n"},
        {3, "", "Invalid data!\n\n The file could not be read.\n /a/b.doc\n"},
        {0, "why", "Invalid data!\n\n /a/b.doc\n\nwhy\n"},
        {105, "", "This file type is not supported.\n\n /a/b.doc\n"},
        // A reason that names the file, whole or shortened, is not preceded by the path.
        {3, "The file (/a/b.doc) holds no atom sites",
         "Invalid data!\n\nThe file (/a/b.doc) holds no atom sites\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal_message("/a/b.doc", c.reason, c.type), c.box) << c.type << c.reason;
}

// A reason that names a long path: the path gives way, the words stay.
TEST(RefusalReason, LongPathGivesWayToTheWords) {
    const std::string path = "/tmp/" + std::string(300, 'd') + "/" + std::string(200, 'e') + ".cif";
    const std::string utf8Path =
        "/tmp/" + std::string(150, 'd') + "\xc3\xa9\xc3\xa9" + std::string(150, 'd') + ".cif";
    const struct {
        std::string path, line, kept;
    } cases[] = {
        {path, "The file (" + path + ") holds no atom sites", ") holds no atom sites"},
        {path, "Line 3 of " + path + " is longer than the limit", "Line 3 of /tmp/ddd"},
        {path, path + ": not a regular file", ": not a regular file"},
        {utf8Path, "The file (" + utf8Path + ") holds no atom sites", ") holds no atom sites"},
    };
    for (const auto& c : cases) {
        std::string r = reason_from_log("\n=====\n" + c.line + "\n=====\n", 8, c.path);
        SCOPED_TRACE(r);
        EXPECT_LE(r.size(), 203u);
        EXPECT_NE(r.find(c.kept), std::string::npos);
        EXPECT_NE(r.find("..."), std::string::npos);
        EXPECT_NE(r.find(c.path.substr(0, 20)), std::string::npos) << "the path's start stays";
        EXPECT_NE(r.find(c.path.substr(c.path.size() - 15)), std::string::npos)
            << "the file name stays";
        // never a broken UTF-8 character
        for (size_t i = 0; i < r.size(); ++i) {
            if ((unsigned char)r[i] == 0xc3) {
                EXPECT_EQ((unsigned char)r[i + 1], 0xa9);
            }
        }
        // The box, broken into lines and shortened to fit a screen, still says why.
        std::string box = boxText(refusal_message(c.path, r, 3));
        std::string joined;
        for (char ch : box)
            if (ch != '\n') joined += ch;
        EXPECT_NE(joined.find(c.kept), std::string::npos) << box;
        EXPECT_EQ(joined.find(c.path.substr(0, 20)), joined.rfind(c.path.substr(0, 20)))
            << "the path once: " << box;
    }
    // Short lines and lines without the path are as before.
    EXPECT_EQ(reason_from_log("The file (/a.cif) holds no atom sites\n", 8, "/a.cif"),
              "The file (/a.cif) holds no atom sites");
    EXPECT_EQ(reason_from_log(std::string(500, 'x'), 8, path).size(), 203u);
}

// Cells as readers leave them: what makes a cell and what does not.
TEST_F(HostileOpenPath, OnlyCellsPassTheCellCheck) {
    const struct {
        float p[6];
        bool cell;
    } cases[] = {
        {{5, 6, 7, 90, 100, 90}, true},
        {{4.9f, 4.9f, 5.4f, 90, 90, 120}, true},
        {{5, 5, 5, 60, 60, 60}, true},  // rhombohedral, acute
        {{5, 5, 5, 109.47f, 109.47f, 109.47f}, true},
        {{0, 5, 5, 90, 90, 90}, false},
        {{5, -5, 5, 90, 90, 90}, false},
        {{5, 5, NAN, 90, 90, 90}, false},
        {{5, 5, INFINITY, 90, 90, 90}, false},
        {{1e30f, 5, 5, 90, 90, 90}, false},
        {{1e-30f, 5, 5, 90, 90, 90}, false},  // written as 0 by every writer
        {{5, 5, 9e-4f, 90, 90, 90}, false},
        {{1e-3f, 5, 5, 90, 90, 90}, true},  // the smallest edge the writers keep
        {{5, 5, 5, 0, 90, 90}, false},
        {{5, 5, 5, 90, 180, 90}, false},
        {{5, 5, 5, 60, 60, 150}, false},    // the three angles close no corner
        {{5, 5, 5, 120, 120, 120}, false},  // flat: the axes lie in one plane
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>(c.p, c.p + 6)));
        fresh();
        std::memcpy(phase().cell.params(), c.p, sizeof c.p);
        ATOMTYPE* s = new ATOMTYPE{};
        std::strcpy(s->symbol, "Na");
        phase().sites.push_back(s);
        log.log.clear();
        EXPECT_EQ(check_read_structure(*scene, 3), c.cell ? 0 : -1);
        EXPECT_EQ(log.log.find("is not a cell") != std::string::npos, !c.cell) << log.log;
        // Molecules get their cell from their atoms: theirs is not checked.
        EXPECT_EQ(check_read_structure(*scene, 19), 0);
    }
}
