// The structure editor and the Equivalent Positions viewer in a real main window on the
// forsterite project: one per document, OK / Apply / Cancel, the list rows against the
// sites, the viewer reading the operations afresh after the editor rebuilt them, and
// documents closed under open dialogs.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <memory>

#include "editor/dlg_edit.h"
#include "editor/dlg_edit_page.h"
#include "editor/dlg_symmetry_op.h"
#include "mainwin/window/controls.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"
#include "mainwin/window/notebook.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;
using doctest::ForsteriteWindow;
using doctest::leave;
using doctest::press;

class Editor : public ForsteriteWindow {
  protected:
    DlgEdit* editor() {
        wxCommandEvent e(wxEVT_MENU, ID_EDIT_STRUCTURE);
        w->frame->OnEdit(e);
        flush();
        return openDialog<DlgEdit>(*scene, SLOT_EDIT);
    }
    DlgSymmetryOP* viewer() {
        wxCommandEvent e(wxEVT_MENU, ID_EQUIVALENT_POSITIONS);
        w->frame->OnSymmetryOP(e);
        flush();
        return static_cast<DlgSymmetryOP*>(openDialog<wxDialog>(*scene, SLOT_SYMMETRYOP));
    }
    void select(zkListCtrl* list, long row) {
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        flush();
    }
};

TEST_F(Editor, MenuItemsAndOneEditorPerDocument) {
    wxMenuBar* bar = w->frame->GetMenuBar();
    for (int id : {(int)wxID_NEW, (int)ID_EDIT_STRUCTURE, (int)ID_EQUIVALENT_POSITIONS})
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    DlgEdit* d = editor();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Structure - (forsterite.zlk)");
    EXPECT_EQ(editor(), d);
    DlgEditPage* p = d->page;
    EXPECT_EQ(p->atom_list->GetItemCount(), 6);
    EXPECT_EQ(p->system_choice->GetStringSelection(), "Orthorhombic");
    EXPECT_EQ(p->setting_symbol_text->GetValue(), "P n m a");
    EXPECT_FALSE(p->modify_button->IsEnabled());
    EXPECT_TRUE(p->update_check->GetValue());
    EXPECT_FALSE(p->cell_text[3]->IsEnabled());  // alpha fixed at 90
    EXPECT_TRUE(p->cell_text[1]->IsEnabled());
    press(d, wxID_CANCEL);
    EXPECT_EQ(openDialog<DlgEdit>(*scene, SLOT_EDIT), nullptr);
}

TEST_F(Editor, CancelDropsApplyAndOkWriteIntoTheSamePhase) {
    Crystal* phase = scene->crystals[0];
    unsigned builds = scene->rebuilds;
    DlgEdit* d = editor();
    ASSERT_NE(d, nullptr);
    d->page->crystal->sites[2]->x = 0.11f;
    press(d, wxID_CANCEL);
    EXPECT_FLOAT_EQ(phase->sites[2]->x, 0.094f);
    EXPECT_EQ(scene->rebuilds, builds);

    d = editor();
    d->page->crystal->sites[2]->x = 0.11f;
    press(d, wxID_APPLY);
    EXPECT_EQ(scene->crystals[0], phase);
    EXPECT_FLOAT_EQ(phase->sites[2]->x, 0.11f);
    EXPECT_EQ(scene->rebuilds, builds + 1);
    EXPECT_EQ(openDialog<DlgEdit>(*scene, SLOT_EDIT), d);  // Apply leaves it open
    EXPECT_EQ(phase->bond_rules.size(), 2u);
    d->page->crystal->sites[2]->x = 0.12f;
    press(d, wxID_OK);
    EXPECT_FLOAT_EQ(phase->sites[2]->x, 0.12f);
    EXPECT_EQ(scene->rebuilds, builds + 2);
    EXPECT_EQ(openDialog<DlgEdit>(*scene, SLOT_EDIT), nullptr);
    EXPECT_EQ(scene->modified, 1);
}

TEST_F(Editor, ListRowsFollowTheSites) {
    DlgEdit* d = editor();
    DlgEditPage* p = d->page;
    select(p->atom_list, 5);
    EXPECT_TRUE(p->delete_button->IsEnabled());
    EXPECT_EQ(p->element_text->GetValue(), "O");
    EXPECT_EQ(p->atom_no, 6);
    // fewer sites than rows: the surplus rows go and no row points past the sites
    p->crystal->sites.remove(3, 6);
    p->UpdateListParam();
    EXPECT_EQ(p->atom_list->GetItemCount(), 3);
    EXPECT_EQ(p->atom_list->GetSelection(), -1);
    press(p, 16);  // Delete: nothing selected, nothing happens
    EXPECT_EQ(p->crystal->sites.size(), 3u);
    select(p->atom_list, 1);
    press(p, 16);
    EXPECT_EQ(p->crystal->sites.size(), 2u);
    EXPECT_EQ(p->atom_list->GetItemCount(), 2);
    press(d, wxID_CANCEL);
}

TEST_F(Editor, ModifyLeavesTheTensorWhileItsFieldsAreOff) {
    DlgEdit* d = editor();
    DlgEditPage* p = d->page;
    ASSERT_FALSE(p->aniso_check->GetValue());
    EXPECT_FALSE(p->aniso_text[0]->IsEnabled());
    p->crystal->sites[1]->aniso[0] = 0.02f;
    p->aniso_text[0]->SetValue(9.0);  // a value of no row
    select(p->atom_list, 1);
    p->x_text->SetValue(0.3);
    press(p, 15);  // Modify
    EXPECT_FLOAT_EQ(p->crystal->sites[1]->x, 0.3f);
    EXPECT_FLOAT_EQ(p->crystal->sites[1]->aniso[0], 0.02f);
    EXPECT_EQ(p->atom_list->GetItemText(1, 2), " 0.300000");
    press(d, wxID_CANCEL);
}

