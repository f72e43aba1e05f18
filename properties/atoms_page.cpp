/*
 * Builds the property page for how atoms are drawn and previews its edits in the 3D view. Controls
 * edit values held by the page: copies.working for the page-wide settings, and sel_radius and
 * sel_rgb for the element chosen in the list. Handlers move the element values into copies.specs
 * and then call UpdateCanvas, which uses the control id to decide what to write to the scene
 * before redrawing. The opening values are kept beside the working ones, so WriteOpening can put
 * them back.
 */
#include "properties/atoms_page.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"

zkPropertyPage* makeAtomsPage(wxWindow* notebook, zkSceneDialog* owner) {
    return new DlgAtomsPage(notebook, owner, wxTAB_TRAVERSAL);
}

// clang-format off
wxBEGIN_EVENT_TABLE(DlgAtomsPage, zkPropertyPage)
    EVT_CHECKBOX(ID_ATOM_PRINCIPAL, DlgAtomsPage::OnChkTEOL)
    EVT_CHECKBOX(ID_ATOM_HIDE, DlgAtomsPage::OnChkNBAtom)
    EVT_RADIOBUTTON(ID_ATOM_BALLS, DlgAtomsPage::OnAtomMode)
    EVT_RADIOBUTTON(ID_ATOM_ELLIPSOIDS, DlgAtomsPage::OnAtomMode)
    EVT_CHOICE(ID_ATOM_RADII, DlgAtomsPage::OnRadiiType)
    EVT_CHOICE(ID_ATOM_ELEMENT, DlgAtomsPage::OnAtomType)
    EVT_BUTTON(ID_ATOM_SELECT, DlgAtomsPage::OnColour)
    EVT_SPINCTRL(wxID_ANY, DlgAtomsPage::OnSpinCtrl)
    EVT_KILL_FOCUS(DlgAtomsPage::OnKillFocus)
wxEND_EVENT_TABLE()
// clang-format on

// clang-format on

