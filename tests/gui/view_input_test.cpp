// Keys and mouse of the view: turning, zooming, model and mode stepping, hiding.
#include <cmath>
#include <string>
#include <vector>

#include "model/core/settings.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// Sends made-up wx key and mouse events to the shared view canvas and checks what they change in
// the scene, the canvas and the window around it. Each test gets a fresh cubic scene from SetUp,
// and the events are handled before key() or mouse() returns, so results can be checked on the
// next line. The canvas outlives the single test, so whatever a test changes on it has to be put
// back. The view works on the fixture's own scene, which must stay alive until TearDown has
// cleared the view.
class ViewInput : public ::testing::Test {
  protected:
    void SetUp() override {
        // SetUp runs before the test body reaches its own display check, so it needs this one.
        if (!zkTestHasDisplay()) return;
        scene = cubicScene();
        View::get().show(scene.get());
        // With a quarter turn per press, four presses come back to the start, and a tenth of a
        // step is 9 degrees.
        canvas()->rotationStep = 90;
    }
    void TearDown() override {
        if (!zkTestHasDisplay()) return;
        // Tests that step the mode count from 0, so a mode left over from the last test would
        // break them.
        canvas()->mouseMode = 0;
        View::get().clear();
    }
    zkGLCanvas* canvas() { return View::get().canvas; }
    // Sends a character event; true when the view handled it.
    bool key(int code, bool shift = false) {
        wxKeyEvent e(wxEVT_CHAR);
        e.m_keyCode = code;
        e.m_shiftDown = shift;
        e.SetEventObject(canvas());
        e.SetId(canvas()->GetId());
        // ProcessEvent returns false when no handler takes the event or the handler skips it,
        // which is how tests see a key passed on.
        return canvas()->GetEventHandler()->ProcessEvent(e);
    }
    // The argument left tells whether the button is held during the event: a drag is a press and a
    // motion with true, then a release with false. Window y grows downwards.
    void mouse(wxEventType type, int x, int y, bool left) {
        wxMouseEvent e(type);
        e.m_x = x, e.m_y = y;
        e.m_leftDown = left;
        e.SetEventObject(canvas());
        canvas()->GetEventHandler()->ProcessEvent(e);
    }
    static bool near(const Matrix4d& m, const double* expect) {
        for (int i = 0; i < 16; ++i)
            if (std::fabs(m.m[i] - expect[i]) > 1e-9) return false;
        return true;
    }
    std::unique_ptr<Scene> scene;
};

TEST_F(ViewInput, ArrowsTurnByTheStepAndShiftByATenth) {
    ZK_REQUIRE_DISPLAY();
    const Matrix4d identity;
    EXPECT_TRUE(key(WXK_RIGHT));
    // RotateY(+90 degrees): x goes to -z
    EXPECT_NEAR(scene->rotation(2, 0), -1, 1e-9);
    // With the first press these make 4 x 90 = 360 degrees; near() absorbs the rounding of the
    // four products.
    for (int i = 0; i < 3; ++i) key(WXK_RIGHT);
    EXPECT_TRUE(near(scene->rotation, identity.m));
    key(WXK_UP);
    EXPECT_NEAR(scene->rotation(1, 2), 1, 1e-9);  // RotateX(-90): z goes to y
    key(WXK_DOWN);
    EXPECT_TRUE(near(scene->rotation, identity.m));
    // Left turns against Right, so the sine at (0, 2) is negative.
    key(WXK_LEFT, true);
    EXPECT_NEAR(scene->rotation(0, 0), std::cos(9 * M_PI / 180), 1e-9);
    EXPECT_NEAR(scene->rotation(0, 2), -std::sin(9 * M_PI / 180), 1e-9);
}

TEST_F(ViewInput, LettersStepModelAndMouseModeWithWrapping) {
    ZK_REQUIRE_DISPLAY();
    const int forward[] = {1, 2, 3, 4, 0};
    for (int m : forward) {
        key('m');
        EXPECT_EQ(scene->model, m);
    }
    // One step back from 0 wraps to the last model, 4.
    key('M');
    EXPECT_EQ(scene->model, 4);
    // There are six modes: presses one to five give 1 to 5, and the sixth gives 6 % 6 = 0.
    for (int m = 1; m <= 6; ++m) {
        key('t');
        EXPECT_EQ(canvas()->mouseMode, m % 6);
    }
    EXPECT_FALSE(key('q'));  // not the view's: passed on
}