TEST_F(Editor, ViewerShowsTheOperationsAndSurvivesTheEditor) {
    DlgSymmetryOP* v = viewer();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetTitle(), "Equivalent Positions - (forsterite.zlk)");
    EXPECT_EQ(viewer(), v);
    ASSERT_EQ(v->list->GetItemCount(), 8);
    EXPECT_EQ(v->fields[0]->wxTextCtrl::GetValue(), "1");
    EXPECT_EQ(v->fields[3]->wxTextCtrl::GetValue(), "0.000000");
    select(v->list, 1);
    const Matrix4d& op = *scene->crystals[0]->symop[1];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(v->values[4 * r + c], (float)op.m[4 * c + r]) << r << c;
    EXPECT_EQ(v->list->GetItemText(0, 1), "x,");
    EXPECT_EQ(v->list->GetItemText(0, 3), "z");

    // the editor expands the phase to P 1: one operation left
    DlgEdit* d = editor();
    wxCommandEvent none;
    d->page->OnRemoveSymmetry(none);
    EXPECT_EQ(d->page->atom_list->GetItemCount(), (int)d->page->crystal->sites.size());
    press(d, wxID_OK);
    ASSERT_EQ(scene->crystals[0]->symop.size(), 1u);
    // A line of the old list, while the viewer still shows it: ignored, nothing read
    // past the operations. (The toolkit may have activated the viewer when the editor
    // went and remade its lines at once.)
    if (v->list->GetItemCount() > 7) select(v->list, 7);
    // The rebuild is still to be seen, unless the viewer was activated when the editor
    // went (the toolkit may do so at once) and remade its lines then.
    EXPECT_TRUE(v->SceneRebuilt() || v->list->GetItemCount() == 1);
    v->SetSymmetryString();
    EXPECT_EQ(v->list->GetItemCount(), 1);

    // the close box closes it; the command then opens a new one
    v->Close();
    flush();
    EXPECT_EQ(openDialog<wxDialog>(*scene, SLOT_SYMMETRYOP), nullptr);
    DlgSymmetryOP* again = viewer();
    EXPECT_NE(again, nullptr);
    press(again, wxID_CLOSE);
    EXPECT_EQ(openDialog<wxDialog>(*scene, SLOT_SYMMETRYOP), nullptr);
}

TEST_F(Editor, FieldsStandClearOfTheirBoxAndPnmaShowsEveryOperation) {
    DlgEdit* d = editor();
    ASSERT_NE(d, nullptr);
    wxStaticBox* box = nullptr;
    for (wxWindow* c : d->page->GetChildren())
        if (c->GetLabel() == "Structure parameters") box = dynamic_cast<wxStaticBox*>(c);
    ASSERT_NE(box, nullptr);
    // g and U end the rows of the box: a few pixels of it stay between them and its edge.
    for (wxWindow* f : {(wxWindow*)d->page->occ_text, (wxWindow*)d->page->iso_text})
        EXPECT_LE(f->GetRect().GetRight() + 4, box->GetRect().GetRight()) << f->GetRect().x;

    // The eight operations of Pnma, the last one whole, at the viewer's first size.
    DlgSymmetryOP* v = viewer();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->list->GetItemCount(), 8);
    wxRect last;
    ASSERT_TRUE(v->list->GetItemRect(7, last));
    EXPECT_LT(last.GetBottom(), v->list->GetClientSize().y) << v->list->GetClientSize().y;
}

TEST_F(Editor, ClosingTheDocumentClosesItsDialogs) {
    DlgEdit* d = editor();
    ASSERT_NE(d, nullptr);
    d->page->crystal->sites[0]->x = 0.3f;
    ASSERT_NE(viewer(), nullptr);
    w->closeTab();
    flush();
    for (wxWindow* tl : wxTopLevelWindows) {
        EXPECT_EQ(dynamic_cast<DlgEdit*>(tl), nullptr);
        EXPECT_EQ(dynamic_cast<DlgSymmetryOP*>(tl), nullptr);
    }
    scene = nullptr;
}

}  // namespace

namespace {

// The coordinate fields show 6 decimals, or the 8 a value holds, and keep the 7 typed; one
// shown and left untouched keeps the site's own value.
TEST_F(Editor, CoordinatesKeepTheDigitsTyped) {
    DlgEdit* d = editor();
    DlgEditPage* p = d->page;
    p->crystal->sites[1]->y = 0.12345678f;
    p->UpdateListParam();
    select(p->atom_list, 1);
    EXPECT_EQ(p->y_text->GetLineText(0), "0.12345678");
    p->x_text->ChangeValue("0.1234567");
    for (int twice = 0; twice < 2; ++twice) {
        leave(p->x_text);
        leave(p->y_text);
    }
    press(p, 15);  // Modify
    EXPECT_EQ(p->crystal->sites[1]->x, 0.1234567f);
    EXPECT_EQ(p->crystal->sites[1]->y, 0.12345678f);
    press(d, wxID_CANCEL);
}

}  // namespace
