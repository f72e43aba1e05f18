// Damaged files opened as File > Open does: a value that is no usable number never
// becomes a default in silence. The site it belongs to is skipped with a message, or
// the file is refused with one; what CIF leaves unknown on purpose ("?" or "." in an
// optional item) keeps its default.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/open_structure.h"
#include "formats/reader_utils.h"
#include "model/edit/settings_file.h"
#include "model/build/load_pipeline.h"
#include "model/core/shown_text.h"
#include "tests/formats/reader_test_support.h"

namespace {

// A two-site CIF with the given texts in the second site's row, its aniso row and
// the cell.
struct CifParts {
    // Each value is held as text, so a case can put in something that is no number and cif()
    // passes it on untouched. The defaults make a sound file of two sites, and a case is meant to
    // change one of them, so that whatever the reader then says or drops comes from that one
    // change.
    std::string a = "5.64", gamma = "90", occ = "1.0", x = "0.5", uiso = "0.02", u11 = "0.01";
    // A whole block of lines, not a value: cif() writes it straight before the first "loop_". A
    // replacement therefore has to end with its own line break, or "loop_" would be glued to its
    // last word. It may hold a name, a list of operators or both.
    std::string symmetry = "_symmetry_space_group_name_H-M 'P 1'\n";
};

// The Na1 rows are fixed and take no damage, so site 2 (Cl1) is the one that messages name and Na1
// is the one expected to survive. The atom site loop has six columns (label, occupancy, x, y, z, U
// iso) and the displacement loop has seven. Messages in the tables quote these counts, so adding a
// column here means changing those texts too.
std::string cif(const CifParts& p) {
    return "data_damaged\n_cell_length_a " + p.a +
           "\n_cell_length_b 5.64\n_cell_length_c 5.64\n_cell_angle_alpha 90\n"
           "_cell_angle_beta 90\n_cell_angle_gamma " +
           p.gamma + "\n" + p.symmetry +
           "loop_\n_atom_site_label\n"
           "_atom_site_occupancy\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
           "_atom_site_U_iso_or_equiv\nNa1 1.0 0 0 0 0.02\nCl1 " +
           p.occ + " " + p.x + " 0.5 0.5 " + p.uiso +
           "\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
           "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
           "_atom_site_aniso_U_23\nNa1 0.01 0.01 0.01 0 0 0\nCl1 " +
           p.u11 + " 0.01 0.01 0 0 0\n";
}

// The pointer to member chooses which text to change and the other fields keep their sound
// defaults. For example, with(&CifParts::x, "?") gives the row "Cl1 1.0 ? 0.5 0.5 0.02", and
// with(&CifParts::gamma, ".") leaves both sites alone and touches only the cell.
CifParts with(std::string CifParts::*field, const std::string& text) {
    CifParts p;
    p.*field = text;
    return p;
}

// text with its first from replaced by to.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is changed, and several patterns count on it: in the XYZ text "2\n" is
    // the count line because that stands first. A pattern that is not found gives the text back
    // unchanged and without an error, so after changing the spacing of a fixture, check the
    // patterns cut from it.
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The sound CIF whose site loop names its x column twice, each row giving both.
std::string twiceNamed(const std::string& name) {
    // The new name goes right after the old one, so both x columns stand side by side. The rows
    // get one more value below, which leaves seven names and seven values: the repeated name is
    // then the one thing wrong, and a complaint about the row length cannot stand in for it.
    std::string t = replaced(cif({}), "_atom_site_fract_x\n", "_atom_site_fract_x\n" + name + "\n");
    // The sodium row gains a second 0, from "Na1 1.0 0 0 0 0.02" to "Na1 1.0 0 0 0 0 0.02".
    t = replaced(t, "Na1 1.0 0 ", "Na1 1.0 0 0 ");
    // The chlorine row gives 0.5 under the first x and 0.25 under the second. As they differ, a
    // reader that took either one would place the atom by a silent choice, which is why the
    // expected result is a refusal.
    return replaced(t, "Cl1 1.0 0.5 ", "Cl1 1.0 0.5 0.25 ");
}

// Expected in the log for operators that differ by a shift of 1/97, both with and without a space
// group name beside them. The file still opens with its two sites, and the loop of the test then
// checks that a single operation is left.
const char* kNoGroup = "The symmetry operators of the file form no space group";

// It stops right after the CELLP keyword, so the text appended next has to be the cell record.
// withSetting() relies on "CELLP\n" standing here to put its TRANM record in front of it.
const std::string kProjectHead = "#ZELK_FORMAT_VERSION 1\n\nTITLE\nNaCl\nGROUP\n1 1 P 1\nCELLP\n";
// The first number with its leading blanks takes exactly ten characters. The case with a NUL after
// the first number writes these ten itself and goes on with substr(10), so a change of this layout
// would move the place of the damage.
const std::string kProjectCell =
    "  5.640000   5.640000   5.640000  90.000000  90.000000  90.000000\n"
    "  0.000000   0.000000   0.000000   0.000000   0.000000   0.000000\n";
// One sodium site. The STRUC list is closed by a row of seven zeros and the THERI list by a row of
// three, so a site added here has to go before those rows and needs an entry in both lists, as
// projectWithSymbol() does for its second site.
const std::string kProjectSites =
    "STRUC\n  1 Na     Na1  1.0000   0.000000   0.000000   0.000000\n"
    "                         0.000000   0.000000   0.000000\n  0 0 0 0 0 0 0\nTHERI 0\n"
    "  1     Na1  0.800000\n  0 0 0\nMODEL 1\n";

// The sound project with the given TRANM record.
std::string withSetting(const std::string& record) {
    // The record holds twelve numbers: three of the origin shift, then the nine matrix entries row
    // by row. In the cases, "2 0 0  0 2 0  0 0 2" is accepted, a row of 13 0 0 goes over the limit
    // of 12 for the sizes in a row, and the rows 1 0 0, 0 1 0, 1 1 0 have the determinant 0
    // because the third is the sum of the other two.
    return replaced(kProjectHead, "CELLP\n", "TRANM\n" + record + "\nCELLP\n") + kProjectCell +
           kProjectSites;
}

// A one-atom cube file with the given origin and step lines.
std::string cube(const std::string& origin, const std::string& steps) {
    // The atom line is appended directly after steps, so steps must end with a line break, while
    // origin must not hold one as it shares its line with the atom count. No grid values follow:
    // the cases look at the cell and the site alone.
    return "t\nx\n 1 " + origin + "\n" + steps + " 14 1.0 0 0 0\n";
}
// The origin is judged together with the cell: the cases that put a word or a NaN here expect the
// refusal "is not a cell", just as damaged steps do.
const std::string kCubeOrigin = "-5.0 0.0 -5.0";
// Twenty steps of 0.4 along each axis, so each edge is 20 x 0.4 = 8 in the unit of the file. The
// three steps are at right angles and span a volume, which the cases with steps in a plane, on a
// line or of zero length take away.
const std::string kCubeSteps = " 20 0.4 0 0\n 20 0 0.4 0\n 20 0 0 0.4\n";

const std::string kVaspHead = "NaCl\n1.0\n5.64 0 0\n0 5.64 0\n0 0 5.64\nNa Cl\n";
// The scale line is matched as "\n1.0\n" and the counts as "1 1\n" by the cases that damage them.
// The second atom line is the one that gets damaged, so one site is left when it is dropped.
const std::string kVasp = kVaspHead + "1 1\nDirect\n0 0 0\n0.5 0.5 0.5\n";
// The last line is the one whose coordinates are damaged. 2.82 is half of the edge 5.64, which
// puts the second atom in the middle of the cell.
const std::string kXsf =
    "CRYSTAL\nPRIMVEC\n5.64 0 0\n0 5.64 0\n0 0 5.64\nPRIMCOORD\n2 1\nNa 0 0 0\n"
    "Cl 2.82 2.82 2.82\n";
const std::string kXyz = "2\nNaCl pair\nNa 0 0 0\nCl 2.8 0 0\n";
const std::string kAmcsd =
    "NaCl\n 5.64 5.64 5.64 90 90 90 Fm-3m\n atom x y z Biso\n Na 0 0 0 1.0\n Cl .5 .5 .5 1.0\n";

// The columns are fixed, so the damaged coordinates keep the length of the sound one: "2.820"
// becomes "2,820" or "2." with a NUL and "82", five characters each. A longer text would push the
// following columns out of place and test something else.
const std::string kPdb =
    "ATOM      1 NA   NA      1       0.000   0.000   0.000  1.00  0.00          NA\n"
    "ATOM      2 CL   CL      2       2.820   0.000   0.000  1.00  0.00          CL\n";

// Fixed columns again: the damaged x, "2,8200" or "2." with a NUL and "820", has six characters
// like the sound "2.8200", so y, z and the symbol stay in their places.
const std::string kMol =
    "NaCl\n  test\n\n  2  0  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 Na  0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    2.8200    0.0000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n";

// The free-format layout of the cell lines (pymatgen, Zeo++): the values by their order
// alone, the angles before the space group.
std::string cssrFree(const std::string& a, const std::string& b, const std::string& g) {
    // The three angles are told apart by their order alone, so a text that is passed over as no
    // number would let the next one take its place. With "x80", 95 and 100, the message has to
    // show alpha=x80, beta=95 and gamma=100, not an alpha of 95.
    return "5.6400 5.6400 5.6400\n" + a + " " + b + " " + g +
           " SPGR =  1 P 1    OPT = 1\n3 0\n0 NaCl\n1 Na1 0.00000 0.00000 0.00000\n"
           "2 Cl1 0.50000 0.50000 0.50000\n3 Cl2 0.50000 0.00000 0.00000\n";
}

// A NUL byte, as a damaged copy holds it.
const std::string NUL(1, '\0');

// A row of the first table: a file, what opening it gives and what is said about it. The refusal
// and the log are kept apart, so a row with result -1 has its text looked up in the refusal and a
// row with result 0 in the log.
struct Damaged {
    const char* name;
    // More than a name to write under: the loop of the test adds checks for the names o.cif,
    // c.cif, g.cif and r.cif. A new row under one of them takes on its check as well; a c.cif that
    // opens, for instance, must end with a gamma of 90.
    const char* file;
    std::string content;
    int result;        // 0 opened, -1 refused
    // A part of the message is enough, as it is searched for and not compared. An empty text is
    // found in any log, so such a row does not prove that the log is silent.
    const char* said;  // in the refusal, or in the log when opened
    // The number of sites after loading, with the skipped ones left out. Rows that expect a
    // refusal carry a 0 here, which is not compared.
    size_t sites;      // when opened
};

class DamagedInputs : public ReaderTest {
  protected:
    // Reading alone is not the end of opening a file. When openFresh() does not refuse it,
    // Load::load_data() runs on the scene, so the tests see the sites, the cell and the symmetry
    // as they are after that step. A refused file gives nothing to build from, so the step is left
    // out and -1 goes back to the caller.
    int open(const std::string& path) {
        int result = openFresh(path);
        if (result != -1) Load::load_data(2, *scene, nullptr);
        return result;
    }
};

// Each row changes one thing in a sound file. The sound files are rows of their own, so a fixture
// that no longer opens shows up as itself and not as a failure of all the damaged rows made from
// it.
TEST_F(DamagedInputs, NoValueBecomesADefaultInSilence) {
    // Coordinates, occupancy and displacement parameters each have a message of their own, and the
    // expected text names site and cause together. A site dropped for the wrong reason fails the
    // row even though the number of sites left is right.
    const char* kCoordinates = "Site 2 (Cl1) was skipped: its coordinates are not usable numbers";
    const char* kOccupancy = "Site 2 (Cl1) was skipped: its occupancy is not a usable number";
    const char* kDisplacement =
        "Site 2 (Cl1) was skipped: its displacement parameters are not usable numbers";
    // The same text can mean different things by its place. A "." as cell angle takes the default
    // 90, but a cell edge has no default and the file is refused. A "?" as occupancy counts as 1,
    // as a coordinate it costs the site. The comma in "0,5" splits the word, so the site row has 7
    // values for 6 columns and is dropped; in the displacement loop "0,01" drops that row, 8
    // values for 7 columns, and both sites stay.
    const std::vector<Damaged> cases = {
        {"sound CIF", "ok.cif", cif({}), 0, "", 2},
        {"coordinate ?", "x.cif", cif(with(&CifParts::x, "?")), 0, kCoordinates, 1},
        {"coordinate .", "x.cif", cif(with(&CifParts::x, ".")), 0, kCoordinates, 1},
        {"coordinate NaN", "x.cif", cif(with(&CifParts::x, "NaN")), 0, kCoordinates, 1},
        {"coordinate inf", "x.cif", cif(with(&CifParts::x, "inf")), 0, kCoordinates, 1},
        {"coordinate a word", "x.cif", cif(with(&CifParts::x, "half")), 0, kCoordinates, 1},
        {"coordinate 1e300", "x.cif", cif(with(&CifParts::x, "1e300")), 0, kCoordinates, 1},
        {"coordinate 1/0", "x.cif", cif(with(&CifParts::x, "1/0")), 0, kCoordinates, 1},
        {"coordinate hexadecimal", "x.cif", cif(with(&CifParts::x, "0x1p-2")), 0, kCoordinates, 1},
        {"coordinate 1e300 quoted as written", "x.cif", cif(with(&CifParts::x, "1e300")), 0,
         "(1e300, 0.5, 0.5)", 1},
        {"occupancy 1e300 quoted as written", "o.cif", cif(with(&CifParts::occ, "1e300")), 0,
         "its occupancy is not a usable number (1e300)", 1},
        {"U iso -1e300 quoted as written", "u.cif", cif(with(&CifParts::uiso, "-1e300")), 0,
         "are not usable numbers (-1e300)", 1},
        {"x column named twice", "d.cif", twiceNamed("_atom_site_fract_x"), -1,
         "names the item _atom_site_fract_x twice", 0},
        {"x column named twice in other case", "d.cif", twiceNamed("_ATOM_SITE_FRACT_X"), -1,
         "names the item _ATOM_SITE_FRACT_X twice", 0},
        {"operators apart by 1/97", "g.cif",
         cif(with(&CifParts::symmetry, "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nx+1/97,y,z\n")),
         0, kNoGroup, 2},
        {"operators apart by 1/97 beside a name", "g.cif",
         cif(with(&CifParts::symmetry,
                  "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\n"
                  "x,y,z\nx+1/97,y,z\n")),
         0, kNoGroup, 2},
        {"operators 1/3 and 0.3333 alike", "r.cif",
         cif(with(&CifParts::symmetry,
                  "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nx+1/3,y+2/3,z+2/3\n"
                  "x+0.3333,y+0.6667,z+0.6667\nx+2/3,y+1/3,z+1/3\n")),
         0, "", 2},
        {"cell angle . (default: 90)", "c.cif", cif(with(&CifParts::gamma, ".")), 0, "", 2},
        {"cell edge .", "c.cif", cif(with(&CifParts::a, ".")), -1, "is not a cell", 0},
        {"cell edge hexadecimal", "c.cif", cif(with(&CifParts::a, "0x1p+2")), -1, "is not a cell",
         0},
        {"cell angle NaN", "c.cif", cif(with(&CifParts::gamma, "NaN")), -1, "is not a cell", 0},
        {"cell angle ?", "c.cif", cif(with(&CifParts::gamma, "?")), -1, "is not a cell", 0},
        {"cell edge a word", "c.cif", cif(with(&CifParts::a, "long")), -1, "is not a cell", 0},
        {"cell edge 1e-30", "c.cif", cif(with(&CifParts::a, "1e-30")), -1, "is not a cell", 0},
        {"cell edge 0.0001", "c.cif", cif(with(&CifParts::a, "0.0001")), -1, "is not a cell", 0},
        {"occupancy NaN", "o.cif", cif(with(&CifParts::occ, "NaN")), 0, kOccupancy, 1},
        {"occupancy inf", "o.cif", cif(with(&CifParts::occ, "inf")), 0, kOccupancy, 1},
        {"occupancy -0.5", "o.cif", cif(with(&CifParts::occ, "-0.5")), 0, kOccupancy, 1},
        {"occupancy ? (unknown: 1)", "o.cif", cif(with(&CifParts::occ, "?")), 0, "", 2},
        {"occupancy . (default: 1)", "o.cif", cif(with(&CifParts::occ, ".")), 0, "", 2},
        {"U iso NaN", "u.cif", cif(with(&CifParts::uiso, "NaN")), 0, kDisplacement, 1},
        {"U iso ? (unknown)", "u.cif", cif(with(&CifParts::uiso, "?")), 0, "", 2},
        {"U11 NaN", "u.cif", cif(with(&CifParts::u11, "NaN")), 0, kDisplacement, 1},
        {"U11 inf", "u.cif", cif(with(&CifParts::u11, "inf")), 0, kDisplacement, 1},
        {"U11 -inf", "u.cif", cif(with(&CifParts::u11, "-inf")), 0, kDisplacement, 1},
        {"U11 ? (unknown)", "u.cif", cif(with(&CifParts::u11, "?")), 0, "", 2},
        {"sound cube", "ok.cube", cube(kCubeOrigin, kCubeSteps), 0, "", 1},
        {"cube steps in a plane", "p.cube",
         cube(kCubeOrigin, " 20 0.4 0 0\n 20 0 0.4 0\n 20 0.4 0.4 0\n"), -1, "is not a cell", 0},
        {"cube steps on a line", "l.cube",
         cube(kCubeOrigin, " 20 0 0 0\n 20 0.4 0 0\n 20 0.8 0 0\n"), -1, "is not a cell", 0},
        {"cube zero step", "z.cube", cube(kCubeOrigin, " 20 0.4 0 0\n 20 0 0.4 0\n 20 0 0 0\n"), -1,
         "is not a cell", 0},
        {"cube step 1e300", "h.cube",
         cube(kCubeOrigin, " 20 0.4 0 0\n 20 0 0.4 0\n 20 0 0 1e300\n"), -1, "is not a cell", 0},
        {"cube origin NaN", "n.cube", cube("nan 0.0 -5.0", kCubeSteps), -1, "is not a cell", 0},
        {"cube origin a word", "w.cube", cube("here 0.0 -5.0", kCubeSteps), -1, "is not a cell", 0},
        {"cube origin quoted as written", "w.cube", cube("1,000.0 0.0 -5.0", kCubeSteps), -1,
         "The cell at the origin (1,000.0, 0, -5) is not a cell", 0},
        {"cube step quoted as written", "s.cube",
         cube(kCubeOrigin, " 20 0,4 0 0\n 20 0 0.4 0\n 20 0 0 0.4\n"), -1,
         "The cell of the steps (0,4 0 0, 0 0.4 0, 0 0 0.4) is not a cell", 0},
        {"sound VASP", "ok.vasp", kVaspHead + "1 1\nDirect\n0 0 0\n0.5 0.5 0.5\n", 0, "", 2},
        {"VASP count -1", "n.vasp", kVaspHead + "2 -1\nDirect\n0 0 0\n0.5 0.5 0.5\n", -1,
         "atom count -1 for Cl", 0},
        // A number with anything inside it that is no part of a number is no number.
        {"cell edge with a NUL", "c.cif", cif(with(&CifParts::a, "5" + NUL + ".64")), -1,
         "is not a cell", 0},
        {"cell edge with a decimal comma", "c.cif", cif(with(&CifParts::a, "5,640")), -1,
         "(a=5,640 b=5.64 ", 0},
        {"cell edge . quoted as written", "c.cif", cif(with(&CifParts::a, ".")), -1, "(a=. b=5.64 ",
         0},
        {"cell angle ? quoted as written", "c.cif", cif(with(&CifParts::gamma, "?")), -1,
         " gamma=?) is not a cell", 0},
        {"coordinate with a NUL", "x.cif", cif(with(&CifParts::x, "0." + NUL + "5")), 0,
         kCoordinates, 1},
        {"coordinate with a second point", "x.cif", cif(with(&CifParts::x, "0.5.5")), 0,
         kCoordinates, 1},
        {"coordinate with a decimal comma", "x.cif", cif(with(&CifParts::x, "0,5")), 0,
         "A row of the atom site loop with 7 values for 6 columns is not read", 1},
        {"occupancy with a NUL", "x.cif", cif(with(&CifParts::occ, "1." + NUL + "0")), 0,
         kOccupancy, 1},
        {"occupancy a word", "x.cif", cif(with(&CifParts::occ, "full")), 0, kOccupancy, 1},
        {"U iso with a NUL", "x.cif", cif(with(&CifParts::uiso, "0.0" + NUL + "2")), 0,
         kDisplacement, 1},
        {"U11 with a decimal comma", "x.cif", cif(with(&CifParts::u11, "0,01")), 0,
         "A row of the displacement loop with 8 values for 7 columns is not read", 2},
        {"sound VASP", "ok.vasp", kVasp, 0, "", 2},
        {"VASP scale with a NUL", "s.vasp", replaced(kVasp, "\n1.0\n", "\n1" + NUL + ".0\n"), -1,
         "Line 2 of the file", 0},
        {"VASP lattice vector with a NUL", "l.vasp",
         replaced(kVasp, "0 5.64 0", "0 5" + NUL + ".64 0"), -1, "Line 4 of the file", 0},
        {"VASP lattice vector with a decimal comma", "l.vasp",
         replaced(kVasp, "5.64 0 0", "5,64 0 0"), -1, "is not a lattice vector", 0},
        {"VASP count with a NUL", "n.vasp", replaced(kVasp, "1 1\n", "1 1" + NUL + "0\n"), -1,
         "a count is a whole number", 0},
        {"VASP coordinate with a NUL", "x.vasp",
         replaced(kVasp, "0.5 0.5 0.5", "0." + NUL + "5 0.5 0.5"), 0, "An atom line of the file",
         1},
        {"sound XSF", "ok.xsf", kXsf, 0, "", 2},
        {"XSF PRIMVEC with a NUL", "v.xsf", replaced(kXsf, "0 0 5.64", "0 0 5." + NUL + "64"), -1,
         "holds no lattice vector", 0},
        {"XSF coordinate with a NUL", "x.xsf",
         replaced(kXsf, "2.82 2.82 2.82", "2.82 2." + NUL + "82 2.82"), 0,
         "An atom line of the file", 1},
        {"XSF coordinate with a decimal comma", "x.xsf",
         replaced(kXsf, "2.82 2.82 2.82", "2,82 2.82 2.82"), 0, "An atom line of the file", 1},
        {"sound XYZ", "ok.xyz", kXyz, 0, "", 2},
        {"XYZ coordinate with a NUL", "x.xyz", replaced(kXyz, "2.8 0 0", "2." + NUL + "8 0 0"), 0,
         "Line 4 of the file", 1},
        {"XYZ coordinate with a decimal comma", "x.xyz", replaced(kXyz, "2.8 0 0", "2,8 0 0"), 0,
         "is not an atom (a name and three numbers)", 1},
        {"XYZ coordinates that are words", "x.xyz", replaced(kXyz, "2.8 0 0", "abc def ghi"), 0,
         "is not an atom (a name and three numbers) and is not read: Cl abc def ghi", 1},
        {"XYZ one coordinate", "x.xyz", replaced(kXyz, "2.8 0 0", "2.8"), 0,
         "is not an atom (a name and three numbers) and is not read: Cl 2.8", 1},
        {"XYZ name alone", "x.xyz", replaced(kXyz, "Cl 2.8 0 0", "Cl"), 0, "is not an atom", 1},
        {"XYZ count 1e400", "n.xyz", replaced(kXyz, "2\n", "1e400\n"), -1,
         "gives no atom count but 1e400", 0},
        {"XYZ count 2.0", "n.xyz", replaced(kXyz, "2\n", "2.0\n"), -1,
         "gives no atom count but 2.0", 0},
        {"XYZ count with a NUL", "n.xyz", replaced(kXyz, "2\n", "2" + NUL + "\n"), -1,
         "gives no atom count", 0},
        {"XYZ atoms that are all not atoms", "a.xyz", "2\nt\nNa 0 0\nCl 2.8 0 zero\n", -1,
         "The file holds no atom site", 0},
        {"sound AMCSD", "ok.amc", kAmcsd, 0, "", 2},
        {"AMCSD coordinate with a NUL", "x.amc", replaced(kAmcsd, "Cl .5", "Cl ." + NUL + "5"), 0,
         "its coordinates are not usable numbers", 1},
        {"AMCSD B iso with a decimal comma", "x.amc", replaced(kAmcsd, ".5 1.0", ".5 1,0"), 0,
         "its displacement parameters are not usable numbers (1,0)", 1},
        {"sound PDB", "ok.pdb", kPdb, 0, "", 2},
        {"PDB coordinate with a NUL", "x.pdb", replaced(kPdb, "2.820", "2." + NUL + "82"), 0,
         "its coordinates are not usable numbers", 1},
        {"PDB coordinate with a decimal comma", "x.pdb", replaced(kPdb, "2.820", "2,820"), 0,
         "its coordinates are not usable numbers (2,820, 0.000, 0.000)", 1},
        {"sound MOL", "ok.mol", kMol, 0, "", 2},
        {"MOL coordinate with a NUL", "x.mol", replaced(kMol, "2.8200", "2." + NUL + "820"), 0,
         "its coordinates are not usable numbers", 1},
        {"MOL coordinate with a decimal comma", "x.mol", replaced(kMol, "2.8200", "2,8200"), 0,
         "its coordinates are not usable numbers (2,8200, 0, 0)", 1},
        {"sound project", "ok.zlk", kProjectHead + kProjectCell + kProjectSites, 0, "", 1},
        {"CELLP with a NUL after its first number", "nul.zlk",
         kProjectHead + std::string("  5.640000") + '\0' + kProjectCell.substr(10) + kProjectSites,
         -1, "The CELLP record of the file", 0},
        {"CELLP with numbers missing", "short.zlk",
         kProjectHead + "  5.640000   5.640000\n" + kProjectSites, -1,
         "The CELLP record of the file", 0},
        {"project header alone", "h.zlk", "#ZELK_FORMAT_VERSION 1\n", -1, "holds no project data",
         0},
        // the setting matrix is checked as an operation is, before it is worked with
        {"TRANM of a cell twice as large", "t.zlk",
         withSetting(" 0.0 0.0 0.0  2 0 0  0 2 0  0 0 2"), 0, "", 1},
        {"TRANM entry 1e10", "t.zlk", withSetting(" 0.0 0.0 0.0  1e10 0 0  0 3 0  0 0 1"), -1,
         "The TRANM record of the file", 0},
        {"TRANM row beyond the reach of a build", "t.zlk",
         withSetting(" 0.0 0.0 0.0  13 0 0  0 1 0  0 0 1"), -1, "sum to more than 12 in size", 0},
        {"TRANM singular", "t.zlk", withSetting(" 0.0 0.0 0.0  1 0 0  0 1 0  1 1 0"), -1,
         "is no setting matrix (the determinant of its 3x3 part is 0", 0},
        {"TRANM origin shift 1e7", "t.zlk", withSetting(" 1e7 0.0 0.0  1 0 0  0 1 0  0 0 1"), -1,
         "is no setting matrix (an entry of its origin shift", 0},
        {"project header and junk", "j.zlk",
         "#ZELK_FORMAT_VERSION 1\nthis is\nnot a project at all 1 2 3\n", -1,
         "holds no project data", 0},
    };
    // Put in front of each file name, since many rows share one: the first files are 0ok.cif,
    // 1x.cif, 2x.cif. The checks by name further down compare c.file, which is without the number.
    int serial = 0;
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write(std::to_string(serial++) + c.file, c.content);
        int result = open(path);
        EXPECT_EQ(result, c.result) << log.log;
        // The failure is already recorded. Going on would look for the message in the wrong text
        // or compare the sites of a scene that was never built.
        if (result != c.result) continue;
        // A refused file has its message in the refusal. There is no structure to look at, so the
        // row ends here.
        if (c.result != 0) {
            EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
            continue;
        }
        EXPECT_NE(log.log.find(c.said), std::string::npos) << log.log;
        // Checked in addition to the message: a site that is reported as skipped but still stands
        // in the list would pass the search in the log.
        EXPECT_EQ(phase().sites.size(), c.sites) << log.log;
        // Whatever the row was about, no site that is left may carry a NaN or an infinity. This
        // catches a damaged value that got past the reader into a field the row does not name.
        for (const ATOMTYPE* s : phase().sites) {
            EXPECT_TRUE(std::isfinite(s->x) && std::isfinite(s->y) && std::isfinite(s->z));
            // Finite is not enough for an occupancy: -0.5 is a number as any other and has to be
            // turned away for its sign.
            EXPECT_TRUE(std::isfinite(s->occ) && s->occ >= 0);
            EXPECT_TRUE(std::isfinite(s->biso));
            // Looks at all the stored components, also where the file gave an unknown U11 ("?"),
            // so that what stands in for the missing value has to be a finite number too.
            for (float u : s->aniso) EXPECT_TRUE(std::isfinite(u));
        }
        // With both sites kept, the rows under this name are those with the occupancy "?" or ".",
        // and either must read as fully occupied.
        if (std::string(c.file) == "o.cif" && c.sites == 2) {
            EXPECT_FLOAT_EQ(site(1).occ, 1.0f);
        }
        // Of the rows under this name one opens, the one whose gamma is ".". The value in the cell
        // has to be the default 90 and not a 0 or whatever a failed conversion leaves behind.
        if (std::string(c.file) == "c.cif") {
            EXPECT_FLOAT_EQ(phase().cell.gamma, 90.0f);
        }
        // Two operators were listed, x,y,z and x+1/97,y,z. As they form no group, one operation
        // has to remain; keeping both would double the atoms at a distance of about one hundredth
        // of the edge.
        if (std::string(c.file) == "g.cif") {
            EXPECT_EQ(phase().n_symmpos, 1) << log.log;
        }
        // Four operators are listed, but x+1/3,y+2/3,z+2/3 and x+0.3333,y+0.6667,z+0.6667 are the
        // same shift with rounded decimals. Three are left, and as rounding is no damage there
        // must be no warning about it.
        if (std::string(c.file) == "r.cif") {
            EXPECT_EQ(phase().n_symmpos, 3) << log.log;
            EXPECT_EQ(log.log.find("Warning"), std::string::npos) << log.log;
        }
    }
}

