// The symmetry controls of the structure editor page on the forsterite project: a
// change of setting re-expresses cell and sites and keeps the model, group choices
// switch the system list, cell fields follow the ties, displacement kinds convert.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "editor/dlg_edit.h"
#include "editor/dlg_edit_page.h"
#include "mainwin/controls.h"
#include "mainwin/gl_canvas.h"
#include "model/crystal.h"
#include "model/scene.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;

// Si-O bond lengths of the built model, sorted.
std::vector<double> siliconOxygen(const Crystal& c) {
    std::vector<double> out;
    for (const _ATOMBONDS* b : c.bonds) {
        const char* s1 = c.sites[c.atoms[b->a]->site]->symbol;
        const char* s2 = c.sites[c.atoms[b->b]->site]->symbol;
        std::string pair = std::string(s1) + std::string(s2);
        if (pair == "SiO" || pair == "OSi") out.push_back(b->length);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class EditorSymmetry : public testing::Test {
  protected:
    void SetUp() override {
        ZK_REQUIRE_DISPLAY();
        w.reset(new DocWindow);
        w->open(example("forsterite.zlk"));
        scene = w->frame->canvas->scene;
        ASSERT_NE(scene, nullptr);
        wxCommandEvent e(wxEVT_MENU, ID_EDIT_STRUCTURE);
        w->frame->OnEdit(e);
        flush();
        d = scene->dialogs.dlgEdit;
        ASSERT_NE(d, nullptr);
        p = d->page;
    }
    void TearDown() override { w.reset(); }

    void press(int id) {
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(d->FindWindow(id));
        d->GetEventHandler()->ProcessEvent(e);
        flush();
    }
    void chooseSetting(int s) {
        p->setting_choice->SetSelection(s - 1);
        wxCommandEvent e(wxEVT_CHOICE, 4);
        p->OnSetting(e);
    }
    void chooseGroup(int number) {
        p->number_spin->SetValue(number);
        wxSpinEvent e(wxEVT_SPINCTRL, 2);
        p->OnSpgNum(e);
    }

    std::unique_ptr<DocWindow> w;
    Scene* scene = nullptr;
    DlgEdit* d = nullptr;
    DlgEditPage* p = nullptr;
};

TEST_F(EditorSymmetry, SettingChangeKeepsTheModel) {
    size_t atoms = scene->crystals[0]->atoms.size();
    std::vector<double> before = siliconOxygen(*scene->crystals[0]);
    ASSERT_FALSE(before.empty());
    chooseSetting(3);  // axes (c, a, b)
    EXPECT_EQ(p->crystal->cell.setting, 3);
    EXPECT_NEAR(p->cell_value[0], 4.756, 1e-4);
    EXPECT_NEAR(p->cell_value[1], 10.207, 1e-4);
    EXPECT_NEAR(p->cell_value[2], 5.98, 1e-4);
    EXPECT_EQ(p->setting_symbol_text->GetValue(), "P b n m");
    // Si1 (0.094, 1/4, 0.4262) in the new axes
    const ATOMTYPE& si = *p->crystal->sites[2];
    EXPECT_NEAR(si.x, 0.4262, 1e-5);
    EXPECT_NEAR(si.y, 0.094, 1e-5);
    EXPECT_NEAR(si.z, 0.25, 1e-5);
    press(wxID_OK);
    const Crystal& c = *scene->crystals[0];
    EXPECT_EQ(c.cell.setting, 3);
    EXPECT_EQ(c.atoms.size(), atoms);
    std::vector<double> after = siliconOxygen(c);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-4) << i;
}

TEST_F(EditorSymmetry, SettingWithoutUpdateMovesOnlyTheCell) {
    p->update_check->SetValue(false);
    chooseSetting(2);  // axes (b, a, -c)
    EXPECT_NEAR(p->cell_value[0], 5.98, 1e-4);
    EXPECT_NEAR(p->crystal->sites[2]->x, 0.094, 1e-6);
    press(wxID_CANCEL);
    EXPECT_EQ(scene->crystals[0]->cell.setting, 1);
}

TEST_F(EditorSymmetry, GroupChoicesAndCellTies) {
    wxCommandEvent none;
    p->system_choice->SetSelection(0);  // "Any"
    p->OnSystem(none);
    EXPECT_EQ(p->symbol_choice->GetCount(), 230u);
    EXPECT_EQ(p->crystal->cell.number, 1);
    EXPECT_EQ(p->system_choice->GetSelection(), 1);  // shown as "Triclinic"
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(p->cell_text[i]->IsEnabled()) << i;

    chooseGroup(160);
    EXPECT_EQ(p->system_choice->GetStringSelection(), "Rhombohedral");
    chooseGroup(150);
    EXPECT_EQ(p->system_choice->GetStringSelection(), "Trigonal");
    EXPECT_FLOAT_EQ(p->crystal->cell.gamma, 120.0f);

    chooseGroup(225);
    EXPECT_EQ(p->system_choice->GetStringSelection(), "Cubic");
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(p->cell_text[i]->IsEnabled()) << i;
    p->cell_text[0]->ChangeValue("4.1");
    p->cell_text[0]->GetValue();  // the commit a focus loss makes
    wxFocusEvent lost(wxEVT_KILL_FOCUS, 5);
    p->OnKillFocus(lost);
    EXPECT_FLOAT_EQ(p->crystal->cell.b, 4.1f);
    EXPECT_FLOAT_EQ(p->crystal->cell.c, 4.1f);

    // an orthorhombic group without a second origin never gets settings 7 to 12
    p->crystal->cell.setting = 7;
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
    EXPECT_NEAR(p->crystal->sites[0]->aniso[0], 0.01 * 2 * M_PI * M_PI / (10.207 * 10.207), 1e-7);
    press(wxID_CANCEL);
}

TEST_F(EditorSymmetry, RemoveSymmetryExpandsToP1) {
    wxCommandEvent none;
    p->OnRemoveSymmetry(none);
    EXPECT_EQ(p->crystal->cell.number, 1);
    EXPECT_EQ(p->crystal->sites.size(), 28u);
    EXPECT_EQ(p->atom_list->GetItemCount(), 28);
    EXPECT_EQ(p->system_choice->GetStringSelection(), "Triclinic");
    size_t atoms = scene->crystals[0]->atoms.size();
    press(wxID_OK);
    EXPECT_EQ(scene->crystals[0]->atoms.size(), atoms);
}

}  // namespace
