/*
 * Reads XSF text, inline or from fixtures, and checks how Cartesian atoms become fractional sites.
 * A crystal takes its cell from the lattice vectors; a bare ATOMS list has none, so a box is made
 * around the molecule and the sites are placed in it.
 */
#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

class XsfReader : public ReaderTest {};

TEST_F(XsfReader, CrystalFromPrimvecAndPrimcoordIgnoresTheGrid) {
    std::string p = write("si.xsf",
                          "CRYSTAL\nPRIMVEC\n 0.0 2.715 2.715\n 2.715 0.0 2.715\n 2.715 2.715 0.0\n"
                          "PRIMCOORD\n 2 1\n 14 0.0 0.0 0.0\n 14 1.3575 1.3575 1.3575\n"
                          "BEGIN_BLOCK_DATAGRID_3D\nignored\n");
    ASSERT_EQ(readXSFfile(p, *scene), 0);
    EXPECT_EQ(scene->title, "XCrySDen file");
    // These are the primitive vectors of an F lattice: a = 2.715 * sqrt(2) = 3.83959, and two of
    // them meet at 60 degrees.
    EXPECT_NEAR(phase().cell.a, 3.83959f, 1e-4);
    EXPECT_NEAR(phase().cell.alpha, 60.0f, 1e-4);
    ASSERT_EQ(phase().sites.size(), 2u);
    // The three vectors add up to 5.43 along each axis, and 1.3575 is a quarter of that.
    EXPECT_NEAR(site(1).x, 0.25, 1e-6);
    EXPECT_NEAR(site(1).z, 0.25, 1e-6);
    EXPECT_STREQ(site(0).label, "Si1");
    EXPECT_STREQ(site(1).label, "Si2");
    EXPECT_EQ(site(0).biso, 1.0f);
    EXPECT_EQ(phase().n_symmpos, 1);
}

TEST_F(XsfReader, MoleculeBox) {
    ASSERT_EQ(readXSFfile(write("m.xsf", "ATOMS\n 6 0.0 0.0 0.0\n 6 1.5 0.0 0.0\n"), *scene), 0);
    // The edge is a little over 1.5 times the 1.5 extent. The molecule sits in the middle, so the
    // first atom is at 0.5 - 0.75/2.25015 = 0.16669.
    EXPECT_NEAR(phase().cell.a, 2.25015f, 1e-5);
    ASSERT_EQ(phase().sites.size(), 2u);
    EXPECT_NEAR(site(0).x, 0.16669f, 1e-5);
    EXPECT_NEAR(site(1).x, 0.83331f, 1e-5);
    EXPECT_NEAR(site(0).y, 0.5f, 1e-6);
    EXPECT_NEAR(site(0).z, 0.5f, 1e-6);
}

// All atoms at the origin leave no extent; the cell must still have an edge.
TEST_F(XsfReader, MoleculeAtTheOriginHasANonZeroEdge) {
    ASSERT_EQ(readXSFfile(write("z.xsf", "ATOMS\n 6 0.0 0.0 0.0\n 8 0 0 0\n"), *scene), 0);
    // Fractional coordinates divide by the edge, so a zero edge would give values that are not
    // finite.
    EXPECT_GT(phase().cell.a, 0);
    EXPECT_FLOAT_EQ(site(0).x, 0.5f);
    EXPECT_FLOAT_EQ(site(1).z, 0.5f);
}

TEST_F(XsfReader, SymbolLinesStaySymbolLines) {
    ASSERT_EQ(readXSFfile(write("s.xsf", "ATOMS\nC 0 0 0\n6 1.5 0 0\n"), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 2u);
    // The first atom line begins with a letter, so the 6 below it is kept as text and not turned
    // into carbon.
    EXPECT_STREQ(site(1).symbol, "6");
}

TEST_F(XsfReader, AnimatedFileYieldsNoSites) {
    ASSERT_EQ(readXSFfile(write("a.xsf", "ANIMSTEPS 2\nATOMS 1\n 6 0 0 0\n"), *scene), 0);
    EXPECT_EQ(phase().sites.size(), 0u);
}

TEST_F(XsfReader, CorpusFiles) {
    struct {
        const char* file;
        size_t atoms;
        const char* first;
        float a;
    } cases[] = {{"xsf/periodic.xsf", 36, "Li", 8.75042f},
                 {"xsf/Si_scf_forces.xsf", 4, "Si", 7.255773f},
                 {"xsf/isolated.xsf", 36, "Li", 0},
                 {"xsf/dimer-x02.5.xsf", 2, "Au", 3.75025f}};
    for (auto& c : cases) {
        fresh();
        int fds = openDescriptors();
        ASSERT_EQ(readXSFfile(fixturePath(c.file), *scene), 0) << c.file;
        EXPECT_EQ(openDescriptors(), fds);
        ASSERT_EQ(phase().sites.size(), c.atoms) << c.file;
        EXPECT_STREQ(site(0).symbol, c.first) << c.file;
        // An a of 0 in the table means that the cell length is not checked for that file.
        if (c.a > 0) {
            EXPECT_NEAR(phase().cell.a, c.a, 1e-4) << c.file;
        }
        for (size_t i = 0; i < c.atoms; ++i) {
            // Atoms may lie up to about one cell outside the unit cell on either side.
            EXPECT_GT(site(i).x, -1.01f) << c.file;
            EXPECT_LT(site(i).x, 2.01f) << c.file;
        }
    }
}