// Where a word ends: each word is read to its edges, never to "the first thing that looks
// like a number" nor as a keyword found inside another word. A keyword in a title, a
// symbol that names no element, a count field with text running into it, an index word
// that is no number, a cell value passed over for the next, an esd read in part, a tab
// inside a number and a number no float holds: each is read as the whole word says, or
// named and left out.
struct Edge {
    // Shown with every failure of the row, so it says which word of the file is meant.
    const char* name;
    // Written unchanged into a folder of its own, because formats here go by whole names such as
    // feff.inp, run05.dat or file06.dat, which a number in front would spoil.
    const char* file;
    std::string content;
    int result;         // 0 opened, -1 refused
    // A std::string, unlike in the table before, because some rows join it from pieces, with the
    // Unicode minus sign or a message opening in the middle. When it is empty the row expects a
    // file read without loss, and the loops then check that the log reports nothing left out.
    std::string said;   // in the refusal, or in the log when opened
    size_t sites;       // when opened
    // Compared only when it is not empty, so a row that gives "" makes no statement about the
    // title.
    std::string title;  // when opened and given
    // A 0 means not compared, which no real cell edge can be mistaken for. A row that wants to
    // give a group has to write this 0 first, as the values are set by their order.
    float a = 0;        // the cell edge a, when opened and given
    // A -1 means not compared, because 0 is a result of its own: it is expected where operations
    // are used as they stand without a tabulated group. The row for "R 3 2:H" expects 155 and the
    // one for "F d -3 m :2" expects 227, their numbers in the International Tables.
    int group = -1;     // the group number built, when opened and given
};

// The defaults make a sound file, so a case gives only the part it is about: the title, the six
// cell values or the whole line of the second atom.
std::string cmt(const std::string& title, const std::string& cell = "5.64 5.64 5.64 90 90 90",
                const std::string& atom = "Cl Cl1 0.5 0.5 0.5") {
    // The title comes first and may hold words that are keywords elsewhere in the file. "NaCl CELL
    // from 1970" must stay a title, and the cell must still come from the real CELL line below it.
    // The blank line after the second atom closes the atom list before MODL.
    return "TITL " + title + "\nCELL " + cell + "\nSPGR P 1\nATOM\nNa Na1 0 0 0\n" + atom +
           "\n\nMODL 2\n";
}

// An FDAT file whose first atom count ends at column 45 (the sound count stands there):
// text that runs into the field from the left.
std::string fdatRunningIn(const std::string& word) {
    // "NACLXX" takes 6 columns and the blanks and the word together 39, so the last character of
    // the word is in column 45 whatever its length. "3" gets 38 blanks in front and "3d0" gets 36,
    // standing in columns 43 to 45. The word may have at most 39 characters, as the subtraction is
    // unsigned and would wrap around.
    return "NACLXX" + std::string(39 - word.size(), ' ') + word +
           "  1        1 1\n"
           "054310054310054310090000090000090000444333121212000000      225\n"
           "skip 1\nskip 2\nskip 3\n"
           "Na1        0      0      0 Na2    50000  50000      0 Cl1    50000      0      0 \n"
           "Cl2        0      0  50000 \n";
}

std::string feff(const std::string& index, const std::string& line = "") {
    // The second of three atoms is the one that varies. If line is given it replaces the whole
    // atom line and index is not used; otherwise index goes into a sound line. The third atom
    // shows that the list is read on after the damaged one, so two sites are expected and not one.
    return "TITLE NaCl\nATOMS\n 0.0 0.0 0.0 0 Na 0.0 0\n" +
           (line.empty() ? " 2.82 0.0 0.0 " + index + " Cl 2.82 1" : line) +
           "\n 0.0 2.82 0.0 1 Cl 2.82 2\nEND\n";
}

std::string mincryst(const std::string& index) {
    // The filler lines keep the title, the symmetry and the blocks at the places they have in a
    // real listing, so lines must not be added or taken out. The index given belongs to the second
    // of three sites, and the blank line at the end closes the list.
    return std::string("x\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nNaCl\nx\nx\nx\nx\nx\nx\n") +
           "Cubic P m3m\nLattice parameters\nskipped\na , A 5.6400 alpha = 90.00\n"
           "b , A 5.6400 beta = 90.00\nc , A 5.6400 gamma = 90.00\nCo-ordinates, x y z\n"
           "s1\ns2\ns3\n1 0.0000 0.0000 0.0000 1.00 Na\n" +
           index + " 0.5000 0.5000 0.5000 1.00 Cl\n3 0.5000 0.0000 0.0000 1.00 Cl\n\n";
}

std::string icsdNew(const std::string& cell, const std::string& x) {
    // Only the X of the second atom varies. The fractions are part of the format: 1/2 is read as
    // 0.5, which is why the message for a damaged x quotes the sound neighbours as 0.5 while the
    // damaged word is shown as it was written.
    return "*data for ICSD #0\nStructured  Na Cl\nUnit Cell " + cell +
           "\nSG Number 1\nSpace Group P 1\n"
           "Atom  (site)  OxStat  Mult Wyck  X  Y  Z  SOF  H  ITF(B)\n"
           " Na  1  +1  1  a  0  0  0  1.  0  1.20\n Cl  1  -1  1  a  " +
           x + "  1/2  1/2  1.  0  1.00\n Cl  2  -1  1  a  1/2  0  0  1.  0  1.00\n*end\n";
}

