// Balls and sticks hidden behind nearer ones are left out of large frames: the
// picture must be the one with every shape drawn, to the pixel, in every style and
// view, and the pass must leave out a good share of a dense grid.
#include <cmath>

#include "tests/bench/gui/grid_scene.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

TEST(ViewHiddenShapes, LeavingOutHiddenShapesKeepsThePicture) {
    ZK_REQUIRE_DISPLAY();
    View& v = View::get();
    zkGLCanvas* cv = v.canvas;
    struct Case {
        const char* what;
        int n, model, projection;
        float zoom, turnY, turnX;
        bool fog, selected, dragging;
        double leftOut;  // the least share of the shapes left out
        // Pixels that may differ: a frame that leaves shapes out sends the rest in
        // another order, and where sticks of one width meet at an atom their surfaces
        // cross at equal depths, the one drawn last taking the pixel.
        size_t ties = 0;
    } cases[] = {
        {"ball-and-stick down an axis", 20, 0, 1, 1, 0, 0, false, false, false, 0.2},
        {"ball-and-stick turned", 20, 0, 1, 1, 0.35f, 0.2f, false, false, false, 0.1},
        {"slightly turned, as a rotation key", 20, 0, 1, 1, 0.05f, 0, false, false, false, 0.2},
        // under perspective only the balls' centre planes are sure: little is left out
        {"perspective", 20, 0, 0, 1, 0.3f, 0.25f, false, false, false, 0},
        {"zoomed in: depth squashed, large balls as meshes", 12, 0, 1, 5, 0.3f, 0.2f, false, false,
         false, 0.5},
        {"space-filling", 18, 1, 1, 1, 0.4f, 0.3f, false, false, false, 0.15},
        {"sticks", 20, 4, 1, 1, 0.3f, 0.1f, false, false, false, 0.05, 4},
        {"depth-cued, some atoms selected", 20, 0, 1, 1, 0.2f, 0.4f, true, true, false, 0.05},
        {"a drag: every ball shaded", 12, 0, 1, 2.5f, 0.3f, 0.2f, false, false, true, 0.3},
    };
    for (const Case& k : cases) {
        auto s = gridScene(k.n, 1.5f);
        s->model = k.model;
        s->projection = k.projection;
        s->zoom = k.zoom;
        s->rotation.RotateY(k.turnY);
        s->rotation.RotateX(k.turnX);
        if (k.fog) s->flags |= 0x02;
        if (k.selected)
            for (size_t i = 0; i < s->crystals[0]->atoms.size(); i += 97)
                s->crystals[0]->atoms[i]->flags |= 0x02;
        v.show(s.get());
        cv->dragging = k.dragging;
        cv->mouseMode = k.dragging ? MOUSE_ROTATE : 0;
        cv->rotationMode = ROT_DRAG;
        cv->cullHidden = false;
        const Shot all = v.render(cv->mouseMode);
        cv->cullHidden = true;
        const Shot culled = v.render(cv->mouseMode);
        const size_t left = cv->culledLastFrame, shapes = (size_t)(s->n_atoms + s->n_bonds);
        cv->dragging = 0;
        cv->mouseMode = 0;
        EXPECT_LE(differingPixels(all, culled), k.ties) << k.what;
        EXPECT_EQ(differingPixels(all, culled, 12), 0u) << k.what;
        EXPECT_GE(left, k.leftOut * shapes) << k.what;
        std::printf("%-50s %zu of %zu left out\n", k.what, left, shapes);
        v.clear();
    }
}
