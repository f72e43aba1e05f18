// ICSD, CrystalMaker and KALDER readers.
#include "formats/icsd_reader.h"
#include "formats/kalder_reader.h"
#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
// Keeps one small, complete input per format as text and derives the test cases from it:
// replaced() swaps a passage, write() puts the result on disk, and the matching reader fills the
// scene. The tests then compare the scene, its phase and, for refused or partly unreadable input,
// the log. Passages to be swapped are quoted from these texts, so a change to a text has to be
// carried over to the tests that quote it. Loops over cases call fresh() before each read.
const char* kNaClCmt =
    "TITL  Test NaCl\n"
    "CELL 5.64 5.64 5.64 90 90 90\n"
    "SPGR F m -3 m\n"
    "ATOM\n"
    "Na Na1 0 0 0\n"
    "Cl Cl1 0.5 0.5 0.5\n"
    "\n"
    "ERRS\n"
    "Na1 0.001 0.001 0.001\n"
    "TYPE\n"
    "Na 1.0 1 1 0\n"
    "Cl 1.8 0 1 0\n"
    "BMAX Na Cl 3.0\n"
    "MODL 2\n";

// Keyword layout: each record is known by its first word, the coordinates may be fractions such as
// 1/2, and the B values come in ITF records apart from the atoms.
const char* kNaClOld =
    "COL  ICSD Collection Code 0\n"
    "FORM Na Cl\n"
    "CELL a=5.640(1) b=5.640(1) c=5.640(1) al=90. be=90. ga=90.\n"
    "SGR  F m -3 m  (225) - cubic\n"
    "PARM Atom__No OxStat Wyck -----X----- -----Y----- -----Z----- -SOF-\n"
    "     Na  1 1.000 4a  0          0          0\n"
    "     Cl  1 -1.000 4b 1/2        1/2        1/2\n"
    "ITF  Na  1 B=1.20(1)\n"
    "ITF  Cl  1 B=1.00(1)\n";

// The same crystal in the layout that opens with "*data for ICSD". Number and symbol of the group
// stand on separate lines, so a test can spoil one and keep the other, and B is the last column of
// the atom line.
const char* kNaClNew =
    "*data for ICSD #0\n"
    "Structured  Na Cl\n"
    "Unit Cell 5.640(1) 5.640(1) 5.640(1) 90. 90. 90.\n"
    "SG Number 225\n"
    "Space Group F m -3 m\n"
    "Atom  (site)  OxStat  Mult Wyck  X  Y  Z  SOF  H  ITF(B)\n"
    " Na  1  +1  4  a  0  0  0  1.  0  1.20\n"
    " Cl  1  -1  4  b  1/2  1/2  1/2  1.  0  1.00\n"
    "*end\n";

// The group is given as 'A-154-1', with the number 154 in the middle. On an atom line the slash
// parts label and species; then come occupancy, x, y, z and B. The comment between the atoms must
// not end the list.
const char* kQuartzIns =
    "# test input\n"
    "PHNAME1 = 'Quartz': Phase name\n"
    "VNS1 = 'A-154-1': Space group\n"
    "CELLQ 4.9134 4.9134 5.4052 90.0 90.0 120.0 0.0 0000000\n"
    "Si1/Si4+ 1.0 0.4697 0.0 0.0 0.50 00000\n"
    "# comment between atoms\n"
    "O1/O2- 1.0 0.4133 0.2672 0.1188 0.80 00000\n"
    "}\n";

// Changes the first match only and returns the text as it was if there is none, so the passage
// must agree to the letter, blanks and line ends included.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}
}  // namespace

class KeywordReaders : public ReaderTest {};