// The other layout of the same database, where each line begins with a keyword and the cell values
// have names (a=, b=, al=). One case puts "TFA" into the TITL line to check that letters inside a
// title are not taken for a keyword.
const std::string kIcsdOld =
    "COL  ICSD Collection Code 0\nFORM Na Cl\nTITL Made-up salt\n"
    "CELL a=5.640(1) b=5.640(1) c=5.640(1) al=90. be=90. ga=90.\nSGR  P 1  (1) - triclinic\n"
    "PARM Atom__No OxStat Wyck -----X----- -----Y----- -----Z----- -SOF-\n"
    "     Na  1 1.000 1a  0          0          0\n"
    "     Cl  1 -1.000 1a 1/2        1/2        1/2\n"
    "     Cl  2 -1.000 1a 1/2        0          0\n";

// Each line begins with its card number. On the 1200 cards a coordinate is followed by its esd, so
// "0.5 0.001 0.5 0.001 0.5 0" is three pairs. Taking away the last 0.5 and its 0 therefore leaves
// a card with two coordinates, which is how the case without z is made.
const std::string kCrystin =
    "300 NaCl\n800      5.64    0.0      5.64    0.0      5.64    0.0     90.0    0.0\n"
    "810      90.0    0.0   90.0     0.0\n900 P 1 1 1\n"
    "1200 Na 1 0 X 0.0 0.0 0.0 0.0 0.0 0.0\n1200 Cl 2 0 X 0.5 0.001 0.5 0.001 0.5 0\n"
    "1200 Cl 3 0 X 0.5 0 0.0 0 0.0 0\n";

// A project of a sodium and a second site whose element symbol is the word given.
std::string projectWithSymbol(const std::string& symbol) {
    // The label of the second site is X1 whatever symbol is given, so the expected message reads
    // "Site 2 (X1)" and names the symbol apart from it. The site has its row in the THERI list as
    // well, which keeps the project sound apart from the symbol.
    return kProjectHead + kProjectCell +
           "STRUC\n  1 Na     Na1  1.0000   0.000000   0.000000   0.000000\n"
           "                         0.000000   0.000000   0.000000\n  2 " +
           symbol +
           "     X1  1.0000   0.500000   0.500000   0.500000\n"
           "                         0.000000   0.000000   0.000000\n  0 0 0 0 0 0 0\nTHERI 0\n"
           "  1     Na1  0.800000\n  2     X1  0.800000\n  0 0 0\nMODEL 1\n";
}

// An AMCSD file whose values stand under their names, the x and Uiso of the second atom
// given (blanks fill a value out to its column).
std::string amcsdColumns(const std::string& x, const std::string& uiso) {
    // Right-aligns a value in ten characters, so that it stands under its name in the header.
    // "0.50000" gets three blanks in front; "0.50000abc" fills all ten and touches the label Cl
    // before it. Blanks count as characters: six blanks give an empty column, and "9" with five
    // blanks behind it comes to stand left of the name Uiso. A value longer than ten characters
    // would make the unsigned difference wrap around.
    auto column = [](const std::string& v) { return std::string(10 - v.size(), ' ') + v; };
    return "NaCl\n      5.640   5.640   5.640   90   90   90   P1\n"
           "      atom        x         y         z       occ      Uiso\n"
           "        Na   0.00000   0.00000   0.00000     1.000    0.0100\n"
           "        Cl" +
           column(x) + "   0.50000   0.50000     1.000" + column(uiso) + "\n";
}

// {Z} is the nuclear charge of the second atom and has to be replaced before the text is a sound
// file. " $END" occurs twice, first for the $CONTRL group and then for $DATA, so the case that
// cuts the file searches for it from the back.
const std::string kGamess =
    " $CONTRL SCFTYP=RHF $END\n $DATA\nNaCl\nC1\nNA 11.0 0.0 0.0 0.0\n"
    "CL {Z} 2.82 0.0 0.0\nCL 17.0 0.0 2.82 0.0\n $END\n";

// The rows check both directions: a damaged word is refused or named with its full text, and a
// correct word that merely looks odd is still accepted, such as a keyword in a title or the ion
// symbols "Cl1-" and "Cl-1". An empty expected message marks the second kind.
TEST_F(DamagedInputs, EveryWordIsReadToItsEdges) {
    // Three bytes in UTF-8, none of them the ASCII minus that number parsing knows. The messages
    // have to quote it unbroken, so the expected texts are put together with the same bytes.
    const std::string minus = "\xE2\x88\x92";  // U+2212, the Unicode minus sign
    // The opening of the cell message. The value of a follows directly, so cifCell + "5.6402(3abc)
    // b=5.64" proves that the esd is quoted to its closing bracket and that the next value is
    // still that of b.
    const std::string cifCell = "The cell (a=";
    // Used together with a cause, so that site, label and reason are checked as one unbroken text.
    const char* kSkipped = "Site 2 (Cl1) was skipped: ";
    // For the group rows the number of operations can be counted: B -1 has the identity and the
    // inversion, each with and without the B centring, which makes 4. The lattice letter F with
    // x,y,z alone also makes 4, one for each lattice point. Both are used as they stand and carry
    // the group number 0. An unknown name such as "P 21/q" falls back to the operators of the
    // file, or to P 1 if it lists none.
    const std::vector<Edge> cases = {
        // CrystalMaker: a keyword is the first word of its line
        {"CrystalMaker sound", "ok.cmt", cmt("NaCl"), 0, "", 2, "NaCl"},
        {"CrystalMaker title holding MODL", "t.cmt", cmt("NaCl MODL B"), 0, "", 2, "NaCl MODL B"},
        {"CrystalMaker title holding CELL", "t.cmt", cmt("NaCl CELL from 1970"), 0, "", 2,
         "NaCl CELL from 1970"},
        {"CrystalMaker title holding SYMMETRY", "t.cmt", cmt("NaCl SYMMETRY study"), 0, "", 2,
         "NaCl SYMMETRY study"},
        {"CrystalMaker title holding ATOM and TYPE", "t.cmt", cmt("ATOM TYPE tests"), 0, "", 2,
         "ATOM TYPE tests"},
        {"CrystalMaker cell of five values", "c.cmt", cmt("NaCl", "5.64 5.64 5.64 90 90"), -1,
         "The CELL line of the file is not six cell values", 0, ""},
        {"CrystalMaker atom without z", "a.cmt",
         cmt("NaCl", "5.64 5.64 5.64 90 90 90", "Cl Cl1 0.5 0.5"), 0,
         "Site 2 (Cl1) was skipped: its atom line is not an element, a label and three", 1, ""},
        // MDL molfile: the symbol names an element, whole
        {"MOL symbol C0abc", "s.mol", replaced(kMol, " Cl  0", " C0abc 0"), 0,
         "was skipped: its element symbol is not an element (C0abc)", 1, ""},
        {"MOL symbol Cab", "s.mol", replaced(kMol, " Cl  0", " Cab 0"), 0,
         "its element symbol is not an element (Cab)", 1, ""},
        {"MOL symbol Cl1", "s.mol", replaced(kMol, " Cl  0", " Cl1 0"), 0,
         "its element symbol is not an element (Cl1)", 1, ""},
        {"MOL symbol in capitals", "s.mol", replaced(kMol, " Cl  0", " CL  0"), 0, "", 2, ""},
        {"MOL query atom", "s.mol", replaced(kMol, " Cl  0", " Q   0"), 0, "", 2, ""},
        {"ICSD symbol C0abc", "s.ics",
         replaced(icsdNew("5.640(1) 5.640(1) 5.640(1) 90. 90. 90.", "1/2"), " Cl  1  -1",
                  " C0abc  1  -1"),
         0, "Site 2 (C01) was skipped: its element symbol is not an element (C0abc)", 2, ""},
        {"ICSD keyword layout symbol C0abc", "s.ics",
         replaced(kIcsdOld, "     Cl  1 -1.000", "     C0abc  1 -1.000"), 0,
         "its element symbol is not an element (C0abc)", 2, ""},
        {"CRYSTIN symbol C0abc", "s.cry", replaced(kCrystin, "1200 Cl 2", "1200 C0abc 2"), 0,
         "its element symbol is not an element (C0abc)", 2, ""},
        {"XSF symbol C0abc", "s.xsf", replaced(kXsf, "Cl 2.82", "C0abc 2.82"), 0,
         "is not a name and three numbers and is not read: C0abc", 1, ""},
        {"CrystalMaker symbol C0abc", "s.cmt",
         cmt("NaCl", "5.64 5.64 5.64 90 90 90", "C0abc Cl1 0.5 0.5 0.5"), 0,
         "Site 2 (Cl1) was skipped: its element symbol is not an element (C0abc)", 1, ""},
        {"CrystalMaker symbol of an ion", "s.cmt",
         cmt("NaCl", "5.64 5.64 5.64 90 90 90", "Cl1- Cl1 0.5 0.5 0.5"), 0, "", 2, ""},
        {"CrystalMaker symbol of an ion, the sign first", "s.cmt",
         cmt("NaCl", "5.64 5.64 5.64 90 90 90", "Cl-1 Cl1 0.5 0.5 0.5"), 0, "", 2, ""},
        // every reader of element words takes them by the same rule
        {"XYZ name C0abc", "s.xyz", replaced(kXyz, "Cl 2.8", "C0abc 2.8"), 0,
         "its element symbol is not an element (C0abc)", 1, ""},
        {"XYZ names C1, CL and Ca", "s.xyz", "3\nt\nC1 0 0 0\nCL 2.8 0 0\nCa 0 2.8 0\n", 0, "", 3,
         ""},
        {"project symbol C0abc", "s.zlk", projectWithSymbol("C0abc"), 0,
         "Site 2 (X1) was skipped: its element symbol is not an element (C0abc)", 1, ""},
        {"project symbol Cab", "s.zlk", projectWithSymbol("Cab"), 0,
         "its element symbol is not an element (Cab)", 1, ""},
        // a symbol the element table knows nothing of stays as the project was saved
        {"project symbol Ow", "s.zlk", projectWithSymbol("Ow"), 0,
         "The element symbol Ow is not in the element table", 2, ""},
        {"PDB element columns Zz", "s.pdb", replaced(kPdb, "          CL\n", "          ZZ\n"), 0,
         "its element symbol is not an element (ZZ)", 1, ""},
        {"GAMESS charge naming no element and a name that is none", "s.inp",
         replaced(kGamess, "CL {Z}", "CARBON 0.0"), 0,
         "its element symbol is not an element (CARBON)", 2, ""},
        {"VASP name C0abc", "s.vasp", replaced(kVasp, "Na Cl\n", "Na C0abc\n"), 0,
         "its element symbol is not an element (C0abc)", 1, ""},
        {"MXDORTO species C0abc", "run05.dat",
         "NaCl, generated\n1 2\nNa C0abc\n1 2\nl5\nl6\nl7\n0 5.64 5.64 5.64 0.0 0.0 0.0\n"
         "l9\n0.00 0.00 0.00\n0.50 0.50 0.50\n0.50 0.00 0.00\n",
         0, "its element symbol is not an element (C0abc)", 1, ""},
        {"KALDER species C0abc", "x.ins",
         "PHNAME1 = 'NaCl': Phase name\nVNS1 = 'A-1-1': Space group\n"
         "CELLQ 5.64 5.64 5.64 90.0 90.0 90.0 0.0 0000000\n"
         "Na1/Na+ 1.0 0.0 0.0 0.0 0.50 00000\nCl1/C0abc 1.0 0.5 0.5 0.5 0.80 00000\n}\n",
         0, "its element symbol is not an element (C0abc)", 1, ""},
        {"KALDER species of ions", "x.ins",
         "PHNAME1 = 'NaCl': Phase name\nVNS1 = 'A-1-1': Space group\n"
         "CELLQ 5.64 5.64 5.64 90.0 90.0 90.0 0.0 0000000\n"
         "Na1/Na+ 1.0 0.0 0.0 0.0 0.50 00000\nCl1/Cl- 1.0 0.5 0.5 0.5 0.80 00000\n}\n",
         0, "", 2, ""},
        // CrystalMaker's header as a CIF's is judged: the cell is given, the group name
        // understood (with the setting of its suffix) or said not to be
        {"CrystalMaker without a CELL line", "c.cmt",
         "TITL NaCl\nSPGR P 1\nATOM\nNa Na1 0 0 0\nCl Cl1 0.5 0.5 0.5\n", -1, "has no CELL line", 0,
         ""},
        {"CrystalMaker cell as Cell", "c.cmt", replaced(cmt("NaCl"), "CELL 5.64", "Cell 5.64"), -1,
         "has no CELL line", 0, ""},
        {"CrystalMaker group R 3 2:H", "g.cmt",
         replaced(cmt("NaCl", "5.64 5.64 6.1 90 90 120"), "SPGR P 1", "SPGR R 3 2:H"), 0, "", 2, "",
         0, 155},
        {"CrystalMaker group F d -3 m :2", "g.cmt",
         replaced(cmt("NaCl"), "SPGR P 1", "SPGR F d -3 m :2"), 0, "", 2, "", 0, 227},
        {"CrystalMaker group B -1", "g.cmt", replaced(cmt("NaCl"), "SPGR P 1", "SPGR B -1"), 0,
         "its 4 operations are used as they stand", 2, "", 0, 0},
        {"CrystalMaker group P 21/q", "g.cmt", replaced(cmt("NaCl"), "SPGR P 1", "SPGR P 21/q"), 0,
         "The space group 'P 21/q' of the file is not understood; the structure is shown "
         "without its symmetry.",
         2, "", 0, 1},
        {"CrystalMaker group P 21/q over a list", "g.cmt",
         replaced(cmt("NaCl"), "SPGR P 1", "SPGR P 21/q\nSYMM x,y,z\nSYMM -x,-y,-z"), 0,
         "The space group 'P 21/q' of the file is not understood; the symmetry operators of "
         "the file are used.",
         2, "", 0, 2},
        {"CrystalMaker lattice letter after one blank", "g.cmt",
         replaced(cmt("NaCl"), "SPGR P 1", "LATC F\nSYMM x,y,z"), 0,
         "its 4 operations are used as they stand", 2, "", 0, 0},
        // CSSR: the coordinate flag, whole or damaged, is no name
        {"CSSR coordinate flag inf", "f.cssr",
         replaced(cssrFree("90", "90", "90"), "3 0\n", "3 inf\n"), -1,
         "its coordinate flag is not a whole number (inf)", 0, ""},
        {"CSSR coordinate flag nan", "f.cssr",
         replaced(cssrFree("90", "90", "90"), "3 0\n", "3 nan\n"), -1,
         "its coordinate flag is not a whole number (nan)", 0, ""},
        {"CSSR coordinate flag of a full-width digit", "f.cssr",
         replaced(cssrFree("90", "90", "90"), "3 0\n", "3 \xEF\xBC\x90\n"), -1,
         "its coordinate flag is not a whole number", 0, ""},
        {"MINCRYST symbol C0abc", "s.min", replaced(mincryst("2"), "1.00 Cl\n3", "1.00 C0abc\n3"),
         0, "its element symbol is not an element (C0abc)", 2, ""},
        {"Chem3D symbol C0abc", "s.cc1",
         "3\nNa 1 0.0 0.0 0.0 1\nC0abc 2 2.82 0.0 0.0 1\nCl 3 0.0 2.82 0.0 1\n", 0,
         "its element symbol is not an element (C0abc)", 2, ""},
        // ICSD: a key begins its line
        {"ICSD sound", "ok.ics", icsdNew("5.640(1) 5.640(1) 5.640(1) 90. 90. 90.", "1/2"), 0, "", 3,
         "Na Cl", 5.64f},
        {"ICSD remark holding Atom", "k.ics",
         replaced(icsdNew("5.640(1) 5.640(1) 5.640(1) 90. 90. 90.", "1/2"), "Unit Cell",
                  "Comments  Atom sites as published\nUnit Cell"),
         0, "", 3, "Na Cl", 5.64f},
        {"ICSD keyword layout sound", "ok.ics", kIcsdOld, 0, "", 3, "Na Cl", 5.64f},
        {"ICSD keyword layout title holding TF", "k.ics",
         replaced(kIcsdOld, "Made-up salt", "Made-up TFA salt"), 0, "", 3, "Na Cl", 5.64f},
        // FDAT: a count field is its whole word
        {"FDAT sound", "ok.fdt", fdatRunningIn("3"), 0, "", 4, ""},
        {"FDAT count 3d0 running in", "n.fdt", fdatRunningIn("3d0"), -1,
         "its atom count is not a whole number (3d0)", 0, ""},
        {"FDAT count with a NUL running in", "n.fdt", fdatRunningIn("3" + NUL + "0"), -1,
         "its atom count is not a whole number (3<NUL>0)", 0, ""},
        {"FDAT count 3_0 running in", "n.fdt", fdatRunningIn("3_0"), -1,
         "its atom count is not a whole number (3_0)", 0, ""},
        {"FDAT count 1e400 running in", "n.fdt", fdatRunningIn("1e400"), -1,
         "its atom count is not a whole number (1e400)", 0, ""},
        {"FDAT count 3abc running in", "n.fdt", fdatRunningIn("3abc"), -1,
         "its atom count is not a whole number (3abc)", 0, ""},
        // FEFF and MINCRYST: an index word that is no number names its atom, the list goes on
        {"FEFF index l", "feff.inp", feff("l"), 0,
         "Site 2 (Cl) was skipped: its potential index is not a whole number (l)", 2, ""},
        {"FEFF index with a Unicode minus", "feff.inp", feff(minus + "1"), 0,
         "its potential index is not a whole number (" + minus + "1)", 2, ""},
        {"FEFF x a word", "feff.inp", feff("", " abc 0.0 0.0 1 Cl 2.82 1"), 0,
         "its coordinates are not usable numbers (abc, 0, 0)", 2, ""},
        {"FEFF atom without its tag", "feff.inp", feff("", " 2.82 0.0 0.0 1"), 0,
         "is not an atom (x, y, z, a potential index and a tag) and is not read", 2, ""},
        {"MINCRYST number l", "n.min", mincryst("l"), 0,
         "its site number is not a whole number (l)", 2, ""},
        {"MINCRYST number with a Unicode minus", "n.min", mincryst(minus + "2"), 0,
         "its site number is not a whole number (" + minus + "2)", 2, ""},
        // CSSR free format: the angles by their places, a damaged one named
        {"CSSR free-format sound", "ok.cssr", cssrFree("80", "95", "100"), 0, "", 3, ""},
        {"CSSR free-format alpha with a Unicode minus", "f.cssr",
         cssrFree(minus + "80", "95", "100"), -1, "alpha=" + minus + "80 beta=95 gamma=100", 0, ""},
        {"CSSR free-format alpha with a letter in front", "f.cssr", cssrFree("x80", "95", "100"),
         -1, "alpha=x80 beta=95 gamma=100", 0, ""},
        {"CSSR free-format two angles", "f.cssr",
         replaced(cssrFree("80", "95", "100"), "80 95 100", "95 100"), -1,
         "Line 2 of the file holds no cell angles (three numbers): 95 100", 0, ""},
        // esds in parentheses, read whole
        {"CIF a with esd 3abc", "e.cif", cif(with(&CifParts::a, "5.6402(3abc)")), -1,
         cifCell + "5.6402(3abc) b=5.64", 0, ""},
        {"CIF x with esd 0x1A", "e.cif", cif(with(&CifParts::x, "0.1234(0x1A)")), 0,
         std::string(kSkipped) + "its coordinates are not usable numbers (0.1234(0x1A), 0.5, 0.5)",
         1, ""},
        {"CIF x with esd -5", "e.cif", cif(with(&CifParts::x, "0.1234(-5)")), 0,
         "its coordinates are not usable numbers (0.1234(-5), 0.5, 0.5)", 1, ""},
        {"CIF x with esd of a Unicode minus", "e.cif",
         cif(with(&CifParts::x, "0.1234(" + minus + "5)")), 0,
         "its coordinates are not usable numbers (0.1234(" + minus + "5), 0.5, 0.5)", 1, ""},
        {"CIF a with an esd of 100000 digits", "e.cif",
         cif(with(&CifParts::a, "5.64(" + std::string(100000, '9') + ")")), -1,
         cifCell + "5.64(9999", 0, ""},
        {"CIF occupancy with esd 5x", "e.cif", cif(with(&CifParts::occ, "1.0(5x)")), 0,
         "its occupancy is not a usable number (1.0(5x))", 1, ""},
        {"ICSD cell with esd 1abc", "e.ics",
         icsdNew("5.640(1abc) 5.640(1) 5.640(1) 90. 90. 90.", "1/2"), -1, "(a=5.640(1abc) b=5.64",
         0, ""},
        {"ICSD x with esd 0x1A", "e.ics",
         icsdNew("5.640(1) 5.640(1) 5.640(1) 90. 90. 90.", "0.5(0x1A)"), 0,
         "its coordinates are not usable numbers (0.5(0x1A), 0.5, 0.5)", 2, ""},
        {"ICSD cell of five values", "e.ics", icsdNew("5.640(1) 5.640(1) 5.640(1) 90. 90.", "1/2"),
         -1, "The cell line of the file gives 5 of the six cell values", 0, ""},
        // a tab inside a number splits it: no number
        {"CIF a 5<TAB>.64", "t.cif", cif(with(&CifParts::a, "5\t.64")), -1,
         cifCell + "5\t.64 b=5.64", 0, ""},
        {"CIF a 5.64 (2)", "t.cif", cif(with(&CifParts::a, "5.64 (2)")), -1,
         cifCell + "5.64 (2) b=5.64", 0, ""},
        {"CIF a with a comment", "t.cif", cif(with(&CifParts::a, "5.64 # measured")), 0, "", 2, ""},
        {"CIF group number 2<TAB>25", "t.cif",
         cif(with(&CifParts::symmetry, "_symmetry_Int_Tables_number 2\t25\n")), 0,
         "The space group number of the file", 2, ""},
        // a number no float holds
        {"GAMESS charge 1e39", "g.inp", replaced(kGamess, "{Z}", "1e39"), 0,
         "gives no usable nuclear charge (1e39)", 2, ""},
        {"CIF occupancy 1e39", "o.cif", cif(with(&CifParts::occ, "1e39")), 0,
         "its occupancy is not a usable number (1e39)", 1, ""},
        {"CIF a 1e39", "c.cif", cif(with(&CifParts::a, "1e39")), -1, cifCell + "1e39 b=5.64", 0,
         ""},
        {"XYZ coordinate 1e39", "x.xyz", replaced(kXyz, "2.8 0 0", "1e39 0 0"), 0,
         "its coordinates are not usable numbers (1e39, 0, 0)", 1, ""},
    };
    int serial = 0;
    for (const Edge& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a folder of its own, e0, e1 and so on, so that files with one prescribed
        // name do not overwrite each other and a reader that looks for companion files finds none
        // from another row.
        const std::string sub = "e" + std::to_string(serial++);
        // Stops the whole test if the folder cannot be made, as each later row would fail for the
        // same reason. The 0700 gives the folder to the current user alone.
        ASSERT_EQ(::mkdir((dir + "/" + sub).c_str(), 0700), 0);
        const int result = open(write(sub + "/" + c.file, c.content));
        // The texts are cut to 2000 characters for the failure output. One row gives an esd of
        // 100000 digits, and the message quoting it could bury the rest of the report.
        EXPECT_EQ(result, c.result) << reason << log.log.substr(0, 2000);
        if (result != c.result) continue;
        if (c.result != 0) {
            EXPECT_NE(reason.find(c.said), std::string::npos) << reason.substr(0, 2000);
            // The title, the cell and the group exist for a file that was opened, so a refused one
            // ends here.
            continue;
        }
        EXPECT_NE(log.log.find(c.said), std::string::npos) << log.log;
        EXPECT_EQ(phase().sites.size(), c.sites) << log.log;
        // For titles that hold a keyword this is the real check: the file opens with two sites in
        // any case, and a title cut off at "MODL" or "CELL" would show up only here.
        if (!c.title.empty()) {
            EXPECT_EQ(scene->title, c.title);
        }
        // The title rows and the sound ICSD rows give the edge to show that the cell was taken
        // from its own line and not from a word in a remark.
        if (c.a != 0) {
            EXPECT_FLOAT_EQ(phase().cell.a, c.a);
        }
        // The comparison is made from 0 upwards, so that the group 0 of the operations used as
        // they stand is checked and only the -1 is passed over.
        if (c.group >= 0) {
            EXPECT_EQ(phase().cell.number, c.group) << log.log;
        }
        // An empty expected text would be found in any log, so this block gives those rows their
        // meaning: nothing may have been skipped, left unread or not understood. Other messages
        // are allowed.
        if (c.said.empty()) {
            EXPECT_EQ(log.log.find("skipped"), std::string::npos) << log.log;
            EXPECT_EQ(log.log.find("not read"), std::string::npos) << log.log;
            EXPECT_EQ(log.log.find("not understood"), std::string::npos) << log.log;
        }
        for (const ATOMTYPE* a : phase().sites)
            EXPECT_TRUE(std::isfinite(a->x) && std::isfinite(a->y) && std::isfinite(a->z));
    }
}

