// Picking in selection mode: names of atoms, bonds and polyhedra, the pick record,
// and lists that replay safely in selection and feedback mode.
#include <gl2ps.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sstream>

#include "mainwin/view/pick_geometry.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

class ViewPick : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!zkTestHasDisplay()) return;
        scene = cubicScene();
        View::get().show(scene.get());
    }
    void TearDown() override {
        if (zkTestHasDisplay()) View::get().clear();
    }
    int pickAt(float x, float y, float z, int mode, int flags = 0) {
        int px, py;
        project(*scene, x, y, z, px, py);
        zkGLCanvas* c = View::get().canvas;
        c->MakeCurrent();
        return c->PickUpObj(px, py, 1, 1, *scene, c->aspect, mode, flags, c->font);
    }
    Crystal& phase() { return *scene->crystals[0]; }
    std::unique_ptr<Scene> scene;
};

TEST_F(ViewPick, ClickOnCentreSelectsAndRecordsTheCentreAtom) {
    ZK_REQUIRE_DISPLAY();
    EXPECT_EQ(pickAt(2, 2, 2, MOUSE_SELECT), 1);
    ASSERT_EQ(scene->picks.size(), 1u);
    const PICKOBJ& p = *scene->picks[0];
    EXPECT_EQ(p.n, 1);
    EXPECT_EQ(p.kind, 0);
    EXPECT_EQ(p.index[0], 8);
    EXPECT_EQ(p.phase[0], 0);
    EXPECT_TRUE(phase().atoms[8]->flags & 0x02);
}

TEST_F(ViewPick, NearestOfOverlappingAtomsWins) {
    ZK_REQUIRE_DISPLAY();
    // (4,4,0) and (4,4,4) project onto the same pixel; z = 4 is nearer the viewer
    EXPECT_EQ(pickAt(4, 4, 4, MOUSE_SELECT), 1);
    EXPECT_EQ(scene->picks[0]->index[0], 7);
    EXPECT_FALSE(phase().atoms[3]->flags & 0x02);
}

TEST_F(ViewPick, BondAndPolyhedronNamesAndAtomOnlyModes) {
    ZK_REQUIRE_DISPLAY();
    // on the front bond from the centre to corner 7, between the two balls
    EXPECT_EQ(pickAt(3, 3, 3, MOUSE_SELECT), 1);
    EXPECT_EQ(scene->picks[0]->kind, 1);
    EXPECT_EQ(scene->picks[0]->index[0], 7);
    EXPECT_TRUE(phase().bonds[7]->flags & 0x02);
    // right button in Rotate mode (flag 8) accepts bonds too; Distance accepts atoms only
    scene->reset_all_selected_objects();
    EXPECT_EQ(pickAt(3, 3, 3, MOUSE_ROTATE, 0x08), 1);
    EXPECT_EQ(scene->picks[0]->kind, 1);
    scene->reset_all_selected_objects();
    EXPECT_EQ(pickAt(3, 3, 3, MOUSE_DISTANCE), 0);
    EXPECT_FALSE(phase().bonds[7]->flags & 0x02);

    scene->model = 2;
    scene->reset_all_selected_objects();
    View::get().show(scene.get());
    EXPECT_EQ(pickAt(2.7f, 2, 2, MOUSE_SELECT), 1);
    EXPECT_EQ(scene->picks[0]->kind, 2);
    EXPECT_EQ(scene->picks[0]->index[0], 0);
    EXPECT_TRUE(phase().polyhedra[0]->flags & 0x02);
}

TEST_F(ViewPick, ShiftClickDeselectsAndFifthAtomIsNotRecorded) {
    ZK_REQUIRE_DISPLAY();
    EXPECT_EQ(pickAt(2, 2, 2, MOUSE_DISTANCE), 1);
    EXPECT_EQ(pickAt(2, 2, 2, MOUSE_DISTANCE, 0x01), 0);
    EXPECT_FALSE(phase().atoms[8]->flags & 0x02);
    scene->picks.clear();
    const float pts[5][3] = {{0, 0, 4}, {4, 0, 4}, {0, 4, 4}, {4, 4, 4}, {2, 2, 2}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pickAt(pts[i][0], pts[i][1], pts[i][2], MOUSE_ANGLE), 1);
    EXPECT_EQ(pickAt(2, 2, 2, MOUSE_ANGLE), 0);
    EXPECT_EQ(scene->picks[0]->n, 4);
    EXPECT_TRUE(phase().atoms[8]->flags & 0x02);
}

