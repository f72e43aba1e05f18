// The values behind the Atoms, Polyhedra and Lattice Planes pages, without widgets:
// element specs found by symbol after the structure changed under the page, untouched
// values given back bit for bit, and the planes of a phase replaced while the page is open.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/edit/atoms_page_values.h"
#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/edit/lattice_page_values.h"
#include "model/math/matrix3d.h"
#include "model/edit/poly_page_values.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/site_builder.h"

namespace {

// One atom of each site and a polyhedron around every atom of the listed sites.
void addPolyhedraAround(Crystal& c, std::initializer_list<unsigned> sites) {
    // One atom is pushed per site, in site order, so on a crystal that starts with no atoms the
    // atom index equals the site index. The loop below relies on that.
    for (unsigned i = 0; i < c.sites.size(); ++i) {
        ATOMX* a = new ATOMX;
        a->site = i;
        c.atoms.push_back(a);
    }
    for (unsigned i : sites) {
        POLYHEDRON* p = new POLYHEDRON;
        // center_atom counts through the crystal's atoms, not its sites; i serves for both only
        // because of the loop above.
        p->center_atom = (int)i;
        c.polyhedra.push_back(p);
    }
}

void cubicCell(Crystal& c, float a) {
    c.cell.a = c.cell.b = c.cell.c = a;
    c.cell.alpha = c.cell.beta = c.cell.gamma = 90;
    // Both matrices are computed from the cell parameters, so the edges and angles have to be set
    // first.
    Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
    Matrix3d::SetR_to_XYZ(c.r_to_xyz, c.cell.params());
}

// The first phase holds one site each of Mg, Si and O, which gives specs 0, 1 and 2 in that order.
// Their radii and colours are set to values that a rounded field would lose, so a needless
// write-back shows up as a changed float.
class PageValues : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        ASSERT_EQ(loadDefPar(), 1);
    }
    void SetUp() override {
        Crystal& c = *s.crystals[0];
        for (const char* sym : {"Mg", "Si", "O"}) addSite(c, sym, sym, 0, 0, 0);
        update_atom_type(s.crystals, s.atom_spec, s.n_atom_spec, s.radii_type);
        ASSERT_EQ(s.n_atom_spec, 3);
        // Values the pages cannot show exactly.
        s.atom_spec[0].radius = 1.23456f;
        s.atom_spec[0].color[0] = 0.1234f;
        s.atom_spec[1].radius = 0.987654f;
        s.atom_spec[1].poly_color[1] = 0.3333f;
        s.atom_spec[0].poly_color[2] = 0.777f;
        // The specs were edited by hand after the first call, so this second one brings specs and
        // sites into step again. It has to keep the edited numbers: the tests expect 1.23456 and
        // 0.1234 afterwards.
        update_atom_type(s.crystals, s.atom_spec, s.n_atom_spec, s.radii_type);
    }
    // The structure editor drops Mg: the specs that remain move up.
    void dropFirstElement() {
        Crystal& c = *s.crystals[0];
        c.sites.remove(0, 1);
        // Removing site 0 moves each later site down by one, so an atom on site 2 now belongs to
        // site 1. An atom of the removed site stays at 0 instead of wrapping below zero.
        for (ATOMX* a : c.atoms) a->site = a->site ? a->site - 1 : 0;
        update_atom_type(s.crystals, s.atom_spec, s.n_atom_spec, s.radii_type);
        ++s.rebuilds;
    }
    Scene s{1};
};