// A list of atoms (or bonds) ends where its format says it ends, not at the first line
// that does not parse: a line that is no atom, or an atom line that lost a word, is named
// and left out, and the lines after it are read; a cell line that lost a value refuses
// the file. Keywords begin their lines, so that a comment, a label or a name holding one
// is read as what it is.
TEST_F(DamagedInputs, EveryLineOfAListIsReadOrNamed) {
    // The same three UTF-8 bytes as in the test before, here between two scale factors of a VASP
    // file.
    const std::string minus = "\xE2\x88\x92";
    const std::string cssrFixed =
        std::string(40, ' ') + "5.6400  5.6400  5.6400\n" + std::string(22, ' ') +
        "90.000  90.000  90.000    SPGR =  1 P 1\n   3   0 NaCl\nskipped\n"
        "   1 Na1    0.00000   0.00000   0.00000\n   2 Cl1    0.50000   0.50000   0.50000\n"
        "   3 Cl2    0.50000   0.00000   0.00000\n";
    // Three atoms and one bond, which joins atoms 1 and 3. The bond line and the closing "M  END"
    // are there to be cut off: without them the atoms must still be read, and the log must say
    // that 0 of the 1 bonds were found or that the end line is missing.
    const std::string mol3 =
        "NaCl\n  test\n\n  3  1  0  0  0  0  0  0  0  0999 V2000\n"
        "    0.0000    0.0000    0.0000 Na  0  0  0  0  0  0  0  0  0  0  0  0\n"
        "    2.8200    0.0000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
        "    0.0000    2.8200    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n"
        "  1  3  1  0\nM  END\n";
    // Three atoms stand side by side and their x, y and z on three lines below each other, each
    // value with its esd in brackets. A y line that ends early costs the atom at its end, CL2, and
    // two stay. An unclosed bracket after the x of CL1 leaves it unclear where the next atom
    // begins, so both atoms after NA1 are lost and one stays.
    const std::string listing =
        " Cell dimensions (Angstrom, degree)\n"
        "I a 5.6400 (+-0.0012) alpha 90.000 (+-0.010)\n"
        "I b 5.6400 (+-0.0012) x beta 90.000 (+-0.010)\n"
        "I c 5.6400 (+-0.0012) gamma 90.000 (+-0.010)\n"
        " MD-derived average atomic coordinates in unit cell(s)\n h1\n h2\n"
        "NA1  0.0000 (0.0010) 0.0 CL1  0.5000 (0.0020) 0.0 CL2  0.5000 (0.0010) 0.0\n"
        "     0.0000 (0.0011) 0.0      0.5000 (0.0021) 0.0      0.0000 (0.0011) 0.0\n"
        "     0.0000 (0.0012) 0.0      0.5000 (0.0022) 0.0      0.0000 (0.0012) 0.0\n";
    const std::string mxdorto =
        "NaCl, generated\n1 2\nNa Cl\n1 2\nl5\nl6\nl7\n0 5.64 5.64 5.64 0.0 0.0 0.0\n"
        "l9\n0.00 0.00 0.00\n0.50 0.50 0.50\n0.50 0.00 0.00\n";
    // Sound, but with traps: the first line is a comment that holds the words atoms and lattice,
    // and the label na1end holds the word that closes a block. A keyword counts only where it
    // begins its line, so all three atoms must be read.
    const std::string asse =
        "# the atoms and the lattice of rock salt\nlattice\n  type P\n  alat 10.0 10.0 10.0\n"
        "  angle 90 90 90\nend\natoms\n  na1end xyz 0.0 0.0 0.0\n  cl1 xyz 5.0 5.0 5.0\n"
        "  cl2 xyz 5.0 0.0 0.0\nend\n";
    // The phase name holds the word CELLQ two lines before the real CELLQ line. The row expects
    // the full name as title and an edge of 5.64, which fails if the cell is looked for in the
    // first line that holds the word anywhere.
    const std::string kalder =
        "PHNAME1 = 'NaCl CELLQ': Phase name\nVNS1 = 'A-1-1': Space group\n"
        "CELLQ 5.64 5.64 5.64 90.0 90.0 90.0 0.0 0000000\n"
        "Na1/Na+ 1.0 0.0 0.0 0.0 0.50 00000\nCl1/Cl- 1.0 0.5 0.5 0.5 0.80 00000\n"
        "Cl2/Cl- 1.0 0.5 0.0 0.0 0.80 00000\n}\n";
    // Each atom is a block of a position, a multiplicity, a line with its name and charge, and
    // three lines of a matrix. The case without a z removes the digits but keeps "Z=", so the
    // message shows that value as blank and the block of the other atom is not affected.
    const std::string wien2k =
        "NaCl\nP   LATTICE,NONEQUIV.ATOMS:  2   1_P1\nMODE OF CALC=RELA unit=bohr\n"
        " 10.660000 10.660000 10.660000 90.000000 90.000000 90.000000\n"
        "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n"
        "          MULT= 1          ISPLIT= 2\n"
        "Na         NPT=  781  R0=0.00001000 RMT=    2.5000   Z: 11.0\n"
        "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
        "                     0.0000000 1.0000000 0.0000000\n"
        "                     0.0000000 0.0000000 1.0000000\n"
        "ATOM  -2: X=0.50000000 Y=0.50000000 Z=0.50000000\n"
        "          MULT= 1          ISPLIT= 2\n"
        "Cl         NPT=  781  R0=0.00001000 RMT=    2.5000   Z: 17.0\n"
        "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
        "                     0.0000000 1.0000000 0.0000000\n"
        "                     0.0000000 0.0000000 1.0000000\n";
    const std::string notAtom = "is not an atom";
    // The rows come in three kinds: a line that lost a word is named and the ones after it are
    // read; a cell line that lost a value refuses the file; a file cut before the end of its list
    // opens with the atoms before the cut and a message. The edge of 5.29177 in the sound ASSE row
    // is its alat of 10.0 in Bohr radii, 10 x 0.529177 Angstrom.
    const std::vector<Edge> cases = {
        {"CSSR sound", "ok.cssr", cssrFixed, 0, "", 3, ""},
        {"CSSR line that is no atom", "l.cssr",
         replaced(cssrFixed, "   2 Cl1", "   9 Cl9    0.5\n   2 Cl1"), 0, "Line 6 of the file", 3,
         ""},
        {"MOL sound", "ok.mol", mol3, 0, "", 3, ""},
        {"MOL atom line without its numbers", "l.mol",
         replaced(mol3, "    2.8200    0.0000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\n",
                  "    2.8200\n"),
         0, "Site 2 (1) was skipped: its line is not three coordinates and a symbol (    2.8200)",
         2, ""},
        {"XSF atoms after a short line", "l.xsf", "ATOMS\nNa 0 0 0\nCl 2.82 2.82\nCl 2.82 0 0\n", 0,
         "is not a name and three numbers and is not read: Cl 2.82 2.82", 2, ""},
        {"XSF atoms end at a keyword", "k.xsf", "ATOMS\nNa 0 0 0\nCl 2.82 0 0\nCRYSTAL\n", 0, "", 2,
         ""},
        {"GAMESS atom without z", "g.inp",
         replaced(replaced(kGamess, "{Z}", "17.0"), "CL 17.0 2.82 0.0 0.0", "CL 17.0 2.82 0.0"), 0,
         "The atom CL of the file gives no three coordinates and was skipped", 2, ""},
        {"GAMESS atom named BEND1", "g.inp",
         replaced(replaced(kGamess, "{Z}", "17.0"), "NA 11.0", "BEND1 11.0"), 0, "", 3, ""},
        {"CRYSTIN card without z", "l.cry",
         replaced(kCrystin, "0.5 0.001 0.5 0.001 0.5 0\n", "0.5 0.001 0.5 0.001\n"), 0,
         "its card gives no three coordinates", 2, ""},
        {"AMCSD atom without z", "l.amc", replaced(kAmcsd, " Cl .5 .5 .5 1.0", " Cl .5 .5"), 0,
         "its line gives no label and three coordinates ( Cl .5 .5)", 1, ""},
        {"WIEN2k position without z", "l.struct",
         replaced(wien2k, "Y=0.50000000 Z=0.50000000", "Y=0.50000000 Z="), 0,
         "its coordinates are not usable numbers (0.5, 0.5, (blank))", 1, ""},
        {"MXDORTO listing sound", "file06.dat", listing, 0, "", 3, ""},
        {"MXDORTO listing y line short", "file06.dat",
         replaced(listing, "0.5000 (0.0021) 0.0      0.0000 (0.0011) 0.0\n",
                  "0.5000 (0.0021) 0.0\n"),
         0, "Site 3 (CL2) was skipped: its y or z line ends before it", 2, ""},
        {"MXDORTO listing esd unclosed", "file06.dat",
         replaced(listing, "(0.0020) 0.0", "(0.0020 0.0"), 0,
         "holds words after its atom NA1 that make no atom", 1, ""},
        {"MXDORTO listing cell line of another shape", "file06.dat",
         replaced(listing, "I b 5.6400", "  b 5.6400"), -1,
         "Line 2 of the cell dimensions of the file is not a length and an angle", 0, ""},
        {"MXDORTO cell line short", "run05.dat",
         replaced(mxdorto, "5.64 0.0 0.0 0.0\n", "5.64 0.0 0.0\n"), -1,
         "Line 8 of the file is not the cell", 0, ""},
        {"MXDORTO atom line short", "run05.dat", replaced(mxdorto, "0.50 0.50 0.50", "0.50 0.50"),
         0, "its line is not three coordinates (0.50 0.50)", 2, ""},
        {"SCAT line that is no atom, and a text holding Unit", "f01",
         "header\n 11 0 0.0 0.0 0.0\n 17 0 2.0 0.0\n 17 0 0.0 2.0 0.0\n---------\n"
         " Units of energy\n 1 Unit\n",
         0, "Line 3 of the file", 2, ""},
        {"ASSE sound, a comment holding atoms and a label holding end", "x.asse", asse, 0, "", 3,
         "", 5.29177f},
        {"ASSE atom line without z", "x.asse",
         replaced(asse, "cl1 xyz 5.0 5.0 5.0", "cl1 xyz 5.0 5.0"), 0,
         "is not a label, a kind and three coordinates and is not read", 2, ""},
        {"ASSE alat of two edges", "x.asse",
         replaced(asse, "alat 10.0 10.0 10.0", "alat 10.0 10.0"), -1,
         "The alat line of the file gives no three edges", 0, ""},
        {"KALDER phase name holding CELLQ", "x.ins", kalder, 0, "", 3, "NaCl CELLQ", 5.64f},
        {"VASP scale with a Unicode minus", "s.vasp",
         replaced(kVasp, "\n1.0\n", "\n1.0 " + minus + "1.0 1.0\n"), -1, "Line 2 of the file", 0,
         ""},
        {"VASP two scale factors", "s.vasp", replaced(kVasp, "\n1.0\n", "\n1.0 2.0\n"), -1,
         "is not a scale factor", 0, ""},
        {"MINCRYST without lattice parameters", "m.min",
         replaced(mincryst("1"), "Lattice parameters", "Lattice"), -1,
         "gives no lattice parameters", 0, ""},
        {"MINCRYST cell line short", "m.min",
         replaced(mincryst("2"), "b , A 5.6400 beta = 90.00", "b , A 5.6400 beta=90.00"), -1,
         "Line 2 of the lattice parameters of the file", 0, ""},
        {"MOLDA bonds short", "b.mld",
         "NaCl\n3\n0.0 0.0 0.0 11\n2.82 0.0 0.0 17\n0.0 2.82 0.0 17\n2\n1 2\n\n", 0,
         "The file gives 1 of the 2 bonds it announces", 3, ""},
        {"Chem3D line short", "s.cc1",
         "3\nNa 1 0.0 0.0 0.0 1\nCl 2 2.82 0.0\nCl 3 0.0 2.82 0.0 1\n", 0,
         "its line is not a symbol, a number and three coordinates (Cl 2 2.82 0.0)", 2, ""},
        // a file cut before the end card of its list is named, its atoms before the cut read
        {"GAMESS cut before $END", "g.inp",
         replaced(kGamess, "{Z}", "17.0")
             .substr(0, replaced(kGamess, "{Z}", "17.0").rfind(" $END")),
         0, "ends inside its $DATA group, before the $END that closes it; the 3 atoms", 3, ""},
        {"FEFF cut before END", "feff.inp", replaced(feff("1"), "END\n", ""), 0,
         "ends inside its ATOMS list, before the END card", 3, ""},
        {"FEFF atoms ended by another card", "feff.inp",
         replaced(feff("1"), "END\n", "POTENTIALS\n 0 11 Na\n"), 0, "", 3, ""},
        {"ASSE cut inside its atoms", "x.asse", asse.substr(0, asse.rfind("end\n")), 0,
         "ends inside its atoms block, before the end line that closes it", 3, ""},
        {"MOL cut inside its bonds", "c.mol", mol3.substr(0, mol3.find("  1  3  1  0")), 0,
         "ends after 0 of the 1 bonds it announces", 3, ""},
        {"MOL cut before M  END", "c.mol", replaced(mol3, "M  END\n", ""), 0,
         "ends before the M  END line", 3, ""},
        // an AMCSD line whose words do not fit the header's columns is named
        {"AMCSD sound in columns", "c.amc", amcsdColumns("0.50000", "0.0120"), 0, "", 2, ""},
        {"AMCSD blank Uiso in columns", "c.amc", amcsdColumns("0.50000", "      "), 0, "", 2, ""},
        {"AMCSD x run into the label", "c.amc", amcsdColumns("0.50000abc", "0.0120"), 0,
         "stands under two column names of the header", 1, ""},
        {"AMCSD x split by a blank", "c.amc", amcsdColumns("0. 5000", "0.0120"), 0,
         "its line holds more words than the header has columns", 1, ""},
        {"AMCSD x left blank", "c.amc", amcsdColumns("       ", "0.0120"), 0,
         "its line gives no value under x", 1, ""},
        {"AMCSD value under no column name", "c.amc", amcsdColumns("       ", "9     "), 0,
         "its word 9 stands under no column name", 1, ""},
        {"ICSD atom line without z", "z.ics",
         replaced(icsdNew("5.640(1) 5.640(1) 5.640(1) 90. 90. 90.", "1/2"),
                  " Cl  2  -1  1  a  1/2  0  0  1.  0  1.00", " Cl  2  -1  1  a  1/2  0"),
         0, "Site 3 (Cl2) was skipped: its line gives no three coordinates", 2, ""},
    };
    int serial = 0;
    for (const Edge& c : cases) {
        SCOPED_TRACE(c.name);
        // The folders begin with another letter than those of the other tests, and the number
        // keeps the rows apart, so that f01, file06.dat and the like can be written under their
        // exact names.
        const std::string sub = "l" + std::to_string(serial++);
        ASSERT_EQ(::mkdir((dir + "/" + sub).c_str(), 0700), 0);
        const int result = open(write(sub + "/" + c.file, c.content));
        EXPECT_EQ(result, c.result) << reason << log.log;
        // A wrong result has been reported; the checks below depend on it and would only add
        // misleading failures.
        if (result != c.result) continue;
        if (c.result != 0) {
            EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
            continue;
        }
        EXPECT_NE(log.log.find(c.said), std::string::npos) << log.log;
        // The number of sites shows that reading went on after the bad line. A reader that stopped
        // there would give the right message too, but would miss the atoms that follow.
        EXPECT_EQ(phase().sites.size(), c.sites) << log.log;
        if (!c.title.empty()) {
            EXPECT_EQ(scene->title, c.title);
        }
        if (c.a != 0) {
            EXPECT_FLOAT_EQ(phase().cell.a, c.a);
        }
        // For the sound rows and the ones with harmless oddities, an atom named BEND1 or a list
        // ended by the next card, the log must report no loss.
        if (c.said.empty()) {
            EXPECT_EQ(log.log.find("skipped"), std::string::npos) << log.log;
            EXPECT_EQ(log.log.find("not read"), std::string::npos) << log.log;
        }
    }
}

