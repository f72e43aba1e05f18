// The Properties dialog in a real main window on the forsterite project: the routes that
// open it, one per document, Preview / OK / Cancel over the General 2 and Bonds pages,
// values written only where a control changed them, and a document closed under it.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "formats/project_writer.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"
#include "mainwin/window/notebook.h"
#include "mainwin/window/side_panel.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "properties/bonds_page.h"
#include "properties/dlg_all_prop.h"
#include "properties/general2_page.h"
#include "properties/lattice_page.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/properties_window.h"
#include "tests/gui/gui_test_env.h"

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;
using doctest::leave;
using doctest::PropertiesWindow;

// The tests reach into the pages directly: they set a value in a page's working copy or colour
// tool, then call UpdateCanvas with the control's ID to have it taken as an edit. The pages belong
// to the dialog, so their pointers are of no use once it has closed.
class Properties : public PropertiesWindow {
  protected:
    // The cast is unchecked; it holds as long as PAGE_BONDS addresses a DlgBondsPage.
    DlgBondsPage* bonds(DlgAllProp* d) { return static_cast<DlgBondsPage*>(d->Page(PAGE_BONDS)); }
    DlgGeneralPage* general2(DlgAllProp* d) {
        return static_cast<DlgGeneralPage*>(d->Page(PAGE_GENERAL2));
    }
};