TEST_F(PageValues, AtomsWriteBySymbolAfterAnElementLeft) {
    AtomCopies c = loadAtoms(s);
    ASSERT_EQ(c.specs.size(), 3u);
    EXPECT_STREQ(c.specs[1].symbol, "Si");
    // O's values are saved before the structure changes, because its index is different afterwards
    // and spec 2 no longer exists.
    const float oRadius = s.atom_spec[2].radius;
    float oColour[4];
    std::memcpy(oColour, s.atom_spec[2].color, sizeof oColour);

    c.specs[1].radius = 2.5f;  // Si edited
    c.specs[1].rgb[0] = 255;
    dropFirstElement();  // Si is now spec 0, O spec 1
    // The order goes from Mg, Si, O to O, Si: slot 0 is filled from the end. Writing by position
    // would put the page's Mg copy into O, so each copy must find its spec by symbol.
    ASSERT_EQ(s.n_atom_spec, 2);
    ASSERT_STREQ(s.atom_spec[0].symbol, "O");  // the last spec took the free slot

    writeAtoms(c, s);
    const int si = findAtomSpec(s, "Si"), o = findAtomSpec(s, "O");
    ASSERT_GE(si, 0);
    EXPECT_EQ(s.atom_spec[si].radius, 2.5f);
    EXPECT_EQ(s.atom_spec[si].color[0], 1.0f);
    EXPECT_EQ(s.atom_spec[o].radius, oRadius);  // not given Mg's or Si's values
    EXPECT_EQ(std::memcmp(s.atom_spec[o].color, oColour, sizeof oColour), 0);
    EXPECT_EQ(s.n_atom_spec, 2);  // the departed Mg is not written anywhere
    // Writing a spec is not enough: the sites carry their own radius, and those of the same symbol
    // must follow.
    for (ATOMTYPE* site : s.crystals[0]->sites) {
        if (!std::strcmp(site->symbol, "Si")) {
            EXPECT_EQ(site->radius, 2.5f);
        }
    }

    // The way back goes by symbol too, and gives Si the radius it had when the page loaded.
    restoreAtoms(c, s);
    EXPECT_EQ(s.atom_spec[findAtomSpec(s, "Si")].radius, 0.987654f);
}

TEST_F(PageValues, AtomsUntouchedGoBackBitForBitAndTheHideBitAlone) {
    // Bit 0 of the flags hides the atoms and bit 1 is depth-cueing. Ticking hide must turn 0x02
    // into 0x03, and restoring must clear bit 0 alone.
    s.flags = 0x02;  // depth-cueing on, atoms shown
    s.outline_width = 1.25f;
    s.atom_mat[0] = 0.25f;
    s.atom_mat[1] = 0.3f;
    s.atom_mat[12] = 77.7f;
    Scene before(1);
    // The second Scene serves only as storage for a byte copy of the spec array, which memcmp then
    // compares whole, unused slots included.
    std::memcpy(before.atom_spec, s.atom_spec, sizeof s.atom_spec);
    AtomCopies c = loadAtoms(s);
    EXPECT_EQ(c.specs[0].rgb[0], 31);  // 0.1234 shows as 31
    // Storing the shown 31 would give 31 / 255, about 0.1216, in place of 0.1234. An unchanged
    // byte therefore must not be converted back.
    writeAtoms(c, s);
    EXPECT_EQ(std::memcmp(s.atom_spec, before.atom_spec, sizeof s.atom_spec), 0);
    EXPECT_EQ(s.outline_width, 1.25f);
    EXPECT_EQ(s.atom_mat[1], 0.3f);
    EXPECT_EQ(s.atom_mat[12], 77.7f);

    c.working.hide = 1;
    // Shininess is edited in percent of 128, so 100 is stored as 128. Cancel has to return 77.7
    // itself, which no whole percentage gives.
    c.working.mat.shininess = 100;
    writeAtoms(c, s);
    EXPECT_EQ(s.flags, 0x03);
    EXPECT_EQ(s.atom_mat[12], 128.0f);
    EXPECT_EQ(s.atom_mat[1], 0.3f);  // ambient and diffuse have no control
    restoreAtoms(c, s);
    EXPECT_EQ(s.flags, 0x02);
    EXPECT_EQ(s.atom_mat[12], 77.7f);
}

TEST_F(PageValues, RadiiTypeResetsTheRadiiFromTheTableAndCancelBringsThemBack) {
    AtomCopies c = loadAtoms(s);
    // This changes the page's copies only, as the Scene is not passed in; writeAtoms carries the
    // new type and radii over.
    setRadiiType(c, 1);
    writeAtoms(c, s);
    EXPECT_EQ(s.radii_type, 1);
    for (int i = 0; i < s.n_atom_spec; ++i) {
        // The expected radius comes from an otherwise empty spec that knows just its symbol, so
        // nothing left in the Scene's spec can influence it.
        _ATOMSPEC table{};
        std::memcpy(table.symbol, s.atom_spec[i].symbol, 4);
        setAtomTypeProperty(table, 1);
        EXPECT_EQ(s.atom_spec[i].radius, table.radius) << table.symbol;
    }
    EXPECT_EQ(s.atom_spec[0].color[0], 0.1234f);  // colours stay
    restoreAtoms(c, s);
    EXPECT_EQ(s.radii_type, 0);
    EXPECT_EQ(s.atom_spec[0].radius, 1.23456f);
    EXPECT_EQ(s.crystals[0]->sites[0]->radius, 1.23456f);
}

