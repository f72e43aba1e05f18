// The Bonds, Boundary and Orientation dialogs in a real main window: opened by their
// commands once per document, applied to the document they were opened for even when
// another tab is shown, and gone with their document without touching it afterwards
// (this suite also runs under AddressSanitizer).
#include <gtest/gtest.h>

#include <wx/weakref.h>

#include <vector>

#include "editor/bonds_dialog.h"
#include "editor/dlg_edit.h"
#include "editor/dlg_edit_page.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"
#include "mainwin/window/notebook.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "mainwin/window/controls.h"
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
};

// The dialog's command brings the open one to front, with the display's focus: the test
// needs the display to itself.
TEST_F(SceneDialogsViewTools, OnePerDocumentAppliedToItsOwnDocumentAndGoneWithIt) {
    ZK_REQUIRE_DISPLAY_ALONE("gui_keyboard_focus");
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* mine = w.frame->canvas->scene;
    const size_t atoms = mine->crystals[0]->atoms.size();
    mine->dialogs.projVector = Vector3d(1, 0, 0);  // the dialog opens with the last vectors
    w.command(ID_EDIT_BONDS);
    w.command(ID_BOUNDARY);
    w.command(ID_ORIENTATION);
    wxWeakRef<wxDialog> bonds = openDialog<DlgSBond>(*mine, SLOT_SBOND);
    wxWeakRef<wxDialog> range = openDialog<DlgPlotRange>(*mine, SLOT_PLOTRANGE);
    wxWeakRef<wxDialog> orient = openDialog<DlgOrient>(*mine, SLOT_ORIENT);
    ASSERT_TRUE(bonds && range && orient);
    w.command(ID_BOUNDARY);  // focuses the open one
    EXPECT_EQ(range.get(), (wxDialog*)openDialog<DlgPlotRange>(*mine, SLOT_PLOTRANGE));
    // Its activation would bring this document back to front over the next one opened.
    EXPECT_TRUE(doctest::activated(range.get()));

    // Applied while another document is shown: its own tab comes to front first.
    w.open(example("forsterite.cif"));
    ASSERT_NE(w.frame->canvas->scene, mine);
    DlgPlotRange* r = openDialog<DlgPlotRange>(*mine, SLOT_PLOTRANGE);
    r->fields[1]->ChangeValue("2");
    EXPECT_TRUE(r->Apply());
    EXPECT_EQ(w.frame->canvas->scene, mine);
    EXPECT_GT(mine->crystals[0]->atoms.size(), atoms);
    r->fields[0]->ChangeValue("3");  // minimum above maximum: nothing happens
    EXPECT_FALSE(r->Apply());
    EXPECT_EQ(mine->crystals[0]->boundary[0], 0.0f);

    DlgOrient* o = openDialog<DlgOrient>(*mine, SLOT_ORIENT);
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

// What a document's picture is drawn from, and how often it was built.
struct Shown {
    unsigned rebuilds;
    int group;
    size_t atoms, bonds, polyhedra;
    const ATOMX* firstAtom;
    float range[6];
    explicit Shown(Scene* s)
        : rebuilds(s->rebuilds),
          group(s->crystals[0]->cell.number),
          atoms(s->crystals[0]->atoms.size()),
          bonds(s->crystals[0]->bonds.size()),
          polyhedra(s->crystals[0]->polyhedra.size()),
          firstAtom(s->crystals[0]->atoms.empty() ? nullptr : s->crystals[0]->atoms[0]) {
        for (int i = 0; i < 6; ++i) range[i] = s->crystals[0]->boundary[i];
    }
    bool operator==(const Shown& o) const {
        for (int i = 0; i < 6; ++i)
            if (range[i] != o.range[i]) return false;
        return rebuilds == o.rebuilds && group == o.group && atoms == o.atoms && bonds == o.bonds &&
               polyhedra == o.polyhedra && firstAtom == o.firstAtom;
    }
};

// A drawing range or a structure edit whose build would hold the window far too long is
// refused with a message box before anything is rebuilt: the document it was asked for
// and the other one open in the window keep what their pictures are drawn from.
TEST_F(SceneDialogsViewTools, RefusedBuildsLeaveEveryDocumentAsItWas) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* mine = w.frame->canvas->scene;
    w.open(example("forsterite.cif"));
    Scene* other = w.frame->canvas->scene;
    ASSERT_NE(other, mine);
    zkLog::CaptureSink log;
    zkLog::ScopedSink sink(&log);

    // forsterite over 40 cells: 1.8 million atoms, under the atom limit, far beyond the time
    w.frame->notebook->SetSelection(0);
    flush();
    w.command(ID_BOUNDARY);
    DlgPlotRange* r = openDialog<DlgPlotRange>(*mine, SLOT_PLOTRANGE);
    ASSERT_TRUE(r);
    w.frame->notebook->SetSelection(1);
    flush();
    const Shown mineBefore(mine), otherBefore(other);
    for (int i : {1, 3, 5}) r->fields[i]->ChangeValue("40");
    EXPECT_FALSE(r->Apply());
    flush();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("The drawing range is left as it was."), std::string::npos);
    EXPECT_TRUE(Shown(other) == otherBefore);
    EXPECT_EQ(Shown(mine).rebuilds, mineBefore.rebuilds);
    EXPECT_EQ(Shown(mine).atoms, mineBefore.atoms);
    EXPECT_EQ(mine->crystals[0]->boundary[1], 1.0f);

    // group 225 over 0..20 cells: millions of atoms
    for (int i = 0; i < 6; ++i) mine->crystals[0]->boundary[i] = i % 2 ? 20.0f : 0.0f;
    wxCommandEvent e(wxEVT_MENU, ID_EDIT_STRUCTURE);
    w.frame->notebook->SetSelection(0);
    flush();
    w.frame->OnEdit(e);
    flush();
    DlgEdit* d = openDialog<DlgEdit>(*mine, SLOT_EDIT);
    ASSERT_TRUE(d);
    const Shown editBefore(mine), otherAgain(other);
    d->page->number_spin->SetValue(225);
    wxSpinEvent spin(wxEVT_SPINCTRL, 2);
    d->page->OnSpgNum(spin);
    log.errors.clear();
    doctest::press(d, wxID_APPLY);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("The structure is left as it was."), std::string::npos)
        << log.errors[0];
    EXPECT_TRUE(Shown(mine) == editBefore);
    EXPECT_TRUE(Shown(other) == otherAgain);
    // OK is refused as well, and the dialog stays for the edit to be changed
    doctest::press(d, wxID_OK);
    EXPECT_EQ(openDialog<DlgEdit>(*mine, SLOT_EDIT), d);
    EXPECT_TRUE(Shown(mine) == editBefore);
    doctest::press(d, wxID_CANCEL);
    EXPECT_TRUE(Shown(mine) == editBefore);
    mine->modified = other->modified = 0;
}