TEST_F(ViewPick, AreaPickWithShiftTogglesAndCountsNewSelections) {
    ZK_REQUIRE_DISPLAY();
    // space-filling, so no bonds: the box holds the four corners at x = 0 and the
    // centre ball; three of the five are selected beforehand
    scene->model = 1;
    View::get().show(scene.get());
    for (int i : {4, 6, 8}) phase().atoms[i]->flags |= 0x02;
    int x0, y0, x1, y1;
    project(*scene, -0.5f, -0.5f, 0, x0, y0);
    project(*scene, 1.5f, 4.5f, 0, x1, y1);
    zkGLCanvas* c = View::get().canvas;
    int w = x1 - x0, h = y0 - y1;
    int n =
        c->PickUpObj(x0 + w / 2, y1 + h / 2, w, h, *scene, c->aspect, MOUSE_SELECT, 0x01, c->font);
    EXPECT_EQ(n, 2);
    for (int i : {4, 6, 8}) EXPECT_FALSE(phase().atoms[i]->flags & 0x02) << i;
    for (int i : {0, 2}) EXPECT_TRUE(phase().atoms[i]->flags & 0x02) << i;
    EXPECT_FALSE(phase().atoms[1]->flags & 0x02);
}

TEST_F(ViewPick, PickConnectionAndIsosurfaceSelectNothing) {
    ZK_REQUIRE_DISPLAY();
    // without bonds, the dashed line between two picked atoms is all there is
    phase().bonds.clear();
    scene->n_bonds = 0;
    PICKOBJ* p = new PICKOBJ(2);
    p->index[0] = 8, p->index[1] = 7;
    scene->picks.push_back(p);
    View::get().show(scene.get());
    EXPECT_EQ(pickAt(3.2f, 3.2f, 3.2f, MOUSE_ROTATE, 0x08), 0);
    for (ATOMX* a : phase().atoms) EXPECT_FALSE(a->flags & 0x02);

    // an isosurface triangle in front of empty space
    IsoVertex v[3];
    v[0].x = 0.2f, v[0].y = 2.5f, v[1].x = 1.0f, v[1].y = 2.5f, v[2].x = 0.6f, v[2].y = 3.5f;
    for (IsoVertex& q : v) q.z = 4, q.normal[2] = 1;
    IsoTriangle t;
    t.v[0] = &v[0], t.v[1] = &v[1], t.v[2] = &v[2];
    scene->tri_sort.push_back(&t);
    EXPECT_EQ(pickAt(0.6f, 2.9f, 4, MOUSE_ROTATE, 0x08), 0);
    for (ATOMX* a : phase().atoms) EXPECT_FALSE(a->flags & 0x02);
    scene->tri_sort.erase_all();
}