// One anisotropic phase is enough, wherever it stands in the list. The copies are loaded again for
// the second check because the first ones were made before that phase existed.
TEST_F(PageValues, AtomsOfferEllipsoidsWhenSomePhaseIsAnisotropic) {
    EXPECT_FALSE(loadAtoms(s).aniso_offered);
    s.crystals.push_back(new Crystal);
    s.crystals[1]->use_aniso = 1;
    EXPECT_TRUE(loadAtoms(s).aniso_offered);
}

TEST_F(PageValues, PolyhedraListTheCentresInSpecOrder) {
    Crystal& c = *s.crystals[0];
    addPolyhedraAround(c, {1, 1});  // two Si polyhedra
    Crystal* second = new Crystal;
    addSite(*second, "Mg", "Mg", 0, 0, 0);
    addPolyhedraAround(*second, {0});
    s.crystals.push_back(second);
    PolyCopies p = loadPoly(s);
    // Two entries come from three polyhedra: both Si centres share one, and Mg comes first since
    // its spec is 0 although its phase is second. O has a spec but no polyhedron, so it is left
    // out.
    ASSERT_EQ(p.faces.size(), 2u);
    EXPECT_STREQ(p.faces[0].symbol, "Mg");  // only in the second phase
    EXPECT_STREQ(p.faces[1].symbol, "Si");  // listed once
    EXPECT_EQ(p.faces[1].rgb[1], 85);       // 0.3333

    // A polyhedron whose centre lies outside the atoms is ignored.
    c.polyhedra[0]->center_atom = 99;
    c.polyhedra[1]->center_atom = -1;
    // With three atoms in the first phase, 99 and -1 are both out of range. Only the second
    // phase's Mg centre is left, and the result names it by its spec index, 0.
    EXPECT_EQ(polyhedronCentres(s), std::vector<int>{0});
}

TEST_F(PageValues, PolyhedraFaceColourBySymbolAfterAnEarlierElementLeft) {
    addPolyhedraAround(*s.crystals[0], {0, 1});
    PolyCopies p = loadPoly(s);
    ASSERT_EQ(p.faces.size(), 2u);
    p.faces[1].rgb[0] = 10;  // Si, list position 1
    dropFirstElement();      // Si's spec now stands at 0, before its list position
    // The face list still holds Mg, which has no spec any more. That entry must be passed over
    // while Si's colour reaches its spec and its site, now site 0.
    writePoly(p, s);
    const int si = findAtomSpec(s, "Si");
    EXPECT_EQ(s.atom_spec[si].poly_color[0], 10 / 255.0f);
    EXPECT_EQ(s.crystals[0]->sites[0]->poly_color[0], 10 / 255.0f);
}

TEST_F(PageValues, PolyhedraUntouchedGoBackExactlyAndOpacityIsWrittenWhenChanged) {
    s.poly_tran = 0.336f;
    s.poly_line_width = 1.25f;
    s.poly_color[0] = 0.3f;
    s.poly_mat[0] = 0.2f;
    s.poly_mat[1] = 0.3f;
    addPolyhedraAround(*s.crystals[0], {0, 1});
    PolyCopies p = loadPoly(s);
    // 0.336 is 33.6 percent and shows as 34; the write below must not turn it into 0.34.
    EXPECT_EQ(p.working.opacity, 34);
    EXPECT_EQ(p.faces[0].rgb[2], 198);  // 0.777
    writePoly(p, s);
    EXPECT_EQ(s.poly_tran, 0.336f);
    EXPECT_EQ(s.poly_line_width, 1.25f);
    EXPECT_EQ(s.poly_mat[1], 0.3f);
    EXPECT_EQ(s.atom_spec[0].poly_color[2], 0.777f);

    p.working.opacity = 50;
    p.faces[0].rgb[2] = 0;
    p.working.style = 4;
    writePoly(p, s);
    EXPECT_EQ(s.poly_tran, 0.5f);
    EXPECT_EQ(s.poly_color[0], 0.3f);  // the edge colour was not touched
    EXPECT_EQ(s.atom_spec[0].poly_color[2], 0.0f);
    EXPECT_EQ(s.poly_style, 4);
    restorePoly(p, s);
    EXPECT_EQ(s.poly_tran, 0.336f);
    EXPECT_EQ(s.atom_spec[0].poly_color[2], 0.777f);
    // The test set no style before loading the page, so 1 is the style a new Scene starts with.
    EXPECT_EQ(s.poly_style, 1);
}