TEST_F(KeywordReaders, CrystalMaker) {
    ASSERT_EQ(readCMfile(write("nacl.cmt", kNaClCmt), *scene), 0);
    EXPECT_EQ(scene->title, "Test NaCl");
    EXPECT_EQ(phase().cell.lattice, 'F');
    EXPECT_STREQ(phase().cell.symbol, "F m -3 m");
    // The 48 operations of m-3m times the 4 translations of the F lattice.
    EXPECT_EQ(phase().n_symmpos, 192);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_FLOAT_EQ(site(0).esd[0], 0.001f);
    EXPECT_FLOAT_EQ(site(1).esd[0], 0.0f);  // fewer esd lines than sites
    EXPECT_FLOAT_EQ(site(1).x, 0.5f);
    EXPECT_EQ(scene->n_atom_spec, 2);
    ASSERT_EQ(phase().bond_rules.size(), 1u);
    EXPECT_STREQ(phase().bond_rules[0]->A2, "Cl");
    EXPECT_FLOAT_EQ(phase().bond_rules[0]->dmax, 3.0f);
    EXPECT_EQ(phase().bond_rules[0]->poly, 1);
    EXPECT_EQ(scene->model, 2);
}

TEST_F(KeywordReaders, CrystalMakerListedOperatorsWithCentring) {
    // The space group symbol is taken out, so the symmetry can come only from the lattice letter
    // and the two listed operators.
    std::string text =
        replaced(kNaClCmt, "SPGR F m -3 m\n", "LATC  F\nSYMM  x y z\nSYMM  -x -y -z\n");
    ASSERT_EQ(readCMfile(write("s.cmt", text), *scene), 0);
    // Two operators, identity and inversion, times the 4 centring translations of F.
    EXPECT_EQ(phase().n_symmpos, 8);
}

// At most 201 SYMM lines, as a phase holds; the file is refused beyond. The operators
// with the centring copies of the lattice letter are judged by the one check, which
// bounds the operations, not the lines times the copies: 60 lines of the identity with
// F are the four operations of F 1. A component longer than the 9 characters of the
// operator-text table is read as a CIF's operator is: the list no longer goes through
// that table.
TEST_F(KeywordReaders, CrystalMakerSymmetryLimits) {
    std::string many = "LATC  F\n";
    // 60 lines times 4 copies would be 240, above the limit of 201, but with the repeats dropped
    // only 4 operations remain.
    for (int i = 0; i < 60; ++i) many += "SYMM  x y z\n";
    ASSERT_EQ(readCMfile(write("f.cmt", replaced(kNaClCmt, "SPGR F m -3 m\n", many)), *scene), 0)
        << log.log;
    EXPECT_EQ(phase().n_symmpos, 4);
    EXPECT_EQ(phase().cell.lattice, 'F');
    EXPECT_EQ(log.log.find("out of range"), std::string::npos) << log.log;

    fresh();
    // Emptied so that a message from the earlier read cannot satisfy the searches below.
    log.log.clear();
    many = "";
    // One line more than the 201 allowed, the smallest count that is refused.
    for (int i = 0; i < 202; ++i) many += "SYMM  x y z\n";
    ASSERT_EQ(readCMfile(write("p.cmt", replaced(kNaClCmt, "SPGR F m -3 m\n", many)), *scene), -1);
    EXPECT_NE(
        log.log.find("Number of Symmetry Operation out of range\n nPos=202\n MAX_SYMM_POS=201\n"),
        std::string::npos)
        << log.log;
    EXPECT_NE(log.log.find("======================================================"),
              std::string::npos);

    fresh();
    // "x+0.500000" has 10 characters, one more than the table's 9, so a cut at that width would go
    // unnoticed in the value but not in the path taken.
    std::string longText =
        replaced(kNaClCmt, "SPGR F m -3 m\n", "SYMM  x y z\nSYMM  x+0.500000 y z\n");
    ASSERT_EQ(readCMfile(write("l.cmt", longText), *scene), 0) << log.log;
    ASSERT_EQ(phase().n_symmpos, 2);
    EXPECT_DOUBLE_EQ(phase().symmpos[1].t[0], 0.5);
}