// The window around the view hears of what its keys change, so that the side panel and the
// tabs can follow; keys that change none of it tell nothing.
TEST_F(ViewInput, KeysReportModelMouseModeAndNextDocumentToTheWindow) {
    ZK_REQUIRE_DISPLAY();
    struct Recorder : ViewListener {
        std::vector<std::string> heard;
        void viewModelChanged(int model) override {
            heard.push_back("model " + std::to_string(model));
        }
        void viewMouseModeChanged(int mode) override {
            heard.push_back("mode " + std::to_string(mode));
        }
        void viewNextDocument() override { heard.push_back("next"); }
    } recorder;
    // The recorder dies with this function while the canvas lives on, so the old listener is
    // restored at the end.
    ViewListener* const before = canvas()->listener;
    canvas()->listener = &recorder;
    // The cases run in order on one scene: 'M' reports model 0 only because 'm' has just made it
    // 1.
    const struct {
        int code;
        bool shift;
        const char* heard;  // null: nothing
    } cases[] = {
        {'m', false, "model 1"}, {'M', false, "model 0"},     {'t', false, "mode 1"},
        {WXK_TAB, true, "next"}, {WXK_RIGHT, false, nullptr},
    };
    for (const auto& c : cases) {
        recorder.heard.clear();
        key(c.code, c.shift);
        const std::vector<std::string> want =
            c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{};
        EXPECT_EQ(recorder.heard, want) << c.code;
    }
    canvas()->listener = before;
}

// + and - (also on the keypad) give the View menu's zoom commands to the window above,
// the same commands the menu lists these keys for.
TEST_F(ViewInput, PlusAndMinusSendTheZoomCommandsUp) {
    ZK_REQUIRE_DISPLAY();
    std::vector<int> sent;
    // Kept in a variable because Unbind finds a functor by its address. It must be unbound before
    // the test ends, as it refers to the local vector.
    auto record = [&sent](wxCommandEvent& e) { sent.push_back(e.GetId()); };
    View::get().frame->Bind(wxEVT_MENU, record);
    const struct {
        int key;
        int command;
    } cases[] = {{'+', wxID_ZOOM_IN},
                 {WXK_NUMPAD_ADD, wxID_ZOOM_IN},
                 {'-', wxID_ZOOM_OUT},
                 {WXK_NUMPAD_SUBTRACT, wxID_ZOOM_OUT}};
    for (auto c : cases) {
        sent.clear();
        EXPECT_TRUE(key(c.key)) << c.key;
        EXPECT_EQ(sent, std::vector<int>{c.command}) << c.key;
    }
    sent.clear();
    // TearDown clears the view once more, so clear() has to accept an empty view.
    View::get().clear();
    EXPECT_FALSE(key('+'));  // nothing to zoom: passed on
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(View::get().frame->Unbind(wxEVT_MENU, record));
}

TEST_F(ViewInput, DelHidesSelectionWithItsBondsAndEscShowsAllAgain) {
    ZK_REQUIRE_DISPLAY();
    Crystal& c = *scene->crystals[0];
    scene->picks.push_back(new PICKOBJ(0));
    key(WXK_DELETE);  // nothing selected: only the pick records go
    EXPECT_TRUE(scene->picks.empty());
    EXPECT_EQ(scene->modified, 0);
    // Bit 0x01 marks an object as shown, bit 0x02 as selected.
    for (ATOMX* a : c.atoms) EXPECT_TRUE(a->flags & 0x01);

    // the two corners that project onto one pixel, and one bond
    c.atoms[7]->flags |= 0x02;
    // Both corners must go: if only atom 7 were hidden, atom 3 behind it would still colour the
    // pixel tested below.
    c.atoms[3]->flags |= 0x02;
    c.bonds[0]->flags |= 0x02;
    key(WXK_DELETE);
    EXPECT_FALSE(c.atoms[7]->flags & 0x01);
    EXPECT_TRUE(c.atoms[7]->flags & 0x02);   // stays selected
    EXPECT_FALSE(c.bonds[7]->flags & 0x01);  // bonds of hidden atoms
    EXPECT_FALSE(c.bonds[3]->flags & 0x01);
    EXPECT_FALSE(c.bonds[0]->flags & 0x01);  // the selected bond
    // Bond 5 is neither selected nor tied to a hidden corner, so it shows that hiding goes no
    // further.
    EXPECT_TRUE(c.bonds[5]->flags & 0x01);
    EXPECT_EQ(scene->modified, 1);
    Shot shot = View::get().render();
    int px, py;
    project(*scene, 4, 4, 4, px, py);
    EXPECT_TRUE(shot.isColour(px, py, 255, 255, 255));

    key(WXK_ESCAPE);
    EXPECT_TRUE(c.atoms[7]->flags & 0x01);
    EXPECT_FALSE(c.atoms[7]->flags & 0x02);
    EXPECT_TRUE(c.bonds[0]->flags & 0x01);
}