// The picker is three columns by two rows of 64 pixel tiles, numbered row by row. Pixel 64 still
// counts for the first tile and 65 for the second; points outside are clamped to the nearest tile,
// so (500, 500) gives column 2, row 1, style 5.
TEST(PolyStylePicker, TilesCountOnePixelPastTheirDrawnEdge) {
    struct {
        int x, y, style;
    } cases[] = {{64, 10, 0}, {65, 10, 1}, {128, 10, 1},  {129, 10, 2}, {10, 64, 0},
                 {10, 65, 3}, {-5, -5, 0}, {500, 500, 5}, {100, 100, 4}};
    for (auto& t : cases) EXPECT_EQ(polyStyleAt(t.x, t.y), t.style) << t.x << "," << t.y;
    int x, y;
    polyStyleTile(4, x, y);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 64);
    polyStyleTile(8, x, y);  // above 5: column 8 mod 3 of the bottom row
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 64);
}

// The phase is a cubic cell of edge 4 with a single plane, (0 0 1), already there when a page
// loads.
class Planes : public ::testing::Test {
  protected:
    void SetUp() override {
        cubicCell(*s.crystals[0], 4.0f);
        putPlane(0, 0, 1, 1.0f);
    }
    // This bypasses the page and fills in just the indices and the distance. The outline and the
    // Scene's plane count are left for the page functions to work out. Without a crystal argument
    // the plane goes to the first phase.
    void putPlane(int h, int k, int l, float d, Crystal* c = nullptr) {
        _LATTICEPL* p = new _LATTICEPL;
        p->h = h;
        p->k = k;
        p->l = l;
        p->distance = d;
        (c ? c : s.crystals[0])->planes.push_back(p);
    }
    std::vector<int> hkls() {
        std::vector<int> out;
        // Indices are packed as decimal digits in list order, so (1 1 0) reads 110 and (0 0 1)
        // reads 1. This is unambiguous for single digits that are not negative.
        for (_LATTICEPL* p : s.crystals[0]->planes) out.push_back(100 * p->h + 10 * p->k + p->l);
        return out;
    }
    Scene s{1};
    const int rgb[3] = {255, 0, 128};
};

TEST_F(Planes, AddGoesThroughTheCentreAndZeroIndicesAddNothing) {
    LatticeCopies c = loadLattice(s);
    EXPECT_FALSE(addPlane(c, s, 0, 0, 0, rgb));
    EXPECT_EQ(planeIndicesProblem(0, 0, 0),
              "Miller indices: (0 0 0) name no lattice plane. Type h, k or l other than 0.");
    const int named[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 3, 0}};
    for (const int* i : named)
        EXPECT_EQ(planeIndicesProblem(i[0], i[1], i[2]), "") << i[0] << i[1] << i[2];
    EXPECT_EQ(s.crystals[0]->planes.size(), 1u);
    ASSERT_TRUE(addPlane(c, s, 2, 0, 0, rgb));
    const _LATTICEPL& p = *s.crystals[0]->planes[1];
    EXPECT_EQ(p.h, 2);
    // The normal has unit length: (2 0 0) gives 1 along x, not 2.
    EXPECT_NEAR(p.normal[0], 1.0f, 1e-6);
    EXPECT_NEAR(p.distance, 2.0f, 1e-5);  // through (0.5, 0.5, 0.5) of a 4 A cell
    EXPECT_EQ(p.b, 128);
    EXPECT_EQ(p.a, 255);
    EXPECT_GE(p.vertices.size(), 3u);

    ASSERT_TRUE(modifyPlane(c, s, 1, 0, 1, 0, rgb));
    EXPECT_EQ(s.crystals[0]->planes[1]->k, 1);
    EXPECT_NEAR(s.crystals[0]->planes[1]->distance, 2.0f, 1e-5);  // kept
    // The list holds planes 0 and 1 here, so 5 and -1 must be refused without touching it.
    EXPECT_FALSE(modifyPlane(c, s, 5, 1, 0, 0, rgb));
    EXPECT_FALSE(deletePlane(c, s, 5));
    EXPECT_FALSE(deletePlane(c, s, -1));
}

