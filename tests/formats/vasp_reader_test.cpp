/*
 * Runs readVASPfile on short texts and on fixture files, then checks the cell, the sites with
 * their labels, and the element specs it leaves in the scene. The ReaderTest base supplies the
 * scratch directory, write() to put a text there, the scene under test and fresh() to start it
 * again. A structure file that does not name its elements takes them from a companion with the
 * same stem, so tests about that pair choose file names with care.
 */
#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
// The count 8 follows the three cell rows directly, with no line of element symbols before it, so
// this text alone does not say in the usual place what the eight atoms are.
const char* kSi8 =
    "Si8 cubic\n1.0\n5.43 0.0 0.0\n0.0 5.43 0.0\n0.0 0.0 5.43\n8\nDirect\n"
    "0.00 0.00 0.00\n0.00 0.50 0.50\n0.50 0.00 0.50\n0.50 0.50 0.00\n"
    "0.25 0.25 0.25\n0.25 0.75 0.75\n0.75 0.25 0.75\n0.75 0.75 0.25\n";
// Si is named by two POTCAR lines here, yet the scene must end with one element spec, not two.
const char* kSiOut =
    " POTCAR:    PAW_PBE Si 05Jan2001\n POTCAR:    PAW_PBE Si 05Jan2001\n VRHFIN =Si: s p\n";
}  // namespace

class VaspReader : public ReaderTest {
  protected:
    // Two reads of the same structure agree in cell, elements and positions.
    void expectSameStructure(const std::string& a, const std::string& b) {
        // Each read gets a scene of its own, so that the second cannot touch the sites of the
        // first before they are compared.
        Scene first(1), second(1);
        // A failed ASSERT leaves this helper only, not the test that called it, so the remaining
        // pairs are still compared.
        ASSERT_EQ(readVASPfile(a, first), 0) << a;
        ASSERT_EQ(readVASPfile(b, second), 0) << b;
        Crystal& p = *first.crystals[0];
        Crystal& q = *second.crystals[0];
        const float* cp = p.cell.params();
        const float* cq = q.cell.params();
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(cp[i], cq[i], 1e-4) << a << " cell " << i;
        // The loop below indexes q.sites by the size of p.sites, so unequal sizes have to stop the
        // comparison here.
        ASSERT_EQ(p.sites.size(), q.sites.size());
        for (size_t i = 0; i < p.sites.size(); ++i) {
            EXPECT_STREQ(p.sites[i]->symbol, q.sites[i]->symbol) << i;
            EXPECT_STREQ(p.sites[i]->label, q.sites[i]->label) << i;
            EXPECT_NEAR(p.sites[i]->x, q.sites[i]->x, 1e-5) << i;
            EXPECT_NEAR(p.sites[i]->y, q.sites[i]->y, 1e-5) << i;
            EXPECT_NEAR(p.sites[i]->z, q.sites[i]->z, 1e-5) << i;
        }
        EXPECT_EQ(first.n_atom_spec, second.n_atom_spec);
    }
};

TEST_F(VaspReader, Vasp4WithCompanion) {
    // The companion has to exist before the read: for Si.vasp the reader looks for Si.out in the
    // same directory.
    write("Si.out", kSiOut);
    ASSERT_EQ(readVASPfile(write("Si.vasp", kSi8), *scene), 0);
    EXPECT_EQ(scene->title, "Si8 cubic");
    EXPECT_FLOAT_EQ(phase().cell.a, 5.43f);
    EXPECT_FLOAT_EQ(phase().cell.gamma, 90.0f);
    ASSERT_EQ(phase().sites.size(), 8u);
    EXPECT_STREQ(site(0).label, "Si1");
    EXPECT_STREQ(site(7).label, "Si8");
    // The last coordinate row is 0.75 0.75 0.25, so this fails if rows are lost or shifted on the
    // way.
    EXPECT_FLOAT_EQ(site(7).y, 0.75f);
    EXPECT_EQ(site(0).biso, 1.0f);
    EXPECT_EQ(scene->n_atom_spec, 1);
    EXPECT_STREQ(scene->atom_spec[0].symbol, "Si");
    EXPECT_GT(scene->atom_spec[0].radius, 0);
    EXPECT_EQ(phase().n_symmpos, 1);
}

// Without name.out a title that names the elements stands in for it; a title
// that names none leaves the file unreadable.
TEST_F(VaspReader, MissingCompanion) {
    ASSERT_EQ(readVASPfile(write("Si8.vasp", kSi8), *scene), 0);
    EXPECT_STREQ(site(0).symbol, "Si");
    fresh();
    std::string text = kSi8;
    // The nine characters replaced are "Si8 cubic". Everything after the title stays the same, so
    // the title alone decides between success above and -1 here.
    text.replace(0, 9, "cubic silicon");
    ASSERT_EQ(readVASPfile(write("Si.vasp", text), *scene), -1);
    EXPECT_NE(log.log.find("The file (" + dir + "/Si.out) was not opened"), std::string::npos);
}

// The companion names Ga, As and Ga again, but the count line has two numbers. The repeat must be
// dropped and "Ga_d" cut to Ga, giving four Ga followed by four As. Label numbers restart with
// each element, so site 3 is Ga4 and site 4 is As1. The scale 2.0 times a unit vector gives a = 2.
TEST_F(VaspReader, RepeatedPotcarsSelectiveDynamicsAndScale) {
    write("GaAs.out", " POTCAR: PAW Ga_d x\n POTCAR: PAW As x\n POTCAR: PAW Ga_d x\nend\n");
    std::string text = "GaAs\n2.0\n1 0 0\n0 1 0\n0 0 1\n4 4\nSelective dynamics\nDirect\n";
    for (int i = 0; i < 8; ++i) text += "0.1 0.2 0.3 T T T\n";
    ASSERT_EQ(readVASPfile(write("GaAs.vasp", text), *scene), 0);
    EXPECT_FLOAT_EQ(phase().cell.a, 2.0f);
    ASSERT_EQ(phase().sites.size(), 8u);
    EXPECT_STREQ(site(3).label, "Ga4");
    EXPECT_STREQ(site(4).label, "As1");
    EXPECT_FLOAT_EQ(site(4).x, 0.1f);
    EXPECT_EQ(scene->n_atom_spec, 2);
}

