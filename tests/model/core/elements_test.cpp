/*
 * Loads element tables into the global dPar and checks how symbols are looked up there and how
 * radii and colours reach atom specs and sites. The path runs from elements.ini in the directory
 * named by progvar, through loadDefPar into dPar, then through setAtomTypeProperty or
 * update_atom_type. Before each test the fixture loads a table whose values are computed from the
 * row number, so an expected value also tells which row and column was read. Both progvar and dPar
 * are global, so the order of loading matters within a test.
 */
#include "model/core/elements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "scratch_dir.h"

namespace {

// The fixture table: row Z holds atomic radius 1 + Z/100, van der Waals radius
// 2 + Z/100, ionic radius 0.5 + Z/100 and the colour (Z/100, 0.5, 0.25); the last row, 110 "XX",
// is the fallback.
const char* const kFixtureDir = ZELK_TEST_DIR "/fixtures/model/";
// For row 17 the three radii are 1.17 atomic, 2.17 van der Waals and 0.67 ionic. Within a row they
// differ by at least 0.5, so reading the wrong column cannot pass as rounding.
float atomicOf(int z) {
    return 1 + z / 100.0f;
}
float vdwOf(int z) {
    return 2 + z / 100.0f;
}
float ionicOf(int z) {
    return 0.5f + z / 100.0f;
}
float redOf(int z) {
    return z / 100.0f;
}

class ElementTable : public testing::Test {
  protected:
    // Taken while the fixture is constructed, before SetUp points progvar elsewhere, and put back
    // in TearDown. The table itself is not restored; each test starts by loading the fixture table
    // again.
    std::string savedProg = progvar;
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scope{&sink};

    void SetUp() override { ASSERT_TRUE(loadFrom(kFixtureDir, "elements_test.ini")); }
    void TearDown() override { progvar = savedProg; }

