// The per-document dialog protocol with a real main window and real documents: a document
// that goes (tab closed, replaced by an open into its tab, window closed) takes its open
// dialogs with it, and none of them reaches the freed document afterwards (run under
// AddressSanitizer to see the latter); tabs follow the dialogs; one dialog per slot.
#include <gtest/gtest.h>

#include <wx/app.h>

#include "mainwin/window/dialog_commands.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/notebook.h"
#include "mainwin/window/scene_dialog.h"
#include "model/build/load_pipeline.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "mainwin/window/file_commands.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"
#include "tests/gui/image_decode.h"

#include <fstream>

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;

// A dialog of the Equivalent Positions slot (pairs 8 and 9) that reports its end.
class ProbeDialog : public zkSceneDialog {
  public:
    ProbeDialog(zkGLCanvas* v, bool* gone)
        : zkSceneDialog(v, v->scene, SLOT_SYMMETRYOP, 8, 9, true, v, wxID_ANY,
                        TitleFor("Probe", *v->scene), RememberedPosition(*v->scene, 8),
                        wxSize(200, 120), wxDEFAULT_DIALOG_STYLE, "dialogBox"),
          gone(gone) {
        *gone = false;
    }
    ~ProbeDialog() override { *gone = true; }
    void OnDetached() override { ++detachedCalls; }

    bool* gone;
    int detachedCalls = 0;
};

class SceneDialogs : public testing::Test {
  protected:
    void SetUp() override { ZK_REQUIRE_DISPLAY(); }
};

TEST_F(SceneDialogs, ClosingTheTabTakesItsDialogAlong) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    w.open(example("forsterite.cif"));
    ASSERT_EQ(w.frame->notebook->scenes.size(), 2u);
    Scene* first = w.frame->notebook->scenes[0];
    Scene* second = w.frame->canvas->scene;
    ASSERT_EQ(second, w.frame->notebook->scenes[1]);
    bool gone = false;
    ProbeDialog* d = new ProbeDialog(w.frame->canvas, &gone);
    d->Show();
    flush();
    EXPECT_TRUE(zkSceneDialog::FocusOpen(*second, SLOT_SYMMETRYOP));
    EXPECT_FALSE(zkSceneDialog::FocusOpen(*first, SLOT_SYMMETRYOP));

    w.closeTab();
    ASSERT_TRUE(gone) << "the dialog is destroyed once the event loop is idle";
    EXPECT_EQ(w.frame->canvas->scene, first);
    EXPECT_EQ(openDialog<wxDialog>(*first, SLOT_SYMMETRYOP), nullptr);
    w.open(example("forsterite.cif"));  // the program goes on working
    EXPECT_EQ(w.frame->notebook->scenes.size(), 2u);
}

TEST_F(SceneDialogs, ReplacingTheDocumentInItsTabClosesItsDialogs) {
    int keep = open_file_pos;
    open_file_pos = 1;
    DocWindow w;
    w.open(example("forsterite.cif"), 0);
    bool gone = false;
    ProbeDialog* d = new ProbeDialog(w.frame->canvas, &gone);
    d->Show();
    flush();
    w.open(example("forsterite.zlk"), 0);
    open_file_pos = keep;
    EXPECT_TRUE(gone);
    ASSERT_EQ(w.frame->notebook->scenes.size(), 1u);
    EXPECT_EQ(w.frame->canvas->scene, w.frame->notebook->scenes[0]);
    EXPECT_EQ(w.frame->canvas->scene->tab_name, "forsterite.zlk");
}

TEST_F(SceneDialogs, ClosingTheWindowTakesTheDialogsAlong) {
    bool gone1 = false, gone2 = false;
    {
        DocWindow w;
        w.open(example("forsterite.zlk"));
        new ProbeDialog(w.frame->canvas, &gone1);
        w.open(example("forsterite.cif"));
        ProbeDialog* d = new ProbeDialog(w.frame->canvas, &gone2);
        d->Show();
        flush();
        w.destroy();
    }
    EXPECT_TRUE(gone1);
    EXPECT_TRUE(gone2);
}

TEST_F(SceneDialogs, DetachedDialogForgetsItsDocumentAndViewOnce) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    bool gone = false;
    ProbeDialog* d = new ProbeDialog(w.frame->canvas, &gone);
    d->Show();
    Scene* s = w.frame->canvas->scene;
    s->dialogs.CloseAll();  // what ~Scene does first
    EXPECT_EQ(d->GetScene(), nullptr);
    EXPECT_EQ(d->GetView(), nullptr);
    EXPECT_TRUE(d->IsDetached());
    EXPECT_FALSE(d->IsShown());
    EXPECT_FALSE(d->PrepareView());
    EXPECT_FALSE(d->SceneRebuilt());
    EXPECT_EQ(d->detachedCalls, 1);
    flush();
    EXPECT_TRUE(gone);
}

