// Every number of a project file and of a grid file is a whole word: a damaged one is
// never split, cut or read as hex, an infinity or a NaN. A project refuses a damaged
// number of what is built and keeps the default of a drawing setting, with a message that
// names the record and quotes the word; a grid is refused with a message that names the
// line and quotes the word. Nothing changes without a word.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "formats/project_reader.h"
#include "formats/volumetric_readers.h"
#include "model/core/fixed_text.h"
#include "model/core/shown_text.h"
#include "tests/formats/reader_test_support.h"

namespace {

// The length-and-character constructor is needed here: a string built from the literal "\0" alone
// would stop at the terminator and come out empty, and the NUL damage would then change nothing.
const std::string NUL(1, '\0');

// Replaces each occurrence of slot, searching again from the start after every replacement. The
// value must therefore not contain the slot, and the slot must not be empty, or the loop would
// never end. The words used here hold no braces, so a filled slot is not matched a second time.
std::string filled(std::string text, const std::string& slot, const std::string& value) {
    for (size_t at; (at = text.find(slot)) != std::string::npos;)
        text.replace(at, slot.size(), value);
    return text;
}

// The damages of a number as copied, hand-edited or other programs' files hold them.
struct Damage {
    // Shown in the trace of a failing case; the project test also compares it by text to skip one
    // damage for one field, so renaming "decimal comma" would bring that case back.
    const char* name;
    // Takes the sound word and returns the damaged one. Some entries alter the word they get,
    // others ignore it and return a fixed word. The sound word must not be empty, since the NUL
    // entry calls substr(1), which throws on an empty string.
    std::function<std::string(const std::string&)> of;
};

// Several of these words are ones that strtod would accept whole or in part: it takes "0x1A",
// "inf" and "-nan", and stops after the 1 of "1_000" or "1e". The list therefore tells a
// whole-word check from a plain library conversion. "1e400" is well formed but lies above the
// largest double, about 1.8e308.
const std::vector<Damage> kDamages = {
    {"NUL", [](const std::string& v) { return v.substr(0, 1) + NUL + v.substr(1); }},
    {"decimal comma",
     [](const std::string& v) {
         // A word with a point has it turned into a comma, "2.0" to "2,0"; a count has no point to
         // turn, so "2" becomes "2,5". Either way the result differs from the sound word and
         // starts with a valid number.
         size_t p = v.find('.');
         return p == std::string::npos ? v + ",5" : v.substr(0, p) + "," + v.substr(p + 1);
     }},
    {"trailing letters", [](const std::string& v) { return v + "abc"; }},
    {"second point",
     [](const std::string& v) { return v + (v.find('.') == std::string::npos ? ".5.3" : ".3"); }},
    {"two signs", [](const std::string& v) { return "+-" + v; }},
    {"lone point", [](const std::string&) { return std::string("."); }},
    {"exponent without digits", [](const std::string&) { return std::string("1e"); }},
    {"exponent sign without digits", [](const std::string&) { return std::string("1e+"); }},
    {"hexadecimal", [](const std::string&) { return std::string("0x1A"); }},
    {"infinity", [](const std::string&) { return std::string("inf"); }},
    {"NaN", [](const std::string&) { return std::string("-nan"); }},
    {"beyond a double", [](const std::string&) { return std::string("1e400"); }},
    {"full-width digits",
     [](const std::string&) { return std::string("\xef\xbc\x91\xef\xbc\x92"); }},
    {"digit groups", [](const std::string&) { return std::string("1_000"); }},
};

// ---------------------------------------------------------------- grids

struct GridFields {
    const char* name;
    // The type code handed to read_density_data. The valid-forms test also looks at it to know
    // whose values are divided by the cell volume.
    int type;
    // "{N}" a point count, "{V}" a component of a header vector, "{G}" the first value
    std::string text;
    // These go back into the slots that a case leaves alone, so a file differs from the sound one
    // in a single word.
    std::string count, vector, value;  // as the sound file writes them
    long countLine, vectorLine, valueLine;
};

const std::vector<GridFields> kGrids = {
    {"cube", 102,
     "t\nx\n 1 0.0 0.0 0.0\n {N} {V} 0.0 0.0\n 2 0.0 2.0 0.0\n 2 0.0 0.0 2.0\n"
     " 11 11.0 0.0 0.0 0.0\n {G} 2.00000E-02 3.00000E-02\n 4.0E-02 5.0E-02 6.0E-02 7.0E-02 "
     "8.0E-02\n",
     "2", "2.0", "1.00000E-02", 4, 4, 8},
    {"XSF", 108,
     "BEGIN_BLOCK_DATAGRID_3D\n test\n BEGIN_DATAGRID_3D_x\n {N} 2 2\n 0.0 0.0 0.0\n"
     " {V} 0.0 0.0\n 0.0 2.0 0.0\n 0.0 0.0 2.0\n {G} 2.0E-02 3.0E-02 4.0E-02\n"
     " 5.0E-02 6.0E-02 7.0E-02 8.0E-02\n END_DATAGRID_3D\nEND_BLOCK_DATAGRID_3D\n",
     "2", "2.0", "1.00000E-02", 4, 6, 9},
    {"CHGCAR", 105,
     "test\n1.0\n {V} 0.0 0.0\n 0.0 2.0 0.0\n 0.0 0.0 2.0\nLi\n 1\nDirect\n 0.0 0.0 0.0\n\n"
     " {N} 2 2\n {G} 0.2 0.3 0.4 0.5\n 0.6 0.7 0.8\n",
     "2", "2.0", "0.1", 11, 3, 12},
};

// Fills the three slots in turn. Passing g's own three words gives the sound file, which the tests
// read first as a reference.
std::string gridText(const GridFields& g, const std::string& count, const std::string& vector,
                     const std::string& value) {
    return filled(filled(filled(g.text, "{N}", count), "{V}", vector), "{G}", value);
}

// Reads grid texts through real files, one file for each reading. The log and the document are
// renewed before a reading, so what a test finds afterwards comes from that reading.
class GridWords : public ReaderTest {
  protected:
    // The tests expect 1 for a grid that was read and -1 for one that was refused. The name takes
    // serial and then raises it, so after the call the file just read is "grid" followed by serial
    // - 1.
    int read(int type, const std::string& content) {
        log.log.clear();
        fresh();
        return read_density_data(type, write("grid" + std::to_string(serial++), content), *scene,
                                 0);
    }
    // Valid after a successful read: a refused grid leaves density null, and indexing it then
    // would fail.
    float first() { return phase().density[0]; }
    int serial = 0;
};

// Runs every damage through the count, the vector and the value of each grid, 14 by 3 by 3
// readings in all, each with one bad word in an otherwise sound file.
TEST_F(GridWords, ADamagedCountVectorOrValueRefusesTheGridNamingLineAndWord) {
    for (const GridFields& g : kGrids) {
        SCOPED_TRACE(g.name);
        // The undamaged text has to be accepted first; otherwise the refusals below could come
        // from the template itself rather than from the damaged word.
        ASSERT_EQ(read(g.type, gridText(g, g.count, g.vector, g.value)), 1) << log.log;
        const float sound = first();
        // Pairs a word of GridFields with the line it stands on through member pointers, so one
        // loop serves the three slots of whichever grid is current.
        struct Slot {
            const char* what;
            std::string GridFields::*word;
            long GridFields::*line;
        };
        const Slot slots[] = {{"count", &GridFields::count, &GridFields::countLine},
                              {"vector", &GridFields::vector, &GridFields::vectorLine},
                              {"value", &GridFields::value, &GridFields::valueLine}};
        for (const Slot& s : slots)
            for (const Damage& d : kDamages) {
                SCOPED_TRACE(std::string(s.what) + ", " + d.name);
                // The damage is derived from this slot's own word: "second point" makes "2.5.3" of
                // the count "2" but "2.0.3" of the vector "2.0".
                const std::string bad = d.of(g.*s.word);
                // Comparing the member pointers puts the bad word in the slot under test and
                // leaves the sound words in the other two.
                std::string text = gridText(g, s.word == &GridFields::count ? bad : g.count,
                                            s.word == &GridFields::vector ? bad : g.vector,
                                            s.word == &GridFields::value ? bad : g.value);
                EXPECT_EQ(read(g.type, text), -1) << log.log;
                // nothing of the grid reaches the document
                EXPECT_FALSE(phase().density);
                EXPECT_EQ(phase().density_count, 0u);
                // The path is rebuilt with serial - 1 because read has already moved serial on.
                // The word passes through shownText, since a NUL or other unprintable byte is not
                // expected raw in the message.
                const std::string said = "Line " + std::to_string(g.*s.line) +
                                         " of the grid file (" + dir + "/grid" +
                                         std::to_string(serial - 1) + ") holds \"" +
                                         shownText(bad) + "\" where a number belongs";
                EXPECT_NE(log.log.find(said), std::string::npos) << said << "\n" << log.log;
            }
        (void)sound;
    }
}

// The counterpart of the refusals: a strict reader must still take signs, bare points, exponents
// and tabs, and give the same number as the plain form.
TEST_F(GridWords, ValidFormsReadAsWritten) {
    struct Form {
        std::string text;
        float value;
    };
    // The tab in "\t0.25" is white space in front of the word, not part of it, so it must not
    // count as damage.
    const std::vector<Form> values = {{"5.", 5},       {".5", 0.5f}, {"+0.5", 0.5f},
                                      {"1E-3", 1e-3f}, {"-0", 0},    {"\t0.25", 0.25f}};
    const std::vector<std::string> counts = {"+2", "2\t", "02"};
    const std::vector<std::string> vectors = {"2.", "+2.0", "2E0", "\t2.0", "20e-1"};
    for (const GridFields& g : kGrids) {
        SCOPED_TRACE(g.name);
        ASSERT_EQ(read(g.type, gridText(g, g.count, g.vector, g.value)), 1) << log.log;
        // The sound reading serves as the reference for the cell length, so the test needs no
        // knowledge of how a format scales its lengths.
        const float a = phase().cell.a;
        // The three vectors are 2.0 long at right angles with a scale line of 1.0, so the volume
        // is 2 x 2 x 2 = 8. A written 0.5 is thus expected as 0.0625 from the CHGCAR text and as
        // 0.5 from the other two.
        const float scale = g.type == 105 ? 8.0f : 1.0f;  // CHGCAR values over the volume
        for (const Form& f : values) {
            SCOPED_TRACE(f.text);
            ASSERT_EQ(read(g.type, gridText(g, g.count, g.vector, f.text)), 1) << log.log;
            EXPECT_FLOAT_EQ(first(), f.value / scale);
        }
        // In a cube file the header vector is the step between points, so the cell edge is the
        // count times the step. A misread count would show up in cell.a.
        for (const std::string& c : counts) {
            SCOPED_TRACE(c);
            ASSERT_EQ(read(g.type, gridText(g, c, g.vector, g.value)), 1) << log.log;
            EXPECT_FLOAT_EQ(phase().cell.a, a);
        }
        // All of these spell 2, "20e-1" included, so the cell must keep the length of the sound
        // reading.
        for (const std::string& v : vectors) {
            SCOPED_TRACE(v);
            ASSERT_EQ(read(g.type, gridText(g, g.count, v, g.value)), 1) << log.log;
            EXPECT_FLOAT_EQ(phase().cell.a, a);
        }
    }
}

// A value that runs into the next one is one damaged word: read as two it would move
// every later value to the next point.
TEST_F(GridWords, ARunOnValueIsNotReadAsTwo) {
    const GridFields& g = kGrids[0];
    // A reader that stops at the second point would take 0.01 here and then 0.3 from the rest.
    std::string text = gridText(g, g.count, g.vector, "1.00000E-02.3");
    // one value fewer, so that the run-on word read as two would fill the grid exactly
    text = filled(text, " 8.0E-02\n", "\n");
    EXPECT_EQ(read(g.type, text), -1) << log.log;
    // A refusal alone would prove little, as seven words for eight points can also be refused for
    // being too few. The line and the quoted word show that the run-on word was the cause.
    EXPECT_NE(log.log.find("Line 8 of the grid file"), std::string::npos) << log.log;
    EXPECT_NE(log.log.find("\"1.00000E-02.3\""), std::string::npos) << log.log;
}

// The atoms of a cube file are placed in the cell its point counts span: a damaged
// count refuses the file rather than give the cell another size.
TEST_F(GridWords, ADamagedPointCountRefusesTheCubeStructure) {
    const std::string head = "t\nx\n 1 0.0 0.0 0.0\n";
    const std::string rest = " 2 0.0 2.0 0.0\n 2 0.0 0.0 2.0\n 11 11.0 0.0 0.0 0.0\n";
    // Goes through the structure reader instead of the grid reader: success is 0 here, not 1, and
    // the refusal text is looked for in reason, not in the log.
    ASSERT_EQ(openFresh(write("ok.cube", head + " 2 2.0 0.0 0.0\n" + rest)), 0) << reason;
    const float a = phase().cell.a;
    for (const std::string& valid : {std::string("+2"), std::string("02")}) {
        SCOPED_TRACE(valid);
        ASSERT_EQ(openFresh(write("v.cube", head + " " + valid + " 2.0 0.0 0.0\n" + rest)), 0)
            << reason;
        EXPECT_FLOAT_EQ(phase().cell.a, a);
    }
    for (const Damage& d : kDamages) {
        // Built from "2", a word without a point, so the comma and second-point damages take their
        // other branch and give "2,5" and "2.5.3".
        const std::string bad = d.of("2");
        SCOPED_TRACE(std::string(d.name) + ": " + shownText(bad));
        const std::string path = write("d.cube", head + " " + bad + " 2.0 0.0 0.0\n" + rest);
        EXPECT_EQ(openFresh(path), -1) << log.log;
        const std::string said = "Line 4 of the file (" + path + ") holds \"" + shownText(bad) +
                                 "\" where the point count of an axis belongs";
        EXPECT_NE(reason.find(said), std::string::npos) << said << "\n" << reason;
    }
}

// ---------------------------------------------------------------- projects

// A small project as the writer writes it, every number kind in its place.
const std::string kProject =
    "#ZELK_FORMAT_VERSION 1\n\nTITLE\nNaCl\nGROUP\n{GROUP} 1 P 1\nSYMOP\n"
    " {SYMOPT}  0.000000  0.000000   1  0  0   0  1  0   0  0 {SYMOPW}\n"
    " -1.0 -1.0 -1.0  0 0 0  0 0 0  0 0 0\nTRANM\n"
    " 0.000000  0.000000  0.000000 {TRANM}  0  0   0  1  0   0  0  1\nCELLP\n"
    "  {CELLA}   5.640000   5.640000  90.000000  90.000000  90.000000\n"
    "  {CELLESD}   0.000000   0.000000   0.000000   0.000000   0.000000\n"
    "STRUC\n  1 Na     Na1  {OCC}   {X}   0.000000   0.000000\n"
    "                         {ESD}   0.000000   0.000000\n"
    "  2 Cl     Cl1  1.0000   0.500000   0.500000   0.500000\n"
    "                         0.000000   0.000000   0.000000\n  0 0 0 0 0 0 0\n"
    "THERI 0\n  1     Na1  {BISO}\n  2     Cl1  0.800000\n  0 0 0\nTHERT 0\nTHERM\n"
    "  1     Na1 {U11}    0.01000    0.01000    0.00000    0.00000    0.00000\n"
    "  2     Cl1    0.01000    0.01000    0.01000    0.00000    0.00000    0.00000\n"
    "  0 0 0 0 0 0 0 0\n"
    "ATOMT\n  1 Na  {RADIUS}  {RED}  0.8000  0.8000  0.5000  0.5000  0.5000\n"
    "  2 Cl  1.8100  0.1000  0.9000  0.1000  0.1000  0.9000  0.1000\n  0 0 0 0 0 0\n"
    "MODEL {MODEL}\nRADII 0\nBOUND\n {BOUND} 1   0 1   0 1\n"
    "SBOND\n  1 Na Cl {DMAX}  {MODE}  0  1    0.00000\n  0 0 0 0\nHBOND 0 2\n"
    "SPLAN\n  1 {H}   0   0  {DIST}  1.000  0.000  0.000\n  0   0   0   0\n"
    "ATOMS 0\nBONDS 0\nPOLYS 1\nATOMP\n {STACKS}  24   0  50  2.0   0\n"
    "BONDP\n  1  16  {BONDR}  0.100  1.000 0.5000 0.5000 0.5000\n"
    "POLYP\n  0.500 1  1.000 0.5000 0.5000 0.5000\n"
    "HKLPP\n  0.500 1  1.000  0.0  0.0  0.0\n"
    "UCOLP\n  1  {UCELW} 0.0000 0.0000 0.0000\nBKGRC\n   {BKGR} 1.0000 1.0000\n"
    "PROJT 1\nCOMPS 1\nDPTHQ 1 -0.500  3.500\n"
    "SCENE\n {ROT}  0.000000  0.000000  0.000000\n  0.000000  1.000000  0.000000  0.000000\n"
    "  0.000000  0.000000  1.000000  0.000000\n  0.000000  0.000000  0.000000  1.000000\n"
    "  0.000   0.000\n  0.000\n  {ZOOM}\n"
    "ATOMM\n  {MAT}   0.250   0.250   1.000\n  0.750   0.750   0.750   1.000\n"
    "  1.000   1.000   1.000   1.000\n{SHINE}\n"
    "DELOB\n{DELOB}\n\n  0\n\n  0\n\n"
    "ARROW\n   1 {ARROWU} 0.000 0.000  1.000  0.200  1.000  0.000  0.000\n {ARROWATOM} -1\n"
    " 0 0 0 0 0 0 0 0 0\n";

// One number of the project text that can be damaged: where it goes, which record a message must
// name, and what has to happen to the file.
struct ProjectField {
    // The slot name without its braces; projectText adds them. The braces keep short names such as
    // H or X from matching plain text like HBOND.
    const char* slot;
    const char* record;
    std::string sound;
    // Decides which half of the damage test applies. Where it is true, kept is null and must not
    // be called, as an empty std::function throws.
    bool refuses;  // a field of what is built: the file is refused
    // checks that a drawing setting kept its default (null for fields that refuse)
    std::function<void(Scene&)> kept;
};

// Fills the whole template, with word in the named slot and sound words elsewhere. An empty slot
// name matches no field and so gives the sound file. A slot in the template without a row in
// fields would stay in the text as a braced name.
std::string projectText(const std::vector<ProjectField>& fields, const char* slot,
                        const std::string& word) {
    std::string text = kProject;
    for (const ProjectField& f : fields)
        text = filled(text, "{" + std::string(f.slot) + "}",
                      f.slot == std::string(slot) ? word : f.sound);
    return text;
}

// Gives the first entry with that symbol, or null if there is none. The pointer leads into the
// scene's own array, so use it before the next reading.
const _ATOMSPEC* specOf(Scene& s, const char* symbol) {
    for (int i = 0; i < s.n_atom_spec; ++i)
        if (std::string(s.atom_spec[i].symbol) == symbol) return &s.atom_spec[i];
    return nullptr;
}

// Na's radius and colour in a new document (atomic radii).
_ATOMSPEC tableNa() {
    // Zeroed first, then looked up by symbol, so the expected defaults come from the program's own
    // table and do not have to be repeated as numbers in the test.
    _ATOMSPEC na{};
    copyText(na.symbol, sizeof na.symbol, "Na");
    setAtomTypeProperty(na, 0);
    return na;
}

std::vector<ProjectField> projectFields() {
    // The defaults are taken from a new document, so a changed default needs no change here. The
    // values are copied out because this scene is gone when the function returns, while the
    // lambdas that capture them live on.
    const Scene fresh(0);
    const float bondRadius = fresh.bond_radius, ucelWidth = fresh.ucel_line_width,
                bkgr = fresh.bkgr_color[0], zoom = fresh.zoom, mat = fresh.atom_mat[0],
                shine = fresh.atom_mat[12];
    const int stacks = fresh.atom_stacks, model = fresh.model;
    // The thermal records differ: a damaged U11 refuses the file, while a damaged BISO lets it
    // open with 0 in place of the file's 0.8.
    return {
        {"GROUP", "GROUP", "1", true, nullptr},
        {"SYMOPT", "SYMOP", "0.000000", true, nullptr},
        {"SYMOPW", "SYMOP", "1", true, nullptr},
        {"TRANM", "TRANM", "1", true, nullptr},
        {"CELLA", "CELLP", "5.640000", true, nullptr},
        {"CELLESD", "CELLP", "0.000000", true, nullptr},
        {"OCC", "STRUC", "1.0000", true, nullptr},
        {"X", "STRUC", "0.000000", true, nullptr},
        {"ESD", "STRUC", "0.000000", true, nullptr},
        {"BISO", "THERI", "0.800000", false,
         [](Scene& s) { EXPECT_FLOAT_EQ(s.crystals[0]->sites[0]->biso, 0.0f); }},
        {"U11", "THERM", "0.01000", true, nullptr},
        {"BOUND", "BOUND", "0", true, nullptr},
        {"DMAX", "SBOND", "3.00000", true, nullptr},
        {"MODE", "SBOND", "1", true, nullptr},
        {"H", "SPLAN", "1", true, nullptr},
        {"DIST", "SPLAN", "0.000", true, nullptr},
        {"DELOB", "DELOB", "0", true, nullptr},
        {"ARROWU", "ARROW", "1.000", true, nullptr},
        {"ARROWATOM", "ARROW", "0", true, nullptr},
        {"RADIUS", "ATOMT", "1.0200", false,
         [](Scene& s) {
             const _ATOMSPEC* na = specOf(s, "Na");
             // A fatal assertion leaves just this lambda, which is enough to guard the two lines
             // that use the pointer; the calling test carries on.
             ASSERT_NE(na, nullptr);
             EXPECT_FLOAT_EQ(na->radius, tableNa().radius);
         }},
        {"RED", "ATOMT", "0.5000", false,
         [](Scene& s) {
             const _ATOMSPEC* na = specOf(s, "Na");
             ASSERT_NE(na, nullptr);
             EXPECT_FLOAT_EQ(na->color[0], tableNa().color[0]);
         }},
        {"MODEL", "MODEL", "1", false, [model](Scene& s) { EXPECT_EQ(s.model, model); }},
        {"STACKS", "ATOMP", "16", false, [stacks](Scene& s) { EXPECT_EQ(s.atom_stacks, stacks); }},
        {"BONDR", "BONDP", "0.100", false,
         [bondRadius](Scene& s) { EXPECT_FLOAT_EQ(s.bond_radius, bondRadius); }},
        {"UCELW", "UCOLP", "1.000", false,
         [ucelWidth](Scene& s) { EXPECT_FLOAT_EQ(s.ucel_line_width, ucelWidth); }},
        {"BKGR", "BKGRC", "1.0000", false,
         [bkgr](Scene& s) { EXPECT_FLOAT_EQ(s.bkgr_color[0], bkgr); }},
        {"ROT", "SCENE", "1.000000", false,
         [](Scene& s) {
             // the rotation is taken whole or not at all
             for (int i = 0; i < 4; ++i)
                 for (int j = 0; j < 4; ++j) EXPECT_EQ(s.rotation(i, j), i == j ? 1.0 : 0.0);
         }},
        {"ZOOM", "SCENE", "1.000", false, [zoom](Scene& s) { EXPECT_FLOAT_EQ(s.zoom, zoom); }},
        {"MAT", "ATOMM", "0.250", false, [mat](Scene& s) { EXPECT_FLOAT_EQ(s.atom_mat[0], mat); }},
        {"SHINE", "ATOMM", "128.000", false,
         [shine](Scene& s) { EXPECT_FLOAT_EQ(s.atom_mat[12], shine); }},
    };
}

class ProjectWords : public ReaderTest {
  protected:
    // The first reading of a project into a new document, as the structure reader.
    int read(const std::string& content) {
        // Cleared before the file is read, because the tests search the log both for messages that
        // must be there and for ones that must not.
        log.log.clear();
        fresh();
        // Kept in a member because the expected messages quote the full path of the file just
        // read.
        path = write("p" + std::to_string(serial++) + ".zlk", content);
        return readZLKfile(path, *scene);
    }
    std::string path;
    int serial = 0;
};

// Shows that the template is accepted in silence. Without this, the messages the other tests look
// for could have come from some other part of the text.
TEST_F(ProjectWords, SoundFileReadsEveryField) {
    const auto fields = projectFields();
    ASSERT_EQ(read(projectText(fields, "", "")), 0) << log.log;
    EXPECT_EQ(log.log.find("where a number belongs"), std::string::npos) << log.log;
    EXPECT_EQ(log.log.find("which is not from"), std::string::npos) << log.log;
    EXPECT_FLOAT_EQ(phase().cell.a, 5.64f);
    EXPECT_EQ(phase().sites.size(), 2u);
    const _ATOMSPEC* na = specOf(*scene, "Na");
    ASSERT_NE(na, nullptr);
    // 1.02 is what the ATOMT record holds, so the radius was taken from the file.
    EXPECT_FLOAT_EQ(na->radius, 1.02f);
    EXPECT_FLOAT_EQ(na->color[0], 0.5f);
    EXPECT_EQ(scene->atom_stacks, 16);
    EXPECT_FLOAT_EQ(scene->bond_radius, 0.1f);
}

TEST_F(ProjectWords, ADamagedNumberRefusesTheFileOrKeepsTheDefaultWithAWord) {
    const auto fields = projectFields();
    for (const ProjectField& f : fields)
        for (const Damage& d : kDamages) {
            // commas separate the indices of the atoms that carry a vector
            if (f.slot == std::string("ARROWATOM") && d.name == std::string("decimal comma"))
                continue;
            const std::string bad = d.of(f.sound);
            SCOPED_TRACE(std::string(f.slot) + " " + d.name + ": " + shownText(bad));
            const int result = read(projectText(fields, f.slot, bad));
            // The text stops before the line number because ProjectField does not record one; the
            // run-on and cut-short tests check exact lines.
            const std::string said = std::string("The ") + f.record + " record of the file (" +
                                     path + ") holds \"" + shownText(bad) + "\" on line ";
            EXPECT_NE(log.log.find(said), std::string::npos) << said << "\n" << log.log;
            if (f.refuses) {
                EXPECT_EQ(result, -1) << log.log;
                EXPECT_NE(log.log.find("The file is not opened."), std::string::npos) << log.log;
                // Nothing more can be checked for a refused file, and kept is null for such a
                // field.
                continue;
            }
            EXPECT_EQ(result, 0) << log.log;
            // the crystal is the sound file's
            EXPECT_FLOAT_EQ(phase().cell.a, 5.64f);
            EXPECT_EQ(phase().sites.size(), 2u);
            f.kept(*scene);
        }
}

// Radii and other drawing values out of the range the dialogs hold them to: the default
// is used, said.
TEST_F(ProjectWords, DrawingValuesOutOfRangeKeepTheDefaultWithAWord) {
    const auto fields = projectFields();
    struct Case {
        const char* slot;
        std::string word;
    };
    // These are well-formed numbers that lie outside a range: 1e30 fits in a float and 1000000000
    // in a 32-bit int, so the range check has to catch them, not the number reader. Both ends are
    // tried where a value has two, as with 0 and 10.5 for a radius.
    const std::vector<Case> cases = {
        {"RADIUS", "-5"}, {"RADIUS", "1e30"}, {"RADIUS", "0"}, {"RADIUS", "10.5"},
        {"RED", "1.5"},   {"RED", "-0.1"},    {"STACKS", "0"}, {"STACKS", "1000000000"},
        {"BONDR", "-1"},  {"UCELW", "1e9"},   {"BKGR", "2"},   {"ZOOM", "0"},
        {"SHINE", "200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " " + c.word);
        // The file must still open, since an unusable drawing value is no reason to refuse the
        // crystal.
        ASSERT_EQ(read(projectText(fields, c.slot, c.word)), 0) << log.log;
        EXPECT_NE(log.log.find("which is not from"), std::string::npos) << log.log;
        // Looks up the row of the slot to reuse its default check. This works because each slot
        // named in the cases belongs to a field that does not refuse; a case for a refusing field
        // would call a null function.
        for (const ProjectField& f : fields)
            if (f.slot == std::string(c.slot)) f.kept(*scene);
    }
}

TEST_F(ProjectWords, ValidFormsReadAsWritten) {
    const auto fields = projectFields();
    struct Case {
        const char* slot;
        std::string word;
        // A function rather than a value, since it has to be called after the reading of its own
        // case. The lambdas capture this and so look at the document current at that moment.
        std::function<float()> got;
        float want;
    };
    auto a = [this] { return phase().cell.a; };
    auto x = [this] { return site(0).x; };
    auto radius = [this] { return specOf(*scene, "Na")->radius; };
    // Covers a cell length, a coordinate and a radius, that is, two fields that would refuse the
    // file and one that would fall back to its default. For the radius the value itself shows that
    // no fallback took place.
    const std::vector<Case> cases = {
        {"CELLA", "5.", a, 5.0f},
        {"CELLA", "+5.64", a, 5.64f},
        {"CELLA", "564E-2", a, 5.64f},
        {"CELLA", "\t5.64\t", a, 5.64f},
        {"X", ".5", x, 0.5f},
        {"X", "-0", x, 0.0f},
        {"X", "+0.5", x, 0.5f},
        {"X", "1E-3", x, 1e-3f},
        {"RADIUS", "1.", radius, 1.0f},
        {"RADIUS", ".9", radius, 0.9f},
        {"RADIUS", "+1.5", radius, 1.5f},
        {"RADIUS", "15E-1", radius, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " " + c.word);
        ASSERT_EQ(read(projectText(fields, c.slot, c.word)), 0) << log.log;
        EXPECT_EQ(log.log.find("where a number belongs"), std::string::npos) << log.log;
        EXPECT_FLOAT_EQ(c.got(), c.want);
    }
}

// A record line with fields missing would give what they hold as zero.
TEST_F(ProjectWords, ARecordCutShortRefusesTheFile) {
    const std::string sound = projectText(projectFields(), "", "");
    struct Case {
        const char* record;
        // The line must match the filled template to the last space. Both strings end with a
        // newline, so cutting the line leaves the numbering of the lines after it unchanged.
        std::string line, cut;
        int lineNumber;
        // Words on the cut line and on the full one. For STRUC the full line has number, symbol,
        // label, occupancy and three coordinates, 7 in all; without the last two coordinates 5 are
        // left.
        size_t fields, written;
    };
    const std::vector<Case> cases = {
        {"STRUC", "  2 Cl     Cl1  1.0000   0.500000   0.500000   0.500000\n",
         "  2 Cl     Cl1  1.0000   0.500000\n", 18, 5, 7},
        {"THERM", "  2     Cl1    0.01000    0.01000    0.01000    0.00000    0.00000    0.00000\n",
         "  2     Cl1    0.01000    0.01000    0.01000    0.00000\n", 28, 6, 8},
        {"SPLAN", "  1 1   0   0  0.000  1.000  0.000  0.000\n", "  1 1   0   0  0.000\n", 43, 5,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // If the line were missing, filled would return the text unchanged and the sound file
        // would be read, so a changed template has to fail here with a clear cause.
        ASSERT_NE(sound.find(c.line), std::string::npos);
        EXPECT_EQ(read(filled(sound, c.line, c.cut)), -1) << log.log;
        const std::string said = std::string("The ") + c.record + " record of the file (" + path +
                                 ") on line " + std::to_string(c.lineNumber) + " has " +
                                 std::to_string(c.fields) + " fields where the file writes " +
                                 std::to_string(c.written) + ". The file is not opened.";
        EXPECT_NE(log.log.find(said), std::string::npos) << said << "\n" << log.log;
    }
}

// "5.640000.3" is one damaged word, not 5.64 and 0.3 that shift every cell value after it.
TEST_F(ProjectWords, ARunOnCellWordIsNotSplit) {
    const auto fields = projectFields();
    EXPECT_EQ(read(projectText(fields, "CELLA", "5.640000.3")), -1) << log.log;
    EXPECT_NE(
        log.log.find("The CELLP record of the file (" + path + ") holds \"5.640000.3\" on line 13"),
        std::string::npos)
        << log.log;
}

}  // namespace
