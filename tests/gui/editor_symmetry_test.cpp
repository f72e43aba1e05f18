// The symmetry controls of the structure editor page on the forsterite project: a
// change of setting re-expresses cell and sites and keeps the model, group choices
// switch the system list, cell fields follow the ties, displacement kinds convert.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "editor/dlg_edit.h"
#include "editor/dlg_edit_page.h"
#include "mainwin/window/controls.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;
using doctest::ForsteriteWindow;

// Si-O bond lengths of the built model, sorted.
std::vector<double> siliconOxygen(const Crystal& c) {
    std::vector<double> out;
    for (const _ATOMBONDS* b : c.bonds) {
        // A bond holds indices into atoms, and an atom the index of its site, which has the
        // element symbol.
        const char* s1 = c.sites[c.atoms[b->a]->site]->symbol;
        const char* s2 = c.sites[c.atoms[b->b]->site]->symbol;
        // A bond may list either element first, so both orders are accepted.
        std::string pair = std::string(s1) + std::string(s2);
        if (pair == "SiO" || pair == "OSi") out.push_back(b->length);
    }
    // Sorting lets two models be compared entry by entry even if their bonds were built in another
    // order.
    std::sort(out.begin(), out.end());
    return out;
}

// Opens the editor on the forsterite scene for each test. d and p belong to the open dialog: after
// OK or Cancel closes it, tests read the scene and no longer these pointers.
class EditorSymmetry : public ForsteriteWindow {
  protected:
    void SetUp() override {
        ForsteriteWindow::SetUp();
        // The base SetUp may have ended early and control still returns here; without a scene
        // there is no document to edit.
        if (!scene) return;
        wxCommandEvent e(wxEVT_MENU, ID_EDIT_STRUCTURE);
        w->frame->OnEdit(e);
        flush();
        d = openDialog<DlgEdit>(*scene, SLOT_EDIT);
        ASSERT_NE(d, nullptr);
        p = d->page;
    }

    void press(int id) { doctest::press(d, id); }
    void chooseSetting(int s) {
        // Settings count from 1 and the entries of the list from 0. Selecting from code sends no
        // event, so the handler is called by hand.
        p->setting_choice->SetSelection(s - 1);
        wxCommandEvent e(wxEVT_CHOICE, 4);
        p->OnSetting(e);
    }
    void chooseGroup(int number) {
        // Setting the value from code does not send the spin event either, hence the direct call
        // to OnSpgNum.
        p->number_spin->SetValue(number);
        wxSpinEvent e(wxEVT_SPINCTRL, 2);
        p->OnSpgNum(e);
    }

    DlgEdit* d = nullptr;
    DlgEditPage* p = nullptr;
};

TEST_F(EditorSymmetry, SettingChangeKeepsTheModel) {
    size_t atoms = scene->crystals[0]->atoms.size();
    std::vector<double> before = siliconOxygen(*scene->crystals[0]);
    ASSERT_FALSE(before.empty());
    chooseSetting(3);  // axes (c, a, b)
    EXPECT_EQ(p->crystal->cell.setting, 3);
    // The cell starts as a = 10.207, b = 5.98, c = 4.756, so the order (c, a, b) gives 4.756,
    // 10.207, 5.98.
    EXPECT_NEAR(p->cell_value[0], 4.756, 1e-4);
    EXPECT_NEAR(p->cell_value[1], 10.207, 1e-4);
    EXPECT_NEAR(p->cell_value[2], 5.98, 1e-4);
    EXPECT_EQ(p->setting_symbol_text->GetValue(), "P b n m");
    // Si1 (0.094, 1/4, 0.4262) in the new axes
    const ATOMTYPE& si = *p->crystal->sites[2];
    // The coordinates follow their axes: the new x is the old z, the new y the old x and the new z
    // the old y.
    EXPECT_NEAR(si.x, 0.4262, 1e-5);
    EXPECT_NEAR(si.y, 0.094, 1e-5);
    EXPECT_NEAR(si.z, 0.25, 1e-5);
    // The editor works on its own copy of the phase; OK writes it to the scene, whose rebuilt
    // atoms and bonds are compared below.
    press(wxID_OK);
    const Crystal& c = *scene->crystals[0];
    EXPECT_EQ(c.cell.setting, 3);
    EXPECT_EQ(c.atoms.size(), atoms);
    std::vector<double> after = siliconOxygen(c);
    ASSERT_EQ(after.size(), before.size());
    // Only the description of the axes changed, so each Si-O length has to come out as before.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-4) << i;
}

