// Values a dialog refuses, in a real main window (Preferences: preferences_dialog_test.cpp):
// OK, Apply and Add do nothing while a field
// holds a refused text (refused now, or as the click took the focus from it), and the field
// is focused with its text selected; fields show the values they hold; rules that can find
// nothing are refused with the field named; a refused cell edit is named and offered back.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/bonds_dialog.h"
#include "editor/dlg_edit.h"
#include "editor/dlg_edit_page.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/controls.h"
#include "mainwin/window/side_panel.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "properties/bonds_page.h"
#include "properties/dlg_all_prop.h"
#include "properties/lattice_page.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/gui_test_env.h"

namespace {

using doctest::AnsweredBoxes;
using doctest::click;
using doctest::DocWindow;
using doctest::example;
using doctest::flush;
using doctest::focusTaken;
using doctest::press;
using doctest::selectedWhole;

template <class T>
std::vector<T*> childrenOf(wxWindow* w) {
    std::vector<T*> out;
    for (wxWindow* c : w->GetChildren()) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        for (T* t : childrenOf<T>(c)) out.push_back(t);
    }
    return out;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

class RefusedValues : public testing::Test {
  public:
    // The forsterite project open in w, and its dialog of kind D opened by command id.
    template <class D>
    D* openOn(DocWindow& w, int id, int slot) {
        w.open(example("forsterite.zlk"));
        w.command(id);
        return openDialog<D>(*w.frame->canvas->scene, slot);
    }

  protected:
    void SetUp() override {
        ZK_REQUIRE_DISPLAY_ALONE("gui_keyboard_focus");
        reset_default_pref();
    }
    void TearDown() override { reset_default_pref(); }
};

// The side panel's step turns the view by the arrow keys and is saved in the settings file.
TEST_F(RefusedValues, SidePanelStepIsPositiveAndKeptToTenths) {
    DocWindow w;
    zkTextCtrl* step = w.frame->sidePanel->txtStep;
    std::vector<std::string> refused;
    step->onRefused = [&refused](const wxString& m) { refused.push_back(m.ToStdString()); };
    const float before = w.frame->canvas->rotationStep;
    for (const char* text : {"0", "-5", "0.04", "1e3"}) {
        step->ChangeValue(text);
        EXPECT_FALSE(step->commitTypedText()) << text;
        EXPECT_EQ(w.frame->canvas->rotationStep, before) << text;
    }
    ASSERT_EQ(refused.size(), 4u);
    EXPECT_TRUE(contains(refused[2], "Step (deg.): \"0.04\" lies outside 0.1 to 360"))
        << refused[2];
    step->ChangeValue("0.5");
    EXPECT_TRUE(step->commitTypedText());
    EXPECT_EQ(w.frame->canvas->rotationStep, 0.5f);
    step->onRefused = nullptr;
}

TEST_F(RefusedValues, PropertiesStaysOpenAndShowsTheStoredWidth) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* s = w.frame->canvas->scene;
    s->bond_line_width = 1.45f;
    w.command(ID_PROP_BONDS);
    DlgAllProp* d = openDialog<DlgAllProp>(*s, SLOT_ALLPROP);
    ASSERT_TRUE(d);
    auto* page = static_cast<DlgBondsPage*>(d->Page(PAGE_BONDS));
    EXPECT_EQ(page->width_field->GetLineText(0), "1.45");
    AnsweredBoxes boxes;
    // Another page shown when OK finds the refused width: its page comes to front.
    d->SelectPage(PAGE_GENERAL1);
    page->width_field->ChangeValue("-5");
    focusTaken(page->width_field);
    press(d, wxID_OK);
    ASSERT_EQ(openDialog<DlgAllProp>(*s, SLOT_ALLPROP), d) << "OK closed the dialog";
    EXPECT_EQ(d->SelectedPage(), PAGE_BONDS);
    EXPECT_TRUE(selectedWhole(page->width_field));
    EXPECT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(s->bond_line_width, 1.45f);
    page->width_field->ChangeValue("1.25");
    press(d, wxID_OK);
    EXPECT_EQ(openDialog<DlgAllProp>(*s, SLOT_ALLPROP), nullptr);
    EXPECT_EQ(s->bond_line_width, 1.25f);
    s->modified = 0;
}

