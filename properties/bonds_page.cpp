/*
 * Builds a page whose controls edit a working copy of the scene's bond settings and shows each
 * change in the canvas at once. Most controls are handed pointers into copies.working; the two
 * radio boxes are not, so their handlers copy the selection themselves. Each handler then passes a
 * control id to UpdateCanvas, which writes the matching group of values to the scene and rebuilds
 * lists where needed. The opening values stay apart in copies.opening, so that WriteOpening can
 * put the scene back.
 */
#include "properties/bonds_page.h"

#include <wx/colordlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"

// The notebook becomes the wxWidgets parent and deletes the page with itself, so the caller must
// not delete it.
zkPropertyPage* makeBondsPage(wxWindow* notebook, zkSceneDialog* owner) {
    return new DlgBondsPage(notebook, owner, wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
}

// clang-format off
wxBEGIN_EVENT_TABLE(DlgBondsPage, zkPropertyPage)
    EVT_RADIOBOX(ID_BOND_STYLE, DlgBondsPage::OnBondMode)
    EVT_RADIOBOX(ID_HBOND_STYLE, DlgBondsPage::OnHBondMode)
    EVT_BUTTON(ID_BOND_SELECT, DlgBondsPage::OnColour)
    EVT_SPINCTRL(wxID_ANY, DlgBondsPage::OnSpinCtrl)
    EVT_KILL_FOCUS(DlgBondsPage::OnKillFocus)
wxEND_EVENT_TABLE()
// clang-format on

DlgBondsPage::DlgBondsPage(wxWindow* parent, zkSceneDialog* owner, long style)
    : zkPropertyPage(parent, owner, style) {
    const int h = GetCharHeight();
    // The scene must exist here, as the pointer is dereferenced untested. The copies are loaded
    // before any control is created, because the controls are given addresses inside them.
    copies = loadBonds(*GetScene());
    // This has to be a reference: the addresses passed on below must point into the member, which
    // lives as long as the page, and not into a local copy.
    BondValues& w = copies.working;
    const int labelFlags = wxLEFT | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;

    // Left column: material above resolution.
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(mat_tool.Create(this, ID_BOND_MATERIAL, &w.mat.ambient, &w.mat.diffuse,
                              &w.mat.specular, &w.mat.shininess),
              0, wxEXPAND | wxALL, 5);
    left->Add(ResolutionBox(ID_BOND_STACKS, &w.stacks, 1, ID_BOND_SLICES, &w.slices, stacks_spin,
                            slices_spin),
              0, wxEXPAND | wxALL, 5);

    // Right column: the two styles.
    const wxString bondStyles[4] = {"Unicolor cylinder", "Bicolor cylinder", "Color line",
                                    "Gradient line"};
    const wxString hbondStyles[3] = {"Solid line", "Dotted line", "Dashed line"};
    style_box = new wxRadioBox(this, ID_BOND_STYLE, "Bond style", wxDefaultPosition, wxDefaultSize,
                               4, bondStyles, 1, wxRA_SPECIFY_COLS);
    hstyle_box = new wxRadioBox(this, ID_HBOND_STYLE, "Hydrogen bond style", wxDefaultPosition,
                                wxDefaultSize, 3, hbondStyles, 1, wxRA_SPECIFY_COLS);
    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    right->Add(style_box, 0, wxEXPAND | wxALL, 5);
    right->Add(hstyle_box, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxEXPAND);
    columns->Add(right, 0, wxEXPAND);

    // Below both: radius, width and colour.
    wxStaticBoxSizer* rcBox = new wxStaticBoxSizer(wxVERTICAL, this, "Radius and color");
    wxFlexGridSizer* rcGrid = new wxFlexGridSizer(2, 3, 0);
    radius_field = new zkTextCtrl(this, ID_BOND_RADIUS, &w.radius, kBondRadiusDecimals,
                                  wxDefaultPosition, wxSize(5 * h, -1), wxTE_PROCESS_ENTER);
    width_field = new zkTextCtrl(this, ID_BOND_WIDTH, &w.line_width, kBondWidthDecimals,
                                 wxDefaultPosition, wxSize(5 * h, -1), wxTE_PROCESS_ENTER);
    radius_field->SetRange(kBondRadiusRange);
    width_field->SetRange(kLineWidthRange);
    rcGrid->Add(new wxStaticText(this, wxID_ANY, "Radius (cylinder): "), 0, labelFlags, 5);
    rcGrid->Add(radius_field, 0, wxLEFT, 1);
    rcGrid->Add(new wxStaticText(this, wxID_ANY, "Width (line): "), 0, labelFlags, 5);
    rcGrid->Add(width_field, 0, wxLEFT, 1);
    rcBox->Add(rcGrid, 0, wxALL, 5);
    rcBox->Add(colour_tool.Create(this, ID_BOND_COLOUR, ID_BOND_SELECT, "Color: ", &w.rgb[0],
                                  &w.rgb[1], &w.rgb[2]),
               0, wxALL, 5);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 0, wxEXPAND);
    top->Add(rcBox, 0, wxEXPAND | wxALL, 5);

    // A stored style outside the list selects nothing: the first choice stays shown.
    int sel = guardedChoice(w.style, 4);
    // SetSelection sends no event in wxWidgets, so filling in the boxes does not run OnBondMode or
    // OnHBondMode.
    if (sel >= 0) style_box->SetSelection(sel);
    sel = guardedChoice(w.hstyle, 3);
    if (sel >= 0) hstyle_box->SetSelection(sel);

    SetSizer(top);
    // Turned on last: until then UpdateCanvas returns at once, so an event raised while the
    // controls are being built cannot write to the scene.
    preview = true;
}

