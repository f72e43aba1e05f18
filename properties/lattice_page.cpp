/*
 * Edits the look of lattice planes and the list of planes through a working copy, with live
 * preview. Material, opacity, width and edge changes pass through UpdateCanvas, which writes them
 * to the Scene. Add and Modify first make sure that the typed indices are accepted and name a
 * plane, then change the copy, the list control and the view; Delete and Clear need no indices.
 * Before the planes are read or changed by an event handler, followRebuild brings copy and list in
 * line with a document that was rebuilt meanwhile. Selection in the list decides whether Modify
 * and Delete are enabled.
 */
#include "properties/lattice_page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/typed_values.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

zkPropertyPage* makeLatticePage(wxWindow* notebook, zkSceneDialog* owner) {
    return new DlgLatticePage(notebook, owner, wxTAB_TRAVERSAL);
}

// clang-format off
wxBEGIN_EVENT_TABLE(DlgLatticePage, zkPropertyPage)
    EVT_LIST_ITEM_SELECTED(ID_HKL_LIST, DlgLatticePage::OnSelected)
    EVT_LIST_ITEM_DESELECTED(ID_HKL_LIST, DlgLatticePage::OnDeselected)
    EVT_CHECKBOX(ID_HKL_EDGES, DlgLatticePage::OnChkEdge)
    EVT_BUTTON(ID_HKL_SELECT, DlgLatticePage::OnColour)
    EVT_BUTTON(ID_HKL_ADD, DlgLatticePage::Add)
    EVT_BUTTON(ID_HKL_MODIFY, DlgLatticePage::Modify)
    EVT_BUTTON(ID_HKL_DELETE, DlgLatticePage::Del)
    EVT_BUTTON(ID_HKL_CLEAR, DlgLatticePage::Clear)
    EVT_SPINCTRL(wxID_ANY, DlgLatticePage::OnSpinCtrl)
    EVT_KILL_FOCUS(DlgLatticePage::OnKillFocus)
wxEND_EVENT_TABLE()
// clang-format on

// clang-format on