TEST_F(ViewPick, MiddleBandOfASphereIsPickedAndListsReplayInFeedbackMode) {
    ZK_REQUIRE_DISPLAY();
    // turned so that the equator band of the centre ball faces the viewer
    scene->rotation.RotateX(M_PI / 2);
    scene->show_cell = 1;
    scene->show_axis = 1;
    scene->dot_surface = 1;
    _ATOM_SPIN* spin = new _ATOM_SPIN{0.5f, 2.0f, 0, 0, 1, 0, 0.6f, 0};
    phase().spins.push_back(spin);
    phase().atoms[8]->spin = spin;
    View::get().show(scene.get());
    zkGLCanvas* c = View::get().canvas;
    EXPECT_EQ(c->PickUpObj(kWidth / 2 + 3, kHeight / 2 + 3, 1, 1, *scene, c->aspect, MOUSE_SELECT,
                           0, c->font),
              1);
    EXPECT_EQ(scene->picks[0]->index[0], 8);

    // every list, every style, replayed in feedback mode: nothing dropped, no crash
    std::vector<GLfloat> fb(1 << 22);
    for (int model = 0; model < 5; ++model) {
        scene->model = model;
        scene->atom_style = model == 0;  // ellipsoids in the first pass (no aniso: balls)
        c->MakeCurrent();
        c->set_display_List(*scene);
        // Drawn frames hold no per-object list: only a replay compiles them.
        for (int list : {LIST_ATOMS, LIST_BONDS, LIST_POLYHEDRA}) {
            glFeedbackBuffer((GLsizei)fb.size(), GL_3D_COLOR, fb.data());
            glRenderMode(GL_FEEDBACK);
            glCallList(list);
            EXPECT_EQ(glRenderMode(GL_RENDER), 0) << "list " << list << " model " << model;
        }
        c->compileNamedLists(*scene);  // as Repaint does before feedback replays them
        for (int list = LIST_CELL; list <= LIST_PLANES; ++list) {
            glFeedbackBuffer((GLsizei)fb.size(), GL_3D_COLOR, fb.data());
            glRenderMode(GL_FEEDBACK);
            glDisable(GL_CULL_FACE);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslatef(0, 0, -5);
            glScalef(0.25f, 0.25f, 0.25f);
            glTranslatef(-2, -2, -2);
            glCallList(list);
            int n = glRenderMode(GL_RENDER);
            EXPECT_GE(n, 0) << "list " << list << " model " << model;
            if (list == LIST_ATOMS && model == 1) {
                // nine balls of 24 slices x 16 stacks: at least one polygon per quad
                // of every band away from the poles
                int polygons = 0;
                for (int i = 0; i < n;) {
                    GLfloat tok = fb[i++];
                    if (tok == GL_POLYGON_TOKEN) {
                        int k = (int)fb[i++];
                        ++polygons;
                        i += k * 7;
                    } else if (tok == GL_LINE_TOKEN || tok == GL_LINE_RESET_TOKEN) {
                        i += 14;
                    } else if (tok == GL_POINT_TOKEN || tok == GL_BITMAP_TOKEN ||
                               tok == GL_DRAW_PIXEL_TOKEN || tok == GL_COPY_PIXEL_TOKEN) {
                        i += 7;
                    } else if (tok == GL_PASS_THROUGH_TOKEN) {
                        i += 1;
                    }
                }
                EXPECT_GE(polygons, 9 * 24 * 14);
            }
        }
    }
}

TEST_F(ViewPick, VectorExportRunsTheRepaintThroughGl2ps) {
    ZK_REQUIRE_DISPLAY();
    scene->show_axis = 1;
    scene->show_cell = 1;
    char path[] = "/tmp/zkviewXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* fp = fdopen(fd, "wb");
    zkGLCanvas* c = View::get().canvas;
    c->MakeCurrent();
    GLint vp[4] = {0, 0, kWidth, kHeight};
    GLint state = GL2PS_OVERFLOW;
    for (GLint size = 1 << 22; state == GL2PS_OVERFLOW && size < (1 << 28); size *= 4) {
        rewind(fp);
        gl2psBeginPage("test", "ZELK-II", vp, GL2PS_EPS, GL2PS_SIMPLE_SORT, GL2PS_DRAW_BACKGROUND,
                       GL_RGBA, 0, nullptr, 1, 1, 1, size, fp, path);
        c->Repaint(*scene, c->aspect, -1, c->font);
        state = gl2psEndPage();
    }
    fclose(fp);
    EXPECT_EQ(state, GL2PS_SUCCESS);
    FILE* in = fopen(path, "rb");
    std::string text;
    char buf[4096];
    size_t got;
    while (in && (got = fread(buf, 1, sizeof buf, in)) > 0) text.append(buf, got);
    if (in) fclose(in);
    remove(path);
    EXPECT_NE(text.find("%!PS-Adobe"), std::string::npos);
    EXPECT_NE(text.find("(a)"), std::string::npos);  // compass label as text
}