void DlgBondsPage::UpdateCanvas(int id) {
    if (!preview) return;
    Scene* s = GetScene();
    if (!s) return;
    const bool gl = PrepareView();
    zkGLCanvas* view = GetView();
    if (id == ID_BOND_MATERIAL) {
        // The view applies the bond material when it paints: no list to rebuild.
        writeBondMaterial(copies, *s);
    } else if (id >= ID_BOND_STACKS && id <= ID_BOND_COLOUR) {
        // The test relies on the numbering of the enum: 15001 to 15008 cover resolution, styles,
        // radius, width and colour. The style box, 15003, therefore rebuilds both lists, while the
        // select button, 15009, falls through to the plain return.
        writeBondFields(copies, *s);
        if (gl) {
            // The atoms list draws with the bond radius, style and colour too.
            view->CreatAtomList(*s);
            view->CreatBondList(*s);
        }
    } else {
        return;
    }
    // Reached with gl false as well, when the values are written but no list is rebuilt, so the
    // view is tested on its own here.
    if (view) view->Refresh(false);
}

void DlgBondsPage::WriteWorking(Scene& s) {
    writeBonds(copies, s);
}

// Only the scene goes back. The working values are kept, so a later WriteWorking can write the
// same edits again.
void DlgBondsPage::WriteOpening(Scene& s) {
    restoreBonds(copies.opening, s);
}

void DlgBondsPage::RebuildLists(Scene& s, zkGLCanvas& view) {
    view.CreatBondList(s);
}

void DlgBondsPage::OnBondMode(wxCommandEvent&) {
    // The index follows the order of the labels given to the box: picking "Color line" stores 2.
    copies.working.style = style_box->GetSelection();
    UpdateCanvas(ID_BOND_STYLE);
}

void DlgBondsPage::OnHBondMode(wxCommandEvent&) {
    copies.working.hstyle = hstyle_box->GetSelection();
    UpdateCanvas(ID_HBOND_STYLE);
}

void DlgBondsPage::OnColour(wxCommandEvent&) {
    int* rgb = copies.working.rgb;
    // The mask keeps each channel within one byte for wxColour: a stored 300 opens the dialog with
    // 44.
    wxColour c = wxGetColourFromUser(this, wxColour(rgb[0] & 255, rgb[1] & 255, rgb[2] & 255));
    // Cancelling the colour dialog yields an invalid colour, and nothing is changed.
    if (!c.IsOk()) return;
    colour_tool.SetValue(c.Red(), c.Green(), c.Blue());
    // Passes the id of the colour row, not of the button that was pressed, because UpdateCanvas
    // ignores the button's id.
    UpdateCanvas(ID_BOND_COLOUR);
}

void DlgBondsPage::OnSpinCtrl(wxSpinEvent& event) {
    // The table binds this handler with wxID_ANY, so it serves every spin control event that
    // reaches the page; only the colour row needs its own update before the preview.
    if (event.GetId() == ID_BOND_COLOUR) colour_tool.UpdateColour();
    UpdateCanvas(event.GetId());
}

void DlgBondsPage::OnKillFocus(wxFocusEvent& event) {
    if (event.GetId() == ID_BOND_COLOUR) colour_tool.UpdateColour();
    UpdateCanvas(event.GetId());
    // Without Skip wxWidgets would stop handling the event here, and native controls need their
    // own focus processing.
    event.Skip();
}
