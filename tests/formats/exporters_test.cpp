/*
 * Builds small crystals in memory, writes them with export_data or save_data, and judges the
 * result by its text, by reading it back, or by what Open Babel and gemmi make of it. The first
 * argument of export_data picks the format by a number of its own, so 3 is XYZ there but CIF in
 * readdata. The writers return 1 for success and 0 for a refusal, while readdata returns 0 for
 * success. Molecules hold Cartesian coordinates and are moved into a cubic cell for CIF and
 * project files, so several tests compare the scene before and after a write.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "formats/exporters.h"
#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/site_builder.h"

namespace {

// mkdtemp replaces the X's in place, so the template must be a writable array, and the returned
// pointer is copied into a string before that array goes away.
std::string tempDir() {
    char tmpl[] = "/tmp/zelk_export_XXXXXX";
    return ::mkdtemp(tmpl);
}

// A file that cannot be opened reads as empty text, so a missing export shows up as a failed
// comparison.
std::string readFile(const std::string& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns what the command prints on standard output. Error output is included only if the command
// itself says 2>&1, and the exit status is dropped, so callers have to judge by the text.
std::string runCommand(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    return out;
}

// Open Babel is a peer the tests rely on (scripts/install_deps.sh installs it): its absence
// is a failure, never a silent pass.
::testing::AssertionResult haveOpenBabel() {
    if (access("/usr/bin/obabel", X_OK) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "obabel is missing (scripts/install_deps.sh installs it)";
}

// A site with a radius and grey colours, as the drawn formats write them.
ATOMTYPE* addGreySite(Crystal& c, const char* label, const char* sym, float x, float y, float z) {
    ATOMTYPE* s = addSite(c, label, sym, x, y, z);
    s->radius = 0.7f;
    for (int i = 0; i < 4; ++i) s->color[i] = s->poly_color[i] = 0.5f;
    return s;
}

// The position is passed apart from the site's own, so an atom can stand somewhere other than its
// site. Bit 0x01 of flags marks it as shown.
ATOMX* addAtom(Crystal& c, unsigned site, float x, float y, float z, bool shown = true) {
    ATOMX* a = new ATOMX;
    a->site = site;
    a->x = x;
    a->y = y;
    a->z = z;
    a->flags = shown ? 0x01 : 0;
    c.atoms.push_back(a);
    return a;
}

// Both numbers are indices from 0 into c.atoms, so the atoms must be added first. The length is
// taken straight from x, y and z and is a distance only while these are Cartesian: for O-H in the
// water below, sqrt(0.7572^2 + 0.5865^2) = 0.958.
void addBond(Crystal& c, int a, int b) {
    _ATOMBONDS* bd = new _ATOMBONDS{a, b, 0, 0, 0x01};
    const ATOMX* A = c.atoms[a];
    const ATOMX* B = c.atoms[b];
    bd->length = std::sqrt((A->x - B->x) * (A->x - B->x) + (A->y - B->y) * (A->y - B->y) +
                           (A->z - B->z) * (A->z - B->z));
    c.bonds.push_back(bd);
}

// A water molecule as read from an XYZ file: Cartesian sites, atoms and two bonds.
void makeWater(Scene& s) {
    // 19 is the code check_format gives for .xyz; it marks the coordinates as Cartesian, not
    // fractions of a cell.
    s.type = 19;
    s.title = "water molecule";
    Crystal& c = *s.crystals[0];
    addGreySite(c, "O1", "O", 0, 0, 0.1173f);
    addGreySite(c, "H2", "H", 0, 0.7572f, -0.4692f);
    addGreySite(c, "H3", "H", 0, -0.7572f, -0.4692f);
    // The last hydrogen is hidden, so an export of the shown atoms has two and a full one has
    // three. Its bond is added all the same.
    for (unsigned i = 0; i < 3; ++i)
        addAtom(c, i, c.sites[i]->x, c.sites[i]->y, c.sites[i]->z, i != 2);
    addBond(c, 0, 1);
    addBond(c, 0, 2);
}

TEST(Exporters, ValueEsdTexts) {
    // The digits in brackets count units of the last decimal written: 0.0002 is 2 units of 0.0001,
    // and 0.15 below is 15 units of 0.01, which is why 90 gets two decimals.
    EXPECT_EQ(cellValueEsd(5.4307, 0.0002), "5.4307(2)");
    EXPECT_EQ(cellValueEsd(90.0, 0.15), "90.00(15)");
    // A positive coordinate starts with a blank where a negative one has its minus sign, so both
    // take the same width in a column.
    EXPECT_EQ(coordValueEsd(0.12346, 0.0023), " 0.1235(23) ");
    EXPECT_EQ(coordValueEsd(-0.12346, 0.0023), "-0.1235(23) ");
    EXPECT_EQ(cellValueEsd(5.0, 1e-9), "");  // no significant digit: written without esd
}

TEST(Exporters, RescaleToCubicCellCentresTheMolecule) {
    Scene s(1);
    makeWater(s);
    Crystal c;
    makeExportPhase(s, 0, c);
    // The largest extent sets the edge and fills 0.8 of it. Here y runs over 1.5144, against
    // 0.5865 in z and 0 in x, so the edge is 1.893 and the hydrogens land at y = 0.9 and 0.1.
    float edge = 2 * 0.7572f / 0.8f;
    EXPECT_FLOAT_EQ(c.cell.a, edge);
    EXPECT_FLOAT_EQ(c.cell.gamma, 90.0f);
    EXPECT_FLOAT_EQ(c.sites[1]->y, 0.7572f / edge + 0.5f);
    EXPECT_FLOAT_EQ(c.sites[0]->x, 0.5f);
    // the document keeps its Cartesian sites
    EXPECT_FLOAT_EQ(s.crystals[0]->sites[1]->y, 0.7572f);

    // A single site has no extent, which would give an edge of 0 and a division by it. The edge is
    // then 1, and the site moves from 3 to the centre.
    objVector<ATOMTYPE> one;
    ATOMTYPE* a = new ATOMTYPE();
    a->x = a->y = a->z = 3;
    one.push_back(a);
    _CELLPARAM cell{};
    rescale_to_cubic_cell(one, cell);
    EXPECT_FLOAT_EQ(cell.a, 1.0f);
    EXPECT_FLOAT_EQ(a->x, 0.5f);
}

TEST(Exporters, XyzHonoursTheHiddenFlagAndOpenBabelReadsIt) {
    Scene s(1);
    makeWater(s);
    std::string dir = tempDir();
    // With 1 as second argument the hidden hydrogen is left out and the count line says 2; with 0,
    // further down, all three atoms are written.
    ASSERT_EQ(export_data(3, 1, dir + "/shown.xyz", s), 1);
    std::string text = readFile(dir + "/shown.xyz");
    EXPECT_EQ(text.substr(0, 17), "2\nwater molecule\n");
    ASSERT_EQ(export_data(3, 0, dir + "/all.xyz", s), 1);
    EXPECT_EQ(readFile(dir + "/all.xyz").substr(0, 2), "3\n");
    ASSERT_TRUE(haveOpenBabel());
    // Open Babel prints its count of converted molecules on standard error, hence the 2>&1.
    std::string out = runCommand("obabel -ixyz " + dir + "/all.xyz -osmi 2>&1");
    EXPECT_NE(out.find("O"), std::string::npos) << out;
    EXPECT_NE(out.find("1 molecule converted"), std::string::npos) << out;
}

TEST(Exporters, PdbKeepsXInColumn31AndOpenBabelCountsTheAtoms) {
    Scene s(1);
    makeWater(s);
    Crystal& c = *s.crystals[0];
    // A two-letter symbol must not push the columns after it. The site lies at the origin and its
    // atom at 1.5, 2, 3, so the x read below also shows that the atom's position is written, not
    // the site's.
    addGreySite(c, "Cl4", "Cl", 0, 0, 0);
    addAtom(c, 3, 1.5f, 2.0f, 3.0f);
    std::string dir = tempDir();
    ASSERT_EQ(export_data(1, 0, dir + "/w.pdb", s), 1);
    std::istringstream in(readFile(dir + "/w.pdb"));
    std::string line;
    int hetatm = 0;
    while (std::getline(in, line)) {
        if (line.rfind("HETATM", 0) != 0) continue;
        ++hetatm;
        // The coordinates of a PDB atom record fill columns 31 to 54. The check comes before
        // substr, which throws when its start lies past the end of the line.
        ASSERT_GE(line.size(), 54u);
        float x = std::stof(line.substr(30, 8));
        EXPECT_FLOAT_EQ(x, hetatm == 4 ? 1.5f : 0.0f) << line;
    }
    EXPECT_EQ(hetatm, 4);
    // CONECT numbers atoms from 1, so the bonds 0-1 and 0-2 become one record of atom 1 with
    // partners 2 and 3.
    EXPECT_NE(readFile(dir + "/w.pdb").find("CONECT    1    2    3\n"), std::string::npos);
    ASSERT_TRUE(haveOpenBabel());
    std::string out = runCommand("obabel -ipdb " + dir + "/w.pdb -oxyz 2>/dev/null | head -1");
    EXPECT_EQ(out, "4\n");
}

TEST(Exporters, Chem3dListsPartnersInBondOrder) {
    Scene s(1);
    makeWater(s);
    std::string dir = tempDir();
    ASSERT_EQ(export_data(4, 0, dir + "/w.c3d", s), 1);
    std::string t = readFile(dir + "/w.c3d");
    EXPECT_EQ(t.substr(0, 2), "3\n");
    // The serial and the partners count from 1, and the partners stand in the order makeWater
    // added the bonds.
    EXPECT_NE(t.find("O\t1\t 0.00000   0.00000   0.11730    2    3\n"), std::string::npos) << t;
}

TEST(Exporters, FailedExportLeavesNothingAndSaysSo) {
    Scene s(1);
    makeWater(s);
    // The sink is declared before the object that installs it, so it outlives the installation
    // when the test ends.
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);
    std::string dir = tempDir();
    EXPECT_EQ(export_data(3, 0, dir + "/missing/dir/x.xyz", s), 0);
    ASSERT_EQ(sink.errors.size(), 1u);
    EXPECT_NE(sink.errors[0].find("No such file or directory."), std::string::npos)
        << sink.errors[0];
    // a directory as target: refused, nothing created beside it
    EXPECT_EQ(export_data(3, 0, dir, s), 0);
    // -A lists names that begin with a dot too, so a hidden temporary file left in the directory
    // would also fail here.
    EXPECT_EQ(runCommand("ls -A " + dir), "");
}

TEST(Exporters, KalderWritesBFromUAndNeverTouchesItsTemplate) {
    Scene s(1);
    Crystal& c = *s.crystals[0];
    s.title = "test phase";
    // With iso_type 1 the site's biso holds U, and the export writes B = 8 pi^2 U: 0.01 becomes
    // 78.957 * 0.01 = 0.790, the value in the Si1 line below.
    c.iso_type = 1;
    ATOMTYPE* si = addGreySite(c, "Si1", "Si", 0.1f, 0.2f, 0.3f);
    si->biso = 0.01f;
    copyText(s.atom_spec[0].symbol, "Si");
    s.n_atom_spec = 1;
    std::string dir = tempDir();
    // t_FileName is a global that names the template the export reads, so its value is kept here
    // and put back at the end.
    std::string saved = t_FileName;
    t_FileName = std::string(ZELK_DATA_DIR) + "/template.ins";
    std::string before = readFile(t_FileName);
    ASSERT_EQ(export_data(2, 0, dir + "/out.ins", s), 1);
    std::string out = readFile(dir + "/out.ins");
    EXPECT_NE(out.find("Si1/Si  1.000  0.10000  0.20000  0.30000  0.790  00000\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("PHNAME1 = 'test phase'"), std::string::npos);
    EXPECT_NE(out.find("VNS1 = 'A-1-1'"), std::string::npos);
    EXPECT_NE(out.find("  'Si' 0.0 /\n"), std::string::npos);
    EXPECT_NE(out.find("CELLQ  5.00000  5.00000  5.00000   90.000   90.000   90.000  0.0"),
              std::string::npos);

    // Operations of no table setting (P -1 at another origin) cannot be named by number
    // and setting: the export says so.
    {
        zkLog::CaptureSink log;
        zkLog::ScopedSink scopedLog(&log);
        // The identity alone is P 1, which the table has, so no warning may appear. The log
        // gathers both exports of this block, so this has to be checked before the second one.
        c.n_symmpos = 1;
        c.symmpos[0] = _SYMMPOS{{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
        ASSERT_EQ(export_data(2, 0, dir + "/p1.ins", s), 1);
        EXPECT_EQ(log.log.find("will not read back"), std::string::npos) << log.log;
        c.n_symmpos = 2;
        // This takes x to 1/2 - x, which puts the inversion centre at x = 1/4 and not at the
        // origin.
        c.symmpos[1] = _SYMMPOS{{0.5, 0, 0}, {-1, 0, 0, 0, -1, 0, 0, 0, -1}};
        c.cell.number = 0;
        ASSERT_EQ(export_data(2, 0, dir + "/own.ins", s), 1);
        EXPECT_NE(log.log.find("no setting of the space-group table; the KALDER input names "
                               "group 0, setting 1, and will not read back as this structure"),
                  std::string::npos)
            << log.log;
    }

    // the template as target is refused
    std::string copy = dir + "/template.ins";
    // The unnamed stream is closed at the end of this statement, so the copy is complete on disk
    // before the export looks at it.
    std::ofstream(copy) << before;
    t_FileName = copy;
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);
    EXPECT_EQ(export_data(2, 0, copy, s), 0);
    // Equal text shows that the refusal came before the target was opened for writing, which would
    // have emptied it.
    EXPECT_EQ(readFile(copy), before);
    t_FileName = saved;
}

TEST(Exporters, VrmlOfTheSpaceFillingModelHasNoCylindersAndBalancedNodes) {
    for (int model : {0, 1}) {
        Scene s(1);
        makeWater(s);
        // A second atom on site 1, so that the writer meets a sphere it has already defined.
        addAtom(*s.crystals[0], 1, 0.5f, 0.5f, 0.5f);
        s.model = model;
        std::string dir = tempDir();
        ASSERT_EQ(export_data(5, 0, dir + "/w.wrl", s), 1);
        std::string t = readFile(dir + "/w.wrl");
        EXPECT_EQ(t.rfind("#VRML V2.0 utf8\n", 0), 0u);
        // Comparing the two truth values tests both models: cylinders must be there for model 0
        // and absent for model 1.
        EXPECT_EQ(t.find("Cylinder") != std::string::npos, model == 0);
        int braces = 0, brackets = 0;
        for (char ch : t) {
            braces += ch == '{' ? 1 : ch == '}' ? -1 : 0;
            brackets += ch == '[' ? 1 : ch == ']' ? -1 : 0;
            // The running count may not drop below zero: "}{" adds up to 0 at the end and is still
            // wrong.
            ASSERT_GE(braces, 0);
        }
        EXPECT_EQ(braces, 0);
        EXPECT_EQ(brackets, 0);
        EXPECT_NE(t.find("USE atom1"), std::string::npos);  // the second H reuses the sphere
    }
}

}  // namespace

// ---- CIF export: round trip through our reader and an independent one -------------
#include "formats/read_dispatch.h"
#include "model/build/load_pipeline.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/core/elements.h"

namespace {

// Raw bytes of the boundary, of the cell up to its member P and of each site, so that a change in
// the last bit of a float shows. Compare only snapshots of the same crystal within one run. Atoms,
// bonds and symmetry operations are not covered.
std::string snapshot(const Crystal& c) {
    std::string s((const char*)c.boundary, sizeof c.boundary);
    s.append((const char*)&c.cell, offsetof(_CELLPARAM, P));
    for (const ATOMTYPE* a : c.sites) s.append((const char*)a, sizeof *a);
    return s;
}

class CifExport : public ::testing::Test {
  protected:
    // File names are appended directly to progvar, so it needs the closing slash. If loading fails
    // here, the test body is not run.
    void SetUp() override {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        ASSERT_EQ(loadDefPar(), 1);
    }
};

TEST_F(CifExport, MonoclinicStructureSurvivesOurReaderAndGemmi) {
    Scene s(1);
    s.title = "a test phase";
    s.type = 3;
    Crystal& c = *s.crystals[0];
    c.cell.a = 5.4307f;
    // The esd array follows the order a, b, c, alpha, beta, gamma, so index 4 further down is
    // beta. A parameter left without an esd is written plain, as alpha is.
    c.cell.esd[0] = 0.0002f;
    c.cell.b = 7.1f;
    c.cell.c = 9.2f;
    c.cell.beta = 101.5f;
    c.cell.esd[4] = 0.15f;
    copyText(c.cell.symbol, "P 1 21/c 1");
    c.cell.number = 14;
    c.cell.lattice = 'P';
    ATOMTYPE* fe = addGreySite(c, "Fe1", "Fe", 0.12346f, 0.25f, 0.0f);
    fe->esd[0] = 0.0023f;
    fe->biso = 0.5f;
    addGreySite(c, "O1", "O", 0.3f, 0.1f, 0.8f)->biso = 1.0f;
    c.cell.setting = 1;
    // Fills the operations from the group number and setting. P 1 21/c 1 has four, and load_data
    // must leave that number as it is.
    update_symmetry(c.cell, c.symmpos, c.n_symmpos);
    ASSERT_EQ(c.n_symmpos, 4);
    Load::load_data(0, s, nullptr);
    ASSERT_EQ(c.n_symmpos, 4);

    // Taken after load_data, so that the comparison covers the export alone.
    std::string before = snapshot(c);
    std::string dir = tempDir();
    std::string path = dir + "/out.cif";
    ASSERT_EQ(export_data(0, 0, path, s), 1);
    EXPECT_EQ(snapshot(c), before);
    std::string text = readFile(path);
    EXPECT_NE(text.find("_cell_length_a                         5.4307(2)\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("_cell_angle_beta                       101.50(15)\n"), std::string::npos);
    EXPECT_NE(text.find("_cell_angle_alpha                      90\n"), std::string::npos);
    EXPECT_NE(text.find("_pd_phase_name                         'a test phase'\n"),
              std::string::npos);
    EXPECT_NE(text.find("   Fe1      1.0    0.1235(23)   0.25000      0           Biso  0.500  Fe"),
              std::string::npos)
        << text;

    Scene back(1);
    ASSERT_EQ(readdata(3, path, 0, back), 0);
    const Crystal& b = *back.crystals[0];
    EXPECT_EQ(b.cell.number, 14);
    EXPECT_NEAR(b.cell.a, 5.4307, 1e-4);
    EXPECT_NEAR(b.cell.beta, 101.5, 1e-3);
    ASSERT_EQ(b.sites.size(), 2u);
    // The file holds 0.1235(23), so the read value is compared with the rounded number, not with
    // 0.12346.
    EXPECT_NEAR(b.sites[0]->x, 0.1235, 1e-4);
    EXPECT_STREQ(b.sites[1]->label, "O1");

    // gemmi is installed with the other peers: without it this check fails.
    std::string out = runCommand(
        "/usr/bin/python3 -c \"import gemmi; s=gemmi.read_small_structure('" + path +
        "'); print(s.spacegroup_hm, round(s.cell.a,4), round(s.cell.beta,2), len(s.sites), "
        "s.sites[0].label, round(s.sites[0].fract.x,4))\" 2>&1");
    // The command sends error output here too, so a missing module or a Python error is shown in
    // the failure message.
    EXPECT_EQ(out, "P 1 21/c 1 5.4307 101.5 2 Fe1 0.1235\n");
}

TEST_F(CifExport, MoleculeIsWrittenInACubicCellWithoutChangingTheDocument) {
    Scene s(1);
    makeWater(s);
    s.title = "";
    std::string before = snapshot(*s.crystals[0]);
    std::string dir = tempDir();
    ASSERT_EQ(export_data(0, 0, dir + "/w.cif", s), 1);
    EXPECT_EQ(snapshot(*s.crystals[0]), before);
    std::string text = readFile(dir + "/w.cif");
    EXPECT_NE(text.find("_pd_phase_name                         ''\n"), std::string::npos);
    Scene back(1);
    ASSERT_EQ(readdata(3, dir + "/w.cif", 0, back), 0);
    // The edge is again 1.5144 / 0.8 = 1.893, and the oxygen, at x = 0 in a molecule flat in x,
    // comes back at the centre.
    EXPECT_NEAR(back.crystals[0]->cell.a, 2 * 0.7572 / 0.8, 1e-4);
    EXPECT_NEAR(back.crystals[0]->sites[0]->x, 0.5, 1e-5);
}

}  // namespace

#include <dirent.h>

namespace {

TEST_F(CifExport, EveryCorpusCifSurvivesExportAndReadBack) {
    std::string dir = std::string(ZELK_TEST_DIR) + "/fixtures/formats/cif";
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    std::vector<std::string> files;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // The length test keeps substr within the name and passes over a file called just ".cif".
        if (n.size() > 4 && n.substr(n.size() - 4) == ".cif") files.push_back(dir + "/" + n);
    }
    closedir(d);
    // Without this an empty folder would pass with nothing compared.
    ASSERT_FALSE(files.empty());
    zkLog::CaptureSink sink;
    zkLog::ScopedSink scoped(&sink);
    std::string out = tempDir() + "/x.cif";
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        Scene s(1);
        ASSERT_EQ(readdata(3, f, 0, s), 0);
        Load::load_data(0, s, nullptr);
        ASSERT_EQ(export_data(0, 0, out, s), 1);
        Scene back(1);
        ASSERT_EQ(readdata(3, out, 0, back), 0);
        const Crystal& a = *s.crystals[0];
        const Crystal& b = *back.crystals[0];
        EXPECT_EQ(b.cell.number, a.cell.number);
        EXPECT_EQ(b.cell.setting, a.cell.setting);
        EXPECT_EQ(b.cell.lattice, a.cell.lattice);
        // params() cannot be called on a const crystal, hence the casts; the values are only read.
        const float* pa = const_cast<Crystal&>(a).cell.params();
        const float* pb = const_cast<Crystal&>(b).cell.params();
        // The tolerance grows with the value: about 0.0012 for a length of 5.43 and 0.018 for an
        // angle of 90.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(pb[i], pa[i], 2e-4 * std::fabs(pa[i]) + 1e-4);
        // The loop indexes both lists by the same number, so a difference in length has to stop
        // the test here.
        ASSERT_EQ(b.sites.size(), a.sites.size());
        for (size_t i = 0; i < a.sites.size(); ++i) {
            EXPECT_STREQ(b.sites[i]->label, a.sites[i]->label);
            // a value is written to the precision its esd allows
            const float* e = a.sites[i]->esd;
            // Rounding moves a value by at most half a unit of its last decimal, and the esd is at
            // least one such unit. Half the esd plus a little for float error is therefore enough:
            // 0.00117 for an esd of 0.0023. Without an esd the floor of 1e-4 applies.
            EXPECT_NEAR(b.sites[i]->x, a.sites[i]->x, std::max(1e-4, 0.51 * e[0]));
            EXPECT_NEAR(b.sites[i]->y, a.sites[i]->y, std::max(1e-4, 0.51 * e[1]));
            EXPECT_NEAR(b.sites[i]->z, a.sites[i]->z, std::max(1e-4, 0.51 * e[2]));
        }
    }
}

}  // namespace

#include "formats/project_writer.h"

namespace {

TEST_F(CifExport, ProjectOfAMoleculeStoresACubicCellAndLeavesTheDocument) {
    Scene s(1);
    makeWater(s);
    std::string before = snapshot(*s.crystals[0]);
    std::string path = tempDir() + "/w.zlk";
    ASSERT_EQ(save_data(path, s), 1);
    EXPECT_EQ(snapshot(*s.crystals[0]), before);
    Scene back(1);
    ASSERT_EQ(readdata(0, path, 0, back), 0);
    const Crystal& b = *back.crystals[0];
    EXPECT_NEAR(b.cell.a, 2 * 0.7572 / 0.8, 1e-4);
    ASSERT_EQ(b.sites.size(), 3u);
    // The hydrogen's y of 0.7572 becomes 0.7572 / 1.893 + 0.5 = 0.9 in the stored cell.
    EXPECT_NEAR(b.sites[1]->y, 0.7572 / (2 * 0.7572 / 0.8) + 0.5, 1e-5);
}

}  // namespace