    // Loads the named table as the program directory's "elements.ini".
    bool loadFrom(const std::string& dir, const std::string& name) {
        // The scratch directory is a local, so the table has to be read before this function
        // returns. Later lookups use dPar and not the file.
        ScratchDir tmp;
        tmp.write("elements.ini", readAll(dir + name));
        progvar = tmp.dir();
        return loadDefPar() == 1;
    }
};

_ATOMSPEC specFor(const char* symbol) {
    _ATOMSPEC s;
    std::memset(&s, 0, sizeof s);
    copyText(s.symbol, symbol);
    // An alpha of 0.5 differs from the opaque 1.0 that new specs get, so a lookup that overwrote
    // it would be noticed.
    s.color[3] = s.poly_color[3] = 0.5f;
    return s;
}

TEST_F(ElementTable, ShippedTableLoads) {
    ASSERT_TRUE(loadFrom(ZELK_DATA_DIR "/", "elements.ini"));
    // Rows are stored from index 0, so element 17 sits at index 16.
    EXPECT_STREQ(dPar[16].symbol, "Cl");
    for (int i = 0; i < N_ELEMENT_ROWS; ++i) EXPECT_EQ(dPar[i].number, i + 1);
    EXPECT_TRUE(sink.errors.empty());
}

TEST_F(ElementTable, LookupByFirstTwoLettersInXxCaseWithFallback) {
    // CL, for example, is looked up as Cl, finds row 17 and gets radius 1.17 and red 0.17. Digits
    // and charges after the letters do not take part, and Ds, which has no row, falls to 110.
    const struct {
        const char* symbol;
        int z;  // 110: fallback row
    } cases[] = {{"Cl", 17},
                 {"CL", 17},
                 {"cl", 17},
                 {"O", 8},
                 {"o", 8},
                 {"Fe3", 26},
                 {"Cf", 98},
                 {"Mt", 109},
                 {"Xx", 110},
                 {"", 110},
                 {"XX", 110},
                 {"Ds", 110},
                 // deuterium and tritium look like hydrogen; a charge is no letter
                 {"D", 1},
                 {"d", 1},
                 {"T", 1},
                 {"D+", 1},
                 {"O2-", 8},
                 {"Na+", 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        _ATOMSPEC s = specFor(c.symbol);
        setAtomTypeProperty(s, 0);
        EXPECT_FLOAT_EQ(s.radius, atomicOf(c.z));
        EXPECT_FLOAT_EQ(s.color[0], redOf(c.z));
        EXPECT_FLOAT_EQ(s.poly_color[0], redOf(c.z));
        EXPECT_FLOAT_EQ(s.color[1], 0.5f);
        EXPECT_FLOAT_EQ(s.color[2], 0.25f);
        EXPECT_FLOAT_EQ(s.color[3], 0.5f);  // alpha untouched
        EXPECT_FLOAT_EQ(s.poly_color[3], 0.5f);
        // The lookup normalises the case only for itself; the spelling in the spec stays as the
        // document gave it.
        EXPECT_STREQ(s.symbol, c.symbol);
    }
}

TEST_F(ElementTable, RadiiTypeChoosesTheColumn) {
    // An unknown type affects the radius alone: Si then has the fallback's 2.10 but still its own
    // red of 0.14.
    const struct {
        int type;
        float radius;
    } cases[] = {{0, atomicOf(14)},
                 {1, ionicOf(14)},
                 {2, vdwOf(14)},
                 {3, atomicOf(110)},  // unknown type: the fallback's atomic radius stays
                 {-1, atomicOf(110)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        _ATOMSPEC s = specFor("Si");
        setAtomTypeProperty(s, c.type);
        EXPECT_FLOAT_EQ(s.radius, c.radius);
        EXPECT_FLOAT_EQ(s.color[0], redOf(14));
    }
}

TEST_F(ElementTable, BadTablesAreRefusedAndLeaveTheTableAsItWas) {
    std::vector<std::string> rows;
    {
        std::string all = readAll(std::string(kFixtureDir) + "elements_test.ini");
        size_t start = 0, nl;
        // Splits at newlines and keeps only ended lines. The row count is asserted next, because
        // the cases below index into rows directly.
        while ((nl = all.find('\n', start)) != std::string::npos) {
            rows.push_back(all.substr(start, nl - start));
            start = nl + 1;
        }
    }
    ASSERT_EQ(rows.size(), (size_t)N_ELEMENT_ROWS);
    auto join = [](const std::vector<std::string>& r) {
        std::string s;
        for (const std::string& l : r) s += l + "\n";
        return s;
    };
    // Each bad table differs from the valid one in a single respect, so a refusal can be traced to
    // that change. Index 40 is row 41, index 2 is row 3 and index 5 is row 6.
    std::vector<std::string> oneShort(rows.begin(), rows.end() - 1);
    std::vector<std::string> longSymbol = rows;
    longSymbol[40] =
        " 41 Niobiumxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
        "xxxxx 1.0 2.0 3.0 0.1 0.2 0.3";
    std::vector<std::string> fourLetters = rows;
    fourLetters[40] = " 41 Nbxy 1.0 2.0 3.0 0.1 0.2 0.3";
    std::vector<std::string> missingColumn = rows;
    missingColumn[2] = "  3 Li 1.0 2.0 3.0 0.1 0.2";
    std::vector<std::string> notANumber = rows;
    // C's number parsing accepts the text nan, so a row like this is refused only if the value
    // itself is checked after reading.
    notANumber[5] = "  6 C 1.0 nan 3.0 0.1 0.2 0.3";

    const struct {
        const char* name;
        std::string text;
    } cases[] = {{"one row short", join(oneShort)},
                 {"symbol longer than its field", join(longSymbol)},
                 {"four-letter symbol", join(fourLetters)},
                 {"row with seven values", join(missingColumn)},
                 {"radius not a number", join(notANumber)},
                 {"empty file", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir tmp;
        tmp.write("elements.ini", c.text);
        progvar = tmp.dir();
        // Errors pile up in the sink over the cases; clearing them lets the comparison below
        // demand exactly one message per load.
        sink.errors.clear();
        EXPECT_EQ(loadDefPar(), 0);
        EXPECT_EQ(sink.errors,
                  std::vector<std::string>{"The file (elements.ini) was not opend.\n"});
        // The values come from the fixture table loaded in SetUp. Rows 41 and 3 are among those
        // altered above, so a loader that filled dPar before it had checked the whole file could
        // show here.
        EXPECT_STREQ(dPar[40].symbol, "Nb");
        EXPECT_FLOAT_EQ(dPar[2].blue, 0.25f);
    }

    // Blank lines between rows do not count as rows.
    std::vector<std::string> blanks = rows;
    // The later insertion at the front shifts this one, so the blanks end up at positions 0 and
    // 11. If either counted as a row, XX would not land in the last slot.
    blanks.insert(blanks.begin() + 10, "   ");
    blanks.insert(blanks.begin(), "");
    ScratchDir tmp;
    tmp.write("elements.ini", join(blanks));
    progvar = tmp.dir();
    EXPECT_EQ(loadDefPar(), 1);
    EXPECT_STREQ(dPar[N_ELEMENT_ROWS - 1].symbol, "XX");
}

TEST_F(ElementTable, MissingTableIsReported) {
    ScratchDir tmp;
    // An empty directory: a missing file gives the same message and return value as a malformed
    // one.
    progvar = tmp.dir();
    EXPECT_EQ(loadDefPar(), 0);
    EXPECT_EQ(sink.errors, std::vector<std::string>{"The file (elements.ini) was not opend.\n"});
}

ATOMTYPE* newSite(const char* symbol) {
    ATOMTYPE* s = new ATOMTYPE;
    std::memset(s, 0, sizeof *s);
    copyText(s->symbol, symbol);
    // No table row gives a negative radius, so a site that still has -7 afterwards was not
    // touched.
    s->radius = -7;
    return s;
}

std::vector<std::string> symbols(const _ATOMSPEC* specs, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(specs[i].symbol);
    return out;
}

TEST_F(ElementTable, SpecsFollowTheSitesOfAllPhases) {
    Scene scene(1);
    scene.crystals.push_back(new Crystal);
    for (const char* s : {"Si", "O", "O"}) scene.crystals[0]->sites.push_back(newSite(s));
    for (const char* s : {"Na", "Si", "CL"}) scene.crystals[1]->sites.push_back(newSite(s));

    // Specs appear in the order symbols are first met, phase by phase: Si and O from the first,
    // then Na and CL. The repeated O and the second Si add nothing, and CL keeps its spelling
    // although it is looked up as Cl.
    update_atom_type(scene.crystals, scene.atom_spec, scene.n_atom_spec, 0);
    EXPECT_EQ(symbols(scene.atom_spec, scene.n_atom_spec),
              (std::vector<std::string>{"Si", "O", "Na", "CL"}));
    ATOMTYPE* cl = scene.crystals[1]->sites[2];
    EXPECT_FLOAT_EQ(cl->radius, atomicOf(17));
    EXPECT_FLOAT_EQ(cl->color[0], redOf(17));
    EXPECT_FLOAT_EQ(cl->poly_color[0], redOf(17));
    EXPECT_FLOAT_EQ(cl->color[3], 1.0f);
    EXPECT_FLOAT_EQ(cl->poly_color[3], 1.0f);

    // An existing spec wins over the table: the document's own settings.
    scene.atom_spec[0].radius = 0.33f;
    scene.atom_spec[0].color[1] = 0.9f;
    // Type 2 would give Si the van der Waals radius 2.14. The site gets 0.33 because its spec
    // already exists, and specs are filled from the table only when they are made.
    update_atom_type(scene.crystals, scene.atom_spec, scene.n_atom_spec, 2);
    EXPECT_FLOAT_EQ(scene.crystals[1]->sites[1]->radius, 0.33f);
    EXPECT_FLOAT_EQ(scene.crystals[1]->sites[1]->color[1], 0.9f);
    EXPECT_EQ(scene.n_atom_spec, 4);
}

// Removing a spec moves the last one into its slot, which is examined again.
TEST_F(ElementTable, UnusedSpecsAreRemovedLastIntoTheGap) {
    Scene scene(1);
    for (const char* s : {"A", "B", "C", "D", "E"}) {
        // The count goes up in the second statement, so both lines write to the same entry.
        scene.atom_spec[scene.n_atom_spec] = specFor(s);
        scene.atom_spec[scene.n_atom_spec++].radius = 1;
    }
    for (const char* s : {"A", "C", "E"}) scene.crystals[0]->sites.push_back(newSite(s));
    // B unused: E moves into slot 1 and stays; D unused: nothing left to move.
    update_atom_type(scene.crystals, scene.atom_spec, scene.n_atom_spec, 0);
    EXPECT_EQ(symbols(scene.atom_spec, scene.n_atom_spec),
              (std::vector<std::string>{"A", "E", "C"}));

    // O gone: the entry moved into its slot (Na, also unused) goes as well.
    Scene s2(1);
    for (const char* s : {"Si", "O", "K", "Na"}) s2.crystals[0]->sites.push_back(newSite(s));
    update_atom_type(s2.crystals, s2.atom_spec, s2.n_atom_spec, 0);
    // Removing O shifts the sites to Si, K, Na, so Na is then at index 2. Among the specs, Na
    // moves into O's slot, is found unused and removed in turn, and K fills the gap, which leaves
    // Si, K.
    s2.crystals[0]->sites.remove(1, 2);  // O
    s2.crystals[0]->sites.remove(2, 3);  // Na
    update_atom_type(s2.crystals, s2.atom_spec, s2.n_atom_spec, 0);
    EXPECT_EQ(symbols(s2.atom_spec, s2.n_atom_spec), (std::vector<std::string>{"Si", "K"}));
}

// A symbol the table does not hold is drawn as an unknown element, and the log says
// so once, when its spec is made.
TEST_F(ElementTable, SymbolsBeyondTheTableAreNamedInTheLog) {
    Scene scene(1);
    // Ds comes twice but may be reported once. D is accepted as hydrogen and XX has a row of its
    // own, so neither is reported.
    for (const char* s : {"Si", "Ds", "Og", "Ds", "D", "XX"})
        scene.crystals[0]->sites.push_back(newSite(s));
    update_atom_type(scene.crystals, scene.atom_spec, scene.n_atom_spec, 0);
    for (const char* s : {"Ds", "Og"}) {
        const std::string line =
            std::string("The element symbol ") + s + " is not in the element table";
        const size_t at = sink.log.find(line);
        EXPECT_NE(at, std::string::npos) << sink.log;
        // Searching again from one character past the first hit proves that the line is not
        // repeated.
        EXPECT_EQ(sink.log.find(line, at + 1), std::string::npos) << sink.log;
    }
    // The space after the symbol keeps the search for D from matching the line about Ds.
    for (const char* s : {"Si", "D", "XX"})
        EXPECT_EQ(sink.log.find(std::string("symbol ") + s + " "), std::string::npos) << sink.log;
    EXPECT_FLOAT_EQ(scene.crystals[0]->sites[1]->radius, atomicOf(110));
    sink.log.clear();
    // The specs exist by now, so a second pass makes none and has nothing to report.
    update_atom_type(scene.crystals, scene.atom_spec, scene.n_atom_spec, 0);
    EXPECT_EQ(sink.log, "");
}

TEST_F(ElementTable, AHundredthElementGetsNoSpec) {
    Scene scene(1);
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
        // Builds distinct three-character symbols from the two digits of i: 0 gives Aa1, 98 gives
        // Ji1 and 99 gives Jj1. The closing zero fills the fourth element.
        char sym[4] = {(char)('A' + i / 10), (char)('a' + i % 10), '1', 0};
        names.push_back(sym);
        scene.crystals[0]->sites.push_back(newSite(sym));
    }
    update_atom_type(scene.crystals, scene.atom_spec, scene.n_atom_spec, 0);
    // The table is full after index 98. The hundredth symbol is left without a spec, and its site
    // keeps the -7 from newSite, while the site before it still gets the fallback radius.
    EXPECT_EQ(scene.n_atom_spec, MAX_ATOM_SPEC);
    EXPECT_EQ(std::string(scene.atom_spec[98].symbol), names[98]);
    EXPECT_FLOAT_EQ(scene.crystals[0]->sites[99]->radius, -7);  // kept its value
    EXPECT_FLOAT_EQ(scene.crystals[0]->sites[98]->radius, atomicOf(N_ELEMENT_ROWS));
}

}  // namespace