DlgLatticePage::DlgLatticePage(wxWindow* parent, zkSceneDialog* owner, long style)
    : zkPropertyPage(parent, owner, style) {
    // The layout unit follows the font, with the fraction dropped: a character height of 16 gives
    // 12, so a list column is 48 pixels wide and the list starts at 265.
    const int u = (int)(0.8 * GetCharHeight());
    copies = loadLattice(*GetScene());
    copies.preview = false;  // set as the last step below
    LatticeValues& w = copies.working;
    // The colour row starts from the default plane colour, converted to the byte form that it
    // edits.
    for (int k = 0; k < 3; ++k) rgb[k] = colourToByte(def_hkl_color[k]);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    // Row 1: material, edges.
    wxBoxSizer* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(mat_tool.Create(this, ID_HKL_MATERIAL, ID_HKL_OPACITY, &w.mat.ambient, &w.mat.diffuse,
                              &w.mat.specular, &w.mat.shininess, &w.opacity),
              0, wxALL, 5);
    row1->AddStretchSpacer();
    wxStaticBoxSizer* edgesBox = new wxStaticBoxSizer(wxVERTICAL, this, "Edges");
    edges_check = new wxCheckBox(this, ID_HKL_EDGES, "Show edges");
    edges_check->SetValue(w.edges != 0);
    width_field = new zkTextCtrl(this, ID_HKL_WIDTH, &w.line_width, kHklWidthDecimals,
                                 wxDefaultPosition, wxSize(5 * u, -1), wxTE_PROCESS_ENTER);
    width_field->SetRange(kLineWidthRange);
    wxBoxSizer* widthRow = new wxBoxSizer(wxHORIZONTAL);
    widthRow->Add(new wxStaticText(this, wxID_ANY, "Line width: "), 0, wxALIGN_CENTER_VERTICAL);
    widthRow->Add(width_field, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
    edgesBox->Add(edges_check, 0, wxALL, 5);
    edgesBox->Add(widthRow, 0, wxALL, 5);
    row1->Add(edgesBox, 0, wxALL, 5);
    row1->AddStretchSpacer();
    top->Add(row1, 0, wxEXPAND);

    // Row 2: the plane to add.
    wxStaticBoxSizer* addBox = new wxStaticBoxSizer(wxVERTICAL, this, "Add lattice planes");
    wxBoxSizer* indexRow = new wxBoxSizer(wxHORIZONTAL);
    indexRow->Add(new wxStaticText(this, wxID_ANY, "Miller indices: "), 0, wxALIGN_CENTER_VERTICAL);
    const char* const names[3] = {"h ", "k ", "l "};
    for (int k = 0; k < 3; ++k) {
        // The three fields share one id, so OnKillFocus can leave them all out with a single test.
        // Each is bound to its own element of hkl.
        index_field[k] = new zkTextCtrl(this, ID_HKL_INDEX, &hkl[k], wxDefaultPosition,
                                        wxSize(4 * u, -1), wxTE_PROCESS_ENTER);
        indexRow->Add(new wxStaticText(this, wxID_ANY, names[k]), 0,
                      wxLEFT | wxALIGN_CENTER_VERTICAL, 15);
        indexRow->Add(index_field[k], 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
    }
    addBox->Add(indexRow, 0, wxALL, 5);
    addBox->Add(colour_tool.Create(this, ID_HKL_COLOUR, ID_HKL_SELECT, "Color: ", &rgb[0], &rgb[1],
                                   &rgb[2]),
                0, wxALL, 5);
    top->Add(addBox, 0, wxEXPAND | wxALL, 5);

    // Row 3: the planes and the buttons.
    wxBoxSizer* row3 = new wxBoxSizer(wxHORIZONTAL);
    // Single selection matters: Modify and Delete act on the one row that GetSelection returns.
    list = new zkListCtrl(this, ID_HKL_LIST, wxDefaultPosition, wxSize(20 * u + 25, 150),
                          wxLC_REPORT | wxLC_SINGLE_SEL);
    list->SetMinSize(wxSize(20 * u + 25, 150));
    const char* const columns[4] = {"No.", "h", "k", "l"};
    for (int k = 0; k < 4; ++k) list->InsertColumn(k, columns[k], wxLIST_FORMAT_LEFT, 4 * u);
    row3->Add(list, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    add_button = new wxButton(this, ID_HKL_ADD, "Add");
    modify_button = new wxButton(this, ID_HKL_MODIFY, "Modify");
    delete_button = new wxButton(this, ID_HKL_DELETE, "Delete");
    clear_button = new wxButton(this, ID_HKL_CLEAR, "Clear all");
    for (wxButton* b : {add_button, modify_button, delete_button, clear_button})
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 5);
    modify_button->Enable(false);
    delete_button->Enable(false);
    row3->Add(buttons, 0, wxALL, 10);
    top->Add(row3, 1, wxEXPAND);

    copies.preview = true;
    preview = true;
    Update();
    SetSizerAndFit(top);
}

// Rebuilds every row, so the selection is lost; Modify avoids this by changing its row in place.
void DlgLatticePage::Update() {
    list->DeleteAllItems();
    Scene* s = GetScene();
    // Without a Scene the list stays empty, and both selection buttons go grey.
    if (!s) {
        followSelection();
        return;
    }
    std::vector<PlaneCopy> planes = workingPlanes(copies, *s);
    for (size_t i = 0; i < planes.size(); ++i) {
        // Rows are inserted in plane order, so the row index is the plane's index, while "No."
        // counts from 1: index 0 shows 1.
        long row = list->InsertItem((long)i, wxString::Format("%i", (int)i + 1));
        list->SetItem(row, 1, wxString::Format("%i", planes[i].h));
        list->SetItem(row, 2, wxString::Format("%i", planes[i].k));
        list->SetItem(row, 3, wxString::Format("%i", planes[i].l));
    }
    // The rebuilt list has no selection: Modify and Delete would act on nothing.
    followSelection();
}

void DlgLatticePage::followSelection() {
    // A negative selection means that no row is selected.
    const bool selected = list->GetSelection() >= 0;
    modify_button->Enable(selected);
    delete_button->Enable(selected);
}

void DlgLatticePage::followRebuild() {
    Scene* s = GetScene();
    // The leading :: reaches the free function; the plain name would find this member, which takes
    // no arguments. The list is refilled only when that function reports a change.
    if (s && ::followRebuild(copies, *s)) Update();
}

void DlgLatticePage::UpdateCanvas(int id) {
    if (!preview) return;
    Scene* s = GetScene();
    if (!s) return;
    // The result guards the GL work alone: values still reach the Scene when the view cannot be
    // prepared.
    const bool gl = PrepareView();
    zkGLCanvas* view = GetView();
    if (id == ID_HKL_MATERIAL) {
        // The view applies the material when it paints: no list to rebuild.
        writeLatticeMaterial(copies, *s);
    } else if (id == ID_HKL_OPACITY || id == ID_HKL_WIDTH || id == ID_HKL_EDGES ||
               id == ID_HKL_PLANES) {
        writeLatticeFields(copies, *s);
        // Width, edges, opacity and the planes themselves go into the display list, so it has to
        // be made again from the values just written.
        if (gl) view->create_HKL_list(*s);
    }
    if (view) view->Refresh(false);
}

void DlgLatticePage::WriteWorking(Scene& s) {
    // The copy has to catch up with a rebuilt document before it is applied to it.
    followRebuild();
    applyLattice(copies, s);
}

void DlgLatticePage::WriteOpening(Scene& s) {
    // Cancelling needs the same step first, since cancelLattice also works from the copies.
    followRebuild();
    cancelLattice(copies, s);
}

void DlgLatticePage::RebuildLists(Scene& s, zkGLCanvas& view) {
    view.create_HKL_list(s);
}

bool DlgLatticePage::indicesTaken() {
    // The fields write the indices themselves on Enter and focus loss.
    zkTextCtrl* refused = nullptr;
    // TextHeld is called on all three fields, even after one refuses, but the first refusal is
    // kept: if k and l both refuse, k is the one to retype.
    for (zkTextCtrl* f : index_field)
        if (!f->TextHeld() && !refused) refused = f;
    focusToRetype(refused);
    return refused == nullptr;
}

bool DlgLatticePage::planeNamed() {
    // Judges hkl, not the text on screen, so indicesTaken has to succeed first; otherwise older
    // numbers could pass for what was typed.
    const std::string why = planeIndicesProblem(hkl[0], hkl[1], hkl[2]);
    if (why.empty()) return true;
    refuseAndFocus(index_field[0], why);
    return false;
}

void DlgLatticePage::Add(wxCommandEvent&) {
    Scene* s = GetScene();
    // The order counts: the fields must hold their text before the indices are judged, and a
    // failure of either leaves the planes untouched.
    if (!s || !indicesTaken() || !planeNamed()) return;
    followRebuild();
    if (!addPlane(copies, *s, hkl[0], hkl[1], hkl[2], rgb)) return;
    // Shows the new plane with its number; after this no row is selected.
    Update();
    UpdateCanvas(ID_HKL_PLANES);
}

void DlgLatticePage::Modify(wxCommandEvent&) {
    Scene* s = GetScene();
    if (!s || !indicesTaken() || !planeNamed()) return;
    followRebuild();
    // Read after followRebuild, which may refill the list and drop the selection. A row number
    // taken earlier could mean a different plane.
    int sel = list->GetSelection();
    if (!modifyPlane(copies, *s, sel, hkl[0], hkl[1], hkl[2], rgb)) return;
    // Only the index cells change: "No." stays right and the row stays selected, so the same plane
    // can be modified again.
    list->SetItem(sel, 1, wxString::Format("%i", hkl[0]));
    list->SetItem(sel, 2, wxString::Format("%i", hkl[1]));
    list->SetItem(sel, 3, wxString::Format("%i", hkl[2]));
    UpdateCanvas(ID_HKL_PLANES);
}

void DlgLatticePage::Del(wxCommandEvent&) {
    Scene* s = GetScene();
    if (!s) return;
    followRebuild();
    // As in Modify, the selection is taken after the list has caught up with the document.
    int sel = list->GetSelection();
    if (!deletePlane(copies, *s, sel)) return;
    // The rows are numbered anew so that "No." stays the place in the list.
    Update();
    // Uses Redraw rather than UpdateCanvas, under the same preview flag.
    if (preview) Redraw();
}

void DlgLatticePage::Clear(wxCommandEvent&) {
    Scene* s = GetScene();
    if (!s) return;
    // Comes first so that the clearing applies to the planes the document holds now.
    followRebuild();
    clearPlanes(copies, *s);
    Update();
    if (preview) Redraw();
}

void DlgLatticePage::OnSelected(wxListEvent& event) {
    modify_button->Enable(true);
    delete_button->Enable(true);
    Scene* s = GetScene();
    if (!s) return;
    followRebuild();
    std::vector<PlaneCopy> planes = workingPlanes(copies, *s);
    long row = event.GetIndex();
    // The event carries the row as it was when clicked; after a rebuild the document may hold
    // fewer planes, so the index is checked before use. The negative test precedes the cast, which
    // would turn -1 into a huge number.
    if (row < 0 || (size_t)row >= planes.size()) return;
    const PlaneCopy& p = planes[(size_t)row];
    // The chosen plane's indices and colour fill the entry row, so Modify starts from the plane as
    // it is.
    index_field[0]->SetValue(p.h);
    index_field[1]->SetValue(p.k);
    index_field[2]->SetValue(p.l);
    colour_tool.SetValue(p.r, p.g, p.b);
}

void DlgLatticePage::OnDeselected(wxListEvent&) {
    // Asks the list rather than disabling outright, so the buttons follow what is selected at this
    // moment.
    followSelection();
}

void DlgLatticePage::OnChkEdge(wxCommandEvent&) {
    copies.working.edges = edges_check->GetValue() ? 1 : 0;
    UpdateCanvas(ID_HKL_EDGES);
}

void DlgLatticePage::OnColour(wxCommandEvent&) {
    wxColour c = wxGetColourFromUser(this, wxColour(rgb[0] & 255, rgb[1] & 255, rgb[2] & 255));
    // No preview follows: the colour belongs to the next Add or Modify, and a cancelled dialog
    // changes nothing.
    if (c.IsOk()) colour_tool.SetValue(c.Red(), c.Green(), c.Blue());
}

void DlgLatticePage::OnSpinCtrl(wxSpinEvent& event) {
    // The entry colour needs just its swatch updated; other spin controls, such as those of the
    // material, change the view.
    if (event.GetId() == ID_HKL_COLOUR)
        colour_tool.UpdateColour();
    else
        UpdateCanvas(event.GetId());
}

void DlgLatticePage::OnKillFocus(wxFocusEvent& event) {
    if (event.GetId() == ID_HKL_COLOUR)
        colour_tool.UpdateColour();
    else if (event.GetId() != ID_HKL_INDEX)
        UpdateCanvas(event.GetId());
    event.Skip();
}
