// What a reader says quotes the file as text a person can read, names what is wrong,
// and stays short however many lines are wrong.
#include <string>

#include "formats/inp_readers.h"
#include "formats/open_structure.h"
#include "formats/readers.h"
#include "model/core/shown_text.h"
#include "tests/formats/reader_test_support.h"

namespace {

class FileMessages : public ReaderTest {
  protected:
    int open(const std::string& path) { return openFresh(path); }
    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

// Refusals and skips quote the file's bytes; the box and the log get text, with a byte
// of another encoding escaped and a NUL named.
TEST_F(FileMessages, RefusalsQuoteTheFileAsText) {
    const struct {
        const char* file;
        int result;
        const char* said;  // in the refusal's reason and the log
    } cases[] = {
        {"messages/latin1_cell.cif", -1, "b=5.64\\xB0 "},
        {"messages/nul_cell.cif", -1, "b=5<NUL>.64 "},
        {"messages/fraction_count.vasp", -1,
         "Line 7 of the file (" ZELK_TEST_DIR
         "/fixtures/formats/messages/fraction_count.vasp), the atom counts, gives the atom "
         "count 0.5 for Cl: a count is a whole number"},
        {"messages/short_counts.vasp", -1, "end on line 8 after 1 of its 2 elements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(open(fixturePath(c.file)), c.result) << log.log;
        EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
        EXPECT_NE(log.log.find(c.said), std::string::npos) << log.log;
        EXPECT_FALSE(needsShowing(log.log)) << log.log;
        EXPECT_FALSE(needsShowing(reason)) << reason;
    }
}

// A grid file that is there but gives no grid is said to be so, not to be missing.
TEST_F(FileMessages, GamessGridFileThatGivesNoGrid) {
    const struct {
        const char* input;
        const char* said;
    } cases[] = {
        {"water", "water.mmp) gives no grid (three counts, the origin and three steps"},
        {"alone", "alone.mmp) was not opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        fresh();
        log.log.clear();
        ASSERT_EQ(readGAMESSfile(fixturePath("messages/" + std::string(c.input) + ".inp"), *scene),
                  0);
        EXPECT_NE(log.log.find(c.said), std::string::npos) << log.log;
        EXPECT_EQ(scene->type, 19) << "built as a molecule";
        EXPECT_EQ(phase().sites.size(), 3u);
    }
}

// A file of many lines, rows or sites that are left out names the first few and counts
// the rest in one line: a million log lines held the window for a minute and a half.
TEST_F(FileMessages, ManyLinesLeftOutAreCounted) {
    const int n = 1000;
    std::string elementLast = std::to_string(n + 1) + "\nelement last\nNa 0 0 0\n";
    std::string farAway = std::to_string(n + 1) + "\nfar away\nNa 0 0 0\n";
    std::string xsf = "ATOMS\n11 0 0 0\n";
    std::string vasp = "NaCl\n1.0\n5.64 0 0\n0 5.64 0\n0 0 5.64\nNa Cl\n1 " + std::to_string(n) +
                       "\nDirect\n0 0 0\n";
    std::string cif =
        "data_x\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
        "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
        "Na1 0 0 0\n";
    for (int i = 0; i < n; ++i) {
        elementLast += "0.0 0.0 " + std::to_string(i) + ".0 Cl\n";
        farAway += "Cl 1e6 0 " + std::to_string(i) + "\n";
        xsf += "17 0,5 0 0\n";
        vasp += "0,5 0.5 0.5\n";
        cif += "Cl" + std::to_string(i) + " 0.5 0.5 0.5 0.5 0.5\n";
    }
    const struct {
        const char* file;
        std::string content;
        const char* named;    // each named one
        const char* counted;  // the closing line
    } cases[] = {
        {"flood.xyz", elementLast, "is not an atom (a name and three numbers)",
         "995 more lines that are not atoms were not read (1000 in all).\n"},
        {"far.xyz", farAway, "was skipped: its coordinates are not usable numbers",
         "995 more sites were skipped (1000 in all).\n"},
        {"flood.xsf", xsf, "An atom line of the file is not a name and three numbers",
         "995 more atom lines that are not a name and three numbers were not read (1000 in "
         "all).\n"},
        {"flood.vasp", vasp, "is not three numbers and is not read",
         "995 more atom lines that are not three numbers were not read (1000 in all).\n"},
        {"flood.cif", cif, "A row of the atom site loop with 6 values for 4 columns",
         "995 more rows of the atom site loop were not read (1000 in all).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(open(write(c.file, c.content)), 0) << log.log.substr(0, 2000);
        EXPECT_EQ(count(log.log, c.named), 5u) << log.log.substr(0, 2000);
        EXPECT_EQ(count(log.log, c.counted), 1u) << log.log.substr(0, 2000);
        EXPECT_EQ(phase().sites.size(), 1u);
    }
}

// Text after the ';' that closes a text field is read on, as gemmi reads it (the peers
// test compares the crystals); without a blank between, the file is refused, as gemmi
// refuses it, with the line named.
TEST_F(FileMessages, TextAfterAClosingSemicolon) {
    ASSERT_EQ(open(fixturePath("cif/textfield_closing_item.cif")), 0) << log.log;
    EXPECT_FLOAT_EQ(phase().cell.c, 5.6402f);
    EXPECT_FLOAT_EQ(phase().cell.esd[2], 0.0002f);
    EXPECT_EQ(open(fixturePath("messages/textfield_closing_glued.cif")), -1) << log.log;
    EXPECT_NE(reason.find("Line 8 of the file"), std::string::npos) << reason;
    EXPECT_NE(reason.find("closes a text field and goes on without a blank after the ';': "
                          ";_cell_length_c 5.6402(2)"),
              std::string::npos)
        << reason;
}

}  // namespace
