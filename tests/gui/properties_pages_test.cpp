// The Atoms, Polyhedra and Lattice Planes pages in a real main window on the forsterite
// project: their controls driven through their own events, preview, OK and Cancel, and
// the structure changed under an open dialog.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/radiobut.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>

#include "formats/project_writer.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/canvas_hooks.h"
#include "model/build/load_pipeline.h"
#include "model/core/scene.h"
#include "properties/atoms_page.h"
#include "properties/dlg_all_prop.h"
#include "properties/lattice_page.h"
#include "properties/poly_mode_panel.h"
#include "properties/poly_page.h"
#include "tests/gui/doc_window.h"
#include "tests/gui/properties_window.h"
#include "tests/gui/gui_test_env.h"

namespace {

using doctest::DocWindow;
using doctest::example;
using doctest::flush;
using doctest::PropertiesWindow;

// The tests drive the property dialog through one shared scene pointer that comes from the base
// fixture. A test opens the dialog on a page, sets a control or a page's working copy, sends the
// page the event a user would have caused, and checks the scene for the preview. It then presses
// OK or Cancel and checks what stayed. Several tests also compare the saved project text from
// before and after, which shows that nothing else was touched.
class PropertiesPages : public PropertiesWindow {
  protected:
    // Setting a choice or check box from code raises no event in wxWidgets, so callers set the
    // control first and then call this. The event goes straight to the page, with value standing
    // for the selection index or the ticked state. ProcessEvent runs the handler before it
    // returns, and flush then runs what the handler queued, so the scene can be checked on the
    // next line.
    void send(wxWindow* page, wxEventType type, int id, int value = 0) {
        wxCommandEvent e(type, id);
        e.SetInt(value);
        e.SetEventObject(page->FindWindow(id));
        page->GetEventHandler()->ProcessEvent(e);
        flush();
    }
    // Here each Preview click is followed by the work it queued.
    void setPreview(DlgAllProp* d, bool on) {
        // The qualified name is needed: a plain setPreview here would call itself without end.
        PropertiesWindow::setPreview(d, on);
        flush();
    }
    // The lines of b that differ from those of a (same number of lines).
    static std::vector<std::string> changedLines(const std::string& a, const std::string& b) {
        // Lines are paired by position and reading ends with the shorter text, so an inserted line
        // would make the ones after it count as changed. For "a, b, c" against "a, x, c" the
        // result is just "x".
        std::istringstream x(a), y(b);
        std::string l, m;
        std::vector<std::string> out;
        while (std::getline(x, l) && std::getline(y, m))
            if (l != m) out.push_back(m);
        return out;
    }
    // An index holds only until the structure is rebuilt, so tests look the symbol up again
    // instead of keeping it. The result is -1 for an absent symbol; callers that index with it
    // directly use symbols the structure has.
    int spec(const char* symbol) {
        for (int i = 0; i < scene->n_atom_spec; ++i)
            if (!std::strcmp(scene->atom_spec[i].symbol, symbol)) return i;
        return -1;
    }
};

TEST_F(PropertiesPages, AtomsRadiiTypeIsPreviewedCancelledAndSavedAlone) {
    const std::string before = saved("atoms_before.zlk");
    DlgAllProp* d = command(ID_PROP_ATOMS);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SelectedPage(), PAGE_ATOMS);
    auto* a = static_cast<DlgAtomsPage*>(d->Page(PAGE_ATOMS));
    // No anisotropic phase: balls only.
    EXPECT_FALSE(a->ellipsoids_radio->IsEnabled());
    EXPECT_FALSE(a->probability_spin->IsEnabled());
    EXPECT_TRUE(a->radii_choice->IsEnabled());
    ASSERT_EQ(a->element_choice->GetCount(), 3u);
    EXPECT_EQ(a->element_choice->GetString(1), "Si");

    a->radii_choice->SetSelection(1);
    send(a, wxEVT_CHOICE, ID_ATOM_RADII, 1);
    EXPECT_EQ(scene->radii_type, 1);
    // Read after the event, so this is Si's radius under the new type; the next check shows that
    // it really moved away from 1.1.
    const float ionic = scene->atom_spec[spec("Si")].radius;
    EXPECT_NE(ionic, 1.1f);
    for (ATOMTYPE* site : scene->crystals[0]->sites) {  // the sites follow
        if (!std::strcmp(site->symbol, "Si")) {
            EXPECT_EQ(site->radius, ionic);
        }
    }
    EXPECT_EQ(a->sel_radius, a->copies.specs[0].radius);  // the field shows Mg's new one

