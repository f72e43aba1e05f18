// A change of the selection alone redraws only the part of the window it touches,
// over the kept last frame: the picture must be the whole frame's to the pixel.
#include <cstdlib>

#include "tests/bench/gui/grid_scene.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// The frame as the window shows it (paintFrame: whole or partial).
Shot painted() {
    Shot shot;
    shot.rgb.resize((size_t)kWidth * kHeight * 3);
    zkGLCanvas* cv = View::get().canvas;
    cv->MakeCurrent();
    glViewport(0, 0, kWidth, kHeight);
    cv->SetProjection();
    cv->paintFrame();
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, shot.rgb.data());
    return shot;
}

bool partial() {
    const int* r = View::get().canvas->lastPartial;
    return r[2] > 0 && r[3] > 0 && r[2] * r[3] < kWidth * kHeight / 2;
}

}  // namespace

TEST(ViewPartialFrame, SelectionChangesRedrawTheirPartAsTheWholeFrameWould) {
    ZK_REQUIRE_DISPLAY();
    auto s = gridScene(8, 1.5f);  // 512 atoms, 1,344 bonds
    View& v = View::get();
    v.show(s.get());
    zkGLCanvas* cv = v.canvas;
    const size_t keep = cv->keepFramesFrom;
    cv->keepFramesFrom = 0;
    s->rotation.RotateY(0.3);
    s->rotation.RotateX(0.2);
    cv->set_display_List(*s);
    painted();
    EXPECT_FALSE(partial());  // a new structure: the whole frame

    const int cx = kWidth / 2, cy = kHeight / 2;
    struct Step {
        const char* what;
        int mode, x, y;
        bool fresh;  // a new selection (a plain click) rather than one more pick
    } steps[] = {
        {"select the atom under the centre", MOUSE_SELECT, cx, cy, true},
        {"select another one", MOUSE_SELECT, cx + 40, cy + 25, true},
        {"click on nothing: none selected", MOUSE_SELECT, 5, 5, true},
        {"and again: nothing changes", MOUSE_SELECT, 5, 5, true},
        {"first atom of a distance", MOUSE_DISTANCE, cx, cy, true},
        {"second atom: the pick line", MOUSE_DISTANCE, cx + 60, cy - 30, false},
        {"angle picks", MOUSE_ANGLE, cx - 30, cy + 20, true},
        {"angle's second", MOUSE_ANGLE, cx, cy, false},
        {"angle's third", MOUSE_ANGLE, cx + 30, cy + 20, false},
    };
    int partials = 0;
    for (const Step& st : steps) {
        cv->mouseMode = st.mode;
        if (st.fresh) {
            s->reset_all_selected_objects();
            s->picks.push_back(new PICKOBJ(0));
        }
        cv->PickUpObj(st.x, st.y, 1, 1, *s, cv->aspect, st.mode, 0, cv->font);
        Shot quick = painted();
        partials += partial();
        Shot whole = v.render(st.mode);
        EXPECT_EQ(differingPixels(quick, whole), 0u) << st.what;
    }
    // a pick that selects and deselects single atoms is drawn in part
    EXPECT_GE(partials, 5);

    // any other request to paint, as a dialog makes after changing a light or a
    // colour: the whole frame
    s->reset_all_selected_objects();
    s->picks.push_back(new PICKOBJ(0));
    cv->mouseMode = MOUSE_SELECT;
    cv->PickUpObj(cx, cy, 1, 1, *s, cv->aspect, MOUSE_SELECT, 0, cv->font);
    cv->Refresh(false);  // the selection's own
    cv->Refresh(false);  // someone else's
    painted();
    EXPECT_FALSE(partial());

    // a turn of the view in between: the whole frame again
    s->reset_all_selected_objects();
    s->picks.push_back(new PICKOBJ(0));
    cv->PickUpObj(cx, cy, 1, 1, *s, cv->aspect, MOUSE_SELECT, 0, cv->font);
    s->rotation.RotateY(0.1);
    Shot turned = painted();
    EXPECT_FALSE(partial());
    EXPECT_EQ(differingPixels(turned, v.render(cv->mouseMode)), 0u);

    cv->keepFramesFrom = keep;
    cv->mouseMode = 0;
    v.clear();
}