// What a click on a turned view selects, in every model style and both
// projections, as picking in GL selection mode (the one-pixel pick window over
// the full-resolution lists) selected it: aN atom N, bN bond N, pN polyhedron N,
// - nothing, ? undecided there (lines meeting at a point at one depth).
TEST(ViewPickTable, SameObjectsAsSelectionModeOnATurnedView) {
    ZK_REQUIRE_DISPLAY();
    const float points[][3] = {{2, 2, 2},    {0, 0, 0},       {4, 4, 4}, {0, 4, 4},
                               {4, 0, 0},    {3, 3, 3},       {1, 1, 3}, {3, 1, 1},
                               {1, 3, 1},    {2.7f, 2, 2},    {2, 2, 4}, {1.2f, 2.8f, 3.2f},
                               {4.6f, 2, 2}, {-0.5f, 4.5f, 0}};
    const struct {
        int model, projection, mode;
        const char* picks;
    } cases[] = {
        {0, 0, MOUSE_SELECT, "b6 b0 a7 a6 b5 b7 b4 b5 b6 - b5 b6 - -"},
        {0, 0, MOUSE_DISTANCE, "a8 a0 a7 a6 a1 - - - - - - - - -"},
        {0, 1, MOUSE_SELECT, "b6 b0 a7 a6 b5 b7 b4 b5 b2 - b5 b6 - -"},
        {0, 1, MOUSE_DISTANCE, "a8 a0 a7 a6 a1 - - - - - - - - -"},
        {1, 0, MOUSE_SELECT, "a8 a0 a7 a6 a1 - - a8 a6 a8 a8 a8 - -"},
        {1, 1, MOUSE_DISTANCE, "a8 a0 a7 a6 a1 - - a8 a6 a8 a8 a8 - a2"},
        {2, 0, MOUSE_SELECT, "p0 b0 a7 a6 p0 p0 p0 p0 b6 p0 p0 p0 p0 -"},
        {2, 0, MOUSE_DISTANCE, "a8 a0 a7 a6 a1 - - - - - - - - -"},
        {2, 1, MOUSE_SELECT, "p0 b0 a7 a6 p0 p0 p0 p0 p0 p0 p0 p0 p0 -"},
        {3, 0, MOUSE_SELECT, "? ? b7 b6 b1 b7 b4 b1 b2 - - - - -"},
        {3, 1, MOUSE_SELECT, "? b0 b7 b6 b1 b7 b4 ? b2 - - - - -"},
        {3, 1, MOUSE_DISTANCE, "- - - - - - - - - - - - - -"},
        {4, 0, MOUSE_SELECT, "b6 b0 a7 a6 b5 b7 b4 b5 b6 - b5 b6 - -"},
        {4, 1, MOUSE_SELECT, "b6 b0 a7 a6 b5 b7 b4 b5 b2 - b5 b6 - -"},
        {4, 1, MOUSE_DISTANCE, "a8 a0 a7 a6 a1 - - - - - - - - -"},
    };
    for (const auto& k : cases) {
        auto scene = cubicScene();
        scene->model = k.model;
        scene->projection = k.projection;
        scene->rotation.RotateX(0.4);
        scene->rotation.RotateY(0.3);
        View::get().show(scene.get());
        zkGLCanvas* c = View::get().canvas;
        std::istringstream expected(k.picks);
        for (const auto& p : points) {
            std::string want;
            expected >> want;
            if (want == "?") continue;
            c->MakeCurrent();
            double w[3];
            ASSERT_TRUE(c->pickGeometry(*scene, c->aspect).project(p, w));
            const int px = (int)std::lround(w[0]), py = kHeight - (int)std::lround(w[1]);
            scene->reset_all_selected_objects();
            const int n = c->PickUpObj(px, py, 1, 1, *scene, c->aspect, k.mode, 0, c->font);
            std::string got = "-";
            if (n == 1)
                got = std::string(1, "abp"[scene->picks[0]->kind]) +
                      std::to_string(scene->picks[0]->index[0]);
            EXPECT_EQ(got, want) << "model " << k.model << " projection " << k.projection
                                 << " mode " << k.mode << " at " << p[0] << "," << p[1] << ","
                                 << p[2];
        }
        View::get().clear();
    }
}

}  // namespace