TEST_F(SceneDialogsViewTools, VectorsDialogFollowsANewBoundary) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* s = w.frame->canvas->scene;
    w.command(ID_VECTORS);
    w.command(ID_BOUNDARY);
    DlgArrow* vectors = openDialog<DlgArrow>(*s, SLOT_ARROW);
    DlgPlotRange* range = openDialog<DlgPlotRange>(*s, SLOT_PLOTRANGE);
    ASSERT_TRUE(vectors && range);
    const int before = vectors->atomList->GetItemCount();
    range->fields[1]->ChangeValue("2");
    ASSERT_TRUE(range->Apply());
    flush();  // the Vectors dialog sees the rebuild when idle
    ASSERT_EQ(openDialog<DlgArrow>(*s, SLOT_ARROW), vectors);
    EXPECT_EQ(vectors->atomList->GetItemCount(), (int)s->crystals[0]->atoms.size());
    EXPECT_GT(vectors->atomList->GetItemCount(), before);
    s->modified = 0;
    w.closeTab();
}

}  // namespace

namespace {

// Tab takes the buttons of each dialog's Apply / Cancel / OK row in the order they stand,
// left to right.
TEST_F(SceneDialogsViewTools, TabTakesTheButtonsInTheOrderTheyStand) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* s = w.frame->canvas->scene;
    w.command(ID_EDIT_BONDS);
    w.command(ID_BOUNDARY);
    w.command(ID_ORIENTATION);
    wxDialog* dialogs[] = {openDialog<DlgSBond>(*s, SLOT_SBOND),
                           openDialog<DlgPlotRange>(*s, SLOT_PLOTRANGE),
                           openDialog<DlgOrient>(*s, SLOT_ORIENT)};
    for (wxDialog* d : dialogs) {
        ASSERT_NE(d, nullptr);
        std::vector<wxWindow*> tabOrder;
        for (wxWindow* c : d->GetChildren())
            if (c->GetId() == wxID_APPLY || c->GetId() == wxID_CANCEL || c->GetId() == wxID_OK)
                tabOrder.push_back(c);
        ASSERT_EQ(tabOrder.size(), 3u) << d->GetTitle();
        EXPECT_EQ(tabOrder[0]->GetId(), wxID_APPLY) << d->GetTitle();
        for (size_t i = 1; i < tabOrder.size(); ++i)
            EXPECT_LT(tabOrder[i - 1]->GetPosition().x, tabOrder[i]->GetPosition().x)
                << d->GetTitle() << " button " << i;
        d->Close();
        flush();
    }
}

}  // namespace