TEST_F(EditorSymmetry, SettingWithoutUpdateMovesOnlyTheCell) {
    p->update_check->SetValue(false);
    chooseSetting(2);  // axes (b, a, -c)
    EXPECT_NEAR(p->cell_value[0], 5.98, 1e-4);
    // Had the sites been re-expressed too, x would now be the old y, 0.25.
    EXPECT_NEAR(p->crystal->sites[2]->x, 0.094, 1e-6);
    press(wxID_CANCEL);
    EXPECT_EQ(scene->crystals[0]->cell.setting, 1);
}

TEST_F(EditorSymmetry, GroupChoicesAndCellTies) {
    wxCommandEvent none;
    // "Any" lists the symbols of all 230 groups and starts from group 1. The system shown then
    // follows that group, while the symbol list stays complete.
    p->system_choice->SetSelection(0);  // "Any"
    p->OnSystem(none);
    EXPECT_EQ(p->symbol_choice->GetCount(), 230u);
    EXPECT_EQ(p->crystal->cell.number, 1);
    EXPECT_EQ(p->system_choice->GetSelection(), 1);  // shown as "Triclinic"
    // A triclinic cell has no ties, so its three lengths and three angles can all be edited.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(p->cell_text[i]->IsEnabled()) << i;

    // Groups 160 and 150 are both trigonal, but the R lattice of 160 is listed as a system of its
    // own. The hexagonal axes of 150 fix gamma at 120.
    chooseGroup(160);
    EXPECT_EQ(p->system_choice->GetStringSelection(), "Rhombohedral");
    chooseGroup(150);
    EXPECT_EQ(p->system_choice->GetStringSelection(), "Trigonal");
    EXPECT_FLOAT_EQ(p->crystal->cell.gamma, 120.0f);

    chooseGroup(225);
    EXPECT_EQ(p->system_choice->GetStringSelection(), "Cubic");
    // A cubic cell leaves only a free, so the check starts at 1: b and c follow a, and the angles
    // are fixed.
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(p->cell_text[i]->IsEnabled()) << i;
    p->cell_text[0]->ChangeValue("4.1");
    p->cell_text[0]->GetValue();  // the commit a focus loss makes
    // Losing the focus is what carries a to the tied lengths: 4.1 typed for a arrives in b and c.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, 5);
    p->OnKillFocus(lost);
    EXPECT_FLOAT_EQ(p->crystal->cell.b, 4.1f);
    EXPECT_FLOAT_EQ(p->crystal->cell.c, 4.1f);

    // an orthorhombic group without a second origin never gets settings 7 to 12
    p->crystal->cell.setting = 7;
    // Group 48 has a second origin, so setting 7 is valid and stays; group 62 has one origin and
    // goes back to 1.
    chooseGroup(48);
    EXPECT_EQ(p->crystal->cell.setting, 7);
    chooseGroup(62);
    EXPECT_EQ(p->crystal->cell.setting, 1);
    press(wxID_CANCEL);
    EXPECT_EQ(scene->crystals[0]->cell.number, 62);
}

TEST_F(EditorSymmetry, DisplacementKindsConvert) {
    wxCommandEvent none;
    float u = p->crystal->sites[0]->biso;  // forsterite holds U
    ASSERT_FALSE(p->iso_b_check->GetValue());
    p->iso_b_check->SetValue(true);
    p->OnIsoType(none);
    // B = 8 * pi^2 * U, and 8 * pi^2 is about 78.95683. Clearing the box divides by it again.
    EXPECT_NEAR(p->crystal->sites[0]->biso, u * 78.95683f, 1e-6);
    EXPECT_EQ(p->crystal->iso_type, 0);
    p->iso_b_check->SetValue(false);
    p->OnIsoType(none);
    EXPECT_NEAR(p->crystal->sites[0]->biso, u, 1e-7);

    p->crystal->sites[0]->aniso[0] = 0.01f;
    p->aniso_check->SetValue(true);
    p->OnUseAniso(none);
    EXPECT_TRUE(p->aniso_text[0]->IsEnabled());
    p->aniso_type_choice->SetSelection(1);
    p->OnAnisoType(none);
    EXPECT_EQ(p->crystal->aniso_type, 1);
    // For orthogonal axes beta11 = 2 * pi^2 * U11 / a^2. With U11 = 0.01 and a = 10.207 that is
    // about 0.001895.
    EXPECT_NEAR(p->crystal->sites[0]->aniso[0], 0.01 * 2 * M_PI * M_PI / (10.207 * 10.207), 1e-7);
    press(wxID_CANCEL);
}