// The readers of the other formats, each given its sound file with one cell value and
// one site value damaged as copies of files get damaged. The number is the whole word or
// none: a damaged cell value refuses the file, a damaged site is named and left out,
// and the sites after it stay.
struct ReaderFiles {
    // One reader with a template of its files. The tests fill the two slots, one value damaged at
    // a time, and expect the other to be read as in the sound file.
    const char* name;
    // file names and texts; "{C}" stands for the cell value, "{S}" for the site value
    std::vector<std::pair<std::string, std::string>> files;
    // An empty cellValue means that the template has no slot for a cell value, either because the
    // format gives no cell or because its cell is fixed text here; the cell cases are then left
    // out. siteValue is given for each reader.
    std::string cellValue, siteValue;  // as the sound file writes them
    // The sound count is 3 in each row of the table, with the damaged site as the second. A
    // skipped site then leaves 2, and the third one shows that the list was read to its end.
    size_t sites;                      // of the sound file
    // With a width the cell value is filled with blanks to that many characters, and the site
    // value to ten. The tests of the valid number forms leave such readers out.
    int width;                         // of a fixed-column field of the cell value (or 0)
};

std::string trimmedText(const std::string& text) {
    // Takes off blanks and tabs only, so a NUL in a damaged text stays where it is. A text of
    // nothing but blanks gives an empty string; past this check a last character other than a
    // blank is certain to exist.
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

std::string filled(std::string text, const std::string& slot, const std::string& value) {
    // Searches from the start each time until the slot is gone, so each occurrence is filled and
    // an absent slot does no harm. The value must not hold the slot itself, or the loop would
    // never end.
    for (size_t at; (at = text.find(slot)) != std::string::npos;)
        text.replace(at, slot.size(), value);
    return text;
}

// One way in which a number gets damaged, written once and used on readers, on single fields and
// on the settings file alike. A new entry in the table below therefore runs through all three
// tests.
struct Damage {
    // Also looked at by code: the test of the field kinds finds the lone point and the two comma
    // damages by these names, so a new name has to be changed there as well.
    const char* name;
    // Gets the sound word and gives the damaged one. Some entries ignore what they get and return
    // a fixed text such as "inf". The result may equal the input where there is nothing to damage,
    // and the callers that can meet this compare the two.
    std::function<std::string(const std::string&)> of;
    // False for the NUL, which the messages show in another form, and for the lone point, which
    // almost any message with a number contains, so that finding it would prove nothing.
    bool quoted;  // the message quotes the damaged text as it stands
};

// On 5.64 the first entries give 5,64, then 5 and .64 with a NUL between them, 5.64abc, 5.64.3 and
// +-5.64. On a whole number some act differently: the decimal comma finds no point in 17 and
// leaves it alone, and the second point makes 17.3, a number but not a whole one. 1e400 is too
// large for a double, 1e39 fits a double but not a float.
const std::vector<Damage> kDamages = {
    {"decimal comma", [](const std::string& v) { return replaced(v, ".", ","); }, true},
    {"NUL", [](const std::string& v) { return v.substr(0, 1) + NUL + v.substr(1); }, false},
    {"trailing letters", [](const std::string& v) { return v + "abc"; }, true},
    {"second point", [](const std::string& v) { return v + ".3"; }, true},
    {"two signs", [](const std::string& v) { return "+-" + v; }, true},
    {"lone point", [](const std::string&) { return std::string("."); }, false},
    {"bare exponent", [](const std::string& v) { return v + "e"; }, true},
    {"exponent without digits", [](const std::string& v) { return v + "e+"; }, true},
    {"hexadecimal", [](const std::string&) { return std::string("0x1A"); }, true},
    {"inf", [](const std::string&) { return std::string("inf"); }, true},
    {"-nan", [](const std::string&) { return std::string("-nan"); }, true},
    {"overflow", [](const std::string&) { return std::string("1e400"); }, true},
    {"full-width digit",
     [](const std::string& v) {
         // the first digit as its full-width form (U+FF10 and on)
         std::string t = v;
         // The full-width digits are EF BC 90 to EF BC 99 in UTF-8, so the last byte is 0x90 plus
         // the digit: the 5 of 5.64 becomes EF BC 95. One byte is replaced by three, and t[at] is
         // read before replace() changes the text. A word without a digit stays as it is.
         size_t at = t.find_first_of("0123456789");
         if (at != std::string::npos)
             t.replace(at, 1, std::string("\xEF\xBC") + (char)('\x90' + (t[at] - '0')));
         return t;
     },
     true},
    {"digit group", [](const std::string&) { return std::string("1_000"); }, true},
    {"group comma", [](const std::string&) { return std::string("1,000"); }, true},
    // Words whose edges a reader decided by what looks like a number: passed over, the
    // value after them took their place.
    {"Unicode minus", [](const std::string& v) { return "\xE2\x88\x92" + v; }, true},
    {"letter in front", [](const std::string& v) { return "x" + v; }, true},
    {"beyond a float", [](const std::string&) { return std::string("1e39"); }, true},
};

// The slot {S} is always in the second of three sites. It is a coordinate except in the ICSD row,
// where it is the B value. SCAT spreads its input over two files: f01 is the one opened and C04D,
// written beside it, holds the cell, so damage there has to refuse f01. The widths 10 and 8 are
// those of the WIEN2k and CRYSTIN cell fields.
const std::vector<ReaderFiles> kReaders = {
    {"cube",
     {{"x.cube",
       "t\nx\n 3 -5.0 0.0 -5.0\n 20 {C} 0 0\n 20 0 0.4 0\n 20 0 0 0.4\n"
       " 11 11.0 0 0 0\n 17 17.0 {S} 0 0\n 17 17.0 0 3.0 0\n"}},
     "0.4",
     "3.0",
     3,
     0},
    {"CSSR",
     {{"x.cssr", std::string(40, ' ') + "{C}  5.6400  5.6400\n" + std::string(22, ' ') +
                     "90.000  90.000  90.000    SPGR =  1 P 1\n   3   0 NaCl\nskipped\n"
                     "   1 Na1    0.00000   0.00000   0.00000\n"
                     "   2 Cl1    {S}   0.50000   0.50000\n"
                     "   3 Cl2    0.50000   0.00000   0.00000\n"}},
     "5.6400",
     "0.50000",
     3,
     0},
    {"CSSR free format",
     {{"x.cssr",
       "{C} 5.6400 5.6400\n90.00 90.00 90.00 SPGR =  1 P 1    OPT = 1\n3 0\n0 NaCl\n"
       "1 Na1 0.00000 0.00000 0.00000\n2 Cl1 {S} 0.50000 0.50000\n"
       "3 Cl2 0.50000 0.00000 0.00000\n"}},
     "5.6400",
     "0.50000",
     3,
     0},
    {"WIEN2k",
     {{"x.struct",
       "NaCl\nP   LATTICE,NONEQUIV.ATOMS:  3   1_P1\nMODE OF CALC=RELA unit=bohr\n"
       "{C} 10.660000 10.660000 90.000000 90.000000 90.000000\n"
       "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n"
       "          MULT= 1          ISPLIT= 2\n"
       "Na         NPT=  781  R0=0.00001000 RMT=    2.5000   Z: 11.0\n"
       "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
       "                     0.0000000 1.0000000 0.0000000\n"
       "                     0.0000000 0.0000000 1.0000000\n"
       "ATOM  -2: X={S} Y=0.50000000 Z=0.50000000\n"
       "          MULT= 1          ISPLIT= 2\n"
       "Cl         NPT=  781  R0=0.00001000 RMT=    2.5000   Z: 17.0\n"
       "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
       "                     0.0000000 1.0000000 0.0000000\n"
       "                     0.0000000 0.0000000 1.0000000\n"
       "ATOM  -3: X=0.50000000 Y=0.00000000 Z=0.00000000\n"
       "          MULT= 1          ISPLIT= 2\n"
       "Cl         NPT=  781  R0=0.00001000 RMT=    2.5000   Z: 17.0\n"
       "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
       "                     0.0000000 1.0000000 0.0000000\n"
       "                     0.0000000 0.0000000 1.0000000\n"}},
     "10.66",
     "0.5000",
     3,
     10},
    {"Chem3D",
     {{"x.cc1", "3\nNa 1 0.0 0.0 0.0 1\nCl 2 {S} 0.0 0.0 1\nCl 3 0.0 2.82 0.0 1\n"}},
     "",
     "2.82",
     3,
     0},
    {"MOLDA",
     {{"x.mld", "NaCl\n3\n0.0 0.0 0.0 11\n{S} 0.0 0.0 17\n0.0 2.82 0.0 17\n0\n"}},
     "",
     "2.82",
     3,
     0},
    {"FEFF",
     {{"feff.inp",
       "TITLE NaCl\nATOMS\n 0.0 0.0 0.0 0 Na 0.0 0\n {S} 0.0 0.0 1 Cl 2.82 1\n"
       " 0.0 2.82 0.0 1 Cl 2.82 2\nEND\n"}},
     "",
     "2.82",
     3,
     0},
    {"GAMESS",
     {{"x.inp",
       " $CONTRL SCFTYP=RHF $END\n $DATA\nNaCl\nC1\nNA 11.0 0.0 0.0 0.0\n"
       "CL 17.0 {S} 0.0 0.0\nCL 17.0 0.0 2.82 0.0\n $END\n"}},
     "",
     "2.82",
     3,
     0},
    {"MINCRYST",
     {{"x.min", std::string("x\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nNaCl\nx\nx\nx\nx\nx\nx\n") +
                    "Cubic P m3m\nLattice parameters\nskipped\na , A {C} alpha = 90.00\n"
                    "b , A 5.6400 beta = 90.00\nc , A 5.6400 gamma = 90.00\nCo-ordinates, x y z\n"
                    "s1\ns2\ns3\n1 0.0000 0.0000 0.0000 1.00 Na\n2 {S} 0.5000 0.5000 1.00 Cl\n"
                    "3 0.5000 0.0000 0.0000 1.00 Cl\n\n"}},
     "5.6400",
     "0.5000",
     3,
     0},
    {"KALDER input",
     {{"x.ins",
       "PHNAME1 = 'NaCl': Phase name\nVNS1 = 'A-1-1': Space group\n"
       "CELLQ {C} 5.64 5.64 90.0 90.0 90.0 0.0 0000000\n"
       "Na1/Na+ 1.0 0.0 0.0 0.0 0.50 00000\nCl1/Cl- 1.0 {S} 0.5 0.5 0.80 00000\n"
       "Cl2/Cl- 1.0 0.5 0.0 0.0 0.80 00000\n}\n"}},
     "5.64",
     "0.5",
     3,
     0},
    {"CrystalMaker",
     {{"x.cmt",
       "TITL NaCl\nCELL {C} 5.64 5.64 90 90 90\nSPGR P 1\nATOM\nNa Na1 0 0 0\n"
       "Cl Cl1 {S} 0.5 0.5\nCl Cl2 0.5 0 0\n\nMODL 2\n"}},
     "5.64",
     "0.5",
     3,
     0},
    {"ASSE",
     {{"x.asse",
       "lattice\n  type P\n  alat {C} 10.0 10.0\n  angle 90 90 90\nend\natoms\n"
       "  na1 xyz 0.0 0.0 0.0\n  cl1 xyz {S} 5.0 5.0\n  cl2 xyz 5.0 0.0 0.0\nend\n"}},
     "10.0",
     "5.0",
     3,
     0},
    {"SCAT",
     {{"f01",
       "header\n 11 0 0.0 0.0 0.0\n 17 0 {S} 0.0 0.0\n 17 0 0.0 2.0 0.0\n---------\n"
       " 1 Unit\n"},
      {"C04D", "cell\n {C} 10.0 10.0\n 0.0 0.0 0.0\n"}},
     "10.0",
     "2.0",
     3,
     0},
    {"MXDORTO",
     {{"run05.dat",
       "NaCl, generated\n1 2\nNa Cl\n1 2\nl5\nl6\nl7\n0 {C} 5.64 5.64 0.0 0.0 0.0\n"
       "l9\n0.00 0.00 0.00\n{S} 0.50 0.50\n0.50 0.00 0.00\n"}},
     "5.64",
     "0.50",
     3,
     0},
    {"MXDORTO listing",
     {{"file06.dat",
       " Cell dimensions (Angstrom, degree)\n"
       "I a {C} (+-0.0012) alpha 90.000 (+-0.010)\n"
       "I b 5.6400 (+-0.0012) x beta 90.000 (+-0.010)\n"
       "I c 5.6400 (+-0.0012) gamma 90.000 (+-0.010)\n"
       " MD-derived average atomic coordinates in unit cell(s)\n h1\n h2\n"
       "NA1  0.0000 (0.0010) 0.0 CL1  {S} (0.0020) 0.0 CL2  0.5000 (0.0010) 0.0\n"
       "     0.0000 (0.0011) 0.0      0.5000 (0.0021) 0.0      0.0000 (0.0011) 0.0\n"
       "     0.0000 (0.0012) 0.0      0.5000 (0.0022) 0.0      0.0000 (0.0012) 0.0\n"}},
     "5.6400",
     "0.5000",
     3,
     0},
    {"CRYSTIN",
     {{"x.cry",
       "300 NaCl\n800      {C}0.0      5.64    0.0      5.64    0.0     90.0    0.0\n"
       "810      90.0    0.0   90.0     0.0\n900 P 1 1 1\n"
       "1200 Na 1 0 X 0.0 0.0 0.0 0.0 0.0 0.0\n1200 Cl 2 0 X {S} 0.001 0.5 0.001 0.5 0\n"
       "1200 Cl 3 0 X 0.5 0 0.0 0 0.0 0\n"}},
     "5.64",
     "0.5",
     3,
     8},
    {"ICSD B",
     {{"x.ics",
       "*data for ICSD #0\nStructured  Na Cl\nUnit Cell 5.640(1) 5.640(1) 5.640(1) 90. "
       "90. 90.\nSG Number 1\nSpace Group P 1\n"
       "Atom  (site)  OxStat  Mult Wyck  X  Y  Z  SOF  H  ITF(B)\n"
       " Na  1  +1  1  a  0  0  0  1.  0  1.20\n Cl  1  -1  1  a  1/2  1/2  1/2  1.  0  {S}\n"
       " Cl  2  -1  1  a  1/2  0  0  1.  0  1.00\n*end\n"}},
     "",
     "1.00",
     3,
     0},
};

// Crosses all readers with all damages. What is expected follows from the place of the damage
// alone: in the cell the file is refused, in a site that site is missing and the other two are
// there. No reader has an exception of its own in this test.
TEST_F(DamagedInputs, EveryReaderReadsANumberWholeOrNotAtAll) {
    int serial = 0;
    for (const ReaderFiles& r : kReaders) {
        // the sound file, then each damage in the cell and in the site
        struct Case {
            // cell and site are both filled in for each case, and one of them at most is damaged.
            std::string what, cell, site;
            // cellDamaged decides where the outcome is looked for, in the refusal or in the log.
            // quoted is taken over from the damage and is false for the sound case.
            bool cellDamaged, quoted;
        };
        // The sound file goes first. If the template itself no longer opens, the assertion below
        // stops the test at this case, before any damaged file could seem to be refused for the
        // right reason.
        std::vector<Case> cases = {{"sound", r.cellValue, r.siteValue, false, false}};
        for (const Damage& d : kDamages) {
            // Readers without a cell slot get no cell cases: the damaged text would go nowhere,
            // and the sound file would be expected to be refused.
            if (!r.cellValue.empty())
                cases.push_back({std::string("cell ") + d.name, d.of(r.cellValue), r.siteValue,
                                 true, d.quoted});
            // The cell stays sound here, so the file has to open and the loss is limited to one
            // site.
            cases.push_back(
                {std::string("site ") + d.name, r.cellValue, d.of(r.siteValue), false, d.quoted});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(r.name) + ", " + c.what);
            const std::string sub = "r" + std::to_string(serial++);
            ASSERT_EQ(::mkdir((dir + "/" + sub).c_str(), 0700), 0);
            std::string cell = c.cell;
            // resize() fills up with blanks at the end or cuts what is too long, so the columns
            // behind the value do not move. For CRYSTIN "5.64" becomes eight characters and the
            // 0.0 after it stays in its place; "5.64abc" still fits and gets one blank.
            if (r.width > 0) cell.resize((size_t)r.width, ' ');
            // fixed columns of the site value are ten wide, filled with blanks
            std::string siteText = c.site;
            // For these readers the site value is ten wide whatever the width of the cell field
            // is: "0.5000" gets four blanks. c.site itself stays without the blanks and is what
            // the message is searched for.
            if (r.width > 0) siteText.resize(10, ' ');
            std::string path;
            for (const auto& f : r.files) {
                // All the files of a reader are written before one is opened, since a reader may
                // look for the second file beside the first.
                std::string p = write(sub + "/" + f.first,
                                      filled(filled(f.second, "{C}", cell), "{S}", siteText));
                // The first file in the list is the one to open, so the order in the table
                // matters: for SCAT f01 has to stand before C04D.
                if (path.empty()) path = p;
            }
            int result = open(path);
            // A refusal and a skipped site report in different places. The search for the quoted
            // text at the end uses whichever fits the case.
            const std::string& said = c.cellDamaged ? reason : log.log;
            if (c.cellDamaged) {
                // Both the result and the words are checked: a file refused because of some other
                // line would also give -1, but without saying that the cell is none.
                EXPECT_EQ(result, -1) << log.log;
                EXPECT_NE(reason.find("is not a cell"), std::string::npos) << reason;
            } else {
                // An assertion, because the checks after it read the sites of the scene, which are
                // not there when the file was refused.
                ASSERT_EQ(result, 0) << reason << log.log;
                // The text tells whether the site is damaged, so the sound case needs no flag of
                // its own: it must keep all its sites and the log must name none as skipped.
                const bool damaged = c.site != r.siteValue;
                EXPECT_EQ(phase().sites.size(), r.sites - (damaged ? 1 : 0)) << log.log;
                if (damaged)
                    EXPECT_NE(log.log.find("was skipped"), std::string::npos) << log.log;
                else
                    EXPECT_EQ(log.log.find("was skipped"), std::string::npos) << log.log;
            }
            // The message has to hold the damaged word in full. For "5.64abc" a message that shows
            // 5.64 would hide from the user why the value was turned away.
            if (c.quoted) {
                const std::string& text = c.cellDamaged ? c.cell : c.site;
                EXPECT_NE(said.find(text), std::string::npos) << text << ": " << said;
            }
        }
    }
}

