// The General 1 page in a real main window on the forsterite project: light colours that
// are not grey survive Cancel, Preview and OK exactly; the ball draws in its own context
// once shown (also when the dialog opened on another page), a drag turns the light and the
// preview then draws with the view's context current; depth fields keep their order.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>

#include <GL/glx.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "formats/project_writer.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"
#include "properties/depth_ramp_window.h"
#include "properties/dlg_all_prop.h"
#include "properties/general1_page.h"
#include "properties/light_ball.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/properties_window.h"
#include "tests/gui/gui_test_env.h"

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;
using doctest::PropertiesWindow;

class General1 : public PropertiesWindow {
  protected:
    void SetUp() override {
        PropertiesWindow::SetUp();
        if (!scene) return;
        const float amb[4] = {0.2f, 0.3f, 0.4f, 1};
        const float dif[4] = {0.7f, 0.55f, 0.125f, 1};
        std::memcpy(scene->light_ambient, amb, sizeof amb);
        std::memcpy(scene->light_diffuse, dif, sizeof dif);
        scene->fog_start = -0.123456789f;
        scene->flags &= ~2;
    }
    DlgGeneralPage2* page(DlgAllProp* d) {
        return static_cast<DlgGeneralPage2*>(d->Page(PAGE_GENERAL1));
    }
    void mouse(GLCanvasLight* ball, wxEventType type, int x, int y, bool left) {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = left;
        e.SetId(ball->GetId());
        e.SetEventObject(ball);
        ball->GetEventHandler()->ProcessEvent(e);
    }
    void drag(GLCanvasLight* ball, int dx, int dy) {
        mouse(ball, wxEVT_LEFT_DOWN, 50, 50, true);
        for (int i = 1; i <= 4; ++i) mouse(ball, wxEVT_MOTION, 50 + i * dx, 50 + i * dy, true);
        mouse(ball, wxEVT_LEFT_UP, 50 + 4 * dx, 50 + 4 * dy, false);
    }
    void leaveField(DlgGeneralPage2* p, zkTextCtrl* field, const char* text) {
        field->ChangeValue(text);
        wxFocusEvent e(wxEVT_KILL_FOCUS, field->GetId());
        e.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(e);
        (void)p;
    }
    bool sameLight(const Scene& a, const float amb[4], const float dif[4], const float rot[16]) {
        return std::memcmp(a.light_ambient, amb, 4 * sizeof(float)) == 0 &&
               std::memcmp(a.light_diffuse, dif, 4 * sizeof(float)) == 0 &&
               std::memcmp(a.light_rot, rot, 16 * sizeof(float)) == 0;
    }
    // The ball's pixels (100 x 100 RGB, bottom row first), read in its own context.
    std::vector<unsigned char> ballPixels(GLCanvasLight* ball) {
        std::vector<unsigned char> rgb(100 * 100 * 3);
        if (!ball->Render()) return {};
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 100, 100, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // The view drawn now (RGB, bottom row first).
    std::vector<unsigned char> viewPixels() {
        zkGLCanvas* view = w->frame->canvas;
        std::vector<unsigned char> rgb((size_t)view->width * view->height * 3);
        if (!view->MakeCurrent()) return {};
        view->Repaint(*scene, view->aspect, view->mouseMode, view->font);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, view->width, view->height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    static int differ(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); i += 3)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n;
    }
};

TEST_F(General1, CancelAfterADragGivesTheOldPicture) {
    w->frame->canvas->InitCanvas();  // the light colours set up for this test
    std::vector<unsigned char> base = viewPixels();
    ASSERT_FALSE(base.empty());
    DlgAllProp* d = command(ID_PROP_GENERAL1);
    flush();
    EXPECT_EQ(differ(base, viewPixels()), 0);
    drag(page(d)->ball, 3, 2);
    flush();
    EXPECT_GT(differ(base, viewPixels()), 500);
    press(d, wxID_CANCEL);
    // The same light gives the same picture up to the renderer's rounding, which may move
    // a few pixels after other light directions were in use.
    EXPECT_LT(differ(base, viewPixels()), 30);
}

TEST_F(General1, NonGreyLightsSurviveCancelPreviewAndOkExactly) {
    float amb[4], dif[4], rot[16];
    std::memcpy(amb, scene->light_ambient, sizeof amb);
    std::memcpy(dif, scene->light_diffuse, sizeof dif);
    std::memcpy(rot, scene->light_rot, sizeof rot);
    scene->modified = 0;
    const std::string before = saved("general1_before.zlk");

    DlgAllProp* d = command(ID_PROP_GENERAL1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SelectedPage(), PAGE_GENERAL1);
    DlgGeneralPage2* p = page(d);
    EXPECT_EQ(p->ambient_spin->GetValue(), 20);
    EXPECT_EQ(p->diffuse_spin->GetValue(), 70);
    EXPECT_FALSE(p->fog_check->GetValue());
    EXPECT_FALSE(p->start_field->IsEnabled());
    EXPECT_FALSE(p->end_field->IsEnabled());
    EXPECT_EQ(p->start_field->wxTextCtrl::GetValue(), "-0.12345679");  // as the float holds it

    // A step of the ambient spin box previews both colours: the stepped one grey, the
    // other its own.
    p->ambient_spin->SetValue(30);
    wxSpinEvent step(wxEVT_SPINCTRL, ID_G1_AMBIENT);
    p->GetEventHandler()->ProcessEvent(step);
    EXPECT_EQ(scene->light_ambient[0], 0.3f);
    EXPECT_EQ(scene->light_ambient[2], 0.3f);
    EXPECT_EQ(std::memcmp(scene->light_diffuse, dif, sizeof dif), 0);
    // Preview cleared and ticked again: the opening colours, then the edit again.
    setPreview(d, false);
    EXPECT_TRUE(sameLight(*scene, amb, dif, rot));
    setPreview(d, true);
    EXPECT_EQ(scene->light_ambient[1], 0.3f);
    drag(p->ball, 3, 2);
    EXPECT_NE(std::memcmp(scene->light_rot, rot, sizeof rot), 0);

    press(d, wxID_CANCEL);
    EXPECT_TRUE(sameLight(*scene, amb, dif, rot));
    EXPECT_EQ(scene->modified, 0);
    EXPECT_EQ(saved("general1_cancel.zlk"), before);

    // OK without an edit, and OK after the other colour alone changed.
    d = command(ID_PROP_GENERAL1);
    press(d, wxID_OK);
    EXPECT_EQ(saved("general1_ok_none.zlk"), before);
    d = command(ID_PROP_GENERAL1);
    page(d)->diffuse_spin->SetValue(40);
    press(d, wxID_OK);
    EXPECT_EQ(std::memcmp(scene->light_ambient, amb, sizeof amb), 0);
    const float grey[4] = {0.4f, 0.4f, 0.4f, 1};
    EXPECT_EQ(std::memcmp(scene->light_diffuse, grey, sizeof grey), 0);
}

