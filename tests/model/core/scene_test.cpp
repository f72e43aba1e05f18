/*
 * Checks the document model: the defaults a new Scene takes, what a reset or a phase copy keeps,
 * how selection flags change, the drawing order, and the dialog geometry handed from one Scene to
 * the next. Scenes read global defaults and the global cdwp table, so tests that change these put
 * them back. The helpers build phases and polyhedra with raw pointers that pass to the Crystal
 * they are added to. Sorting works on the separate lists poly_sort, face_sort and tri_sort, which
 * a test must fill itself before calling Sort_polygon.
 */
#include "model/core/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/core/fixed_text.h"
#include "model/core/settings.h"

namespace {

TEST(SceneLifecycle, NewScenesTakeFixedAndUserDefaults) {
    // A Scene without phases still gets its fixed settings.
    Scene none(0);
    EXPECT_TRUE(none.crystals.empty());
    EXPECT_EQ(none.version, 1);
    EXPECT_EQ(none.model, 1);
    EXPECT_FLOAT_EQ(none.zoom, 1.0f);

    // The values differ from one another, so a default that lands in the wrong field shows up.
    // They are put back right after the construction, before the checks, which therefore also show
    // that the Scene holds copies instead of reading the globals later.
    def_bkgr_color[0] = 0.1f;
    def_bkgr_color[1] = 0.2f;
    def_bkgr_color[2] = 0.3f;
    def_atom_s_stick = 9;
    def_bond_rad = 0.27f;
    Scene s(1);
    reset_default_pref();

    // All fields are widened to double for one common comparison. Expected values that come from a
    // float keep the f suffix, because 0.27f widened to double is not the same number as 0.27.
    const struct {
        const char* name;
        double value, expected;
    } cases[] = {
        {"flags", (double)s.flags, 2},
        {"projection", (double)s.projection, 1},
        {"viewpoint", s.viewpoint, 1},
        {"density_min", s.density_min, 1e6},
        {"density_max", s.density_max, -1e6},
        {"iso_level", s.iso_level, 1},
        {"n_atom_spec", (double)s.n_atom_spec, 0},
        {"probability", (double)s.probability, 50},
        {"outline_width", s.outline_width, 2},
        {"hbond_style", (double)s.hbond_style, 2},
        {"poly_style", (double)s.poly_style, 1},
        {"show_cell", (double)s.show_cell, 0},
        {"atom_stacks", (double)s.atom_stacks, 9},
        {"bond_radius", s.bond_radius, 0.27f},
        {"bond_radius2", s.bond_radius2, 0.27f},
        {"bkgr_color", s.bkgr_color[2], 0.3f},
        {"fog_color", s.fog_color[1], 0.2f},
        {"fog_alpha", s.fog_color[3], 1},
        {"fog_start", s.fog_start, -0.5},
        {"fog_end", s.fog_end, 3.5},
        {"atom_mat ambient", s.atom_mat[0], 0.25},
        {"hkl_mat diffuse", s.hkl_mat[4], 0.75},
        {"atom_mat shininess", s.atom_mat[12], 128},
        {"surf_mat diffuse blue", s.surf_mat[6], 0},
        {"surf_mat specular", s.surf_mat[8], 0},
        {"light_dir z", s.light_dir[2], -1},
        {"light_pos z", s.light_pos[2], 20},
        {"light_pos w", s.light_pos[3], 0},
        {"light_diffuse", s.light_diffuse[0], 0.7f},
        {"light_rot diagonal", s.light_rot[15], 1},
        {"light_rot off diagonal", s.light_rot[4], 0},
        {"shift", s.shift[1], 0},
        {"fit_scale", s.fit_scale, 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.value, c.expected) << c.name;

    ASSERT_EQ(s.crystals.size(), 1u);
    const Crystal& c = *s.crystals[0];
    EXPECT_EQ(c.cell.lattice, 'P');
    EXPECT_STREQ(c.cell.symbol, "P 1");
    EXPECT_EQ(c.cell.number, 1);
    EXPECT_EQ(c.cell.setting, 1);
    EXPECT_FLOAT_EQ(c.cell.a, 5.0f);
    EXPECT_FLOAT_EQ(c.cell.gamma, 90.0f);
    EXPECT_FLOAT_EQ(c.cell.scale, 1.0f);
    EXPECT_EQ(c.cell.P.IsEdited(), 0);
    const float bounds[6] = {0, 1, 0, 1, 0, 1};
    // The six floats are compared byte for byte, so the bounds have to be exact.
    EXPECT_EQ(std::memcmp(c.boundary, bounds, sizeof bounds), 0);
    EXPECT_EQ(c.density, nullptr);
    EXPECT_TRUE(c.density_path.empty());
}

TEST(SceneLifecycle, InitializeResetsSettingsButKeepsTheDocument) {
    // Both kinds of state are changed first: model, bond_style and the cell must fall back to
    // defaults, while the path, title, view and list of sites must stay.
    Scene s(1);
    s.path = "/x/y.zlk";
    s.title = "quartz";
    s.rotation.RotateX(0.5);
    s.shift[0] = 2;
    s.fit_scale = 0.4;
    s.model = 3;
    s.bond_style = 2;
    s.crystals[0]->cell.a = 4.9f;
    s.crystals[0]->sites.push_back(new ATOMTYPE{});
    s.Initialize();
    EXPECT_EQ(s.model, 1);
    EXPECT_EQ(s.bond_style, 0);
    EXPECT_FLOAT_EQ(s.crystals[0]->cell.a, 5.0f);
    EXPECT_EQ(s.crystals[0]->sites.size(), 1u);
    EXPECT_EQ(s.path, "/x/y.zlk");
    EXPECT_EQ(s.title, "quartz");
    // An untouched matrix reports 0, as the cell matrix of a new Scene does, so 2 here shows that
    // the rotation survived.
    EXPECT_EQ(s.rotation.IsEdited(), 2);
    EXPECT_FLOAT_EQ(s.shift[0], 2);
    EXPECT_DOUBLE_EQ(s.fit_scale, 0.4);
}

// Builds a phase with input data (cell, sites, bond rules, planes, density) and also with things
// that a copy leaves out: atoms, spins and the polygon of the plane. The caller owns the result
// and must delete it.
Crystal* phaseWithInput() {
    Crystal* c = new Crystal;
    c->boundary[1] = 2;
    c->cell.b = 7.5f;
    copyText(c->cell.symbol, "P 21/c");
    c->cell.number = 14;
    c->cell.P.Translate(0.5, 0, 0);
    c->use_aniso = 1;
    c->iso_type = 1;
    ATOMTYPE* site = new ATOMTYPE{};
    copyText(site->label, "O1");
    site->x = 0.25f;
    c->sites.push_back(site);
    _BONDSINI* rule = new _BONDSINI{};
    copyText(rule->A1, "Si");
    rule->dmax = 1.8f;
    c->bond_rules.push_back(rule);
    _LATTICEPL* plane = new _LATTICEPL;
    plane->h = 1;
    plane->l = 2;
    plane->a = 128;
    plane->distance = 1.5f;
    plane->vertices.push_back(new float[3]{1, 2, 3});
    c->planes.push_back(plane);
    c->atoms.push_back(new ATOMX);
    c->spins.push_back(new _ATOM_SPIN);
    c->density_path = "/data/rho.grd";
    // Two steps along each axis go with three points along each, hence 3 * 3 * 3 = 27 values.
    c->grid[0] = c->grid[1] = c->grid[2] = 2;
    c->density = std::shared_ptr<float[]>(new float[27]);
    for (int i = 0; i < 27; ++i) c->density[i] = (float)i;
    return c;
}

TEST(CrystalCopy, CopiesTheInputDataAndReplacesWhatTheTargetHeld) {
    std::unique_ptr<Crystal> src(phaseWithInput());
    // The target starts with more sites and spins than the source has, so the counts afterwards
    // tell replacing from appending: two sites must become one, and the two spins must stay two.
    Crystal dst;
    dst.sites.push_back(new ATOMTYPE{});
    dst.sites.push_back(new ATOMTYPE{});
    dst.bond_rules.push_back(new _BONDSINI{});
    dst.planes.push_back(new _LATTICEPL);
    dst.planes[0]->vertices.push_back(new float[3]);
    dst.spins.push_back(new _ATOM_SPIN);
    dst.spins.push_back(new _ATOM_SPIN);

    src->CopyInto(dst);
    EXPECT_FLOAT_EQ(dst.boundary[1], 2);
    EXPECT_FLOAT_EQ(dst.cell.b, 7.5f);
    EXPECT_STREQ(dst.cell.symbol, "P 21/c");
    EXPECT_EQ(dst.cell.number, 14);
    // Element 12 holds the x part of the translation set in the source, 0.5.
    EXPECT_DOUBLE_EQ(dst.cell.P.m[12], 0.5);
    EXPECT_EQ(dst.use_aniso, 1);
    EXPECT_EQ(dst.iso_type, 1);
    ASSERT_EQ(dst.sites.size(), 1u);
    // The lists hold pointers, so equal ones would mean that two phases share a record and a
    // change in one would show in the other.
    EXPECT_NE(dst.sites[0], src->sites[0]);
    EXPECT_STREQ(dst.sites[0]->label, "O1");
    EXPECT_FLOAT_EQ(dst.sites[0]->x, 0.25f);
    ASSERT_EQ(dst.bond_rules.size(), 1u);
    EXPECT_NE(dst.bond_rules[0], src->bond_rules[0]);
    EXPECT_FLOAT_EQ(dst.bond_rules[0]->dmax, 1.8f);
    ASSERT_EQ(dst.planes.size(), 1u);
    EXPECT_EQ(dst.planes[0]->l, 2);
    EXPECT_EQ(dst.planes[0]->a, 128);
    EXPECT_FLOAT_EQ(dst.planes[0]->distance, 1.5f);
    EXPECT_TRUE(dst.planes[0]->vertices.empty());  // polygons come with the next build
    EXPECT_TRUE(dst.atoms.empty());
    EXPECT_EQ(dst.spins.size(), 2u);  // vectors are not copied
    EXPECT_EQ(dst.density_path, "/data/rho.grd");
    EXPECT_EQ(dst.grid[2], 2);
    EXPECT_EQ(dst.density.get(), src->density.get());  // the values are shared
}

// A grid shared by a phase and its copy is released once, after the last of them,
// whichever goes first.
TEST(CrystalCopy, SharedGridOutlivesEitherPhase) {
    for (bool originalFirst : {true, false}) {
        SCOPED_TRACE(originalFirst ? "original deleted first" : "copy deleted first");
        Crystal* original = phaseWithInput();
        Crystal* copy = new Crystal;
        original->CopyInto(*copy);
        // A weak pointer does not count as an owner, so the count of 2 stands for the two phases
        // alone and the test can see the moment of release.
        std::weak_ptr<float[]> watch = original->density;
        EXPECT_EQ(watch.use_count(), 2);

        Crystal* survivor = originalFirst ? copy : original;
        delete (originalFirst ? original : copy);
        ASSERT_FALSE(watch.expired());
        // Reads the whole grid through the phase that is left: 0 + 1 + ... + 26 = 351.
        float sum = 0;
        for (int i = 0; i < 27; ++i) sum += survivor->density[i];
        EXPECT_FLOAT_EQ(sum, 351);
        delete survivor;
        EXPECT_TRUE(watch.expired());
    }

    // A copy made into a phase that had a grid of its own lets that one go.
    std::unique_ptr<Crystal> a(phaseWithInput()), b(phaseWithInput());
    // This grid has a single owner, so it must go as soon as the copy puts the other grid in its
    // place.
    std::weak_ptr<float[]> old = b->density;
    a->CopyInto(*b);
    EXPECT_TRUE(old.expired());
}

// Scene with one phase holding n atoms with flags, and a pick of atoms 0 and 1.
void addAtomsAndPick(Scene& s, int n) {
    Crystal& c = *s.crystals[0];
    for (int i = 0; i < n; ++i) {
        ATOMX* a = new ATOMX;
        a->flags = (i % 2) ? 0x02 : 0x00;  // hidden; odd ones also selected
        c.atoms.push_back(a);
    }
    // The bond is hidden and selected, and carries the hydrogen-bond bit 0x04, which both resets
    // must leave alone. The polyhedron below is visible (0x01) and selected (0x02).
    _ATOMBONDS* b = new _ATOMBONDS{0, 1, 1.0, 0.0, 0x02 | 0x04};
    c.bonds.push_back(b);
    POLYHEDRON* p = new POLYHEDRON;
    p->flags = 0x03;
    c.polyhedra.push_back(p);
    PICKOBJ* pick = new PICKOBJ(2);
    pick->index[1] = 1;
    s.picks.push_back(pick);
}

TEST(SceneResets, DeletedObjectsComeBackUnselectedAndThePickGoes) {
    Scene s(1);
    addAtomsAndPick(s, 2);
    s.reset_all_deleted_objects();
    EXPECT_TRUE(s.picks.empty());
    // Hidden atoms become visible and lose the selection bit, so 0x00 and 0x02 both end as 0x01.
    // The bond goes from 0x06 to 0x05.
    for (ATOMX* a : s.crystals[0]->atoms) EXPECT_EQ(a->flags, 0x01);
    EXPECT_EQ(s.crystals[0]->bonds[0]->flags, 0x01 | 0x04);  // hydrogen-bond bit kept
    EXPECT_EQ(s.crystals[0]->polyhedra[0]->flags, 0x01);
}

TEST(SceneResets, SelectionIsClearedAndVisibilityKept) {
    Scene s(1);
    addAtomsAndPick(s, 3);
    s.reset_all_selected_objects();
    EXPECT_TRUE(s.picks.empty());
    // Only bit 0x02 is cleared: the atoms stay hidden, the bond goes from 0x06 to 0x04 and the
    // polyhedron from 0x03 to 0x01.
    for (ATOMX* a : s.crystals[0]->atoms) EXPECT_EQ(a->flags, 0x00);
    EXPECT_EQ(s.crystals[0]->bonds[0]->flags, 0x04);
    EXPECT_EQ(s.crystals[0]->polyhedra[0]->flags, 0x01);
}

// Adds a polyhedron at height z to the crystal, with one face for each given normal. A face goes
// as the same pointer into both faces and face_sort. The polyhedron is not entered in the
// poly_sort of the Scene; a test that wants it sorted does that itself.
POLYHEDRON* polyAt(Crystal& c, float z, std::vector<float> faceNormalZ = {}) {
    POLYHEDRON* p = new POLYHEDRON;
    p->center[2] = z;
    for (float nz : faceNormalZ) {
        PolyFace* f = new PolyFace;
        f->normal[0] = 0.1f;
        f->normal[2] = nz;
        p->faces.push_back(f);
        p->face_sort.push_back(f);
    }
    c.polyhedra.push_back(p);
    return p;
}

// Reads the rotated centres, which Sort_polygon fills in, so the result means something only after
// a sort.
std::vector<float> depths(Scene& s) {
    std::vector<float> out;
    for (POLYHEDRON* p : s.poly_sort) out.push_back(p->rcenter[2]);
    return out;
}

TEST(SceneSort, PolyhedraAndFacesGoFarToNear) {
    Scene s(1);
    Crystal& c = *s.crystals[0];
    for (float z : {1.0f, -1.0f, 3.0f, -2.0f})
        s.poly_sort.push_back(polyAt(c, z, {0.5f, -0.9f, 0.1f}));

    // With no rotation yet, the rotated z equals the original one. The lowest z is farthest away
    // and comes first, and the faces follow the z of their normals in the same way.
    s.Sort_polygon();
    EXPECT_EQ(depths(s), (std::vector<float>{-2, -1, 1, 3}));
    for (POLYHEDRON* p : s.poly_sort) {
        std::vector<float> fz;
        for (PolyFace* f : p->face_sort) fz.push_back(f->rcenter[2]);
        EXPECT_EQ(fz, (std::vector<float>{-0.9f, 0.1f, 0.5f}));
    }

    // Half a turn about x negates z: the polyhedron at 3 is now farthest, at -3, and the one at -2
    // comes last, at 2. M_PI is rounded, so the results are compared with a tolerance.
    s.rotation.RotateX(M_PI);  // the viewer now looks from the other side
    s.Sort_polygon();
    std::vector<float> d = depths(s);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_NEAR(d[0], -3, 1e-6);
    EXPECT_NEAR(d[3], 2, 1e-6);
    // The farthest polyhedron must have its own faces reordered too: the normal z of 0.5 has
    // become -0.5 and now leads.
    EXPECT_NEAR(s.poly_sort[0]->face_sort[0]->rcenter[2], -0.5f, 1e-6);
}

TEST(SceneSort, EqualDepthsKeepEveryPolyhedronOnce) {
    Scene s(1);
    std::set<POLYHEDRON*> all;
    for (float z : {0.f, 1.f, 0.f, 0.f, -1.f, 0.f, 1.f}) {
        POLYHEDRON* p = polyAt(*s.crystals[0], z);
        all.insert(p);
        s.poly_sort.push_back(p);
    }
    s.Sort_polygon();
    // The set shows that no pointer was lost, and together with the seven depths below it shows
    // that none occurs twice. The order among equal depths is left open.
    EXPECT_EQ(std::set<POLYHEDRON*>(s.poly_sort.begin(), s.poly_sort.end()), all);
    EXPECT_EQ(depths(s), (std::vector<float>{-1, 0, 0, 0, 0, 1, 1}));
}

TEST(SceneSort, IsosurfaceTrianglesByRotatedCentroid) {
    Scene s(1);
    Crystal& c = *s.crystals[0];
    const float zs[] = {0.5f, -3.0f, 2.0f};
    for (float z : zs) {
        IsoTriangle* t = new IsoTriangle;
        for (int k = 0; k < 3; ++k) {
            IsoVertex* v = new IsoVertex;
            v->x = (float)k;
            // The offsets -1, 0 and 1 cancel in the mean. Taking the first vertex as the depth
            // would give -4, -0.5 and 1 instead of the values expected below.
            v->z = z + (float)(k - 1);  // centroid z is z
            c.iso_vertices.push_back(v);
            t->v[k] = v;
        }
        c.iso_triangles.push_back(t);
        s.tri_sort.push_back(t);
    }
    s.Sort_polygon();
    std::vector<float> d;
    for (IsoTriangle* t : s.tri_sort) d.push_back(t->depth);
    EXPECT_EQ(d, (std::vector<float>{-3.0f, 0.5f, 2.0f}));
}

TEST(SceneSort, NothingToSortIsFine) {
    Scene none(0);
    none.Sort_polygon();
    Scene one(1);
    polyAt(*one.crystals[0], 4);  // built but not in the drawing order
    one.Sort_polygon();
    // Only entries of poly_sort are rotated, so the rotated centre keeps its initial 0 although
    // the polyhedron lies at z = 4.
    EXPECT_FLOAT_EQ(one.crystals[0]->polyhedra[0]->rcenter[2], 0);
}

// The registry starts from the remembered geometry and leaves its own behind.
class DialogRegistry : public testing::Test {
  protected:
    // cdwp is global and deleting a Scene writes to it, so its contents are kept here and restored
    // after each test.
    GeomPair saved[20];
    void SetUp() override {
        std::memcpy(saved, cdwp, sizeof saved);
        // Each pair tells its own index, so a pair copied to the wrong place is noticed: pair 10
        // must have y = 110.
        for (int i = 0; i < 20; ++i) cdwp[i] = GeomPair{i, 100 + i};
    }
    void TearDown() override { std::memcpy(cdwp, saved, sizeof saved); }
};

TEST_F(DialogRegistry, NewSceneStartsFromCdwpAndTheLastDeletedSceneDecides) {
    Scene* first = new Scene(1);
    Scene* second = new Scene(0);
    EXPECT_EQ(first->dialogs.dlgGeom[10].y, 110);
    EXPECT_FALSE(first->dialogs.anyOpen());
    EXPECT_DOUBLE_EQ(first->dialogs.projVector.z, 1);
    EXPECT_DOUBLE_EQ(first->dialogs.upVector.y, 1);

    first->dialogs.dlgGeom[0] = GeomPair{11, 22};  // a dialog of the first Scene moved
    // Each registry has its own copy of the pairs, taken when its Scene was made, so moving a
    // dialog of one Scene does not reach another that is open.
    EXPECT_EQ(second->dialogs.dlgGeom[0].x, 0);
    delete first;
    EXPECT_EQ(cdwp[0].x, 11);
    // Made after the first Scene was deleted, so it starts from the pair that Scene left behind,
    // {11, 22}.
    Scene third(0);
    EXPECT_EQ(third.dialogs.dlgGeom[0].y, 22);

    second->dialogs.dlgGeom[14] = GeomPair{-1, -1};
    delete second;
    EXPECT_EQ(cdwp[0].x, 0);  // the second Scene's pairs, deleted last
    EXPECT_EQ(cdwp[14].x, -1);
    EXPECT_EQ(cdwp[16].y, 116);  // unused pairs pass through unchanged
}

// An open Structure editor as its registry sees it: closing, it stores its geometry.
struct ClosingEditor : SceneDialog {
    Dialogs* registry = nullptr;
    int calls = 0;
    GeomPair seenInCdwp{0, 0};
    void DetachAndClose() override {
        ++calls;
        // Notes what cdwp holds at the moment of the call, which shows whether the geometry was
        // stored before the dialog was told to close.
        seenInCdwp = cdwp[2];
        registry->dlgGeom[2] = GeomPair{999, 999};  // what a closing dialog would store
    }
};

TEST_F(DialogRegistry, OpenDialogsAreClosedAfterTheGeometryIsKept) {
    // The editor is declared outside the block because the Scene calls it through the attached
    // pointer while being destroyed; it has to outlive the Scene.
    ClosingEditor editor;
    {
        Scene s(1);
        s.dialogs.dlgGeom[2] = GeomPair{5, 6};
        editor.registry = &s.dialogs;
        s.dialogs.Attach(SLOT_EDIT, &editor);
    }
    EXPECT_EQ(editor.calls, 1);
    EXPECT_EQ(editor.seenInCdwp.x, 5);
    EXPECT_EQ(cdwp[2].x, 5);  // not what the closing dialog stored
}

}  // namespace