// Every other kind of numeric field of the readers: counts, atomic, site and card
// numbers, esd columns, occupancies, B and U, the cell values the table above leaves
// out, header vectors. A damaged one refuses the file or skips the site it belongs to,
// with a message that quotes it; none changes the crystal in silence.
enum class Effect { File, Site };

// One numeric field of one format, with a single slot {F}. Here the outcome differs from field to
// field, so each row states it.
struct FieldFile {
    // The beginning of the name is used by code: rows that start with CIF leave out the damages
    // that mean something else there, and rows that start with FDAT are left out of the test of
    // the valid forms. A new row for one of these formats has to begin the same way.
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // "{F}" stands for the field
    // May hold leading blanks where the field has fixed columns, as in "  2". damagedField() takes
    // them off before the damage and aligns the result again.
    std::string value;                                       // as the sound file writes it
    // The sound count. With Effect::Site one less is expected, with Effect::File nothing is opened
    // and the number serves the sound case alone.
    size_t sites;                                            // of the sound file
    Effect effect;
    // The number of characters the reader gives to the field. A damaged text that is longer is
    // quoted only as far as this width, so the test cuts its expected text to it.
    int width;  // of a fixed-column field (or 0)
};

// The angles are slots of their own, {A}, {B} and {G}, so that each can be damaged without the
// others. The widths of the blanks put the values at the columns of the fixed layout.
const std::string kCssrHead = std::string(38, ' ') + "  5.6400  5.6400  5.6400\n" +
                              std::string(22, ' ') + "{A}  {B}  {G}    SPGR =  1 P 1\n";
// The atoms never change in these rows, as the damage is in the angles or in the count before
// them.
const std::string kCssrAtoms =
    "skipped\n   1 Na1    0.00000   0.00000   0.00000\n"
    "   2 Cl1    0.50000   0.50000   0.50000\n   3 Cl2    0.50000   0.00000   0.00000\n";

std::string cssr(const std::string& a, const std::string& b, const std::string& g,
                 const std::string& count) {
    // Rows of the table pass "{F}" for the value they are about. It takes the place of {A}, {B},
    // {G} or the count and stays in the text as the slot that the tests fill later: cssr("90.000",
    // "{F}", "90.000", "3") gives a file whose beta is still open.
    return filled(filled(filled(kCssrHead, "{A}", a), "{B}", b), "{G}", g) + "   " + count +
           "   0 NaCl\n" + kCssrAtoms;
}

// {N} is the space group number, {I} the number of the sodium site and {O} the occupancy of the
// second. The number is refused when damaged even though the name P 1 stands in the next line: two
// statements of which one is unreadable are not settled in silence.
const std::string kIcsd =
    "*data for ICSD #0\nStructured  Na Cl\nUnit Cell 5.640(1) 5.640(1) 5.640(1) 90. "
    "90. 90.\nSG Number {N}\nSpace Group P 1\n"
    "Atom  (site)  OxStat  Mult Wyck  X  Y  Z  SOF  H  ITF(B)\n"
    " Na  {I}  +1  1  a  0  0  0  1.  0  1.20\n Cl  1  -1  1  a  1/2  1/2  1/2  {O}  0  1.00\n"
    " Cl  2  -1  1  a  1/2  0  0  1.  0  1.00\n*end\n";

std::string icsd(const std::string& number, const std::string& site, const std::string& occ) {
    // Works as cssr() does: the value under test is given as "{F}" and the other two as sound
    // text.
    return filled(filled(filled(kIcsd, "{N}", number), "{I}", site), "{O}", occ);
}

// Four atoms, three on one line and one on the next. The count is what tells how many to read, so
// a damaged one refuses the file instead of ending the list early.
const std::string kFdat =
    "NACLXX                                      {F}  1        1 1\n"
    "054310054310054310090000090000090000444333121212000000      225\n"
    "skip 1\nskip 2\nskip 3\n"
    "Na1        0      0      0 Na2    50000  50000      0 Cl1    50000      0      0 \n"
    "Cl2        0      0  50000 \n";