    press(d, wxID_CANCEL);
    EXPECT_EQ(scene->radii_type, 0);
    EXPECT_EQ(saved("atoms_cancel.zlk"), before);

    // The dialog is opened anew after Cancel, so the page pointer must be fetched again.
    d = command(ID_PROP_ATOMS);
    a = static_cast<DlgAtomsPage*>(d->Page(PAGE_ATOMS));
    a->radii_choice->SetSelection(1);
    send(a, wxEVT_CHOICE, ID_ATOM_RADII, 1);
    press(d, wxID_OK);
    // Only the radii type and the element specs' lines (their radii) change.
    const std::regex specLine("^ +[123] +(Mg|Si|O) .*");
    std::vector<std::string> lines = changedLines(before, saved("atoms_ok.zlk"));
    // Four lines are the RADII line plus one spec line each for Mg, Si and O.
    EXPECT_EQ(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_TRUE(line == "RADII 1" || std::regex_match(line, specLine)) << line;
}

TEST_F(PropertiesPages, AtomsElementRowEditsOnlyTheChosenElement) {
    // The scene is prepared before the dialog opens, because the checks below expect the page to
    // show this state from the start.
    scene->crystals[0]->use_aniso = 1;
    scene->atom_style = 1;
    scene->flags = 0x02;
    DlgAllProp* d = command(ID_PROP_ATOMS);
    auto* a = static_cast<DlgAtomsPage*>(d->Page(PAGE_ATOMS));
    EXPECT_TRUE(a->ellipsoids_radio->GetValue());
    EXPECT_FALSE(a->radii_choice->IsEnabled());
    EXPECT_TRUE(a->probability_spin->IsEnabled());
    EXPECT_FALSE(a->outline_field->IsEnabled());  // principal ellipses off

    const float mg = scene->atom_spec[spec("Mg")].radius;
    a->element_choice->SetSelection(1);
    send(a, wxEVT_CHOICE, ID_ATOM_ELEMENT, 1);
    // 0.941 * 255 is 239.96, so the byte is rounded to 240; cutting off the fraction would give
    // 239.
    EXPECT_EQ(a->sel_rgb[0], 240);  // Si 0.941
    a->radius_field->SetValue(0.5);
    // The typed radius is taken up when the field loses focus, so the page gets that event under
    // the field's id.
    wxFocusEvent lost(wxEVT_KILL_FOCUS, ID_ATOM_RADIUS);
    a->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(scene->atom_spec[spec("Si")].radius, 0.5f);
    EXPECT_EQ(scene->atom_spec[spec("Mg")].radius, mg);

    a->hide_check->SetValue(true);
    send(a, wxEVT_CHECKBOX, ID_ATOM_HIDE, 1);
    // Hiding sets bit 0 on top of the 0x02 set above, which gives 0x03; a plain assignment of the
    // flag would have lost bit 1.
    EXPECT_EQ(scene->flags, 0x03);  // depth-cueing kept
    press(d, wxID_OK);
    EXPECT_EQ(scene->atom_spec[spec("Si")].radius, 0.5f);
    EXPECT_EQ(scene->atom_style, 1);
}

// The structure editor's Apply: the phases are replaced by edited copies and rebuilt.
void replacePhases(Scene& s, zkGLCanvas* view, const char* dropSymbol) {
    // The copy has to be finished before the phases are cleared below, since it is read from the
    // first of them. Only that phase is carried over.
    Crystal* copy = new Crystal;
    s.crystals[0]->CopyInto(*copy);
    // Going from the end down means a removal shifts only sites already looked at. The test comes
    // before the decrement, so with three sites the body sees 2, 1, 0 and the unsigned index never
    // wraps inside it. A symbol no site has, such as "none", leaves the copy whole.
    for (size_t i = copy->sites.size(); i-- > 0;)
        if (!std::strcmp(copy->sites[i]->symbol, dropSymbol)) copy->sites.remove(i, i + 1);
    // The sort lists and picks are emptied before the phases, so that nothing gathered from the
    // old phases outlives them.
    s.poly_sort.erase_all();
    s.tri_sort.erase_all();
    s.picks.clear();
    s.crystals.clear();
    s.crystals.push_back(copy);
    CanvasHooks hooks(view);
    // The view's context is made current first, so that GL work done through the hooks during the
    // load lands in it.
    view->MakeCurrent();
    Load::load_data(0, s, &hooks);
}

TEST_F(PropertiesPages, ElementsFoundBySymbolAfterTheStructureChangedUnderTheDialog) {
    DlgAllProp* d = command(ID_PROP_POLYHEDRA);
    auto* a = static_cast<DlgAtomsPage*>(d->Page(PAGE_ATOMS));
    auto* p = static_cast<DlgPolyPage*>(d->Page(PAGE_POLYHEDRA));
    ASSERT_EQ(p->element_choice->GetCount(), 2u);
    EXPECT_EQ(p->element_choice->GetString(0), "Mg");
    EXPECT_EQ(p->element_choice->GetString(1), "Si");
    // O is the element nobody edits; its colour and radius are kept to show later that no edit
    // strayed onto it.
    float oColour[3];
    std::memcpy(oColour, scene->atom_spec[spec("O")].color, sizeof oColour);
    const float oRadius = scene->atom_spec[spec("O")].radius;

    // Si edited on both pages, then Mg leaves the structure: Si and O move up.
    a->copies.specs[1].radius = 0.7f;
    // The working copies are changed without an event, so the scene learns of these edits only at
    // OK.
    a->copies.specs[1].rgb[2] = 0;
    p->copies.faces[1].rgb[0] = 12;
    // Si goes from index 1 to 0 and O from 2 to 1. An OK that wrote back by the old index would
    // put Si's radius of 0.7 on O, which the checks on O would catch.
    replacePhases(*scene, w->frame->canvas, "Mg");
    ASSERT_EQ(scene->n_atom_spec, 2);
    press(d, wxID_OK);
    const int si = spec("Si"), o = spec("O");
    ASSERT_GE(si, 0);
    EXPECT_EQ(scene->atom_spec[si].radius, 0.7f);
    EXPECT_EQ(scene->atom_spec[si].color[2], 0.0f);
    EXPECT_EQ(scene->atom_spec[si].poly_color[0], 12 / 255.0f);
    EXPECT_EQ(scene->atom_spec[o].radius, oRadius);
    EXPECT_EQ(std::memcmp(scene->atom_spec[o].color, oColour, sizeof oColour), 0);
    EXPECT_EQ(spec("Mg"), -1);
}

TEST_F(PropertiesPages, PolyhedraStyleTileAndFaceColourOfOneElement) {
    const std::string before = saved("poly_before.zlk");
    // All four floats are kept and later compared bit for bit, so even a round trip through bytes
    // that changed a value slightly would show.
    float mgFace[4];
    std::memcpy(mgFace, scene->atom_spec[spec("Mg")].poly_color, sizeof mgFace);
    DlgAllProp* d = command(ID_PROP_POLYHEDRA);
    auto* p = static_cast<DlgPolyPage*>(d->Page(PAGE_POLYHEDRA));
    EXPECT_TRUE(p->IsEnabled());
    EXPECT_EQ(p->picker->highlight_x, 64);  // style 1
    // The highlight offsets fit tiles 64 apart, three to a row. The point (100, 100) is then in
    // column 1 of row 1, which gives style 3 * 1 + 1 = 4 and a highlight at y 64.
    p->picker->Pick(100, 100);
    EXPECT_EQ(scene->poly_style, 4);
    EXPECT_EQ(p->picker->highlight_y, 64);

    p->element_choice->SetSelection(1);
    send(p, wxEVT_CHOICE, ID_POLY_ELEMENT, 1);
    EXPECT_EQ(p->face_rgb[0], 240);
    // The colour tool is set first because the spin event only tells the page to read it; the blue
    // byte 255 becomes 1.0 in the scene.
    p->face_tool.SetValue(0, 0, 255);
    wxSpinEvent step(wxEVT_SPINCTRL, ID_POLY_FACE_COLOUR);
    p->GetEventHandler()->ProcessEvent(step);
    EXPECT_EQ(scene->atom_spec[spec("Si")].poly_color[2], 1.0f);

    p->edges_check->SetValue(false);
    send(p, wxEVT_CHECKBOX, ID_POLY_EDGES, 0);
    EXPECT_FALSE(p->width_field->IsEnabled());
    EXPECT_EQ(scene->poly_edges, 0);

    press(d, wxID_OK);
    EXPECT_EQ(std::memcmp(scene->atom_spec[spec("Mg")].poly_color, mgFace, sizeof mgFace), 0);
    std::vector<std::string> lines = changedLines(before, saved("poly_ok.zlk"));
    ASSERT_EQ(lines.size(), 3u);  // the Si spec, the style, the edge switch
    EXPECT_NE(lines[0].find("Si"), std::string::npos);
    EXPECT_EQ(lines[1], "POLYS 4");
}

TEST_F(PropertiesPages, PolyhedraPageDisabledWithoutPolyhedra) {
    w->open(example("forsterite.cif"));
    // Opening another document may put a different scene in the canvas, so the fixture's pointer
    // is taken again before use.
    scene = w->frame->canvas->scene;
    if (scene->n_polyhedra != 0) GTEST_SKIP() << "the CIF builds polyhedra";
    DlgAllProp* d = command(ID_PROP_POLYHEDRA);
    auto* p = static_cast<DlgPolyPage*>(d->Page(PAGE_POLYHEDRA));
    EXPECT_FALSE(p->IsEnabled());
    EXPECT_EQ(p->element_choice->GetCount(), 0u);
    // OK must write nothing from a disabled page, so the value is compared exactly.
    const float tran = scene->poly_tran;
    press(d, wxID_OK);
    EXPECT_EQ(scene->poly_tran, tran);
}

TEST_F(PropertiesPages, LatticePlanesAddDeleteCancelAndOk) {
    const std::string before = saved("planes_before.zlk");
    DlgAllProp* d = command(ID_PROP_PLANES);
    auto* l = static_cast<DlgLatticePage*>(d->Page(PAGE_PLANES));
    EXPECT_EQ(l->list->GetItemCount(), 0);
    l->hkl[0] = l->hkl[1] = l->hkl[2] = 0;
    {
        // (0 0 0) names no plane: refused with a message.
        doctest::AnsweredBoxes boxes;
        send(l, wxEVT_BUTTON, ID_HKL_ADD);
        flush();
        EXPECT_EQ(boxes.messages.size(), 1u);
    }
    EXPECT_EQ(l->list->GetItemCount(), 0);
    EXPECT_TRUE(scene->crystals[0]->planes.empty());

    // The indices stay in the fields between Adds, so the two planes are (1 0 0) and (1 2 0). In
    // the list, column 1 shows h and column 2 shows k.
    l->hkl[0] = 1;
    send(l, wxEVT_BUTTON, ID_HKL_ADD);
    l->hkl[1] = 2;
    send(l, wxEVT_BUTTON, ID_HKL_ADD);
    ASSERT_EQ(scene->crystals[0]->planes.size(), 2u);
    EXPECT_EQ(l->list->GetItemText(1, 2), "2");
    l->list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    flush();
    EXPECT_TRUE(l->delete_button->IsEnabled());
    // Row 0, the plane (1 0 0), is deleted; k = 2 on the one left proves that the right plane
    // went.
    send(l, wxEVT_BUTTON, ID_HKL_DELETE);
    ASSERT_EQ(scene->crystals[0]->planes.size(), 1u);
    EXPECT_EQ(scene->crystals[0]->planes[0]->k, 2);
    EXPECT_EQ(l->list->GetItemCount(), 1);
    // Modify and Delete follow the list's selection: after Delete, Add, Clear all and a
    // Preview toggle alike.
    auto expectNoSelection = [&](const char* after) {
        // Buttons are compared with the selection the list has now, so the check holds whether or
        // not a rebuild keeps the row selected.
        const bool selected = l->list->GetSelection() >= 0;
        EXPECT_EQ(l->modify_button->IsEnabled(), selected) << after;
        EXPECT_EQ(l->delete_button->IsEnabled(), selected) << after;
    };
    expectNoSelection("Delete");
    EXPECT_FALSE(l->delete_button->IsEnabled());
    // Clear all comes last because each round begins by selecting row 0, which must still exist.
    const std::pair<const char*, std::function<void()>> rebuilds[] = {
        {"Add", [&] { send(l, wxEVT_BUTTON, ID_HKL_ADD); }},
        {"Preview off", [&] { setPreview(d, false); }},
        {"Preview on", [&] { setPreview(d, true); }},
        {"Clear all", [&] { send(l, wxEVT_BUTTON, ID_HKL_CLEAR); }},
    };
    for (const auto& r : rebuilds) {
        l->list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        flush();
        r.second();
        expectNoSelection(r.first);
    }
    l->hkl[1] = 2;
    send(l, wxEVT_BUTTON, ID_HKL_ADD);
    // A count of one shows that Clear all had emptied the phase before this Add.
    ASSERT_EQ(scene->crystals[0]->planes.size(), 1u);

    press(d, wxID_CANCEL);
    EXPECT_TRUE(scene->crystals[0]->planes.empty());
    EXPECT_EQ(saved("planes_cancel.zlk"), before);

    d = command(ID_PROP_PLANES);
    l = static_cast<DlgLatticePage*>(d->Page(PAGE_PLANES));
    send(l, wxEVT_BUTTON, ID_HKL_ADD);  // (1 0 0)
    // Clearing Preview takes the plane out of the phase but not out of the dialog's list, which is
    // why the list has two rows after the next Add.
    setPreview(d, false);
    EXPECT_TRUE(scene->crystals[0]->planes.empty());
    l->hkl[2] = 1;
    send(l, wxEVT_BUTTON, ID_HKL_ADD);  // waits until OK
    EXPECT_EQ(l->list->GetItemCount(), 2);
    press(d, wxID_OK);
    EXPECT_EQ(scene->n_planes, 2);
    std::string after = saved("planes_ok.zlk");
    // The row starts with the plane's number, followed by h, k and l. Searching from the line
    // break ties the second match to the start of its line.
    EXPECT_NE(after.find("SPLAN\n  1   1   0   0"), std::string::npos) << after;
    EXPECT_NE(after.find("\n  2   1   0   1"), std::string::npos);

    // Clear all with preview off, then OK.
    d = command(ID_PROP_PLANES);
    setPreview(d, false);
    send(d->Page(PAGE_PLANES), wxEVT_BUTTON, ID_HKL_CLEAR);
    // With Preview off the phase keeps both planes until OK.
    EXPECT_EQ(scene->crystals[0]->planes.size(), 2u);
    press(d, wxID_OK);
    EXPECT_TRUE(scene->crystals[0]->planes.empty());
    EXPECT_EQ(scene->n_planes, 0);
}

TEST_F(PropertiesPages, LatticePlaneModifiedKeepsItsDistanceAndShowsItsIndices) {
    DlgAllProp* d = command(ID_PROP_PLANES);
    auto* l = static_cast<DlgLatticePage*>(d->Page(PAGE_PLANES));
    EXPECT_FALSE(l->modify_button->IsEnabled());
    send(l, wxEVT_BUTTON, ID_HKL_ADD);  // (1 0 0)
    ASSERT_EQ(scene->crystals[0]->planes.size(), 1u);
    const float distance = scene->crystals[0]->planes[0]->distance;
    // The 3 differs from the plane's own 1, so the check below passes only if selecting the row
    // refills the fields.
    l->hkl[0] = 3;  // the selection brings the plane's own indices back
    l->list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    flush();
    EXPECT_EQ(l->hkl[0], 1);
    EXPECT_TRUE(l->modify_button->IsEnabled());
    l->hkl[0] = 0;
    l->hkl[1] = 1;
    l->colour_tool.SetValue(1, 2, 3);
    send(l, wxEVT_BUTTON, ID_HKL_MODIFY);
    // Bound after Modify and last read before OK, so it does not matter if either of them stores a
    // new plane object.
    const _LATTICEPL& p = *scene->crystals[0]->planes[0];
    EXPECT_EQ(p.k, 1);
    EXPECT_EQ(p.h, 0);
    EXPECT_EQ(p.b, 3);
    EXPECT_EQ(p.distance, distance);
    EXPECT_EQ(l->list->GetItemText(0, 1), "0");
    EXPECT_EQ(l->list->GetItemText(0, 2), "1");
    press(d, wxID_OK);
    EXPECT_EQ(scene->n_planes, 1);
}

TEST_F(PropertiesPages, LatticePlanesOfAReplacedPhaseAreNotOverwrittenByCancel) {
    DlgAllProp* d = command(ID_PROP_PLANES);
    auto* l = static_cast<DlgLatticePage*>(d->Page(PAGE_PLANES));
    send(l, wxEVT_BUTTON, ID_HKL_ADD);                // previewed into the phase
    // No site is called "none", so the phase is replaced by a full copy and only the object's
    // identity changes.
    replacePhases(*scene, w->frame->canvas, "none");  // the editor's copy carries the plane
    l->hkl[1] = 1;
    // This Add, for (1 1 0), meets a phase the dialog did not open with. Two rows show that the
    // carried plane was kept beside the new one.
    send(l, wxEVT_BUTTON, ID_HKL_ADD);
    EXPECT_EQ(l->list->GetItemCount(), 2);
    press(d, wxID_CANCEL);
    // Cancel takes back only what was done after the phase was replaced.
    ASSERT_EQ(scene->crystals[0]->planes.size(), 1u);
    EXPECT_EQ(scene->crystals[0]->planes[0]->h, 1);
}

}  // namespace
