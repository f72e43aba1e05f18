// The Bonds, Boundary and Orientation dialogs in a real main window: opened by their
// commands once per document, applied to the document they were opened for even when
// another tab is shown, and gone with their document without touching it afterwards
// (this suite also runs under AddressSanitizer).
#include <gtest/gtest.h>

#include <wx/weakref.h>

#include "editor/bonds_dialog.h"
#include "mainwin/gl_canvas.h"
#include "mainwin/scene_dialog.h"
#include "mainwin/notebook.h"
#include "model/core/scene.h"
#include "mainwin/controls.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"
#include "tools/boundary_dialog.h"
#include "tools/dlg_arrow.h"
#include "tools/orientation_dialog.h"

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;

class SceneDialogsViewTools : public testing::Test {
  protected:
    void SetUp() override { ZK_REQUIRE_DISPLAY(); }
    void command(DocWindow& w, int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        w.frame->GetEventHandler()->ProcessEvent(e);
        flush();
    }
};

TEST_F(SceneDialogsViewTools, OnePerDocumentAppliedToItsOwnDocumentAndGoneWithIt) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* mine = w.frame->canvas->scene;
    const size_t atoms = mine->crystals[0]->atoms.size();
    mine->dialogs.projVector = Vector3d(1, 0, 0);  // the dialog opens with the last vectors
    command(w, ID_EDIT_BONDS);
    command(w, ID_BOUNDARY);
    command(w, ID_ORIENTATION);
    wxWeakRef<wxDialog> bonds = OpenDialog<DlgSBond>(*mine, SLOT_SBOND);
    wxWeakRef<wxDialog> range = OpenDialog<DlgPlotRange>(*mine, SLOT_PLOTRANGE);
    wxWeakRef<wxDialog> orient = OpenDialog<DlgOrient>(*mine, SLOT_ORIENT);
    ASSERT_TRUE(bonds && range && orient);
    command(w, ID_BOUNDARY);  // focuses the open one
    EXPECT_EQ(range.get(), (wxDialog*)OpenDialog<DlgPlotRange>(*mine, SLOT_PLOTRANGE));

    // Applied while another document is shown: its own tab comes to front first.
    w.open(example("forsterite.cif"));
    ASSERT_NE(w.frame->canvas->scene, mine);
    DlgPlotRange* r = OpenDialog<DlgPlotRange>(*mine, SLOT_PLOTRANGE);
    r->fields[1]->ChangeValue("2");
    EXPECT_TRUE(r->Apply());
    EXPECT_EQ(w.frame->canvas->scene, mine);
    EXPECT_GT(mine->crystals[0]->atoms.size(), atoms);
    r->fields[0]->ChangeValue("3");  // minimum above maximum: nothing happens
    EXPECT_FALSE(r->Apply());
    EXPECT_EQ(mine->crystals[0]->boundary[0], 0.0f);

    DlgOrient* o = OpenDialog<DlgOrient>(*mine, SLOT_ORIENT);
    EXPECT_TRUE(o->Apply(0));
    EXPECT_NEAR(mine->rotation.m[2], 1.0, 1e-9);

    w.frame->notebook->SetSelection(0);
    flush();
    ASSERT_EQ(w.frame->canvas->scene, mine);
    mine->modified = 0;  // no save prompt
    w.closeTab();
    EXPECT_FALSE(bonds);
    EXPECT_FALSE(range);
    EXPECT_FALSE(orient);
    w.open(example("forsterite.cif"));  // the program goes on
    EXPECT_EQ(w.frame->notebook->scenes.size(), 2u);
}

TEST_F(SceneDialogsViewTools, VectorsDialogFollowsANewBoundary) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* s = w.frame->canvas->scene;
    command(w, ID_VECTORS);
    command(w, ID_BOUNDARY);
    DlgArrow* vectors = OpenDialog<DlgArrow>(*s, SLOT_ARROW);
    DlgPlotRange* range = OpenDialog<DlgPlotRange>(*s, SLOT_PLOTRANGE);
    ASSERT_TRUE(vectors && range);
    const int before = vectors->atomList->GetItemCount();
    range->fields[1]->ChangeValue("2");
    ASSERT_TRUE(range->Apply());
    flush();  // the Vectors dialog sees the rebuild when idle
    ASSERT_EQ(OpenDialog<DlgArrow>(*s, SLOT_ARROW), vectors);
    EXPECT_EQ(vectors->atomList->GetItemCount(), (int)s->crystals[0]->atoms.size());
    EXPECT_GT(vectors->atomList->GetItemCount(), before);
    s->modified = 0;
    w.closeTab();
}

}  // namespace