// Answers the modal "Threshold" prompt once it runs: the close box, or OK.
void answerThreshold(bool ok) {
    // A modal dialog blocks its caller, so the answer is queued beforehand and runs inside the
    // dialog's own event loop. It has to be queued before the call that opens the prompt.
    wxTheApp->CallAfter([ok] {
        for (wxWindow* tl : wxTopLevelWindows) {
            wxDialog* dlg = dynamic_cast<wxDialog*>(tl);
            if (!dlg || dlg->GetTitle() != "Threshold" || !dlg->IsModal()) continue;
            if (!ok) {
                dlg->Close();
                return;
            }
            wxCommandEvent e(wxEVT_BUTTON, wxID_OK);
            e.SetEventObject(dlg->FindWindow(wxID_OK));
            dlg->GetEventHandler()->ProcessEvent(e);
            return;
        }
    });
}

TEST_F(EditorSymmetry, MergePromptClosedMergesNothing) {
    ATOMTYPE* twin = new ATOMTYPE(*p->crystal->sites[2]);
    // The twin lies 5e-7 from its original along x: a separate site, yet close enough to merge at
    // the threshold the prompt offers.
    twin->x += 5e-7f;
    p->crystal->sites.push_back(twin);
    p->UpdateListParam();
    wxCommandEvent none;
    answerThreshold(false);
    p->OnCondenseAtom(none);
    // The six sites and the twin are still there; only the second prompt, answered with OK, brings
    // them back to six.
    EXPECT_EQ(p->crystal->sites.size(), 7u);
    answerThreshold(true);
    p->OnCondenseAtom(none);
    EXPECT_EQ(p->crystal->sites.size(), 6u);
    EXPECT_EQ(p->atom_list->GetItemCount(), 6);
    press(wxID_CANCEL);
}

// Chooses origin 2 in the modal "Additional Lattice Settings" once it runs, then
// presses OK or Cancel.
void answerTransform(int button) {
    wxTheApp->CallAfter([button] {
        for (wxWindow* tl : wxTopLevelWindows) {
            wxDialog* dlg = dynamic_cast<wxDialog*>(tl);
            if (!dlg || dlg->GetTitle() != "Additional Lattice Settings" || !dlg->IsModal())
                continue;
            // The second entry, index 1, is origin 2. It is chosen before Cancel as well, so the
            // test shows that the choice alone changes nothing.
            for (wxWindow* c : dlg->GetChildren())
                if (wxRadioBox* box = dynamic_cast<wxRadioBox*>(c)) box->SetSelection(1);
            wxCommandEvent e(wxEVT_BUTTON, button);
            e.SetEventObject(dlg->FindWindow(button));
            dlg->GetEventHandler()->ProcessEvent(e);
            return;
        }
    });
}

TEST_F(EditorSymmetry, OriginChoiceActsOnlyOnOk) {
    Crystal& c = *p->crystal;
    // Number and setting are written straight into the working copy, so no handler converts the
    // cell or sites first.
    c.cell.number = 48;
    c.cell.setting = 1;
    c.sites.clear();
    ATOMTYPE* s = new ATOMTYPE(*scene->crystals[0]->sites[0]);
    // Three different coordinates, so that a shift along the wrong axis would show.
    s->x = 0.1f;
    s->y = 0.2f;
    s->z = 0.3f;
    c.sites.push_back(s);
    wxCommandEvent none;
    answerTransform(wxID_CANCEL);
    p->OnOption(none);
    EXPECT_EQ(c.cell.setting, 1);
    EXPECT_FLOAT_EQ(c.sites[0]->x, 0.1f);
    answerTransform(wxID_OK);
    p->OnOption(none);
    // Settings 7 to 12 are the six axis settings on origin 2, so axis setting 1 becomes 1 + 6 = 7.
    EXPECT_EQ(c.cell.setting, 7);
    EXPECT_NEAR(c.sites[0]->x, 0.35, 1e-6);  // origin 2 of group 48: +(1/4, 1/4, 1/4)
    EXPECT_NEAR(c.sites[0]->z, 0.55, 1e-6);
    EXPECT_EQ(p->setting_choice->GetSelection(), 0);  // shown as axis setting 1
    press(wxID_CANCEL);
}

TEST_F(EditorSymmetry, RemoveSymmetryExpandsToP1) {
    wxCommandEvent none;
    p->OnRemoveSymmetry(none);
    EXPECT_EQ(p->crystal->cell.number, 1);
    // Of the six sites in Pnma, five lie on special positions with 4 atoms each and one oxygen on
    // the general position with 8: 5 * 4 + 8 = 28.
    EXPECT_EQ(p->crystal->sites.size(), 28u);
    EXPECT_EQ(p->atom_list->GetItemCount(), 28);
    EXPECT_EQ(p->system_choice->GetStringSelection(), "Triclinic");
    // Counted before OK, while the scene still holds the Pnma model; the P 1 model must build the
    // same number of atoms.
    size_t atoms = scene->crystals[0]->atoms.size();
    press(wxID_OK);
    EXPECT_EQ(scene->crystals[0]->atoms.size(), atoms);
}

}  // namespace