// Whether a field refuses the file follows from what hangs on it. Counts, cell values, card
// numbers and multiplicities decide how the rest is read, so they give Effect::File; atomic
// numbers, site numbers, occupancies and B values concern one atom and give Effect::Site. Esds are
// no exception: a damaged one drops its site, and one of the cell refuses the file.
const std::vector<FieldFile> kFields = {
    {"CSSR alpha",
     {{"x.cssr", cssr("{F}", "90.000", "90.000", "3")}},
     "90.000",
     3,
     Effect::File,
     0},
    {"CSSR beta", {{"x.cssr", cssr("90.000", "{F}", "90.000", "3")}}, "90.000", 3, Effect::File, 0},
    {"CSSR gamma",
     {{"x.cssr", cssr("90.000", "90.000", "{F}", "3")}},
     "90.000",
     3,
     Effect::File,
     0},
    {"CSSR count",
     {{"x.cssr", cssr("90.000", "90.000", "90.000", "{F}")}},
     "3",
     3,
     Effect::File,
     0},
    {"CSSR free-format alpha",
     {{"x.cssr", cssrFree("{F}", "90.00", "90.00")}},
     "90.00",
     3,
     Effect::File,
     0},
    {"CSSR free-format beta",
     {{"x.cssr", cssrFree("90.00", "{F}", "90.00")}},
     "90.00",
     3,
     Effect::File,
     0},
    {"CSSR free-format gamma",
     {{"x.cssr", cssrFree("90.00", "90.00", "{F}")}},
     "90.00",
     3,
     Effect::File,
     0},
    {"CSSR named free-format alpha",
     {{"x.cssr",
       "REFERENCE STRUCTURE = 00000 A,B,C = 5.640 5.640 5.640\n"
       "ALPHA, BETA, GAMMA (deg) = {F} 90.000 90.000 SPGR = P1\n   3   0\nskipped\n"
       "   1 Na1    0.00000   0.00000   0.00000\n   2 Cl1    0.50000   0.50000   0.50000\n"
       "   3 Cl2    0.50000   0.00000   0.00000\n"}},
     "90.000",
     3,
     Effect::File,
     0},
    {"Chem3D count",
     {{"x.cc1", "{F}\nNa 1 0.0 0.0 0.0 1\nCl 2 2.82 0.0 0.0 1\nCl 3 0.0 2.82 0.0 1\n"}},
     "3",
     3,
     Effect::File,
     0},
    {"MOLDA count",
     {{"x.mld", "NaCl\n{F}\n0.0 0.0 0.0 11\n2.82 0.0 0.0 17\n0.0 2.82 0.0 17\n0\n"}},
     "3",
     3,
     Effect::File,
     0},
    {"MOLDA atomic number",
     {{"x.mld", "NaCl\n3\n0.0 0.0 0.0 11\n2.82 0.0 0.0 {F}\n0.0 2.82 0.0 17\n0\n"}},
     "17",
     3,
     Effect::Site,
     0},
    {"XSF PRIMCOORD count",
     {{"x.xsf",
       "CRYSTAL\nPRIMVEC\n5.64 0 0\n0 5.64 0\n0 0 5.64\nPRIMCOORD\n{F} 1\n11 0 0 0\n"
       "17 2.82 2.82 2.82\n17 2.82 0 0\n"}},
     "3",
     3,
     Effect::File,
     0},
    {"XSF atomic number",
     {{"x.xsf",
       "CRYSTAL\nPRIMVEC\n5.64 0 0\n0 5.64 0\n0 0 5.64\nPRIMCOORD\n3 1\n11 0 0 0\n"
       "{F} 2.82 2.82 2.82\n17 2.82 0 0\n"}},
     "17",
     3,
     Effect::Site,
     0},
    {"XSF lattice vector",
     {{"x.xsf",
       "CRYSTAL\nPRIMVEC\n5.64 0 0\n0 {F} 0\n0 0 5.64\nPRIMCOORD\n3 1\n11 0 0 0\n"
       "17 2.82 2.82 2.82\n17 2.82 0 0\n"}},
     "5.64",
     3,
     Effect::File,
     0},
    {"cube atomic number",
     {{"x.cube",
       "t\nx\n 3 -5.0 0.0 -5.0\n 20 0.4 0 0\n 20 0 0.4 0\n 20 0 0 0.4\n"
       " 11 11.0 0 0 0\n {F} 17.0 3.0 0 0\n 17 17.0 0 3.0 0\n"}},
     "17",
     3,
     Effect::Site,
     0},
    {"cube count",
     {{"x.cube",
       "t\nx\n {F} -5.0 0.0 -5.0\n 20 0.4 0 0\n 20 0 0.4 0\n 20 0 0 0.4\n"
       " 11 11.0 0 0 0\n 17 17.0 3.0 0 0\n 17 17.0 0 3.0 0\n"}},
     "3",
     3,
     Effect::File,
     0},
    {"cube grid count",
     {{"x.cube",
       "t\nx\n 3 -5.0 0.0 -5.0\n {F} 0.4 0 0\n 20 0 0.4 0\n 20 0 0 0.4\n"
       " 11 11.0 0 0 0\n 17 17.0 3.0 0 0\n 17 17.0 0 3.0 0\n"}},
     "20",
     3,
     Effect::File,
     0},
    {"SCAT atomic number",
     {{"f01",
       "header\n 11 0 0.0 0.0 0.0\n {F} 0 2.0 0.0 0.0\n 17 0 0.0 2.0 0.0\n---------\n"
       " 1 Unit\n"},
      {"C04D", "cell\n 10.0 10.0 10.0\n 0.0 0.0 0.0\n"}},
     "17",
     3,
     Effect::Site,
     0},
    {"SCAT unit",
     {{"f01",
       "header\n 11 0 0.0 0.0 0.0\n 17 0 2.0 0.0 0.0\n 17 0 0.0 2.0 0.0\n---------\n"
       " {F} Unit\n"},
      {"C04D", "cell\n 10.0 10.0 10.0\n 0.0 0.0 0.0\n"}},
     "1",
     3,
     Effect::File,
     0},
    {"ICSD site number", {{"x.ics", icsd("1", "{F}", "1.")}}, "1", 3, Effect::Site, 0},
    {"ICSD occupancy", {{"x.ics", icsd("1", "1", "{F}")}}, "1.", 3, Effect::Site, 0},
    {"ICSD space group number", {{"x.ics", icsd("{F}", "1", "1.")}}, "1", 3, Effect::File, 0},
    {"CRYSTIN card",
     {{"x.cry",
       "300 NaCl\n800      5.64    0.0      5.64    0.0      5.64    0.0     90.0    0.0\n"
       "810      90.0    0.0   90.0     0.0\n900 P 1 1 1\n"
       "1200 Na 1 0 X 0.0 0.0 0.0 0.0 0.0 0.0\n{F} Cl 2 0 X 0.5 0.001 0.5 0.001 0.5 0\n"
       "1200 Cl 3 0 X 0.5 0 0.0 0 0.0 0\n"}},
     "1200",
     3,
     Effect::File,
     0},
    {"CRYSTIN site number",
     {{"x.cry",
       "300 NaCl\n800      5.64    0.0      5.64    0.0      5.64    0.0     90.0    0.0\n"
       "810      90.0    0.0   90.0     0.0\n900 P 1 1 1\n"
       "1200 Na 1 0 X 0.0 0.0 0.0 0.0 0.0 0.0\n1200 Cl {F} 0 X 0.5 0.001 0.5 0.001 0.5 0\n"
       "1200 Cl 3 0 X 0.5 0 0.0 0 0.0 0\n"}},
     "2",
     3,
     Effect::Site,
     0},
    {"CRYSTIN esd",
     {{"x.cry",
       "300 NaCl\n800      5.64    0.0      5.64    0.0      5.64    0.0     90.0    0.0\n"
       "810      90.0    0.0   90.0     0.0\n900 P 1 1 1\n"
       "1200 Na 1 0 X 0.0 0.0 0.0 0.0 0.0 0.0\n1200 Cl 2 0 X 0.5 {F} 0.5 0.001 0.5 0\n"
       "1200 Cl 3 0 X 0.5 0 0.0 0 0.0 0\n"}},
     "0.001",
     3,
     Effect::Site,
     0},
    {"CRYSTIN B",
     {{"x.cry",
       "300 NaCl\n800      5.64    0.0      5.64    0.0      5.64    0.0     90.0    0.0\n"
       "810      90.0    0.0   90.0     0.0\n900 P 1 1 1\n"
       "1200 Na 1 0 X 0.0 0.0 0.0 0.0 0.0 0.0\n1200 Cl 2 0 X 0.5 0.001 0.5 0.001 0.5 0\n"
       "1210 {F} 0.0 1.0\n1200 Cl 3 0 X 0.5 0 0.0 0 0.0 0\n"}},
     "0.8",
     3,
     Effect::Site,
     0},
    {"MXDORTO count",
     {{"run05.dat",
       "NaCl, generated\n1 2\nNa Cl\n1 {F}\nl5\nl6\nl7\n0 5.64 5.64 5.64 0.0 0.0 0.0\n"
       "l9\n0.00 0.00 0.00\n0.50 0.50 0.50\n0.50 0.00 0.00\n"}},
     "2",
     3,
     Effect::File,
     0},
    {"MXDORTO species",
     {{"run05.dat",
       "NaCl, generated\n1 {F}\nNa Cl\n1 2\nl5\nl6\nl7\n0 5.64 5.64 5.64 0.0 0.0 0.0\n"
       "l9\n0.00 0.00 0.00\n0.50 0.50 0.50\n0.50 0.00 0.00\n"}},
     "2",
     3,
     Effect::File,
     0},
    {"MXDORTO listing esd",
     {{"file06.dat",
       " Cell dimensions (Angstrom, degree)\n"
       "I a 5.6400 (+-0.0012) alpha 90.000 (+-0.010)\n"
       "I b 5.6400 (+-0.0012) x beta 90.000 (+-0.010)\n"
       "I c 5.6400 (+-0.0012) gamma 90.000 (+-0.010)\n"
       " MD-derived average atomic coordinates in unit cell(s)\n h1\n h2\n"
       "NA1  0.0000 (0.0010) 0.0 CL1  0.5000 ({F}) 0.0 CL2  0.5000 (0.0010) 0.0\n"
       "     0.0000 (0.0011) 0.0      0.5000 (0.0021) 0.0      0.0000 (0.0011) 0.0\n"
       "     0.0000 (0.0012) 0.0      0.5000 (0.0022) 0.0      0.0000 (0.0012) 0.0\n"}},
     "0.0020",
     3,
     Effect::Site,
     0},
    {"MXDORTO listing cell esd",
     {{"file06.dat",
       " Cell dimensions (Angstrom, degree)\n"
       "I a 5.6400 (+-0.0012) alpha 90.000 (+-{F})\n"
       "I b 5.6400 (+-0.0012) x beta 90.000 (+-0.010)\n"
       "I c 5.6400 (+-0.0012) gamma 90.000 (+-0.010)\n"
       " MD-derived average atomic coordinates in unit cell(s)\n h1\n h2\n"
       "NA1  0.0000 (0.0010) 0.0 CL1  0.5000 (0.0020) 0.0 CL2  0.5000 (0.0010) 0.0\n"
       "     0.0000 (0.0011) 0.0      0.5000 (0.0021) 0.0      0.0000 (0.0011) 0.0\n"
       "     0.0000 (0.0012) 0.0      0.5000 (0.0022) 0.0      0.0000 (0.0012) 0.0\n"}},
     "0.010",
     3,
     Effect::File,
     0},
    {"FDAT count", {{"x.fdt", kFdat}}, "3", 4, Effect::File, 0},
    {"AMCSD c",
     {{"x.amc",
       "NaCl\n 5.64 5.64 {F} 90 90 90 P1\n atom x y z Uiso\n Na 0 0 0 0.01\n Cl .5 .5 .5 0.01\n"}},
     "5.64",
     2,
     Effect::File,
     0},
    {"AMCSD Uiso",
     {{"x.amc",
       "NaCl\n 5.64 5.64 5.64 90 90 90 P1\n atom x y z Uiso\n Na 0 0 0 0.01\n Cl .5 .5 .5 {F}\n"}},
     "0.01",
     2,
     Effect::Site,
     0},
    {"AMCSD origin shift",
     {{"x.amc",
       "NaCl\n 5.64 5.64 5.64 90 90 90 P1\n 0 {F} 0\n atom x y z Uiso\n Na 0 0 0 0.01\n"
       " Cl .5 .5 .5 0.01\n"}},
     "0.25",
     2,
     Effect::File,
     0},
    {"PDB x",
     {{"x.pdb",
       "ATOM      1 NA   NA      1       0.000   0.000   0.000  1.00  0.00          NA\n"
       "ATOM      2 CL   CL      2    {F}   0.000   0.000  1.00  0.00          CL\n"}},
     "2.820",
     2,
     Effect::Site,
     8},
    {"PDB occupancy",
     {{"x.pdb",
       "ATOM      1 NA   NA      1       0.000   0.000   0.000  1.00  0.00          NA\n"
       "ATOM      2 CL   CL      2       2.820   0.000   0.000{F}  0.00          CL\n"}},
     "  0.50",
     2,
     Effect::Site,
     6},
    {"MOL count",
     {{"x.mol",
       "NaCl\n  test\n\n{F}  0  0  0  0  0  0  0  0  0999 V2000\n"
       "    0.0000    0.0000    0.0000 Na  0  0  0  0  0  0  0  0  0  0  0  0\n"
       "    2.8200    0.0000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n"}},
     "  2",
     2,
     Effect::File,
     3},
    {"MOL x",
     {{"x.mol",
       "NaCl\n  test\n\n  2  0  0  0  0  0  0  0  0  0999 V2000\n"
       "    0.0000    0.0000    0.0000 Na  0  0  0  0  0  0  0  0  0  0  0  0\n"
       "{F}    0.0000    0.0000 Cl  0  0  0  0  0  0  0  0  0  0  0  0\nM  END\n"}},
     "    2.8200",
     2,
     Effect::Site,
     10},
    {"WIEN2k multiplicity",
     {{"x.struct",
       "NaCl\nP   LATTICE,NONEQUIV.ATOMS:  2   1_P1\nMODE OF CALC=RELA unit=bohr\n"
       " 10.660000 10.660000 10.660000 90.000000 90.000000 90.000000\n"
       "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n"
       "          MULT= 1          ISPLIT= 2\n"
       "Na         NPT=  781  R0=0.00001000 RMT=    2.5000   Z: 11.0\n"
       "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
       "                     0.0000000 1.0000000 0.0000000\n"
       "                     0.0000000 0.0000000 1.0000000\n"
       "ATOM  -2: X=0.50000000 Y=0.50000000 Z=0.50000000\n"
       "          MULT= {F}          ISPLIT= 2\n"
       "Cl         NPT=  781  R0=0.00001000 RMT=    2.5000   Z: 17.0\n"
       "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
       "                     0.0000000 1.0000000 0.0000000\n"
       "                     0.0000000 0.0000000 1.0000000\n"}},
     "1",
     2,
     Effect::File,
     0},
    {"WIEN2k nuclear charge",
     {{"x.struct",
       "NaCl\nP   LATTICE,NONEQUIV.ATOMS:  2   1_P1\nMODE OF CALC=RELA unit=bohr\n"
       " 10.660000 10.660000 10.660000 90.000000 90.000000 90.000000\n"
       "ATOM  -1: X=0.00000000 Y=0.00000000 Z=0.00000000\n"
       "          MULT= 1          ISPLIT= 2\n"
       "Na         NPT=  781  R0=0.00001000 RMT=    2.5000   Z: 11.0\n"
       "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
       "                     0.0000000 1.0000000 0.0000000\n"
       "                     0.0000000 0.0000000 1.0000000\n"
       "ATOM  -2: X=0.50000000 Y=0.50000000 Z=0.50000000\n"
       "          MULT= 1          ISPLIT= 2\n"
       "Cl         NPT=  781  R0=0.00001000 RMT=    2.5000   Z: {F}\n"
       "LOCAL ROT MATRIX:    1.0000000 0.0000000 0.0000000\n"
       "                     0.0000000 1.0000000 0.0000000\n"
       "                     0.0000000 0.0000000 1.0000000\n"}},
     "17.0",
     2,
     Effect::Site,
     0},
    {"CIF beta",
     {{"x.cif", replaced(cif({}), "_cell_angle_beta 90", "_cell_angle_beta {F}")}},
     "90.0",
     2,
     Effect::File,
     0},
    {"CIF c",
     {{"x.cif", replaced(cif({}), "_cell_length_c 5.64", "_cell_length_c {F}")}},
     "5.64",
     2,
     Effect::File,
     0},
    {"CIF occupancy", {{"x.cif", cif(with(&CifParts::occ, "{F}"))}}, "1.0", 2, Effect::Site, 0},
    {"CIF U11", {{"x.cif", cif(with(&CifParts::u11, "{F}"))}}, "0.01", 2, Effect::Site, 0},
    {"CrystalMaker gamma",
     {{"x.cmt",
       "TITL NaCl\nCELL 5.64 5.64 5.64 90 90 {F}\nSPGR P 1\nATOM\nNa Na1 0 0 0\n"
       "Cl Cl1 0.5 0.5 0.5\n\nMODL 2\n"}},
     "90.0",
     2,
     Effect::File,
     0},
    {"CrystalMaker esd",
     {{"x.cmt",
       "TITL NaCl\nCELL 5.64 5.64 5.64 90 90 90\nSPGR P 1\nATOM\nNa Na1 0 0 0\n"
       "Cl Cl1 0.5 0.5 0.5\n\nERRS\nNa1 0.001 0.001 0.001\nCl1 {F} 0.001 0.001\n\nMODL 2\n"}},
     "0.001",
     2,
     Effect::Site,
     0},
    {"MINCRYST site number",
     {{"x.min", std::string("x\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nNaCl\nx\nx\nx\nx\nx\nx\n") +
                    "Cubic P m3m\nLattice parameters\nskipped\na , A 5.6400 alpha = 90.00\n"
                    "b , A 5.6400 beta = 90.00\nc , A 5.6400 gamma = 90.00\nCo-ordinates, x y z\n"
                    "s1\ns2\ns3\n1 0.0000 0.0000 0.0000 1.00 Na\n{F} 0.5000 0.5000 0.5000 1.00 Cl\n"
                    "3 0.5000 0.0000 0.0000 1.00 Cl\n\n"}},
     "2",
     3,
     Effect::Site,
     0},
    {"MINCRYST B",
     {{"x.min", std::string("x\nx\nx\nx\nx\nx\nx\nx\nx\nx\nx\nNaCl\nx\nx\nx\nx\nx\nx\n") +
                    "Cubic P m3m\nLattice parameters\nskipped\na , A 5.6400 alpha = 90.00\n"
                    "b , A 5.6400 beta = 90.00\nc , A 5.6400 gamma = 90.00\nCo-ordinates, x y z\n"
                    "s1\ns2\ns3\n1 0.0000 0.0000 0.0000 1.00 Na\n2 0.5000 0.5000 0.5000 {F} Cl\n"
                    "3 0.5000 0.0000 0.0000 1.00 Cl\n\n"}},
     "1.00",
     3,
     Effect::Site,
     0},
    {"GAMESS nuclear charge",
     {{"x.inp",
       " $CONTRL SCFTYP=RHF $END\n $DATA\nNaCl\nC1\nNA 11.0 0.0 0.0 0.0\n"
       "CL {F} 2.82 0.0 0.0\nCL 17.0 0.0 2.82 0.0\n $END\n"}},
     "17.0",
     3,
     Effect::Site,
     0},
    {"FEFF potential index",
     {{"feff.inp",
       "TITLE NaCl\nATOMS\n 0.0 0.0 0.0 0 Na 0.0 0\n 2.82 0.0 0.0 {F} Cl 2.82 1\n"
       " 0.0 2.82 0.0 1 Cl 2.82 2\nEND\n"}},
     "1",
     3,
     Effect::Site,
     0},
    {"Chem3D x",
     {{"x.cc1", "3\nNa 1 0.0 0.0 0.0 1\nCl 2 {F} 0.0 0.0 1\nCl 3 0.0 2.82 0.0 1\n"}},
     "2.82",
     3,
     Effect::Site,
     0},
    {"VASP count",
     {{"x.vasp", kVaspHead + "1 {F}\nDirect\n0 0 0\n0.5 0.5 0.5\n"}},
     "1",
     2,
     Effect::File,
     0},
};

// The damaged copy of a field's sound text, cut or filled to its columns; empty when
// the damage leaves the text as it is (a decimal comma in a whole number).
std::string damagedField(const FieldFile& f, const Damage* d) {
    // Blanks are taken off first, so that the damage acts on the number and not on its padding.
    // For "  2" the trailing letters give "2abc", not a text with blanks in front.
    const std::string sound = trimmedText(f.value);
    // Without a damage the sound text comes back in the same alignment, so the sound and the
    // damaged cases are built by one path and can be compared directly.
    std::string v = d ? d->of(sound) : sound;
    if (f.width > 0) {
        // Blanks go in front, so the number is right-aligned: "2.820" in a field of 8 becomes "
        // 2.820". A text longer than the field is not cut here; in a field of 3, "2abc" stays four
        // characters and runs past its columns, where the reader takes the first three.
        if ((int)v.size() < f.width) v.insert(0, (size_t)f.width - v.size(), ' ');
    }
    return v;
}

// For each field the sound file is opened first and then one copy for each damage that changes the
// text. A failure names the field and the damage in its trace, so a row can be looked up directly
// in the two tables.
TEST_F(DamagedInputs, EveryFieldKindOfEveryReaderIsReadWholeOrNotAtAll) {
    int serial = 0;
    for (const FieldFile& f : kFields) {
        const std::string sound = damagedField(f, nullptr);
        // A null pointer beside the text marks the sound case; the loop below asks for it before
        // it looks at the damage.
        std::vector<std::pair<std::string, const Damage*>> cases = {{sound, nullptr}};
        for (const Damage& d : kDamages) {
            // In a CIF "." is a value left out on purpose, and a comma splits a loop's
            // row, which is then not read, with its own message.
            const std::string damage = d.name;
            if (std::string(f.name).rfind("CIF", 0) == 0 &&
                (damage == "lone point" || damage.find("comma") != std::string::npos))
                continue;
            const std::string v = damagedField(f, &d);
            // A damage that changes nothing is left out, because the sound file would then be
            // expected to fail. This happens with the decimal comma on whole numbers such as the
            // counts.
            if (v != sound) cases.push_back({v, &d});
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + (c.second ? c.second->name : "sound"));
            const std::string sub = "f" + std::to_string(serial++);
            ASSERT_EQ(::mkdir((dir + "/" + sub).c_str(), 0700), 0);
            std::string path;
            for (const auto& file : f.files) {
                std::string p = write(sub + "/" + file.first, filled(file.second, "{F}", c.first));
                if (path.empty()) path = p;
            }
            const int result = open(path);
            // Asserted, not only expected: if the sound file does not open, the damaged ones after
            // it prove nothing.
            if (!c.second) {
                ASSERT_EQ(result, 0) << reason << log.log;
                EXPECT_EQ(phase().sites.size(), f.sites) << log.log;
                continue;
            }
            // the text as the messages quote it: a NUL shown as <NUL>
            std::string quoted =
                trimmedText(f.width > 0 ? c.first.substr(0, (size_t)f.width) : c.first);
            // Brings the expected text into the form of the message, "3" NUL "0" becoming
            // "3<NUL>0". The loop ends because the replacement holds no NUL itself.
            for (size_t at; (at = quoted.find('\0')) != std::string::npos;)
                quoted.replace(at, 1, "<NUL>");
            // a fixed column that cuts a character of the damage apart quotes no text
            const bool whole = !needsShowing(quoted);
            // In a fixed field the quoted text is already cut to the width of the columns, since
            // the reader cannot quote what it did not take as part of the field.
            if (f.effect == Effect::File) {
                EXPECT_EQ(result, -1) << log.log;
                if (c.second->quoted && whole) {
                    EXPECT_NE(reason.find(quoted), std::string::npos) << reason;
                }
            } else {
                // A damage to one site must not cost the file. Asserted because the number of
                // sites is read next.
                ASSERT_EQ(result, 0) << reason << log.log;
                // Exactly one less: a reader that gave up at the damaged line would lose the sites
                // after it, and one that put in a default would lose none.
                EXPECT_EQ(phase().sites.size(), f.sites - 1) << log.log;
                // Two wordings are accepted, as a reader either skips a site it could name or
                // reports a whole line as not read.
                EXPECT_TRUE(log.log.find("skipped") != std::string::npos ||
                            log.log.find("not read") != std::string::npos)
                    << log.log;
                if (c.second->quoted && whole) {
                    EXPECT_NE(log.log.find(quoted), std::string::npos) << log.log;
                }
            }
        }
    }
}