// A SYMM line that is no operator is named; the operators are then not used and the
// group follows from the symbol, as for a CIF whose operators are not all readable.
TEST_F(KeywordReaders, CrystalMakerUnreadableOperator) {
    // In turn: a third component with no axis, a stray point after a valid one, and a division by
    // zero.
    for (const char* symm : {"x,y,.", "x, y, z.", "x+1/0, y, z"}) {
        SCOPED_TRACE(symm);
        fresh();
        log.log.clear();
        // SPGR stays in the text, since the group has to follow from it once the operators are
        // dropped.
        std::string text =
            replaced(kNaClCmt, "SPGR F m -3 m\n",
                     std::string("SPGR F m -3 m\nSYMM  x, y, z\nSYMM  ") + symm + "\n");
        ASSERT_EQ(readCMfile(write("u.cmt", text), *scene), 0);
        EXPECT_NE(log.log.find(std::string("The symmetry operator '") + symm +
                               "' of the file is not readable"),
                  std::string::npos)
            << log.log;
        // The readable identity line is dropped along with the bad one; otherwise fewer than the
        // 192 operations of F m -3 m would result.
        EXPECT_EQ(phase().n_symmpos, 192);
    }
}

TEST_F(KeywordReaders, CrystalMakerEsdsBeforeAtoms) {
    // These esd lines come before any site exists. Their value of 1 must not turn up later on the
    // sites that take the same positions in the list.
    std::string text = std::string("ERRS\nX1 1 1 1\nX2 1 1 1\n") + kNaClCmt;
    ASSERT_EQ(readCMfile(write("e.cmt", text), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_FLOAT_EQ(site(1).esd[0], 0.0f);
}

TEST_F(KeywordReaders, IcsdKeywordLayout) {
    ASSERT_EQ(readICSDfile(write("nacl.ics", kNaClOld), *scene), 0);
    EXPECT_EQ(scene->title, "Na Cl");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.64f);
    // The bracket counts units of the last digit: 5.640(1) means an esd of 0.001. The angle "90."
    // has no bracket and gets 0.
    EXPECT_FLOAT_EQ(phase().cell.esd[0], 0.001f);
    EXPECT_FLOAT_EQ(phase().cell.alpha, 90.0f);
    EXPECT_FLOAT_EQ(phase().cell.esd[3], 0.0f);
    EXPECT_EQ(phase().cell.number, 225);
    EXPECT_EQ(phase().n_symmpos, 192);
    ASSERT_EQ(phase().sites.size(), 2u);
    // Joined from the element and the atom number, which are separate columns in the PARM record.
    EXPECT_STREQ(site(0).label, "Na1");
    EXPECT_FLOAT_EQ(site(1).x, 0.5f);
    EXPECT_FLOAT_EQ(site(0).biso, 1.2f);
    EXPECT_FLOAT_EQ(site(1).biso, 1.0f);
    EXPECT_EQ(phase().iso_type, 0);
    EXPECT_EQ(phase().use_aniso, 0);
}

TEST_F(KeywordReaders, IcsdSymbolVariants) {
    struct {
        const char* sgr;
        int result;
        // Null where the symbol is not compared. The setting is compared only for reads that
        // succeed, so the 0 in the case without an SGR record is never used.
        const char* symbol;
        int setting;
    } cases[] = {{"SGR  R -3 m H\n", 0, "R -3 m", 1},
                 {"SGR  R -3 m R\n", 0, "R -3 m", 2},
                 {"SGR  P 21/c (14)\n", 0, nullptr, 1},
                 {"", -1, nullptr, 0}};
    for (auto& c : cases) {
        fresh();
        std::string text = replaced(kNaClOld, "SGR  F m -3 m  (225) - cubic\n", c.sgr);
        // Equal edges and equal angles are the shape of rhombohedral axes, so the R -3 m H case
        // gets c = 15.640 beside a = 5.640. P 21/c also expects setting 1 and gets the same
        // change.
        if (c.setting == 1) text = replaced(text, "c=5.640(1)", "c=15.640(1)");  // hexagonal axes
        EXPECT_EQ(readICSDfile(write("v.ics", text), *scene), c.result) << c.sgr;
        if (c.symbol) {
            EXPECT_STREQ(phase().cell.symbol, c.symbol) << c.sgr;
        }
        if (c.result == 0) {
            EXPECT_EQ(phase().cell.setting, c.setting) << c.sgr;
        }
    }
}

// The origin-choice marker is decided once the group number is known.
TEST_F(KeywordReaders, IcsdOriginChoiceTwo) {
    // No number in brackets here, so 227 has to be found from the symbol before the Z can be
    // turned into setting 2.
    std::string text = replaced(kNaClOld, "SGR  F m -3 m  (225) - cubic\n", "SGR  F d -3 m Z\n");
    ASSERT_EQ(readICSDfile(write("z.ics", text), *scene), 0);
    EXPECT_EQ(phase().cell.number, 227);
    EXPECT_EQ(phase().cell.setting, 2);
    EXPECT_EQ(phase().n_symmpos, 192);
}

// Records that name sites by a running count are ignored past the last site.
TEST_F(KeywordReaders, IcsdRecordsBeyondTheSites) {
    // Both the ITF records and the tensor block now have a third entry, while the structure has
    // two sites.
    std::string text =
        std::string(kNaClOld) + "ITF  X  1 B=9.0(1)\n" +
        "TF   Atom U(1,1)\n     Na 1 0.1 0.1 0.1 0 0 0\n esd\n     Cl 1 0.2 0.2 0.2 0 0 0\n esd\n"
        "     K  1 0.3 0.3 0.3 0 0 0\n esd\n";
    ASSERT_EQ(readICSDfile(write("x.ics", text), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 2u);
    // Cl keeps its own 0.2; the 0.3 of the surplus K entry must not land on the last site.
    EXPECT_FLOAT_EQ(site(1).aniso[0], 0.2f);
    EXPECT_EQ(phase().use_aniso, 1);
    EXPECT_EQ(phase().aniso_type, 0);
}

TEST_F(KeywordReaders, IcsdDataForLayout) {
    ASSERT_EQ(readICSDfile(write("n.ics", kNaClNew), *scene), 0);
    EXPECT_EQ(scene->title, "Na Cl");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.64f);
    EXPECT_EQ(phase().cell.number, 225);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_FLOAT_EQ(site(0).biso, 1.2f);
    EXPECT_FLOAT_EQ(site(1).z, 0.5f);

    fresh();
    std::string text = replaced(kNaClNew, "Space Group F m -3 m", "Space Group X 9 9 9");
    // The unreadable symbol is reported as -2, yet the phase still gets the 192 operations, which
    // here can follow only from SG Number 225.
    ASSERT_EQ(readICSDfile(write("f.ics", text), *scene), -2);
    EXPECT_EQ(phase().cell.setting, 1);
    EXPECT_EQ(phase().n_symmpos, 192);
}

TEST_F(KeywordReaders, IcsdDataForTensorsByLabel) {
    // Cl1 is the second site but heads the table, so rows must be matched by label and not by
    // position. Xx9 matches no site, and the Na1 row after it is not taken: its 0.4 stays out of
    // the phase.
    std::string text = replaced(kNaClNew, "*end\n",
                                "Lbl Type U11 U22 U33 U12 U13 U23\nCl1 Cl 0.1 0.2 0.3 0 0 0\n"
                                "Xx9 X 0.5 0.5 0.5 0 0 0\nNa1 Na 0.4 0.4 0.4 0 0 0\n*end\n");
    ASSERT_EQ(readICSDfile(write("t.ics", text), *scene), 0);
    EXPECT_FLOAT_EQ(site(1).aniso[2], 0.3f);
    EXPECT_FLOAT_EQ(site(0).aniso[0], 0.0f);  // after the unknown label
    EXPECT_EQ(phase().use_aniso, 1);
}

TEST_F(KeywordReaders, Kalder) {
    scene->tab_name = "quartz.ins";
    std::string p = write("quartz.ins", kQuartzIns);
    ASSERT_EQ(readINSfile(p, 0, *scene), 0);
    EXPECT_EQ(scene->title, "Quartz");
    EXPECT_EQ(phase().cell.number, 154);
    EXPECT_EQ(phase().cell.setting, 1);
    // Group 154 has a primitive lattice, so its 6 operations are not multiplied by any centring.
    EXPECT_EQ(phase().n_symmpos, 6);
    EXPECT_FLOAT_EQ(phase().cell.gamma, 120.0f);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_STREQ(site(0).label, "Si1");
    EXPECT_STREQ(site(0).symbol, "Si");
    EXPECT_FLOAT_EQ(site(0).x, 0.4697f);
    EXPECT_FLOAT_EQ(site(1).biso, 0.8f);
    EXPECT_EQ(phase().use_aniso, 0);
    EXPECT_EQ(phase().aniso_type, 1);
    // Same directory and base name as the input, with .ffe in place of .ins.
    EXPECT_EQ(scene->orffe_path, dir + "/quartz.ffe");
}

TEST_F(KeywordReaders, KalderVariants) {
    struct {
        const char* from;
        const char* to;
        int result;
        // Null where the read succeeds and the log is not searched.
        const char* message;
    } cases[] = {
        {"'A-154-1'", "'I-154-1'", -1, "Change the space group volume name from <I> to <A>."},
        // the cell list goes on into the following lines; here it ends short
        {"CELLQ 4.9134 4.9134 5.4052 90.0 90.0 120.0 0.0 0000000\nSi1/Si4+ 1.0 0.4697 0.0 0.0 0.50 "
         "00000\n# "
         "comment between atoms\nO1/O2- 1.0 0.4133 0.2672 0.1188 0.80 00000",
         "CELLQ\nSi1/Si4+ 1.0 0.4697 0.0 0.0 0.50", -1, "Check unit cell parameters."},
        {"0.4133 0.2672 0.1188 0.80", "0.4133 0.2672", -1, "Check structure parameters."},
        {"Si1/Si4+", "Si1 Si4+", 0, nullptr},
    };
    for (auto& c : cases) {
        fresh();
        log.log.clear();
        std::string text = replaced(kQuartzIns, c.from, c.to);
        EXPECT_EQ(readINSfile(write("v.ins", text), 0, *scene), c.result) << c.to;
        if (c.message) {
            EXPECT_NE(log.log.find(c.message), std::string::npos) << c.to;
        }
    }
    fresh();
    // One atom line without its slash is passed over and the read still succeeds, as the last case
    // above shows. With both slashes gone no atom is left, and that is an error.
    std::string none = replaced(replaced(kQuartzIns, "Si1/Si4+", "Si1 Si4+"), "O1/O2-", "O1 O2-");
    EXPECT_EQ(readINSfile(write("n.ins", none), 0, *scene), -1);
    EXPECT_NE(log.log.find(" Structure parameters should be given for the first phase."),
              std::string::npos);
}

TEST_F(KeywordReaders, KalderTensorsAndSettings) {
    // Six tensor values take the place of the single B, and they run on into a second line.
    std::string text =
        replaced(kQuartzIns, "Si1/Si4+ 1.0 0.4697 0.0 0.0 0.50 00000",
                 "Si1/Si4+ 1.0 0.4697 0.0 0.0 0.0123 0.0150\n0.0100 0.0071 0.0 0.0 0000000000");
    ASSERT_EQ(readINSfile(write("t.ins", text), 0, *scene), 0);
    EXPECT_FLOAT_EQ(site(0).aniso[0], 0.0123f);
    // The fourth value, 0.0071, is the second one on the continuation line, so this also checks
    // that the list is read across the line end.
    EXPECT_FLOAT_EQ(site(0).aniso[3], 0.0071f);
    EXPECT_EQ(site(0).biso, 0.0f);
    EXPECT_EQ(phase().use_aniso, 1);

    struct {
        const char* vns;
        // Not simply the last number of the name: 'A-68-2' gives 7, while 'A-62-2' gives 2.
        int setting;
    } cases[] = {{"'A-68-2'", 7}, {"'A-62-2'", 2}};
    for (auto& c : cases) {
        fresh();
        std::string t = replaced(kQuartzIns, "'A-154-1'", c.vns);
        // Groups 62 and 68 are orthorhombic, so the hexagonal angle of the quartz cell has to
        // become 90.
        t = replaced(t, "90.0 90.0 120.0", "90.0 90.0 90.0");
        ASSERT_EQ(readINSfile(write("s.ins", t), 0, *scene), 0) << c.vns;
        EXPECT_EQ(phase().cell.setting, c.setting) << c.vns;
    }
}