// A negative scale is the cell volume.
TEST_F(VaspReader, NegativeScaleIsAVolume) {
    // The unit vectors span a volume of 1 and the wanted volume is 8, so each edge is multiplied
    // by the cube root of 8/1, which is 2.
    std::string text = "vol\n-8.0\n1 0 0\n0 1 0\n0 0 1\nC\n1\nDirect\n0.5 0.5 0.5\n";
    ASSERT_EQ(readVASPfile(write("v.vasp", text), *scene), 0);
    EXPECT_FLOAT_EQ(phase().cell.a, 2.0f);
    EXPECT_FLOAT_EQ(phase().cell.c, 2.0f);
}

// With a = (2, 0, 0) and b = (-1, 1.7320508, 0), a/3 + 2b/3 is (2/3 - 2/3, 1.1547005, 0), and half
// of c adds 1.5 along z. That is the Cartesian row given, so the reader has to invert the whole
// cell and not just divide by edge lengths.
TEST_F(VaspReader, CartesianCoordinatesInAnObliqueCell) {
    // hexagonal cell, atom at 1/3, 2/3, 1/2
    std::string text =
        "hex\n1.0\n2.0 0.0 0.0\n-1.0 1.7320508 0.0\n0.0 0.0 3.0\nC\n1\nCartesian\n0.0 1.1547005 "
        "1.5\n";
    ASSERT_EQ(readVASPfile(write("h.vasp", text), *scene), 0);
    EXPECT_NEAR(phase().cell.gamma, 120.0f, 1e-4);
    EXPECT_NEAR(site(0).x, 1.0 / 3, 1e-6);
    EXPECT_NEAR(site(0).y, 2.0 / 3, 1e-6);
    EXPECT_NEAR(site(0).z, 0.5, 1e-6);
}

TEST_F(VaspReader, TwinsGiveTheSameStructure) {
    expectSameStructure(fixturePath("vasp/BTO_polar_POSCAR.vasp"),
                        fixturePath("vasp/BTO_polar_vasp4.vasp"));
    expectSameStructure(fixturePath("vasp/MnO.cartesian.vasp"),
                        fixturePath("vasp/MnO.direct.vasp"));
    expectSameStructure(fixturePath("vasp/FePO4_POSCAR.vasp"),
                        fixturePath("vasp/FePO4_scaled.vasp"));
}

TEST_F(VaspReader, WrappedNamesAndCountLines) {
    ASSERT_EQ(readVASPfile(fixturePath("vasp/POSCAR_symbols_natoms_multilines.vasp"), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 53u);
    int cr = 0, fe = 0, ni = 0;
    for (size_t i = 0; i < 53; ++i) {
        std::string s = site(i).symbol;
        cr += s == "Cr";
        fe += s == "Fe";
        ni += s == "Ni";
    }
    // 16 + 35 + 2 makes 53, so no site is left with another symbol.
    EXPECT_EQ(cr, 16);
    EXPECT_EQ(fe, 35);
    EXPECT_EQ(ni, 2);
    EXPECT_EQ(scene->n_atom_spec, 3);
}

TEST_F(VaspReader, CorpusFiles) {
    struct {
        const char* file;
        size_t atoms;
        const char* first;
    } cases[] = {{"vasp/POSCAR_Fe3O4.vasp", 14, "Fe"},
                 {"vasp/Si2_POSCAR.vasp", 2, "Si"},
                 {"vasp/FePO4_POSCAR.vasp", 24, "Fe"}};
    for (auto& c : cases) {
        fresh();
        // Counted just before the read, so an equal count afterwards shows that the reader closed
        // what it opened.
        int fds = openDescriptors();
        ASSERT_EQ(readVASPfile(fixturePath(c.file), *scene), 0) << c.file;
        EXPECT_EQ(openDescriptors(), fds);
        EXPECT_EQ(phase().sites.size(), c.atoms) << c.file;
        EXPECT_STREQ(site(0).symbol, c.first) << c.file;
    }
}

// More distinct elements than a document holds display specs for.
TEST_F(VaspReader, ManyElementsDoNotOverflowTheSpecs) {
    std::string names, counts, coords;
    for (int i = 0; i < 120; ++i) {
        // The letter runs through 26 values and the digit rises after each round: 0 gives "Ea0",
        // 27 gives "Eb1". All 120 names are therefore distinct, and none can share a spec.
        names += "E" + std::string(1, (char)('a' + i % 26)) + std::to_string(i / 26) + " ";
        counts += "1 ";
        coords += "0.1 0.1 0.1\n";
    }
    std::string text =
        "many\n1\n1 0 0\n0 1 0\n0 0 1\n" + names + "\n" + counts + "\nDirect\n" + coords;
    ASSERT_EQ(readVASPfile(write("many.vasp", text), *scene), 0);
    EXPECT_EQ(phase().sites.size(), 120u);
    // The specs stop at 99 while all 120 sites are kept, so the number of sites with distinct
    // symbols can exceed n_atom_spec.
    EXPECT_EQ(scene->n_atom_spec, 99);
}