// The settings file's numbers are read as the readers' are. A sound file whose every value
// differs from its default, with the lines of text left out (15 and 20): numbers only.
std::vector<std::string> soundSettings() {
    // The spacing is that of the writer, because the round trip compares whole lines with these.
    // The first line is the version, the fifteenth is empty and the twentieth is a name; the tests
    // pass over those two by their indexes 14 and 19, so a line put in before them shifts both
    // numbers.
    std::vector<std::string> l = {"#ZELK_INI_VER 7",
                                  " 20  30   2",
                                  "  2  20",
                                  " 1.500  2.500  3.500  4.500",
                                  " 1",
                                  " 0.700  0.400",
                                  " 0.900  0.800  0.700",
                                  " 0.100  0.200  0.300",
                                  " 0.400  0.500  0.600",
                                  " 0.700  0.600  0.500",
                                  " 0.250  0.350  0.450",
                                  " 0.750",
                                  " 2 20",
                                  " 2.500 0",
                                  "",
                                  "1 2 1",
                                  "10 20 800 600 150",
                                  "1 1",
                                  " 7.5  3.5 40",
                                  "Sans",
                                  "12"};
    // Twenty more lines with two numbers each, from "5 30" to "24 49". No two lines are alike, so
    // a value stored under the wrong line is noticed. Together with the 21 above this makes 41
    // lines.
    for (int k = 0; k < 20; ++k) l.push_back(std::to_string(5 + k) + " " + std::to_string(30 + k));
    return l;
}

std::string settingsText(const std::vector<std::string>& lines) {
    std::string t;
    // Each line gets its line break, the last and the empty one too, so the line numbers in the
    // messages agree with the positions in the list plus one.
    for (const std::string& l : lines) t += l + "\n";
    return t;
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> w;
    // Damaged lines are put together with other spacing than the writer uses, so they are compared
    // word by word.
    split_tokens(line, " \t", w);
    return w;
}

// Loads the settings file text and writes it back; the lines written.
std::vector<std::string> settingsWrittenBack(const std::string& path, const std::string& text) {
    // The stream is a temporary that ends with this statement, which writes and closes the file
    // before it is loaded. Binary mode keeps a NUL and the line ends as they are. Loading and
    // saving take no path, so the path given has to be the one in prefvar.
    std::ofstream(path, std::ios::binary) << text;
    // Expected and not asserted: the assertions of the test library return without a value and
    // cannot stand in a function that returns one. Damaged values must not make loading fail as a
    // whole, so 1 is expected for them too.
    EXPECT_EQ(load_default_pref(), 1);
    EXPECT_TRUE(save_default_pref());
    // Opened after the save, so what is read is the file as written from the settings in memory
    // and not the text put in.
    std::ifstream in(path);
    std::vector<std::string> back;
    for (std::string l; std::getline(in, l);) back.push_back(l);
    return back;
}

class DamagedSettings : public DamagedInputs {
  protected:
    void SetUp() override {
        // The base comes first, as the folder named by dir is needed below when no folder in
        // memory can be made.
        DamagedInputs::SetUp();
        // prefvar belongs to the whole program, so its value is kept here and put back in
        // TearDown().
        savedPref = prefvar;
        // Each save ends with an fsync, and these tests save a thousand times: in memory
        // where the system keeps a folder there.
        char tmpl[] = "/dev/shm/zelksettingsXXXXXX";
        // mkdtemp() replaces the six X in the array itself, which is why it is an array and no
        // literal. If the folder cannot be made, memoryDir stays empty and the folder of the test
        // is used instead.
        if (mkdtemp(tmpl)) memoryDir = tmpl;
        prefvar = (memoryDir.empty() ? dir : memoryDir) + "/ZELK.ini";
    }
    void TearDown() override {
        // The file goes first, because rmdir() takes away empty folders only.
        std::remove(prefvar.c_str());
        if (!memoryDir.empty()) ::rmdir(memoryDir.c_str());
        // Put back before the settings are reset, so that the program no longer points at the file
        // just removed.
        prefvar = savedPref;
        // The loaded values live on in the settings of the program. Without this, tests that run
        // later in the same process would start with the odd values of the sound file here.
        reset_default_pref();
        DamagedInputs::TearDown();
    }
    std::string savedPref, memoryDir;
};

// Every damage of the table in any value of any line of the settings file keeps that
// value's default (what "ZELK_def.ini" holds, and what is written back), with a line that
// names the file and the line and quotes the text; the values beside it are read.
TEST_F(DamagedSettings, EverySettingsValueIsReadWholeOrKeepsItsDefault) {
    // The defaults are read from the shipped file and not repeated in the test, so a default
    // changed there is followed. The file must have the same lines in the same order as
    // soundSettings().
    std::ifstream shippedFile(std::string(ZELK_DATA_DIR) + "/ZELK_def.ini");
    std::vector<std::string> defaults;
    for (std::string l; std::getline(shippedFile, l);) defaults.push_back(l);
    const std::vector<std::string> sound = soundSettings();
    ASSERT_EQ(defaults.size(), sound.size());
    // First the round trip without damage: each line has to come back as it was written, else a
    // difference found later could not be put down to the damage.
    std::vector<std::string> soundBack = settingsWrittenBack(prefvar, settingsText(sound));
    ASSERT_EQ(soundBack.size(), sound.size());
    for (size_t i = 0; i < sound.size(); ++i)
        if (i != 14 && i != 19) {
            ASSERT_EQ(soundBack[i], sound[i]) << "line " << i + 1;
        }
    // A sound file is loaded without a word, which makes the later check for exactly one line in
    // the log meaningful.
    ASSERT_EQ(log.log, "");

    // Begins at 1, as the first line is the version of the file and no setting.
    for (size_t line = 1; line < sound.size(); ++line) {
        if (line == 14 || line == 19) continue;  // lines of text
        const std::vector<std::string> words = wordsOf(sound[line]);
        // The words of the same line in the shipped file. They are matched by position, so value k
        // falls back to own[k].
        const std::vector<std::string> own = wordsOf(defaults[line]);
        for (size_t k = 0; k < words.size(); ++k) {
            for (const Damage& d : kDamages) {
                const std::string damaged = d.of(words[k]);
                // The decimal comma leaves a whole number as it is, and there is then nothing to
                // report.
                if (damaged == words[k]) continue;
                SCOPED_TRACE("line " + std::to_string(line + 1) + ", value " +
                             std::to_string(k + 1) + ", " + d.name);
                // Starts from the sound lines each time, so one value in the whole file is
                // damaged.
                std::vector<std::string> file = sound;
                std::vector<std::string> w = words;
                w[k] = damaged;
                file[line].clear();
                // The line is built anew with single blanks in between. The reader has to go by
                // words here, not by the columns of the writer.
                for (const std::string& x : w) file[line] += " " + x;
                // The log gathers what all the loads say, and the checks below are about this one.
                log.log.clear();
                const std::vector<std::string> back =
                    settingsWrittenBack(prefvar, settingsText(file));
                ASSERT_EQ(back.size(), sound.size());
                std::vector<std::string> expected = words;
                // One value falls back and its neighbours on the line stay. As the sound values
                // differ from the defaults, a neighbour that fell back too would be seen, and so
                // would a damaged word read in part: "20abc" must not come back as 20.
                expected[k] = own[k];
                EXPECT_EQ(wordsOf(back[line]), expected);
                // The other lines are compared in full, as their text was not touched. A damaged
                // word that shifted the reading would show up in the lines after it.
                for (size_t other = 1; other < sound.size(); ++other)
                    if (other != line && other != 14 && other != 19) {
                        EXPECT_EQ(back[other], sound[other]) << "line " << other + 1;
                    }
                // The message counts lines from 1, hence the + 1 on the index.
                const std::string named = "The settings file (" + prefvar + "), line " +
                                          std::to_string(line + 1) + ": \"";
                EXPECT_NE(log.log.find(named), std::string::npos) << log.log;
                // Counts the line breaks: one damaged value gives one message, neither none nor a
                // second one for the values behind it.
                EXPECT_EQ(std::count(log.log.begin(), log.log.end(), '\n'), 1) << log.log;
                if (d.quoted) {
                    // The damaged word has to follow directly after the opening quote and be
                    // closed by the next one, so a shortened or an extended quotation fails.
                    EXPECT_NE(log.log.find(named + damaged + "\" for the "), std::string::npos)
                        << log.log;
                }
            }
        }
    }
}

// Every valid form of a settings value reads as the plain one, without a word.
TEST_F(DamagedSettings, EverySettingsValueReadsEveryValidFormAsThePlainOne) {
    // A form that does not apply gives the value back unchanged. The exponent is added only where
    // there is a point, since a whole number such as 20 is not written as 20E-0, and the last two
    // forms need a leading "0." or a final ".0".
    const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>
        forms = {
            {"plus sign", [](const std::string& v) { return "+" + v; }},
            {"leading zero", [](const std::string& v) { return "0" + v; }},
            {"tab before", [](const std::string& v) { return "\t" + v; }},
            {"exponent",
             [](const std::string& v) { return v.find('.') == std::string::npos ? v : v + "E-0"; }},
            {"no leading zero",
             [](const std::string& v) { return v.rfind("0.", 0) == 0 ? v.substr(1) : v; }},
            {"no trailing digits",
             [](const std::string& v) {
                 // Takes away the last digit of a value that ends in ".0", so that "10.0" becomes
                 // "10.". The length test keeps a digit in front of the point.
                 return v.size() > 2 && v.substr(v.size() - 2) == ".0" ? v.substr(0, v.size() - 1)
                                                                       : v;
             }},
        };
    const std::vector<std::string> sound = soundSettings();
    // What the plain forms give when written back. The writer uses one layout, so equal settings
    // give equal lines whatever form they were read from.
    const std::vector<std::string> soundBack = settingsWrittenBack(prefvar, settingsText(sound));
    for (const auto& form : forms) {
        SCOPED_TRACE(form.first);
        std::vector<std::string> file = sound;
        // Here one file carries a form in all its values at once. Nothing is expected to fail, so
        // the values need not be tried one by one as the damages are.
        for (size_t line = 1; line < sound.size(); ++line) {
            if (line == 14 || line == 19) continue;
            file[line].clear();
            for (const std::string& w : wordsOf(sound[line])) file[line] += " " + form.second(w);
        }
        log.log.clear();
        // The whole file is compared, including the two lines of text that were left as they are.
        EXPECT_EQ(settingsWrittenBack(prefvar, settingsText(file)), soundBack);
        EXPECT_EQ(log.log, "");
    }
}

// Numbers written in every form a number may take are read as the plain ones: a sign,
// a point without digits on one side, an exponent, a tab before them.
TEST_F(DamagedInputs, EveryValidFormOfANumberReadsAsThePlainOne) {
    // These forms go into cell values and coordinates that are written with a point, so an
    // exponent can be added to each. Both letters are covered, E0 and e+0, and neither changes the
    // value.
    const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>
        forms = {
            {"plus sign", [](const std::string& v) { return "+" + v; }},
            {"exponent", [](const std::string& v) { return v + "E0"; }},
            {"signed exponent", [](const std::string& v) { return v + "e+0"; }},
            {"tab before", [](const std::string& v) { return "\t" + v; }},
            {"no leading zero",
             [](const std::string& v) { return v.rfind("0.", 0) == 0 ? v.substr(1) : v; }},
            {"no trailing digits",
             [](const std::string& v) {
                 // "10.0" becomes "10." and "5.64" is left alone. The sound value must be longer
                 // than two characters, so something stays in front of the point.
                 return v.size() > 2 && v.substr(v.size() - 2) == ".0" ? v.substr(0, v.size() - 1)
                                                                       : v;
             }},
        };
    int serial = 0;
    for (const ReaderFiles& r : kReaders) {
        if (r.width > 0) continue;  // fixed columns hold the forms of their width only
        // Writes the files, opens the first and collects what was read as plain numbers, so that
        // two readings can be compared place by place. Failing to open gives false, which the
        // callers assert on; the folder is only expected because this function returns a value.
        auto read = [&](const std::string& cellText, const std::string& siteText,
                        std::vector<float>& values) {
            const std::string sub = "v" + std::to_string(serial++);
            EXPECT_EQ(::mkdir((dir + "/" + sub).c_str(), 0700), 0);
            std::string path;
            for (const auto& f : r.files) {
                std::string p = write(sub + "/" + f.first,
                                      filled(filled(f.second, "{C}", cellText), "{S}", siteText));
                if (path.empty()) path = p;
            }
            if (open(path) != 0) return false;
            // The six cell parameters come first and the coordinates of the sites after them, so
            // the length of the list also tells whether a site is missing.
            values.assign(phase().cell.params(), phase().cell.params() + 6);
            for (const ATOMTYPE* s : phase().sites) values.insert(values.end(), {s->x, s->y, s->z});
            return true;
        };
        std::vector<float> plain;
        // The reading of the plain forms is the measure for all the others, and nothing is
        // compared with numbers written here. Units and conversions of the single formats
        // therefore do not matter.
        ASSERT_TRUE(read(r.cellValue, r.siteValue, plain)) << r.name << log.log;
        for (const auto& form : forms) {
            // Readers without a cell value keep an empty text; a form applied to it would write a
            // lone sign or exponent into the case.
            const std::string cellText = r.cellValue.empty() ? "" : form.second(r.cellValue);
            const std::string siteText = form.second(r.siteValue);
            // Where a form changes neither value the file would be the plain one again. If it
            // changes one of them the case is run: with an edge of 5.64 and a coordinate of 0.5,
            // leaving out the leading zero changes the coordinate alone.
            if (cellText == r.cellValue && siteText == r.siteValue) continue;
            SCOPED_TRACE(std::string(r.name) + ", " + form.first + ": " + siteText);
            std::vector<float> values;
            ASSERT_TRUE(read(cellText, siteText, values)) << reason << log.log;
            // Asserted before the loop, which takes the same index in both lists. A different
            // length means that a site was dropped or added.
            ASSERT_EQ(values.size(), plain.size()) << log.log;
            // Compared with the tolerance of the test library for floats, a few units in the last
            // place, since an exponent may take another path through the conversion.
            for (size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(values[i], plain[i]) << i;
            EXPECT_EQ(log.log.find("skipped"), std::string::npos) << log.log;
        }
    }
}

// The same forms in every other kind of field: a whole number with a sign or leading
// zeros, a number with an exponent, a tab before either, read as the plain one.
TEST_F(DamagedInputs, EveryFieldKindReadsEveryValidFormAsThePlainOne) {
    // Unlike the forms for the readers, these include a leading zero and leave whole numbers
    // without an exponent, as many fields here are counts or indexes: 3 may be written +3 or 03,
    // but 3E-0 is not a whole number in this sense.
    const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>>
        forms = {
            {"plus sign", [](const std::string& v) { return "+" + v; }},
            {"leading zero", [](const std::string& v) { return "0" + v; }},
            {"tab before", [](const std::string& v) { return "\t" + v; }},
            {"exponent",
             [](const std::string& v) { return v.find('.') == std::string::npos ? v : v + "E-0"; }},
            {"no leading zero",
             [](const std::string& v) { return v.rfind("0.", 0) == 0 ? v.substr(1) : v; }},
        };
    int serial = 0;
    for (const FieldFile& f : kFields) {
        // fixed columns hold the forms of their width only (FDAT's flags follow its counts)
        if (f.width > 0 || std::string(f.name).rfind("FDAT", 0) == 0) continue;
        // As in the test before, with one slot {F} in place of two. Each reading has a folder of
        // its own, and the first file of the row is opened.
        auto read = [&](const std::string& text, std::vector<float>& values) {
            const std::string sub = "w" + std::to_string(serial++);
            EXPECT_EQ(::mkdir((dir + "/" + sub).c_str(), 0700), 0);
            std::string path;
            for (const auto& file : f.files) {
                std::string p = write(sub + "/" + file.first, filled(file.second, "{F}", text));
                if (path.empty()) path = p;
            }
            if (open(path) != 0) return false;
            values.assign(phase().cell.params(), phase().cell.params() + 6);
            // Occupancy and B are collected beside the coordinates, since many of the fields are
            // just these; a form misread there would leave the cell and the positions unchanged.
            for (const ATOMTYPE* s : phase().sites)
                values.insert(values.end(), {s->x, s->y, s->z, s->occ, s->biso});
            return true;
        };
        std::vector<float> plain;
        // Fields that are not collected, such as counts and site numbers, act on the list through
        // its length or through a refused file, so the plain reading serves as the measure for
        // them as well.
        ASSERT_TRUE(read(f.value, plain)) << f.name << log.log;
        for (const auto& form : forms) {
            const std::string text = form.second(f.value);
            // For example the form without a leading zero on 17, or the exponent on a whole
            // number, leaves nothing new to read.
            if (text == f.value) continue;
            // a blank inside an esd's parentheses splits the word
            if (std::string(form.first) == "tab before" &&
                (f.files[0].second.find("({F}") != std::string::npos ||
                 f.files[0].second.find("+-{F}") != std::string::npos))
                continue;
            // The trace gives the changed text itself, so that a failing form can be seen as it
            // stood in the file.
            SCOPED_TRACE(std::string(f.name) + ", " + form.first + ": " + text);
            std::vector<float> values;
            // Each of these forms is valid, so a refusal is a failure even for the fields whose
            // damage refuses the file.
            ASSERT_TRUE(read(text, values)) << reason << log.log;
            ASSERT_EQ(values.size(), plain.size()) << log.log;
            for (size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(values[i], plain[i]) << i;
            // The values are compared first; this adds that the log speaks of no skipped site.
            EXPECT_EQ(log.log.find("skipped"), std::string::npos) << log.log;
        }
    }
}

}  // namespace
