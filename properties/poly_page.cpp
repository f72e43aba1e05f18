/*
 * Builds the page and carries each edit from its controls into the Scene. Most controls are bound
 * by pointer to `copies.working` or to `face_rgb`, so the spin and focus handlers only pass on
 * which control changed. They and the colour buttons meet in changed(), which stores a face colour
 * with its element and then has UpdateCanvas() write the matching group of fields. Apply and
 * Cancel, run by the base class, write the whole working or opening copy instead. Until the
 * constructor sets `preview` at its end, UpdateCanvas() does nothing.
 */
#include "properties/poly_page.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"
#include "properties/poly_mode_panel.h"

// The notebook is the toolkit parent and destroys the page, so the caller must not delete it.
zkPropertyPage* makePolyPage(wxWindow* notebook, zkSceneDialog* owner) {
    return new DlgPolyPage(notebook, owner, wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
}

// clang-format off
wxBEGIN_EVENT_TABLE(DlgPolyPage, zkPropertyPage)
    EVT_CHECKBOX(ID_POLY_EDGES, DlgPolyPage::OnChkShowLine)
    EVT_BUTTON(ID_POLY_EDGE_SELECT, DlgPolyPage::OnColour)
    EVT_BUTTON(ID_POLY_FACE_SELECT, DlgPolyPage::OnColour)
    EVT_SPINCTRL(wxID_ANY, DlgPolyPage::OnSpinCtrl)
    EVT_CHOICE(ID_POLY_ELEMENT, DlgPolyPage::OnAtomType)
    EVT_KILL_FOCUS(DlgPolyPage::OnKillFocus)
wxEND_EVENT_TABLE()
// clang-format on

// clang-format on

DlgPolyPage::DlgPolyPage(wxWindow* parent, zkSceneDialog* owner, long style)
    : zkPropertyPage(parent, owner, style) {
    const int h = GetCharHeight();
    // Loaded before any control exists, because the controls made below keep addresses inside
    // `copies`. The owner must have a Scene at this point.
    copies = loadPoly(*GetScene());
    PolyValues& w = copies.working;
    // The colour row is bound to this one buffer, not to an entry of `faces`, so it starts with
    // the colour of element 0, which is selected further down. With no elements it stays 0, 0, 0.
    if (!copies.faces.empty())
        for (int k = 0; k < 3; ++k) face_rgb[k] = copies.faces[0].rgb[k];

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(mat_tool.Create(this, ID_POLY_MATERIAL, ID_POLY_OPACITY, &w.mat.ambient,
                             &w.mat.diffuse, &w.mat.specular, &w.mat.shininess, &w.opacity),
             0, wxALL, 5);
    wxStaticBoxSizer* styleBox = new wxStaticBoxSizer(wxVERTICAL, this, "Polyhedral style");
    picker = new PolyModePanel(this, &w.style, ID_POLY_STYLE, wxDefaultPosition, wxDefaultSize,
                               wxCLIP_CHILDREN, "Polyhedral style");
    styleBox->Add(picker, 0, wxALIGN_CENTER | wxALL, 5);
    row->Add(styleBox, 0, wxALL, 5);
    top->Add(row, 0);

    wxStaticBoxSizer* planesBox = new wxStaticBoxSizer(wxVERTICAL, this, "Planes");
    wxBoxSizer* elementRow = new wxBoxSizer(wxHORIZONTAL);
    element_choice = new wxChoice(this, ID_POLY_ELEMENT, wxDefaultPosition, wxSize(6 * h, -1));
    // Appended in the order of `faces`, so a selection index is also an index into `faces`.
    // Sorting the choice would pair colours with the wrong elements.
    for (const PolyFaceCopy& f : copies.faces) element_choice->Append(f.symbol);
    elementRow->Add(new wxStaticText(this, wxID_ANY, "Central atom: "), 0,
                    wxLEFT | wxALIGN_CENTER_VERTICAL, 7);
    elementRow->Add(element_choice, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
    planesBox->Add(elementRow, 0, wxALL, 3);
    planesBox->Add(face_tool.Create(this, ID_POLY_FACE_COLOUR, ID_POLY_FACE_SELECT,
                                    "Color: ", &face_rgb[0], &face_rgb[1], &face_rgb[2]),
                   0, wxALL, 3);
    top->Add(planesBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    wxStaticBoxSizer* edgesBox = new wxStaticBoxSizer(wxVERTICAL, this, "Edges");
    wxBoxSizer* edgeRow = new wxBoxSizer(wxHORIZONTAL);
    edges_check = new wxCheckBox(this, ID_POLY_EDGES, "Show polyhedral edges");
    width_text = new wxStaticText(this, wxID_ANY, "Line width: ");
    width_field = new zkTextCtrl(this, ID_POLY_WIDTH, &w.line_width, kPolyWidthDecimals,
                                 wxDefaultPosition, wxSize(5 * h, -1), wxTE_PROCESS_ENTER);
    width_field->SetRange(kLineWidthRange);
    edgeRow->Add(edges_check, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    edgeRow->AddStretchSpacer();
    edgeRow->Add(width_text, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 1);
    edgeRow->Add(width_field, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    edgesBox->Add(edgeRow, 0, wxEXPAND | wxALL, 3);
    edgesBox->Add(edge_tool.Create(this, ID_POLY_EDGE_COLOUR, ID_POLY_EDGE_SELECT,
                                   "Color: ", &w.edge_rgb[0], &w.edge_rgb[1], &w.edge_rgb[2]),
                  0, wxALL, 3);
    top->Add(edgesBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Setting a choice or a checkbox from code sends no event, so what the handlers would do is
    // done by hand: `face_rgb` already holds element 0, and enableEdges() is called directly.
    if (!copies.faces.empty()) element_choice->SetSelection(0);
    edges_check->SetValue(copies.opening.edges != 0);
    enableEdges(copies.opening.edges != 0);
    // No element centres a polyhedron: nothing here can be seen.
    if (copies.faces.empty()) Enable(false);

    SetSizer(top);
    preview = true;
}

// Gives -1 when nothing is selected or the index is past the end of `faces`. The sign is tested
// before the cast, since -1 as size_t would be a huge number.
int DlgPolyPage::selectedElement() const {
    int i = element_choice->GetSelection();
    return i >= 0 && (size_t)i < copies.faces.size() ? i : -1;
}

// The checkbox itself is left alone: it has to stay usable to turn the edges on again.
void DlgPolyPage::enableEdges(bool on) {
    width_text->Enable(on);
    width_field->Enable(on);
    edge_tool.Enable(on);
}

// Chooses the writer and the list by id: ID_POLY_WIDTH (4) runs writePolyFields() and rebuilds the
// polyhedron list, while ID_POLY_ELEMENT (9) reaches the default and writes nothing.
void DlgPolyPage::UpdateCanvas(int id) {
    if (!preview) return;
    Scene* s = GetScene();
    if (!s) return;
    // A false result holds back only the list building; the Scene fields are still written below.
    const bool gl = PrepareView();
    zkGLCanvas* view = GetView();
    switch (id) {
        case ID_POLY_STYLE:
            // In the polyhedral model the style changes how centres and corners are drawn.
            writePolyStyle(copies, *s);
            if (gl) view->set_display_List(*s);
            break;
        case ID_POLY_MATERIAL:
            // The view applies the material when it paints: no list to rebuild.
            writePolyMaterial(copies, *s);
            break;
        case ID_POLY_OPACITY:
        case ID_POLY_EDGES:
        case ID_POLY_WIDTH:
        case ID_POLY_EDGE_COLOUR:
        case ID_POLY_EDGE_SELECT:
            // Opacity goes with the edge settings here, not with the material: it needs the list
            // rebuilt.
            writePolyFields(copies, *s);
            if (gl) view->CreatePolyList(*s);
            break;
        case ID_POLY_FACE_COLOUR:
        case ID_POLY_FACE_SELECT:
            writePolyFaces(copies, *s);
            if (gl) view->CreatePolyList(*s);
            break;
        default:
            break;
    }
    // Tested apart from `gl`, so the view is repainted even when no list was built. A material
    // change depends on this repaint alone.
    if (view) view->Refresh(false);
}

void DlgPolyPage::WriteWorking(Scene& s) {
    writePoly(copies, s);
}

void DlgPolyPage::WriteOpening(Scene& s) {
    restorePoly(copies, s);
}

// Apply and Cancel can change the style, which affects more than the polyhedron list, so
// CreatePolyList() alone would not be enough.
void DlgPolyPage::RebuildLists(Scene& s, zkGLCanvas& view) {
    view.set_display_List(s);
}

void DlgPolyPage::OnChkShowLine(wxCommandEvent&) {
    // The checkbox is not bound to the working copy, so its state is stored here before
    // UpdateCanvas() writes it out.
    copies.working.edges = edges_check->GetValue() ? 1 : 0;
    enableEdges(copies.working.edges != 0);
    UpdateCanvas(ID_POLY_EDGES);
}

void DlgPolyPage::OnColour(wxCommandEvent& event) {
    const bool face = event.GetId() == ID_POLY_FACE_SELECT;
    // Tested before the dialog opens: without a selected element no entry could take the colour.
    if (face && selectedElement() < 0) return;
    int* rgb = face ? face_rgb : copies.working.edge_rgb;
    // The mask keeps each channel within one byte: 300 would open as 44.
    wxColour c = wxGetColourFromUser(this, wxColour(rgb[0] & 255, rgb[1] & 255, rgb[2] & 255));
    // A cancelled dialog returns an invalid colour; the row, the copies and the Scene then stay as
    // they were.
    if (!c.IsOk()) return;
    (face ? face_tool : edge_tool).SetValue(c.Red(), c.Green(), c.Blue());
    changed(event.GetId());
}

// A spin box stepped, a field or the picker committed, a colour chosen.
void DlgPolyPage::changed(int id) {
    if (id == ID_POLY_EDGE_COLOUR) edge_tool.UpdateColour();
    if (id == ID_POLY_FACE_COLOUR) face_tool.UpdateColour();
    if (id == ID_POLY_FACE_COLOUR || id == ID_POLY_FACE_SELECT) {
        int i = selectedElement();
        if (i < 0) return;
        // Must come before UpdateCanvas(), because writePolyFaces() is given `copies` and not the
        // shared buffer.
        for (int k = 0; k < 3; ++k) copies.faces[(size_t)i].rgb[k] = face_rgb[k];
    }
    UpdateCanvas(id);
}

void DlgPolyPage::OnSpinCtrl(wxSpinEvent& event) {
    changed(event.GetId());
}

// Also receives the event that PolyModePanel::Pick() sends with ID_POLY_STYLE once the new style
// is in the working copy. Skip() lets the toolkit finish its own focus handling.
void DlgPolyPage::OnKillFocus(wxFocusEvent& event) {
    changed(event.GetId());
    event.Skip();
}

// Only shows the stored colour of the newly selected element and writes nothing to the Scene.
// Earlier edits survive the switch because changed() has put them into `faces`.
void DlgPolyPage::OnAtomType(wxCommandEvent&) {
    int i = selectedElement();
    if (i < 0) return;
    const PolyFaceCopy& f = copies.faces[(size_t)i];
    face_tool.SetValue(f.rgb[0], f.rgb[1], f.rgb[2]);
}