// The copies hold two lists, the opening planes and the working ones. Cancel puts the opening list
// into the phase but keeps the working one, so a later apply brings the edits back. The same two
// calls serve the preview box.
TEST_F(Planes, CancelBringsTheOpeningPlanesBackAndOkKeepsTheEdits) {
    LatticeCopies c = loadLattice(s);
    addPlane(c, s, 1, 0, 0, rgb);
    deletePlane(c, s, 0);
    EXPECT_EQ(hkls(), std::vector<int>{100});
    cancelLattice(c, s);  // preview cleared
    EXPECT_EQ(hkls(), std::vector<int>{1});
    // The fixture's plane was stored without an outline, so cancel has to compute one for it to be
    // drawn.
    EXPECT_GE(s.crystals[0]->planes[0]->vertices.size(), 3u);
    EXPECT_EQ(s.n_planes, 1);
    clearPlanes(c, s);  // waits in the page
    EXPECT_EQ(hkls(), std::vector<int>{1});
    addPlane(c, s, 1, 1, 0, rgb);
    applyLattice(c, s);  // preview ticked
    EXPECT_EQ(hkls(), std::vector<int>{110});
    EXPECT_EQ(s.n_planes, 1);
    cancelLattice(c, s);
    EXPECT_EQ(hkls(), std::vector<int>{1});
    applyLattice(c, s);
    EXPECT_EQ(hkls(), std::vector<int>{110});
}

TEST_F(Planes, ClearAllWithPreviewOffThenOk) {
    LatticeCopies c = loadLattice(s);
    // Calling cancel straight after loading stands for clearing the preview box, so the deletion
    // below stays in the page until applyLattice.
    cancelLattice(c, s);
    clearPlanes(c, s);
    EXPECT_EQ(s.crystals[0]->planes.size(), 1u);
    applyLattice(c, s);
    EXPECT_TRUE(s.crystals[0]->planes.empty());
    EXPECT_EQ(s.n_planes, 0);
}

TEST_F(Planes, UntouchedFieldsGoBackExactly) {
    s.hkl_tran = 0.29f;
    s.hkl_edges = 0;
    s.hkl_line_width = 1.25f;
    LatticeCopies c = loadLattice(s);
    EXPECT_EQ(c.working.opacity, 29);
    applyLattice(c, s);
    EXPECT_EQ(s.hkl_tran, 0.29f);
    EXPECT_EQ(s.hkl_edges, 0);
    EXPECT_EQ(s.hkl_line_width, 1.25f);
    c.working.opacity = 60;
    applyLattice(c, s);
    EXPECT_EQ(s.hkl_tran, 0.6f);
    // Cancel returns the opening opacity as well as the planes.
    cancelLattice(c, s);
    EXPECT_EQ(s.hkl_tran, 0.29f);
}

TEST_F(Planes, OtherPhasesAreNeverTouched) {
    Crystal* second = new Crystal;
    cubicCell(*second, 5.0f);
    putPlane(1, 1, 1, 0.5f, second);
    s.crystals.push_back(second);
    LatticeCopies c = loadLattice(s);
    clearPlanes(c, s);
    applyLattice(c, s);
    // n_planes counts over all phases: none in the first plus one in the second here, then one in
    // each after cancel.
    EXPECT_EQ(s.n_planes, 1);
    cancelLattice(c, s);
    ASSERT_EQ(second->planes.size(), 1u);
    EXPECT_EQ(second->planes[0]->h, 1);
    EXPECT_EQ(s.n_planes, 2);
}

TEST_F(Planes, APhaseReplacedUnderThePageKeepsTheEditorsPlanes) {
    LatticeCopies c = loadLattice(s);
    addPlane(c, s, 1, 0, 0, rgb);  // previewed into the phase
    // The editor replaces the phases; its copy carries other planes.
    Crystal* fresh = new Crystal;
    cubicCell(*fresh, 4.0f);
    putPlane(1, 1, 1, 0.5f, fresh);
    s.crystals.clear();
    s.crystals.push_back(fresh);
    // The counter rises with the swap, and the copies made before it describe a phase that is
    // gone.
    ++s.rebuilds;

    // The old working list had two planes, (0 0 1) and (1 0 0); a size of one shows it was dropped
    // for the new phase's (1 1 1).
    EXPECT_EQ(workingPlanes(c, s).size(), 1u);  // the page now lists the phase's planes
    cancelLattice(c, s);
    EXPECT_EQ(hkls(), std::vector<int>{111});  // the old opening planes stay out
    applyLattice(c, s);
    EXPECT_EQ(hkls(), std::vector<int>{111});

    // The phases gone altogether: nothing to edit, nothing breaks.
    s.crystals.clear();
    ++s.rebuilds;
    EXPECT_FALSE(addPlane(c, s, 1, 0, 0, rgb));
    clearPlanes(c, s);
    cancelLattice(c, s);
    applyLattice(c, s);
    EXPECT_EQ(s.n_planes, 0);
}

}  // namespace