TEST_F(SceneDialogs, ClosedDialogKeepsItsGeometryAndFreesItsSlot) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* s = w.frame->canvas->scene;
    bool gone = false;
    ProbeDialog* d = new ProbeDialog(w.frame->canvas, &gone);
    d->Show();
    d->Move(123, 97);
    flush();
    wxPoint at = d->GetPosition();
    wxSize size = d->GetClientSize();
    d->CloseDialog(wxID_OK);
    EXPECT_EQ(d->GetReturnCode(), wxID_OK);
    // Slot and pairs are written at once, while the Scene certainly exists.
    EXPECT_EQ(openDialog<wxDialog>(*s, SLOT_SYMMETRYOP), nullptr);
    EXPECT_EQ(s->dialogs.Linked(SLOT_SYMMETRYOP), nullptr);
    EXPECT_FALSE(zkSceneDialog::FocusOpen(*s, SLOT_SYMMETRYOP));
    EXPECT_EQ(s->dialogs.dlgGeom[8].x, at.x);
    EXPECT_EQ(s->dialogs.dlgGeom[8].y, at.y);
    // The client area: a window manager's frame is not the dialog's to keep.
    EXPECT_EQ(s->dialogs.dlgGeom[9].x, size.x);
    EXPECT_EQ(s->dialogs.dlgGeom[9].y, size.y);
    flush();
    EXPECT_TRUE(gone);
    EXPECT_EQ(zkSceneDialog::RememberedPosition(*s, 8), at);
}

TEST_F(SceneDialogs, ActivationAndRebuildsBringTheDocumentsTabToFront) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    bool gone = false;
    ProbeDialog* d = new ProbeDialog(w.frame->canvas, &gone);
    d->Show();
    Scene* mine = d->GetScene();
    w.open(example("forsterite.cif"));
    ASSERT_NE(w.frame->canvas->scene, mine);

    // Activation without a window manager: the event the toolkit would send.
    wxActivateEvent act(wxEVT_ACTIVATE, true, d->GetId());
    act.SetEventObject(d);
    d->GetEventHandler()->ProcessEvent(act);
    EXPECT_EQ(w.frame->canvas->scene, mine);
    EXPECT_EQ(w.frame->notebook->GetSelection(), 0);

    w.frame->notebook->SetSelection(1);
    flush();
    ASSERT_NE(w.frame->canvas->scene, mine);
    EXPECT_TRUE(d->PrepareView());
    EXPECT_EQ(w.frame->canvas->scene, mine);

    EXPECT_FALSE(d->SceneRebuilt());
    Load::load_data(1, *mine, nullptr);
    EXPECT_TRUE(d->SceneRebuilt());
    d->NoteRebuild();
    EXPECT_FALSE(d->SceneRebuilt());
    d->CloseDialog(wxID_CANCEL);
    flush();
    EXPECT_TRUE(gone);
}

// A name that is no UTF-8 (written by a Latin-1 system) is shown where the window shows
// names as the choosers show it, readable: the title, the tab and the dialogs' titles.
TEST_F(SceneDialogs, NamesThatAreNoUtf8AreShownReadably) {
    const std::string path = imgtest::scratchDir() + "/na\xefve.cif";
    {
        std::ifstream in(example("forsterite.cif"), std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf();
    }
    DocWindow w;
    OnFileRead(w.frame, path, 1);
    flush();
    ASSERT_EQ(w.frame->notebook->scenes.size(), 1u);
    const wxString readable = wxString::FromUTF8("na\xc3\xafve.cif");
    EXPECT_EQ(w.frame->GetTitle(), readable + " - ZELK-II");
    EXPECT_EQ(w.frame->notebook->GetPageText(0), readable);
    bool gone = false;
    ProbeDialog* d = new ProbeDialog(w.frame->canvas, &gone);
    EXPECT_EQ(d->GetTitle(), "Probe - (" + readable + ")");
    d->Destroy();
    flush();
}

TEST(DialogCommands, DeclaredCommandsAreReady) {
    static const DialogCommands declared{90001, 90002};
    EXPECT_TRUE(isDialogCommandReady(90001));
    EXPECT_TRUE(isDialogCommandReady(90002));
    EXPECT_FALSE(isDialogCommandReady(90003));
}

}  // namespace
