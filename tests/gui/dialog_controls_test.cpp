// The dialogs as they open on the forsterite project: every spin box at least as wide as
// the toolkit needs for its digits and its buttons, every tab of the Properties dialog in
// sight, and text typed into bound spin boxes and fields that is no number refused.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/dlg_edit.h"
#include "mainwin/window/controls.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"
#include "model/core/scene.h"
#include "properties/dlg_all_prop.h"
#include "properties/property_page.h"
#include "tests/gui/gui_test_env.h"
#include "tests/gui/properties_window.h"
#include "tools/dlg_add_arrow.h"
#include "tools/dlg_arrow.h"
#include "tools/dlg_prefs.h"

namespace {

using doctest::click;
using doctest::flush;
using doctest::PropertiesWindow;

void spinBoxesIn(wxWindow* w, std::vector<wxSpinCtrl*>& out) {
    for (wxWindow* c : w->GetChildren()) {
        if (auto* s = dynamic_cast<wxSpinCtrl*>(c)) out.push_back(s);
        spinBoxesIn(c, out);
    }
}

// Every spin box of the window at least as wide as its best width; returns how many.
size_t expectSpinBoxesWhole(wxWindow* top, const std::string& kind) {
    top->Layout();
    flush();
    std::vector<wxSpinCtrl*> boxes;
    spinBoxesIn(top, boxes);
    for (wxSpinCtrl* s : boxes)
        EXPECT_GE(s->GetSize().x, s->GetBestSize().x)
            << kind << ": spin box " << s->GetId() << " showing " << s->GetValue();
    return boxes.size();
}

// Runs action inside the next modal loop on the dialog of type T that it shows.
template <class T>
void whenModal(std::function<void(T*)> action, bool* ran) {
    wxTheApp->CallAfter([action, ran] {
        for (wxWindow* tl : wxTopLevelWindows)
            if (auto* d = dynamic_cast<T*>(tl))
                if (d->IsModal()) {
                    *ran = true;
                    action(d);
                    if (d->IsModal()) click(d, wxID_CANCEL);
                    return;
                }
    });
}

class DialogControls : public PropertiesWindow {};

TEST_F(DialogControls, EverySpinBoxIsAtLeastItsBestWidth) {
    // Properties: each page shown in turn, so that its sizers have laid it out.
    DlgAllProp* props = command(wxID_PROPERTIES);
    ASSERT_NE(props, nullptr);
    size_t n = 0;
    for (int k = 0; k < PAGE_COUNT; ++k) {
        props->SelectPage(k);
        n += expectSpinBoxesWhole(props, std::string("Properties, ") + propertyPageLabel(k));
    }
    EXPECT_GE(n, 6u * 3);  // colour rows, materials, stacks and slices, light
    press(props, wxID_CANCEL);

    // The Structure editor (its space-group number).
    wxCommandEvent edit(wxEVT_MENU, ID_EDIT_STRUCTURE);
    w->frame->OnEdit(edit);
    flush();
    ASSERT_NE(openDialog<DlgEdit>(*scene, SLOT_EDIT), nullptr);
    EXPECT_GE(expectSpinBoxesWhole(openDialog<DlgEdit>(*scene, SLOT_EDIT), "Structure"), 1u);
    click(openDialog<DlgEdit>(*scene, SLOT_EDIT), wxID_CANCEL);
    flush();

    // Preferences and the vector editor run modally.
    bool ran = false;
    whenModal<DlgPrefs>([](DlgPrefs* d) { EXPECT_GE(expectSpinBoxesWhole(d, "Preferences"), 3u); },
                        &ran);
    wxCommandEvent prefs(wxEVT_MENU, wxID_PREFERENCES);
    w->frame->OnPreference(prefs);
    flush();
    EXPECT_TRUE(ran) << "no Preferences dialog ran";

    wxCommandEvent vectors(wxEVT_MENU, ID_VECTORS);
    w->frame->OnArrow(vectors);
    flush();
    ASSERT_NE(openDialog<DlgArrow>(*scene, SLOT_ARROW), nullptr);
    ran = false;
    whenModal<DlgAddArrow>(
        [](DlgAddArrow* d) { EXPECT_EQ(expectSpinBoxesWhole(d, "vector editor"), 3u); }, &ran);
    click(openDialog<DlgArrow>(*scene, SLOT_ARROW), 6);  // "New"
    flush();
    EXPECT_TRUE(ran) << "no vector editor ran";
}

// A refused text is reported with the label beside the box: every bound spin box of the
// Properties dialog has one.
TEST_F(DialogControls, EverySpinBoxIsNamedByItsLabel) {
    DlgAllProp* props = command(wxID_PROPERTIES);
    ASSERT_NE(props, nullptr);
    std::set<std::string> labels;
    for (int k = 0; k < PAGE_COUNT; ++k) {
        props->SelectPage(k);
        std::vector<wxSpinCtrl*> boxes;
        spinBoxesIn(props->Page(k), boxes);
        for (wxSpinCtrl* s : boxes)
            if (auto* z = dynamic_cast<zkSpinCtrl*>(s)) {
                const std::string label = z->fieldLabel().ToStdString(wxConvUTF8);
                EXPECT_FALSE(label.empty()) << propertyPageLabel(k) << ": box " << s->GetId();
                labels.insert(label);
            }
    }
    for (const char* want : {"Opacity (%)", "Specular (%)", "Stacks", "Slices", "Ambient"})
        EXPECT_EQ(labels.count(want), 1u) << want;
    press(props, wxID_CANCEL);
}

TEST_F(DialogControls, PropertiesShowsAllSixTabs) {
    DlgAllProp* d = command(wxID_PROPERTIES);
    ASSERT_NE(d, nullptr);
    flush();
    // A tab scrolled out of sight is not hit anywhere along the strip.
    std::set<int> seen;
    const int width = d->notebook->GetClientSize().x;
    for (int y = 4; y < 40; y += 6)
        for (int x = 0; x < width; x += 3) {
            int tab = d->notebook->HitTest(wxPoint(x, y));
            if (tab >= 0) seen.insert(tab);
        }
    EXPECT_EQ(seen.size(), d->notebook->GetPageCount()) << "width " << width;
    press(d, wxID_CANCEL);
}

TEST_F(DialogControls, TextThatIsNoNumberIsRefusedAndTheValueKept) {
    DlgAllProp* d = command(wxID_PROPERTIES);
    ASSERT_NE(d, nullptr);
    wxWindow* page = d->Page(PAGE_POLYHEDRA);
    int bound = 40;
    double field_bound = 2.5;
    auto* spin = new zkSpinCtrl(page, wxID_ANY, &bound, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 0, 100, 0, "wxSpinCtrl");
    auto* field = new zkTextCtrl(page, wxID_ANY, &field_bound, 2, wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER);
    GtkWidget* gtk_spin = spin->GetHandle();
    ASSERT_TRUE(GTK_IS_SPIN_BUTTON(gtk_spin));
    // Three ways a text is committed: Enter and focus loss as the controls hear of them, and
    // GTK reading the text itself (it does on Enter, on focus loss and before a step, ahead
    // of the control or without it).
    // What the spin box cannot hold is refused and reported, as the box tells it.
    std::vector<std::string> refused;
    spin->onRefused = [&refused](const wxString& text) {
        refused.push_back(text.ToStdString(wxConvUTF8));
    };
    // The text field refuses alike, with the message of its own.
    int fieldRefusals = 0;
    field->onRefused = [&fieldRefusals](const wxString&) { ++fieldRefusals; };
    enum Commit { ENTER, FOCUS_LOST, GTK_READS };
    struct Case {
        const char* typed;
        int spin_value;      // what the spin box's variable then holds (before: 40, 0 to 100)
        double field_value;  // the same for the text field (before: 2.5)
    } cases[] = {
        {"abc", 40, 2.5},  // letters: 0 before, the polyhedra then invisible
        {"", 40, 2.5},
        {"-", 40, 2.5},
        {"e5", 40, 2.5},
        {".", 40, 2.5},
        {"5a", 40, 2.5},
        {"0x10", 40, 2.5},
        {"inf", 40, 2.5},
        {"57", 57, 57},
        {"5", 5, 5},
        {" 8", 8, 8},
        {"0.5", 40, 0.5},  // 0 before, the polyhedra then
                           // invisible
        {"99.9", 40, 99.9},
        {"150", 40, 150},
        {"-3", 40, -3},
        {"12.0", 12, 12},
    };
    for (const Case& c : cases)
        for (Commit commit : {ENTER, FOCUS_LOST, GTK_READS}) {
            const std::string what = std::string("typed '") + c.typed + "', committed by " +
                                     (commit == ENTER        ? "Enter"
                                      : commit == FOCUS_LOST ? "focus loss"
                                                             : "GTK");
            bound = 40;
            spin->SetValue(40);
            field->SetValue(2.5);
            refused.clear();
            fieldRefusals = 0;
            gtk_entry_set_text(GTK_ENTRY(gtk_spin), c.typed);  // as typed, unread
            if (commit == GTK_READS) {
                gtk_spin_button_update(GTK_SPIN_BUTTON(gtk_spin));  // read as GTK reads it
            } else {
                field->ChangeValue(c.typed);
                for (wxWindow* w : std::initializer_list<wxWindow*>{spin, field}) {
                    if (commit == ENTER) {
                        wxCommandEvent e(wxEVT_TEXT_ENTER, w->GetId());
                        e.SetEventObject(w);
                        w->GetEventHandler()->ProcessEvent(e);
                    } else {
                        wxFocusEvent e(wxEVT_KILL_FOCUS, w->GetId());
                        e.SetEventObject(w);
                        w->GetEventHandler()->ProcessEvent(e);
                    }
                }
                EXPECT_DOUBLE_EQ(field_bound, c.field_value) << "field, " << what;
                EXPECT_EQ(fieldRefusals, c.field_value == 2.5 ? 1 : 0) << "field, " << what;
            }
            flush();
            EXPECT_EQ(bound, c.spin_value) << "spin box, " << what;
            EXPECT_EQ(spin->GetValue(), c.spin_value) << "spin box shows, " << what;
            EXPECT_EQ(spin->GetTextValue().ToStdString(), std::to_string(c.spin_value)) << what;
            // Enter and focus loss say why a text is refused; GTK reading alone (before an
            // arrow step) puts the value back silently.
            const bool held = c.spin_value != 40;
            if (commit == GTK_READS || held)
                EXPECT_TRUE(refused.empty()) << what;
            else
                EXPECT_EQ(refused, std::vector<std::string>{c.typed}) << what;
        }
    spin->Destroy();
    field->Destroy();
    press(d, wxID_CANCEL);
}

}  // namespace