DlgAtomsPage::DlgAtomsPage(wxWindow* parent, zkSceneDialog* owner, long style)
    : zkPropertyPage(parent, owner, style) {
    SetName("Atoms");
    const int h = GetCharHeight();
    // Loaded before any control exists, because the controls below take their addresses and first
    // values from these copies. The constructor needs a scene to be present.
    copies = loadAtoms(*GetScene());
    // The controls receive pointers to fields of this object, so copies must stay in place for as
    // long as they live.
    AtomValues& w = copies.working;
    // Starts with the first element, matching the selection set at the end of the constructor.
    if (!copies.specs.empty()) {
        for (int k = 0; k < 3; ++k) sel_rgb[k] = copies.specs[0].rgb[k];
        sel_radius = copies.specs[0].radius;
    }

    // Left column: material above resolution.
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(mat_tool.Create(this, ID_ATOM_MATERIAL, &w.mat.ambient, &w.mat.diffuse,
                              &w.mat.specular, &w.mat.shininess),
              0, wxEXPAND | wxALL, 5);
    left->Add(ResolutionBox(ID_ATOM_STACKS, &w.stacks, 2, ID_ATOM_SLICES, &w.slices, stacks_spin,
                            slices_spin),
              0, wxEXPAND | wxALL, 5);

    // Right: the atom style.
    wxStaticBoxSizer* styleBox = new wxStaticBoxSizer(wxVERTICAL, this, "Atom style");
    // wxRB_GROUP opens a new radio group, and the ellipsoids button created later without that
    // flag joins it. Another group started between the two would separate them.
    balls_radio = new wxRadioButton(this, ID_ATOM_BALLS, "Show as balls", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    // The position in this list is the stored radii type, so the order must not change. The count
    // 3 is repeated in the guardedChoice call below.
    const wxString radii[3] = {"Atomic", "Ionic", "van der Waals"};
    radii_text = new wxStaticText(this, wxID_ANY, "Radii type: ");
    radii_choice = new wxChoice(this, ID_ATOM_RADII, wxDefaultPosition, wxDefaultSize, 3, radii);
    ellipsoids_radio = new wxRadioButton(this, ID_ATOM_ELLIPSOIDS, "Show as thermal ellipsoids");
    probability_text = new wxStaticText(this, wxID_ANY, "Probability (%): ");
    probability_spin = new zkSpinCtrl(
        this, ID_ATOM_PROBABILITY, &w.probability, wxDefaultPosition, wxSize(5 * h, -1),
        wxSP_ARROW_KEYS, (int)kProbabilityRange.min, (int)kProbabilityRange.max, 0, "wxSpinCtrl");
    principal_check = new wxCheckBox(this, ID_ATOM_PRINCIPAL, "Show principal ellipses");
    outline_text = new wxStaticText(this, wxID_ANY, "Outline width: ");
    outline_field = new zkTextCtrl(this, ID_ATOM_OUTLINE, &w.outline_width, kOutlineWidthDecimals,
                                   wxDefaultPosition, wxSize(5 * h, -1), wxTE_PROCESS_ENTER);
    outline_field->SetRange(kLineWidthRange);
    hide_check = new wxCheckBox(this, ID_ATOM_HIDE, "Hide nonbonding atoms");
    // Lays out a label and its control side by side, indented to show that they belong to the
    // option above.
    auto row = [&](wxStaticText* label, wxWindow* control) {
        wxBoxSizer* r = new wxBoxSizer(wxHORIZONTAL);
        r->Add(label, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 20);
        r->Add(control, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
        return r;
    };
    styleBox->Add(balls_radio, 0, wxALL, 3);
    styleBox->Add(row(radii_text, radii_choice), 0, wxALL, 3);
    styleBox->Add(ellipsoids_radio, 0, wxALL, 3);
    styleBox->Add(row(probability_text, probability_spin), 0, wxALL, 3);
    styleBox->Add(principal_check, 0, wxLEFT | wxALL, 3);
    styleBox->Add(row(outline_text, outline_field), 0, wxALL, 3);
    styleBox->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 3);
    styleBox->Add(hide_check, 0, wxALL, 3);

    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxEXPAND);
    columns->Add(styleBox, 1, wxEXPAND | wxALL, 5);

    // Below: the radius and colour of one element.
    wxStaticBoxSizer* rcBox = new wxStaticBoxSizer(wxVERTICAL, this, "Radius and color");
    element_choice = new wxChoice(this, ID_ATOM_ELEMENT, wxDefaultPosition, wxSize(6 * h, -1));
    // Appended in the order of copies.specs, so a list position is also an index into specs;
    // selectedElement relies on this.
    for (const AtomSpecCopy& e : copies.specs) element_choice->Append(e.symbol);
    radius_field = new zkTextCtrl(this, ID_ATOM_RADIUS, &sel_radius, kAtomRadiusDecimals,
                                  wxDefaultPosition, wxSize(5 * h, -1), wxTE_PROCESS_ENTER);
    radius_field->SetRange(kAtomRadiusRange);
    wxBoxSizer* elementRow = new wxBoxSizer(wxHORIZONTAL);
    elementRow->Add(element_choice, 0, wxALIGN_CENTER_VERTICAL);
    elementRow->Add(new wxStaticText(this, wxID_ANY, "Radius: "), 0,
                    wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    elementRow->Add(radius_field, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
    rcBox->Add(elementRow, 0, wxALL, 5);
    // The colour controls work on sel_rgb, not on the element itself, so each handler has to copy
    // sel_rgb into copies.specs afterwards. Spin events of this tool are recognised by
    // ID_ATOM_COLOUR, and its button by ID_ATOM_SELECT.
    rcBox->Add(colour_tool.Create(this, ID_ATOM_COLOUR, ID_ATOM_SELECT, "Color: ", &sel_rgb[0],
                                  &sel_rgb[1], &sel_rgb[2]),
               0, wxALL, 5);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 0, wxEXPAND);
    top->Add(rcBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Initial states from the opening copy; a stored choice outside a list selects nothing.
    int sel = guardedChoice(copies.opening.radii_type, 3);
    if (sel >= 0) radii_choice->SetSelection(sel);
    principal_check->SetValue(copies.opening.principal != 0);
    // Unlike the principal flag, where any nonzero value ticks the box, only 1 does so here.
    hide_check->SetValue(copies.opening.hide == 1);
    // Ellipsoids can be chosen only when the copies offer anisotropic data; otherwise the button
    // is left unselected and disabled.
    if (copies.aniso_offered && copies.opening.style != 0) ellipsoids_radio->SetValue(true);
    ellipsoids_radio->Enable(copies.aniso_offered);
    // Reads the radio button and the check box, so it must follow the calls that set them.
    enableStyleRows();
    if (copies.specs.empty()) {
        // No element: nothing to select, nothing to edit.
        element_choice->Enable(false);
        radius_field->Enable(false);
        colour_tool.Enable(false);
    } else {
        element_choice->SetSelection(0);
    }

    SetSizer(top);
    // Set last, so that events raised while the controls are being created and filled cannot write
    // to the scene; UpdateCanvas returns at once until then.
    preview = true;
}

// Gives -1 both when nothing is selected and when the position lies outside specs, so callers need
// a single test before indexing.
int DlgAtomsPage::selectedElement() const {
    int i = element_choice->GetSelection();
    return i >= 0 && (size_t)i < copies.specs.size() ? i : -1;
}

// Radii type applies to balls, the probability and principal ellipses to ellipsoids. The outline
// width needs ellipsoids and ticked principal ellipses together, so this has to run after a change
// of either.
void DlgAtomsPage::enableStyleRows() {
    const bool ellipsoids = ellipsoids_radio->GetValue();
    radii_text->Enable(!ellipsoids);
    radii_choice->Enable(!ellipsoids);
    probability_text->Enable(ellipsoids);
    probability_spin->Enable(ellipsoids);
    principal_check->Enable(ellipsoids);
    const bool outline = ellipsoids && principal_check->GetValue();
    outline_text->Enable(outline);
    outline_field->Enable(outline);
}

// Writes the part of the copies that belongs to control id into the scene, then rebuilds the atom
// list and repaints. The caller must have updated copies first, since nothing is read from the
// controls here.
void DlgAtomsPage::UpdateCanvas(int id) {
    if (!preview) return;
    Scene* s = GetScene();
    if (!s) return;
    // A true result has to imply that GetView is not null, because view is used below under gl
    // alone. Without it the scene is still written, but no list is rebuilt.
    const bool gl = PrepareView();
    zkGLCanvas* view = GetView();
    if (id == ID_ATOM_MATERIAL) {
        writeAtomMaterial(copies, *s);
    } else if (id == ID_ATOM_RADIUS || id == ID_ATOM_COLOUR || id == ID_ATOM_RADII) {
        // A radius, colour or radii type change touches the elements too, so both parts are
        // written. Testing these ids before the range below keeps one that also falls inside it
        // from losing its element data.
        writeAtomFields(copies, *s);
        writeAtomSpecs(copies, *s);
    } else if (id >= ID_ATOM_BALLS && id <= ID_ATOM_OUTLINE) {
        // Depends on the order of the ids: whatever is numbered from ID_ATOM_BALLS to
        // ID_ATOM_OUTLINE counts as an atom style setting. A new id placed between them is treated
        // the same way.
        writeAtomFields(copies, *s);
    } else {
        // Other ids write nothing to the scene and only repaint the view.
        if (view) view->Refresh(false);
        return;
    }
    // Runs after the writes, as the list is made from the scene and not from the copies.
    if (gl) view->CreatAtomList(*s);
    if (view) view->Refresh(false);
}

void DlgAtomsPage::WriteWorking(Scene& s) {
    writeAtoms(copies, s);
}

void DlgAtomsPage::WriteOpening(Scene& s) {
    restoreAtoms(copies, s);
}

void DlgAtomsPage::RebuildLists(Scene& s, zkGLCanvas& view) {
    view.set_display_List(s);
}

// Serves both radio buttons; the id of the sender gives style 0 for balls and 1 for ellipsoids.
void DlgAtomsPage::OnAtomMode(wxCommandEvent& event) {
    copies.working.style = event.GetId() == ID_ATOM_BALLS ? 0 : 1;
    enableStyleRows();
    UpdateCanvas(event.GetId());
}

void DlgAtomsPage::OnRadiiType(wxCommandEvent&) {
    int type = radii_choice->GetSelection();
    if (type < 0) return;
    // Changes the radii held in copies.specs as well, so the field is reloaded below. An outdated
    // value there would be copied back into the element by OnKillFocus.
    setRadiiType(copies, type);
    int i = selectedElement();
    if (i >= 0) radius_field->SetValue(copies.specs[(size_t)i].radius);
    UpdateCanvas(ID_ATOM_RADII);
}

void DlgAtomsPage::OnChkTEOL(wxCommandEvent&) {
    copies.working.principal = principal_check->GetValue() ? 1 : 0;
    // The outline row depends on this box and has to follow it.
    enableStyleRows();
    UpdateCanvas(ID_ATOM_PRINCIPAL);
}

void DlgAtomsPage::OnChkNBAtom(wxCommandEvent&) {
    copies.working.hide = hide_check->GetValue() ? 1 : 0;
    UpdateCanvas(ID_ATOM_HIDE);
}

// Loads another element into the editing controls. No data of the elements changes, so the scene
// is not written.
void DlgAtomsPage::OnAtomType(wxCommandEvent&) {
    int i = selectedElement();
    if (i < 0) return;
    const AtomSpecCopy& e = copies.specs[(size_t)i];
    colour_tool.SetValue(e.rgb[0], e.rgb[1], e.rgb[2]);
    radius_field->SetValue(e.radius);
}

void DlgAtomsPage::OnColour(wxCommandEvent&) {
    int i = selectedElement();
    if (i < 0) return;
    // The mask brings each component into the 0 to 255 that wxColour takes; 300 would become 44.
    wxColour c =
        wxGetColourFromUser(this, wxColour(sel_rgb[0] & 255, sel_rgb[1] & 255, sel_rgb[2] & 255));
    // Cancelling the dialog yields an invalid colour, and the element keeps its old one.
    if (!c.IsOk()) return;
    // Puts the chosen colour into sel_rgb through the tool's pointers, so it must come before the
    // copy on the next line.
    colour_tool.SetValue(c.Red(), c.Green(), c.Blue());
    for (int k = 0; k < 3; ++k) copies.specs[(size_t)i].rgb[k] = sel_rgb[k];
    UpdateCanvas(ID_ATOM_COLOUR);
}

// The event table binds this with wxID_ANY, so it receives the spin events of all controls on the
// page and tells them apart by id. Colour changes need the extra copy into the selected element;
// with none selected they are ignored.
void DlgAtomsPage::OnSpinCtrl(wxSpinEvent& event) {
    if (event.GetId() == ID_ATOM_COLOUR) {
        colour_tool.UpdateColour();
        int i = selectedElement();
        if (i < 0) return;
        for (int k = 0; k < 3; ++k) copies.specs[(size_t)i].rgb[k] = sel_rgb[k];
    }
    UpdateCanvas(event.GetId());
}

// Takes over an edited value when its control loses the focus. The radius or colour goes into the
// selected element first, because UpdateCanvas writes copies.specs and knows nothing of sel_radius
// or sel_rgb.
void DlgAtomsPage::OnKillFocus(wxFocusEvent& event) {
    int i = selectedElement();
    if (event.GetId() == ID_ATOM_RADIUS && i >= 0) copies.specs[(size_t)i].radius = sel_radius;
    if (event.GetId() == ID_ATOM_COLOUR) {
        colour_tool.UpdateColour();
        if (i >= 0)
            for (int k = 0; k < 3; ++k) copies.specs[(size_t)i].rgb[k] = sel_rgb[k];
    }
    UpdateCanvas(event.GetId());
    // Lets the native control finish its own focus handling, which wxWidgets expects of focus
    // handlers.
    event.Skip();
}