TEST_F(Properties, EveryRouteOpensOneDialogPerDocument) {
    wxMenuBar* bar = w->frame->GetMenuBar();
    for (int id : {ID_PROP_GENERAL1, ID_PROP_GENERAL2, ID_PROP_ATOMS, ID_PROP_BONDS,
                   ID_PROP_POLYHEDRA, ID_PROP_PLANES})
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    EXPECT_TRUE(w->frame->sidePanel->FindWindow(wxID_PROPERTIES)->IsEnabled());

    DlgAllProp* d = command(ID_PROP_BONDS);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Properties - (forsterite.zlk)");
    EXPECT_EQ(d->SelectedPage(), PAGE_BONDS);
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(command(ID_PROP_GENERAL2), d);  // focused, not a second one
    EXPECT_EQ(d->SelectedPage(), PAGE_GENERAL2);
    EXPECT_EQ(command(wxID_PROPERTIES), d);  // the button keeps the tab
    EXPECT_EQ(d->SelectedPage(), PAGE_GENERAL2);
    // Tabs are addressed by kind: the pages built sit in their order.
    const char* const tabs[] = {"General 1", "General 2", "Atoms",
                                "Bonds",     "Polyhedra", "Lattice Planes"};
    ASSERT_EQ(d->notebook->GetPageCount(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(d->notebook->GetPageText(i), tabs[i]);

    // A second document gets its own dialog.
    w->open(example("forsterite.cif"));
    ASSERT_EQ(w->frame->notebook->scenes.size(), 2u);
    Scene* other = w->frame->notebook->scenes[1];
    w->frame->notebook->SetSelection(1);
    // The tab change is worked off before the canvas is asked which document it shows.
    flush();
    ASSERT_EQ(w->frame->canvas->scene, other);
    // The fixture's scene follows the tab to the second document; first keeps the other one for
    // the checks on its dialog.
    Scene* first = scene;
    scene = other;
    DlgAllProp* d2 = command(wxID_PROPERTIES);
    ASSERT_NE(d2, nullptr);
    EXPECT_NE(d2, d);
    EXPECT_EQ(d2->SelectedPage(), PAGE_GENERAL1);  // a new dialog shows its first tab
    EXPECT_EQ(d2->GetScene(), other);
    EXPECT_EQ(d->GetScene(), first);
    press(d2, wxID_CANCEL);
    press(d, wxID_CANCEL);
    // Closing a dialog must also empty its slot in its document, or the next command would find a
    // dialog that is gone.
    EXPECT_EQ(openDialog<DlgAllProp>(*first, SLOT_ALLPROP), nullptr);
    EXPECT_EQ(openDialog<DlgAllProp>(*other, SLOT_ALLPROP), nullptr);
}

TEST_F(Properties, NothingOpensWithoutADocumentWithAPhase) {
    w->closeTab();  // the last tab stays, empty
    // The document went with its tab, so the fixture's pointer is cleared before further commands.
    scene = nullptr;
    EXPECT_EQ(w->frame->canvas->scene, nullptr);
    command(ID_PROP_BONDS);
    command(wxID_PROPERTIES);
    // Without a document there is no slot to look in, so the toolkit's list of top-level windows
    // is searched.
    for (wxWindow* tl : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<DlgAllProp*>(tl), nullptr);

    // This setting is global. It is put back straight after the call that needs it, before an
    // assertion can leave the test.
    int keep = open_file_pos;
    open_file_pos = 1;
    wxCommandEvent e(wxEVT_MENU, ID_NEW_TAB);
    w->frame->OnNewTab(e);
    open_file_pos = keep;
    scene = w->frame->canvas->scene;
    ASSERT_NE(scene, nullptr);
    // Now there is a document but no crystal in it, so the missing phase alone must keep the
    // dialog from opening.
    ASSERT_TRUE(scene->crystals.empty());
    EXPECT_EQ(command(ID_PROP_BONDS), nullptr);
}

// Values with more digits than the pages show, so that any rounding on the way shows.
void oddValues(Scene& s) {
    // Entry 8 is the specular value, which the page takes in percent (10 gives 0.1). 0.123 lies
    // between whole percents, so writing back a rounded one would show.
    const float mat[13] = {0.2f, 0.3f,   0.4f,   0.9f,   0.61f, 0.72f, 0.83f,
                           0.5f, 0.123f, 0.456f, 0.789f, 0.25f, 77.7f};
    std::memcpy(s.bond_mat, mat, sizeof mat);
    s.bond_color[0] = 0.2f;
    s.bond_color[1] = 0.4f;
    s.bond_color[2] = 0.6f;
    s.bond_radius = 0.123456789f;
    s.bond_line_width = 1.25f;
    s.bkgr_color[0] = 0.5f;
    // 0.1234 * 255 is about 31.47. A trip through a byte would bring back 31 / 255, about 0.1216.
    s.bkgr_color[1] = 0.1234f;
    // Unlike the background's 0.5, so that a fog colour copied from the background is noticed.
    s.fog_color[0] = 0.9f;
    s.ucel_color[2] = 0.333f;
    s.ucel_line_width = 1.25f;
    s.viewpoint = 1.2345f;
}

TEST_F(Properties, CancelPutsBackEveryFloatBitForBitAndTheProjectIsUnchanged) {
    oddValues(*scene);
    scene->modified = 0;
    // Comparing whole saved projects also catches a change to a value that this test does not
    // edit.
    const std::string before = saved("props_before.zlk");
    Scene copy(0);
    DlgAllProp* d = command(ID_PROP_BONDS);
    ASSERT_NE(d, nullptr);
    DlgBondsPage* b = bonds(d);
    EXPECT_EQ(b->copies.working.rgb[0], 51);  // 0.2, 0.4, 0.6 show as 51, 102, 153
    EXPECT_EQ(b->copies.working.rgb[1], 102);
    EXPECT_EQ(b->copies.working.rgb[2], 153);
    // 0.5 * 255 is 127.5; rounding would give 128.
    EXPECT_EQ(general2(d)->copies.working.bkgr_rgb[0], 127);  // truncated on this page

    b->copies.working.radius = 0.3f;
    // Setting the working copy alone changes nothing in the Scene; this call carries the value
    // over, and the ID tells which one.
    b->UpdateCanvas(ID_BOND_RADIUS);
    EXPECT_EQ(scene->bond_radius, 0.3f);  // previewed at once
    b->colour_tool.SetValue(10, 20, 30);
    b->UpdateCanvas(ID_BOND_COLOUR);
    b->copies.working.mat.specular = 10;
    b->UpdateCanvas(ID_BOND_MATERIAL);
    EXPECT_FLOAT_EQ(scene->bond_mat[8], 0.1f);
    DlgGeneralPage* g = general2(d);
    g->bkgr_tool.SetValue(0, 0, 0);
    g->UpdateCanvas(0);
    EXPECT_EQ(scene->bkgr_color[0], 0.0f);

    // Edits were previewed on two pages, and one Cancel has to take back both.
    press(d, wxID_CANCEL);
    EXPECT_EQ(openDialog<DlgAllProp>(*scene, SLOT_ALLPROP), nullptr);
    EXPECT_EQ(scene->modified, 0);
    EXPECT_EQ(saved("props_after.zlk"), before);
}

TEST_F(Properties, OkWritesOnlyWhatAControlChanged) {
    oddValues(*scene);
    float mat[13];
    // A bitwise copy, compared with memcmp below: a tolerance would hide a value that had been
    // rounded and written back.
    std::memcpy(mat, scene->bond_mat, sizeof mat);
    const std::string before = saved("props_ok_before.zlk");

    // OK without an edit changes nothing but the modified flag.
    DlgAllProp* d = command(ID_PROP_BONDS);
    ASSERT_NE(d, nullptr);
    press(d, wxID_OK);
    EXPECT_EQ(scene->modified, 1);
    EXPECT_EQ(saved("props_ok_none.zlk"), before);

    d = command(ID_PROP_BONDS);
    bonds(d)->copies.working.radius = 0.3f;
    bonds(d)->UpdateCanvas(ID_BOND_RADIUS);
    press(d, wxID_OK);
    EXPECT_EQ(scene->bond_radius, 0.3f);
    // Only the radius was edited. Its neighbours on the same page, and the values of General 2,
    // must keep digits that the controls may not show.
    EXPECT_EQ(std::memcmp(scene->bond_mat, mat, sizeof mat), 0);
    EXPECT_EQ(scene->bond_color[0], 0.2f);
    EXPECT_EQ(scene->bond_line_width, 1.25f);
    EXPECT_EQ(scene->bkgr_color[1], 0.1234f);
    EXPECT_EQ(scene->viewpoint, 1.2345f);

    // An edit taken back again leaves the Scene's own value.
    d = command(ID_PROP_BONDS);
    bonds(d)->copies.working.line_width = 3.0f;
    bonds(d)->UpdateCanvas(ID_BOND_WIDTH);
    EXPECT_EQ(scene->bond_line_width, 3.0f);
    // The shown copy holds the values the controls opened with. Once working equals it again the
    // line width counts as unedited, so OK leaves the Scene's 1.25 although 3.0 had been
    // previewed.
    bonds(d)->copies.working.line_width = bonds(d)->copies.shown.line_width;
    bonds(d)->UpdateCanvas(ID_BOND_WIDTH);
    press(d, wxID_OK);
    EXPECT_EQ(scene->bond_line_width, 1.25f);
}

TEST_F(Properties, PreviewClearedHoldsEditsBackUntilTickedOrOk) {
    const float radius = scene->bond_radius;
    const int cell = scene->show_cell;
    DlgAllProp* d = command(ID_PROP_BONDS);
    ASSERT_NE(d, nullptr);
    // From here on edits stay in the pages' working copies and do not reach the Scene.
    setPreview(d, false);
    bonds(d)->copies.working.radius = radius + 0.2f;
    bonds(d)->UpdateCanvas(ID_BOND_RADIUS);
    DlgGeneralPage* g = general2(d);
    g->ucel_check->SetValue(!cell);
    // SetValue on a check box sends no event, so the click is made by hand and given to the page.
    // ProcessEvent runs the handler before it returns.
    wxCommandEvent click(wxEVT_CHECKBOX, 9);
    click.SetEventObject(g->ucel_check);
    g->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(scene->bond_radius, radius);
    EXPECT_EQ(scene->show_cell, cell);

    // Ticking Preview applies the waiting edits of both pages at once.
    setPreview(d, true);
    EXPECT_EQ(scene->bond_radius, radius + 0.2f);
    EXPECT_EQ(scene->show_cell, cell ? 0 : 1);
    // Clearing it gives the Scene its own values back but keeps the edits, which OK applies below
    // even with Preview off.
    setPreview(d, false);
    EXPECT_EQ(scene->bond_radius, radius);
    EXPECT_EQ(scene->show_cell, cell);
    press(d, wxID_OK);
    EXPECT_EQ(scene->bond_radius, radius + 0.2f);
    EXPECT_EQ(scene->show_cell, cell ? 0 : 1);
}

// A global, because the toolkit takes a plain function as its assert handler and a lambda that
// captures a counter would not do.
int g_asserts = 0;
void countAssert(const wxString&, int, const wxString&, const wxString&, const wxString&) {
    ++g_asserts;
}

TEST_F(Properties, StoredChoicesOutsideTheListsOpenSafelyAndStay) {
    g_asserts = 0;
    // Installed before the dialog opens, since building the pages is what sets the selections. It
    // takes the place of the toolkit's own handler, so a failed check is counted and the test goes
    // on.
    wxAssertHandler_t previous = wxSetAssertHandler(countAssert);
    // Numbers past the end of the lists and one below zero, as a stored project might hold them.
    scene->model = 9;
    scene->bond_style = 7;
    scene->hbond_style = -2;
    scene->ucel_type = 9;
    DlgAllProp* d = command(ID_PROP_GENERAL2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(bonds(d)->style_box->GetSelection(), 0);
    EXPECT_EQ(general2(d)->ucel_style_box->GetSelection(), 0);
    press(d, wxID_OK);
    // The boxes show their first entry for want of a better one. As nobody chose it, OK must not
    // store that 0 over the 7, -2 and 9.
    EXPECT_EQ(scene->bond_style, 7);
    EXPECT_EQ(scene->hbond_style, -2);
    EXPECT_EQ(scene->ucel_type, 9);
    EXPECT_EQ(scene->model, 9);
    wxSetAssertHandler(previous);
    EXPECT_EQ(g_asserts, 0) << "a selection was set from a number outside its list";
}

TEST_F(Properties, GeneralTwoOpensFromTheScenesValues) {
    scene->projection = 1;
    // The value 2 means a compass without labels, 1 a compass with them and 0 no compass.
    scene->show_axis = 2;
    scene->show_cell = 0;
    scene->ucel_type = 2;
    scene->viewpoint = 1.3f;
    DlgAllProp* d = command(ID_PROP_GENERAL2);
    DlgGeneralPage* g = general2(d);
    EXPECT_TRUE(g->parallel_radio->GetValue());
    EXPECT_FALSE(g->persp_slider->IsEnabled());
    // 1.3 shows as 30, its hundredths above 1. The float nearest 1.3 lies slightly below it, so
    // cutting off instead of rounding could show 29.
    EXPECT_EQ(g->persp_slider->GetValue(), 30);
    EXPECT_TRUE(g->axis_check->GetValue());
    EXPECT_FALSE(g->axis_label_check->GetValue());
    EXPECT_TRUE(g->axis_label_check->IsEnabled());
    EXPECT_FALSE(g->ucel_width_field->IsEnabled());
    EXPECT_FALSE(g->ucel_style_box->IsEnabled());
    // The style box is disabled while the cell is hidden, yet it still shows the stored type.
    EXPECT_EQ(g->ucel_style_box->GetSelection(), 2);

    // Unticking the compass with labels ticked gives 0; ticking it again 1.
    g->axis_label_check->SetValue(true);
    g->axis_check->SetValue(false);
    wxCommandEvent e(wxEVT_CHECKBOX, 7);
    g->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(scene->show_axis, 0);
    // The labels box kept its tick while the compass was off, so the result is 1 and not the 2 the
    // Scene started with.
    g->axis_check->SetValue(true);
    g->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(scene->show_axis, 1);

    // The background previewed reaches the fog colour; Cancel restores the fog's own.
    const float fog = scene->fog_color[0];
    press(d, wxID_CANCEL);
    // A fog colour of its own, so that Cancel has to restore this value and cannot pass by copying
    // the background.
    scene->fog_color[0] = 0.77f;
    d = command(ID_PROP_GENERAL2);
    general2(d)->bkgr_tool.SetValue(255, 0, 0);
    general2(d)->UpdateCanvas(0);
    EXPECT_EQ(scene->fog_color[0], 1.0f);
    press(d, wxID_CANCEL);
    EXPECT_EQ(scene->fog_color[0], 0.77f);
    scene->fog_color[0] = fog;
}

TEST_F(Properties, CloseBoxActsAsCancelAndThePlaceIsRemembered) {
    const float radius = scene->bond_radius;
    DlgAllProp* d = command(ID_PROP_BONDS);
    d->Move(150, 111);
    flush();
    // The position is read back, not assumed to be 150, 111, because a window manager may put the
    // window elsewhere.
    wxPoint at = d->GetPosition();
    // A previewed edit, so that closing has something to undo.
    bonds(d)->copies.working.radius = radius * 2;
    bonds(d)->UpdateCanvas(ID_BOND_RADIUS);
    d->Close();
    flush();
    EXPECT_EQ(scene->bond_radius, radius);
    EXPECT_EQ(openDialog<DlgAllProp>(*scene, SLOT_ALLPROP), nullptr);
    // The place is kept with the document, not in the dialog, and so outlives it.
    EXPECT_EQ(scene->dialogs.dlgGeom[0].x, at.x);
    // The next dialog is placed there (where a window manager lets it).
    EXPECT_EQ(zkSceneDialog::RememberedPosition(*scene, 0), at);
}

TEST_F(Properties, DocumentClosedUnderTheDialog) {
    DlgAllProp* d = command(ID_PROP_BONDS);
    ASSERT_NE(d, nullptr);
    // An edit is still being previewed when the document goes, so the dialog must end without
    // needing OK or Cancel.
    bonds(d)->copies.working.radius = 0.5f;
    bonds(d)->UpdateCanvas(ID_BOND_RADIUS);
    w->closeTab();  // the document goes; the dialog with it
    scene = nullptr;
    for (wxWindow* tl : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<DlgAllProp*>(tl), nullptr);
    w->open(example("forsterite.cif"));
    EXPECT_NE(w->frame->canvas->scene, nullptr);

    // The same with the window closed, and with the document replaced in its tab.
    scene = w->frame->canvas->scene;
    command(ID_PROP_GENERAL2);
    int keep = open_file_pos;
    // Set only around the next call, which loads the project into the first tab over the document
    // whose dialog is open.
    open_file_pos = 1;
    w->open(example("forsterite.zlk"), 0);
    open_file_pos = keep;
    for (wxWindow* tl : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<DlgAllProp*>(tl), nullptr);
    scene = w->frame->canvas->scene;
    command(ID_PROP_BONDS);
    w->destroy();
    for (wxWindow* tl : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<DlgAllProp*>(tl), nullptr);
}

}  // namespace

namespace {

// A field shows its value with its own decimals but keeps what was typed, and holds each
// quantity to the range Preferences holds it to.
TEST_F(Properties, FieldsKeepWhatWasTypedAndRefuseWhatTheQuantityCannotTake) {
    oddValues(*scene);
    DlgAllProp* d = command(ID_PROP_BONDS);
    ASSERT_NE(d, nullptr);
    DlgBondsPage* b = bonds(d);
    // The dialog was opened on Bonds, but the Lattice Planes page can be used without selecting
    // its tab.
    auto* planes = static_cast<DlgLatticePage*>(d->Page(PAGE_PLANES));
    ASSERT_NE(planes, nullptr);
    std::vector<std::string> refused;
    // The handlers hold a reference to the local list, so the dialog has to be closed before this
    // test returns.
    for (zkTextCtrl* f : {b->radius_field, b->width_field, planes->width_field})
        f->onRefused = [&refused](const wxString& m) { refused.push_back(m.ToStdString()); };

    // Shown as it is held, not rounded to the field's one decimal ("1.2"), and left twice
    // without an edit: not read back either.
    EXPECT_EQ(b->width_field->GetLineText(0), "1.25");
    leave(b->width_field);
    leave(b->width_field);
    EXPECT_EQ(b->copies.working.line_width, 1.25f);

    const struct {
        zkTextCtrl* field;
        const char* text;
    } refusedTexts[] = {
        {b->radius_field, "-5"},     {b->radius_field, "0"},     {b->radius_field, "99999999999"},
        {b->radius_field, "10.5"},   {b->width_field, "-5"},     {b->width_field, "1e11"},
        {planes->width_field, "-5"}, {planes->width_field, "0"},
    };
    const float radius = b->copies.working.radius;
    const float planeWidth = planes->copies.working.line_width;
    for (const auto& c : refusedTexts) {
        // Emptied for each text, so that the count below proves one message per refusal, neither
        // none nor two.
        refused.clear();
        c.field->ChangeValue(c.text);
        leave(c.field);
        EXPECT_EQ(refused.size(), 1u) << c.text;
    }
    // After all the refusals the working copies still hold the values from before the first one.
    EXPECT_EQ(b->copies.working.radius, radius);
    EXPECT_EQ(b->copies.working.line_width, 1.25f);
    EXPECT_EQ(planes->copies.working.line_width, planeWidth);

    refused.clear();
    b->radius_field->ChangeValue("0.25");
    b->width_field->ChangeValue("1.45");
    // Leaving a second time must not read back a rounded text: 1.45 has more decimals than the one
    // the field shows by default.
    for (int twice = 0; twice < 2; ++twice) {
        leave(b->radius_field);
        leave(b->width_field);
    }
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(b->width_field->GetLineText(0), "1.45") << "shown as typed";
    press(d, wxID_OK);
    // Exact comparison: the typed text arrives as the nearest float, with no rounding on the way.
    EXPECT_EQ(scene->bond_radius, 0.25f);
    EXPECT_EQ(scene->bond_line_width, 1.45f);
}

}  // namespace