TEST_F(General1, DepthCueingSwitchAndOrderedDepths) {
    scene->flags |= 1;
    DlgAllProp* d = command(ID_PROP_GENERAL1);
    DlgGeneralPage2* p = page(d);
    p->fog_check->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, ID_G1_FOG);
    p->GetEventHandler()->ProcessEvent(tick);
    EXPECT_EQ(scene->flags, 3);  // previewed at once, the other bit kept
    EXPECT_TRUE(p->start_field->IsEnabled());
    EXPECT_TRUE(d->previewBox->GetValue());  // the page's box is not the dialog's Preview

    leaveField(p, p->end_field, "3.5");
    leaveField(p, p->start_field, "4");
    EXPECT_EQ(p->start_field->wxTextCtrl::GetValue(), "3.4");
    EXPECT_EQ(scene->fog_start, 3.4f);
    leaveField(p, p->start_field, "-0.5");
    leaveField(p, p->end_field, "-1");
    EXPECT_EQ(scene->fog_end, -0.4f);
    leaveField(p, p->end_field, "-0.5");  // equal depths stay
    EXPECT_EQ(scene->fog_end, -0.5f);
    EXPECT_EQ(p->ramp->end_depth, -0.5f);
    int refusals = 0;
    p->start_field->onRefused = [&refusals](const wxString&) { ++refusals; };
    leaveField(p, p->start_field, "nonsense");  // refused with a word; keeps its value
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(scene->fog_start, -0.5f);

    press(d, wxID_OK);
    EXPECT_EQ(scene->flags, 3);
    EXPECT_EQ(scene->fog_start, -0.5f);
    EXPECT_EQ(scene->fog_end, -0.5f);
}

TEST_F(General1, TheBallDrawsInItsOwnContextAndPreviewsInTheViews) {
    // Opened on another page: the ball is not on screen yet, and draws once switched to.
    DlgAllProp* d = command(ID_PROP_BONDS);
    ASSERT_NE(d, nullptr);
    DlgGeneralPage2* p = page(d);
    EXPECT_FALSE(p->ball->IsShownOnScreen());
    EXPECT_FALSE(p->ball->IsSetUp());
    d->SelectPage(PAGE_GENERAL1);
    flush();
    ASSERT_TRUE(p->ball->IsShownOnScreen());
    std::vector<unsigned char> first = ballPixels(p->ball);
    ASSERT_EQ(first.size(), 100u * 100 * 3);
    EXPECT_TRUE(p->ball->IsSetUp());
    auto at = [](const std::vector<unsigned char>& px, int x, int y) {
        return px[(y * 100 + x) * 3] + px[(y * 100 + x) * 3 + 1] + px[(y * 100 + x) * 3 + 2];
    };
    EXPECT_EQ(at(first, 1, 1), 3 * 255);    // white around the sphere
    EXPECT_LT(at(first, 50, 50), 3 * 255);  // the sphere

    // A drag turns the light: the ball's shading moves, the Scene follows, and the
    // preview ran with the view's context current although the ball's had been.
    float rot[16];
    std::memcpy(rot, scene->light_rot, sizeof rot);
    ballPixels(p->ball);
    drag(p->ball, 6, 4);
    EXPECT_EQ(glXGetCurrentDrawable(), (GLXDrawable)w->frame->canvas->GetXWindow());
    EXPECT_NE(std::memcmp(scene->light_rot, rot, sizeof rot), 0);
    std::vector<unsigned char> turned = ballPixels(p->ball);
    int differ = 0;
    for (size_t i = 0; i < first.size(); ++i) differ += first[i] != turned[i];
    EXPECT_GT(differ, 100);
    ballPixels(p->ball);
    wxSpinEvent step(wxEVT_SPINCTRL, ID_G1_DIFFUSE);
    p->GetEventHandler()->ProcessEvent(step);
    EXPECT_EQ(glXGetCurrentDrawable(), (GLXDrawable)w->frame->canvas->GetXWindow());

    // Preview cleared: the drag turns the ball only.
    setPreview(d, false);
    drag(p->ball, -5, 0);
    EXPECT_EQ(std::memcmp(scene->light_rot, rot, sizeof rot), 0);
    press(d, wxID_OK);
    EXPECT_NE(std::memcmp(scene->light_rot, rot, sizeof rot), 0);
}

}  // namespace
