// Symmetry operators as files write them: one parser reads the operator that is
// checked and the one that is built; an operator that is no isometry is named and not
// used; translations a little off the table's are built as written; a name's centring
// or origin choice is said where the operators need it (the CIFs and CrystalMaker files
// of tests/fixtures/formats/symops, scripts/gen_symop_fixtures.py).
#include <cmath>

#include "formats/molecule_utils.h"
#include "formats/readers.h"
#include "model/build/load_pipeline.h"
#include "tests/formats/reader_test_support.h"

namespace {

class SymopChecks : public ReaderTest {
  protected:
    // The fixture opened and built as File > Open does.
    void openAndBuild(const char* name) {
        ASSERT_EQ(openFresh(fixturePath(std::string("symops/") + name)), 0) << log.log;
        Load::load_data(2, *scene, nullptr);
    }
    // Whether the phase has the operation (W row by row) with the translation t
    // (modulo whole cells, to 1e-6).
    bool hasOperation(const int (&W)[9], const double (&t)[3]) {
        for (int i = 0; i < phase().n_symmpos; ++i) {
            const _SYMMPOS& p = phase().symmpos[i];
            bool same = true;
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) same = same && p.W[r + 3 * c] == W[3 * r + c];
                const double d = p.t[r] - t[r];
                same = same && std::fabs(d - std::round(d)) < 1e-6;
            }
            if (same) return true;
        }
        return false;
    }
};

const int kInversion[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
const int kMirrorZ[9] = {1, 0, 0, 0, 1, 0, 0, 0, -1};

}  // namespace

TEST_F(SymopChecks, EachFileBuildsWhatItsOperatorsSay) {
    const struct {
        const char* file;
        int positions;       // symmetry positions built
        int number;          // group number shown (0: no table setting; -1: not checked)
        const char* group;   // group name shown, or null
        const char* said;    // in the log, or null
        const char* unsaid;  // not in the log, or null
    } cases[] = {
        // An operator that is no isometry is named, and the name's operators are used.
        {"det0_operator.cif", 1, 1, "P 1",
         "The symmetry operator 'x,x,z' of the file is no symmetry operation (the "
         "determinant of its rotation part is 0, not 1 or -1)",
         "used as they stand"},
        {"doubled_axis_operator.cif", 1, 1, "P 1",
         "The symmetry operator 'x,y,2z' of the file is no symmetry operation (the "
         "determinant of its rotation part is 2",
         nullptr},
        {"cm_doubled_axis.cmt", 1, -1, nullptr,
         "The symmetry operator '2x y z' of the file is no symmetry operation", nullptr},
        // Written without blanks or with coefficients, the operators are read as the
        // check reads them.
        {"cm_p-1_no_blanks.cmt", 2, -1, nullptr, nullptr, "not readable"},
        {"cm_p-1_coefficients.cmt", 2, -1, nullptr, nullptr, "not readable"},
        {"cm_repeated_axis.cmt", 1, -1, nullptr,
         "The symmetry operator 'x z+z y' of the file is no symmetry operation (the "
         "determinant of its rotation part is -2",
         nullptr},
        // Translations within 1/48 of the table's but off the digits files write: built
        // as written, at number 0 (no table setting), with a word.
        {"p-1_small_shift.cif", 2, 0, "P -1",
         "The translations of the symmetry operators of the file are not those of the "
         "space group 'P -1'; the operators are used as written.",
         nullptr},
        {"mirror_small_shift.cif", 2, 0, nullptr, "the operators are used as written", nullptr},
        // A complete list of the primitive group under a centred name: the name's
        // centring is added, and said.
        {"c2c_name_p2c_operators.cif", 8, 15, "C 2/c",
         "The symmetry operators of the file list no centring vectors; those of the "
         "lattice letter C of the space group 'C 1 2/c 1' are added.",
         nullptr},
        {"fm-3m_name_pm-3m_operators.cif", 192, 225, "F m -3 m",
         "those of the lattice letter F of the space group 'F m -3 m' are added", nullptr},
        // The identity alone under C 1 2/c 1: C 1 is built and shown as C 1.
        {"c2c_name_identity_only.cif", 2, 0, "C 1",
         "The symmetry operators of the file are not those of the space group 'C 1 2/c 1'",
         nullptr},
        // A name without ":2" over the operators of origin choice 2.
        {"i41amd_origin2_unsuffixed.cif", 32, 141, "I 41/a m d",
         "are those of the space group 'I 41/a m d' in origin choice 2", "are not those of"},
        {"pmmn_origin2_unsuffixed.cif", 8, 59, "P m m n",
         "are those of the space group 'P m m n' in origin choice 2", "are not those of"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        openAndBuild(k.file);
        EXPECT_EQ(phase().n_symmpos, k.positions) << log.log;
        if (k.number >= 0) {
            EXPECT_EQ(phase().cell.number, k.number) << log.log;
        }
        if (k.group) {
            EXPECT_EQ(trimRight(phase().cell.symbol), k.group);
        }
        if (k.said) {
            EXPECT_NE(log.log.find(k.said), std::string::npos) << log.log;
        }
        if (k.unsaid) {
            EXPECT_EQ(log.log.find(k.unsaid), std::string::npos) << log.log;
        }
        EXPECT_GT(scene->n_atoms, 0);
    }
}

// Built as written, as pymatgen builds them: the centre of symmetry at (0.0075, 0.005,
// 0.0025), not at the origin (0.19 A apart); the mirror at z = 0.0072.
TEST_F(SymopChecks, TranslationsAsWritten) {
    openAndBuild("p-1_small_shift.cif");
    EXPECT_TRUE(hasOperation(kInversion, {0.015, 0.01, 0.005}));
    EXPECT_FALSE(hasOperation(kInversion, {0, 0, 0}));
    openAndBuild("mirror_small_shift.cif");
    EXPECT_TRUE(hasOperation(kMirrorZ, {0, 0, 0.0144}));
    EXPECT_FALSE(hasOperation(kMirrorZ, {0, 0, 0}));
}

// SYMM x,y,z without blanks was read as x+y+z in its first component; -1*x as x.
TEST_F(SymopChecks, CrystalMakerOperatorsAsChecked) {
    for (const char* file : {"cm_p-1_no_blanks.cmt", "cm_p-1_coefficients.cmt"}) {
        SCOPED_TRACE(file);
        openAndBuild(file);
        EXPECT_TRUE(hasOperation(kInversion, {0, 0, 0}));
        EXPECT_EQ(scene->n_atoms, 4);
    }
}