TEST_F(ViewInput, MagnifyDragScalesZoomAndShiftAndStaysPositive) {
    ZK_REQUIRE_DISPLAY();
    canvas()->mouseMode = MOUSE_MAGNIFY;
    // The shift must not be zero, or its scaling could not be seen: 0.2 becomes 0.3 after the
    // first step.
    scene->shift[0] = 0.2f, scene->shift[1] = -0.1f;
    struct Step {
        int dy;
        double factor;
    };
    // 100 px up: 1.5; 100 px down: 0.5; one 300 px step down would give -0.5: held at 0.1
    const Step steps[] = {{-100, 1.5}, {100, 0.5}, {300, 0.1}};
    for (const Step& st : steps) {
        // The steps build on each other, so each is measured from the values just before it: the
        // zoom goes to 1.5, 0.75 and then 0.075 times its first value.
        float zoom = scene->zoom, sx = scene->shift[0], sy = scene->shift[1];
        mouse(wxEVT_LEFT_DOWN, 200, 150, true);
        mouse(wxEVT_MOTION, 200, 150 + st.dy, true);
        mouse(wxEVT_LEFT_UP, 200, 150 + st.dy, false);
        EXPECT_NEAR(scene->zoom, zoom * st.factor, 1e-5) << st.dy;
        EXPECT_NEAR(scene->shift[0], sx * st.factor, 1e-5);
        EXPECT_NEAR(scene->shift[1], sy * st.factor, 1e-5);
        EXPECT_GT(scene->zoom, 0);
    }
}

TEST_F(ViewInput, DragRotatesAndTranslateShiftsByViewUnits) {
    ZK_REQUIRE_DISPLAY();
    canvas()->mouseMode = MOUSE_ROTATE;
    mouse(wxEVT_LEFT_DOWN, 200, 150, true);
    mouse(wxEVT_MOTION, 230, 150, true);
    mouse(wxEVT_LEFT_UP, 230, 150, false);
    // k = width * fitFactor * 0.98 * zoom = 400 * 0.75 * 0.98
    double a = M_PI * 30 / (400 * 0.75 * 0.98);
    // The divisor is 294 px for half a turn, so 30 px give about 18.4 degrees. The cosine checks
    // the size of the turn, not its direction.
    EXPECT_NEAR(scene->rotation(0, 0), std::cos(a), 1e-9);

    canvas()->mouseMode = MOUSE_TRANSLATE;
    mouse(wxEVT_LEFT_DOWN, 200, 150, true);
    mouse(wxEVT_MOTION, 220, 140, true);
    mouse(wxEVT_LEFT_UP, 220, 140, false);
    // The view is 2 units wide, so 20 px of 400 make 0.1.
    EXPECT_NEAR(scene->shift[0], 2.0 * 20 / 400, 1e-6);
    // Moving the pointer up raises the shift. The height is divided by the width too, so a pixel
    // counts the same both ways: 10 px make 0.05.
    EXPECT_NEAR(scene->shift[1], 2.0 * 10 / 400, 1e-6);
}

TEST_F(ViewInput, SelectClickPicksTheAtomUnderThePointer) {
    ZK_REQUIRE_DISPLAY();
    canvas()->mouseMode = MOUSE_SELECT;
    mouse(wxEVT_LEFT_DOWN, 200, 150, true);
    mouse(wxEVT_LEFT_UP, 200, 150, false);
    // An assertion that stops the test, since the next lines read picks[0].
    ASSERT_EQ(scene->picks.size(), 1u);
    EXPECT_EQ(scene->picks[0]->n, 1);
    EXPECT_EQ(scene->picks[0]->index[0], 8);
    EXPECT_TRUE(scene->crystals[0]->atoms[8]->flags & 0x02);
}

TEST_F(ViewInput, EmptyCanvasPassesKeysOnAndShowsTheBanner) {
    ZK_REQUIRE_DISPLAY();
    View::get().clear();
    EXPECT_FALSE(key(WXK_RIGHT));
    EXPECT_FALSE(key('m'));
    zkGLCanvas* c = canvas();
    c->MakeCurrent();
    glClearColor(1, 1, 1, 1);
    c->SetProjection();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    c->font.Print(-64.0f / kWidth, 16.0f / kWidth, "ZELK-II");
    std::vector<unsigned char> rgb((size_t)kWidth * kHeight * 3);
    glFinish();
    // The default alignment of 4 pads rows whose byte length is not a multiple of 4, which would
    // overrun the tightly sized buffer at such widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // dark glyph pixels in the band of seven cells of 11 px from (w/2 - 40, h/2 - 16)
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // OpenGL returns the bottom row first, so y is flipped to count from the top.
            const unsigned char* p = &rgb[((size_t)(kHeight - 1 - y) * kWidth + x) * 3];
            if (p[0] > 128) continue;
            // Six steps of 11 px plus 16 px for the last glyph make 82 px: on a 400 x 300 canvas,
            // x from 160 to 241 and y from 134 to 149.
            bool in = x >= kWidth / 2 - 40 && x < kWidth / 2 - 40 + 6 * 11 + 16 &&
                      y >= kHeight / 2 - 16 && y < kHeight / 2;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 40);
    // A single dark pixel elsewhere fails, so misplaced text is caught even if enough of it falls
    // in the band.
    EXPECT_EQ(outside, 0);
}

}  // namespace