TEST_F(RefusedValues, BondsRefusesLengthsThatFindNoBondAndStaysOpen) {
    DocWindow w;
    DlgSBond* d = openOn<DlgSBond>(w, ID_EDIT_BONDS, SLOT_SBOND);
    ASSERT_TRUE(d);
    Scene* s = w.frame->canvas->scene;
    std::vector<zkTextCtrl*> lengths = childrenOf<zkTextCtrl>(d->page);
    ASSERT_EQ(lengths.size(), 2u);
    zkTextCtrl *min = lengths[0], *max = lengths[1];
    const size_t rules = s->crystals[0]->bond_rules.size();
    const unsigned rebuilds = s->rebuilds;
    AnsweredBoxes boxes;

    // Letters in Max. length and OK: nothing is built, the dialog stays.
    max->ChangeValue("abc");
    focusTaken(max);
    press(d, wxID_OK);
    ASSERT_EQ(openDialog<DlgSBond>(*s, SLOT_SBOND), d) << "OK closed the dialog";
    EXPECT_EQ(s->rebuilds, rebuilds) << "OK rebuilt with the old rules";
    EXPECT_TRUE(selectedWhole(max));
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_TRUE(contains(boxes.messages[0], "Max. length: \"abc\" is not a number"))
        << boxes.messages[0];

    const struct {
        const char *min, *max;
        zkTextCtrl* focused;
        const char* said;
    } cases[] = {
        {"-5", "2", min, "Min. length: -5 Å is shorter than any bond"},
        {"3", "1", min, "Min. length: 3 Å is above the Max. length of 1 Å"},
        {"0", "0", max, "Max. length: 0 Å leaves no length for a bond"},
        // named as the fields show them, not as the shortest number
        {"3.0", "1.50", min, "Min. length: 3.0 Å is above the Max. length of 1.50 Å"},
    };
    for (const auto& c : cases) {
        boxes.messages.clear();
        min->ChangeValue(c.min);
        max->ChangeValue(c.max);
        wxCommandEvent add(wxEVT_BUTTON, 2);
        d->page->GetEventHandler()->ProcessEvent(add);
        flush();
        ASSERT_EQ(boxes.messages.size(), 1u) << c.said;
        EXPECT_TRUE(contains(boxes.messages[0], c.said)) << boxes.messages[0];
        EXPECT_TRUE(selectedWhole(c.focused)) << c.said;
    }
    press(d, wxID_OK);
    EXPECT_EQ(openDialog<DlgSBond>(*s, SLOT_SBOND), nullptr);
    EXPECT_EQ(s->crystals[0]->bond_rules.size(), rules) << "no rule was added";
    s->modified = 0;
}

TEST_F(RefusedValues, LatticePlanesRefusesZeroIndices) {
    DocWindow w;
    DlgAllProp* d = openOn<DlgAllProp>(w, ID_PROP_PLANES, SLOT_ALLPROP);
    ASSERT_TRUE(d);
    Scene* s = w.frame->canvas->scene;
    auto* page = static_cast<DlgLatticePage*>(d->Page(PAGE_PLANES));
    const int rows = page->list->GetItemCount();
    AnsweredBoxes boxes;
    for (zkTextCtrl* f : page->index_field) {
        f->ChangeValue("0");
        focusTaken(f);
    }
    wxCommandEvent add(wxEVT_BUTTON, page->add_button->GetId());
    add.SetEventObject(page->add_button);
    page->GetEventHandler()->ProcessEvent(add);
    flush();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_TRUE(contains(boxes.messages[0], "(0 0 0) name no lattice plane")) << boxes.messages[0];
    EXPECT_EQ(page->list->GetItemCount(), rows);
    EXPECT_TRUE(selectedWhole(page->index_field[0]));
    press(d, wxID_CANCEL);
    s->modified = 0;
}

// Trailing zeros name the number typed; a cell edit the build refuses is named and offered
// back.
TEST_F(RefusedValues, EditorTakesTrailingZerosAndOffersARefusedCellBack) {
    DocWindow w;
    w.open(example("forsterite.zlk"));
    Scene* s = w.frame->canvas->scene;
    for (int i = 0; i < 6; ++i) s->crystals[0]->boundary[i] = i % 2 ? 20.0f : 0.0f;
    w.command(ID_EDIT_STRUCTURE);
    DlgEdit* d = openDialog<DlgEdit>(*s, SLOT_EDIT);
    ASSERT_TRUE(d);
    DlgEditPage* page = d->page;
    std::vector<std::string> refused;
    for (zkTextCtrl* f : {page->x_text, page->cell_text[0]})
        f->onRefused = [&refused](const wxString& m) { refused.push_back(m.ToStdString()); };
    page->x_text->ChangeValue("0.27740000");
    EXPECT_TRUE(page->x_text->commitTypedText());
    EXPECT_EQ(page->atom_buf.x, 0.2774f);
    page->cell_text[0]->ChangeValue("10.2070000");
    EXPECT_TRUE(page->cell_text[0]->commitTypedText());
    EXPECT_TRUE(refused.empty()) << refused.front();

    const float a = s->crystals[0]->cell.a;
    std::vector<std::string> offers;
    d->offerChangeBack = [&offers](const std::string& m) {
        offers.push_back(m);
        return true;
    };
    page->cell_text[0]->ChangeValue("0.01");
    focusTaken(page->cell_text[0]);
    flush();
    press(d, wxID_OK);
    ASSERT_EQ(offers.size(), 1u);
    // named as the field showed it once taken, to its five decimals
    EXPECT_EQ(offers[0].rfind("With a = 0.01000 Å, the structure would build about ", 0), 0u)
        << offers[0];
    EXPECT_TRUE(contains(offers[0], "Change a back to ")) << offers[0];
    ASSERT_EQ(openDialog<DlgEdit>(*s, SLOT_EDIT), d) << "the refused edit closed the editor";
    EXPECT_EQ(page->crystal->cell.a, a) << "a is back";
    EXPECT_EQ(s->crystals[0]->cell.a, a);
    page->x_text->onRefused = nullptr;
    page->cell_text[0]->onRefused = nullptr;
    press(d, wxID_CANCEL);
    s->modified = 0;
}

}  // namespace
