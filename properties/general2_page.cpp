/*
 * Builds a property page whose controls edit a working copy of scene values, and previews the
 * edits in the view. The constructor loads the copies from the Scene, binds number fields and
 * colour rows to the working values and sets the remaining controls from them. Event handlers
 * bring the working values up to date and pass a control id to UpdateCanvas, which writes the
 * group of values behind that id to the Scene and refreshes the view. WriteWorking puts the whole
 * working copy into a Scene, and WriteOpening restores the opening one. Previews stay off until
 * the constructor has finished its controls.
 */
#include "properties/general2_page.h"

#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"

namespace {

// The ids serve twice: the event table matches controls by them, and UpdateCanvas picks the values
// to write by them. Other pages number their controls from 0 as well, so an id has a meaning only
// within its own page.
enum {
    ID_BKGR_SPIN = 0,
    ID_UCEL_SPIN = 1,
    ID_BKGR_SELECT = 2,
    ID_UCEL_SELECT = 3,
    ID_PERSPECTIVE = 4,
    ID_PARALLEL = 5,
    ID_SLIDER = 6,
    ID_COMPASS = 7,
    ID_AXIS_LABELS = 8,
    ID_SHOW_CELL = 9,
    ID_CELL_WIDTH = 10,
    ID_CELL_STYLE = 11
};

}  // namespace

zkPropertyPage* makeGeneral2Page(wxWindow* notebook, zkSceneDialog* owner) {
    return new DlgGeneralPage(notebook, owner, wxTAB_TRAVERSAL);
}

// clang-format off
wxBEGIN_EVENT_TABLE(DlgGeneralPage, zkPropertyPage)
    EVT_SPINCTRL(wxID_ANY, DlgGeneralPage::OnSpinCtrl)
    EVT_BUTTON(ID_BKGR_SELECT, DlgGeneralPage::OnColour)
    EVT_BUTTON(ID_UCEL_SELECT, DlgGeneralPage::OnColour)
    EVT_RADIOBUTTON(ID_PERSPECTIVE, DlgGeneralPage::OnProjectionMode)
    EVT_RADIOBUTTON(ID_PARALLEL, DlgGeneralPage::OnProjectionMode)
    EVT_COMMAND_SCROLL(ID_SLIDER, DlgGeneralPage::OnPerspective)
    EVT_CHECKBOX(ID_COMPASS, DlgGeneralPage::OnShowAxis)
    EVT_CHECKBOX(ID_AXIS_LABELS, DlgGeneralPage::OnShowAxLabel)
    EVT_RADIOBOX(ID_CELL_STYLE, DlgGeneralPage::OnUCellMode)
    EVT_CHECKBOX(ID_SHOW_CELL, DlgGeneralPage::OnShowUCell)
    EVT_KILL_FOCUS(DlgGeneralPage::OnKillFocus)
wxEND_EVENT_TABLE()
// clang-format on

DlgGeneralPage::DlgGeneralPage(wxWindow* parent, zkSceneDialog* owner, long style)
    : zkPropertyPage(parent, owner, style) {
    // The character height scales the width field with the font: at a height of 16 the field is 5
    // * 16 = 80 pixels wide.
    const int h = GetCharHeight();
    // Needs an open Scene, since the pointer is dereferenced here. The load comes before the
    // controls because several take their first state from the working values.
    copies = loadGeneral2(*GetScene());
    // A reference, not a local copy: the addresses handed to the controls below point into the
    // page's own member and stay valid after the constructor returns.
    General2Values& w = copies.working;

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    // Background
    wxStaticBoxSizer* bkgrBox = new wxStaticBoxSizer(wxVERTICAL, this, "Background color (RGB)");
    bkgrBox->AddSpacer(2);
    bkgrBox->Add(bkgr_tool.Create(this, ID_BKGR_SPIN, ID_BKGR_SELECT, wxEmptyString, &w.bkgr_rgb[0],
                                  &w.bkgr_rgb[1], &w.bkgr_rgb[2]),
                 0, wxALIGN_CENTER_HORIZONTAL);
    top->Add(bkgrBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // Projection and compass
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* projBox = new wxStaticBoxSizer(wxVERTICAL, this, "Projection");
    // wxRB_GROUP starts a radio group that the Parallel button joins, so choosing one clears the
    // other.
    persp_radio = new wxRadioButton(this, ID_PERSPECTIVE, "Perspective", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    // The slider works in whole steps from -80 to 80, while the Scene keeps a factor;
    // perspectiveSliderPosition converts one way here and perspectiveFactor the other way in
    // OnPerspective.
    persp_slider = new wxSlider(this, ID_SLIDER, perspectiveSliderPosition(w.persp_factor), -80, 80,
                                wxDefaultPosition, wxSize(161, -1), wxSL_HORIZONTAL);
    parallel_radio = new wxRadioButton(this, ID_PARALLEL, "Parallel");
    wxFlexGridSizer* sliderGrid = new wxFlexGridSizer(3);
    // The outer columns share the spare width, which keeps "Viewpoint" near the middle between
    // "Far" and "Near".
    sliderGrid->AddGrowableCol(0);
    sliderGrid->AddGrowableCol(2);
    wxBoxSizer* sliderRow = new wxBoxSizer(wxVERTICAL);
    sliderRow->Add(persp_slider, 0, wxEXPAND);
    sliderGrid->Add(new wxStaticText(this, wxID_ANY, "Far"), 0, wxALIGN_LEFT);
    sliderGrid->Add(new wxStaticText(this, wxID_ANY, "Viewpoint"), 0, wxALIGN_CENTER_HORIZONTAL);
    sliderGrid->Add(new wxStaticText(this, wxID_ANY, "Near"), 0, wxALIGN_RIGHT);
    sliderRow->Add(sliderGrid, 0, wxEXPAND);
    projBox->Add(persp_radio, 0, wxALL, 3);
    projBox->Add(sliderRow, 0, wxEXPAND);
    projBox->Add(parallel_radio, 0, wxALL, 3);
    wxStaticBoxSizer* axisBox = new wxStaticBoxSizer(wxVERTICAL, this, "Axis");
    axis_check = new wxCheckBox(this, ID_COMPASS, "Show compass");
    axis_label_check = new wxCheckBox(this, ID_AXIS_LABELS, "Show axis labels");
    axisBox->Add(axis_check, 0, wxALL, 3);
    axisBox->Add(axis_label_check, 0, wxALL, 3);
    row->Add(projBox, 0, wxALL, 5);
    row->AddStretchSpacer();
    row->Add(axisBox, 0, wxALL, 5);
    row->AddStretchSpacer();
    top->Add(row, 0, wxEXPAND);

    // Unit cell
    wxStaticBoxSizer* cellBox = new wxStaticBoxSizer(wxVERTICAL, this, "Unit cell");
    wxBoxSizer* cellRow = new wxBoxSizer(wxHORIZONTAL);
    ucel_check = new wxCheckBox(this, ID_SHOW_CELL, "Show unit cell");
    ucel_width_text = new wxStaticText(this, wxID_ANY, "Line width: ");
    ucel_width_field = new zkTextCtrl(this, ID_CELL_WIDTH, &w.ucel_line_width, kUcelWidthDecimals,
                                      wxDefaultPosition, wxSize(5 * h, -1), wxTE_PROCESS_ENTER);
    ucel_width_field->SetRange(kLineWidthRange);
    cellRow->Add(ucel_check, 0, wxALIGN_CENTER_VERTICAL);
    // Spare width is split 20 to 1 with the later spacer: of 21 spare pixels, 20 go before the
    // line width label and 1 after the field.
    cellRow->AddStretchSpacer(20);
    cellRow->Add(ucel_width_text, 0, wxALIGN_CENTER_VERTICAL);
    cellRow->Add(ucel_width_field, 0, wxALIGN_CENTER_VERTICAL);
    cellRow->AddStretchSpacer();
    const wxString styles[3] = {"Solid lines", "Dotted lines", "Dashed lines"};
    ucel_style_box = new wxRadioBox(this, ID_CELL_STYLE, "Line style", wxDefaultPosition,
                                    wxDefaultSize, 3, styles, 3, wxRA_SPECIFY_COLS);
    cellBox->Add(cellRow, 0, wxEXPAND | wxALL, 3);
    cellBox->Add(ucel_style_box, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 3);
    cellBox->Add(ucel_tool.Create(this, ID_UCEL_SPIN, ID_UCEL_SELECT, "Color: ", &w.ucel_rgb[0],
                                  &w.ucel_rgb[1], &w.ucel_rgb[2]),
                 0, wxALL, 3);
    top->Add(cellBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);

    // Initial states
    if (w.projection == 1) {
        parallel_radio->SetValue(true);
        persp_slider->Enable(false);
    } else {
        persp_radio->SetValue(true);
    }
    // show_axis holds both check boxes in one number: 0 is no compass, 1 is compass with labels, 2
    // is compass without labels. With 2, the first box is ticked and the second is clear but
    // enabled.
    axis_check->SetValue(w.show_axis > 0);
    axis_label_check->SetValue(w.show_axis == 1);
    axis_label_check->Enable(w.show_axis > 0);
    // A stored style outside the list selects nothing: the first choice stays shown.
    int sel = guardedChoice(w.ucel_type, 3);
    if (sel >= 0) ucel_style_box->SetSelection(sel);
    ucel_check->SetValue(w.show_ucel != 0);
    // New wxWidgets controls start enabled, so a call is needed just for a hidden cell.
    if (w.show_ucel == 0) enableCell(false);

    // Set last, so that events raised while the controls are built or given their values cannot
    // write to the Scene through UpdateCanvas.
    preview = true;
    SetSizer(top);
}

// Leaves ucel_check alone, because that box has to stay usable to bring the cell back.
void DlgGeneralPage::enableCell(bool on) {
    ucel_tool.Enable(on);
    ucel_style_box->Enable(on);
    ucel_width_field->Enable(on);
    ucel_width_text->Enable(on);
}

// Writes one group of values, then rebuilds what depends on it. The Scene is written even when
// PrepareView reports failure; just the GL work is left out then.
void DlgGeneralPage::UpdateCanvas(int id) {
    if (!preview) return;
    Scene* s = GetScene();
    if (!s) return;
    const bool gl = PrepareView();
    zkGLCanvas* view = GetView();
    // Shared by the compass and unit-cell cases. The axis ends come from the first crystal, so a
    // Scene without crystals gets its axis values but no new axis list.
    auto compass = [&] {
        writeGeneral2Axis(copies, *s);
        if (gl && !s->crystals.empty())
            view->create_Axis_List(*s, s->crystals[0]->axis_ends, s->show_axis, s->type,
                                   s->axis_labels);
    };
    switch (id) {
        case ID_BKGR_SPIN:
        case ID_BKGR_SELECT:
            writeGeneral2Background(copies, *s);
            // The clear colour is GL state that the next clear uses, so a new background needs no
            // display list.
            if (gl) glClearColor(s->bkgr_color[0], s->bkgr_color[1], s->bkgr_color[2], 1.0f);
            break;
        // Stands for both radio buttons: OnProjectionMode passes this id for Parallel too.
        case ID_PERSPECTIVE:
            writeGeneral2Projection(copies, *s);
            if (gl) view->InitCanvas();
            break;
        // A slider step writes the same values as a change of mode but does without InitCanvas;
        // the refresh below is enough.
        case ID_SLIDER:
            writeGeneral2Projection(copies, *s);
            break;
        case ID_COMPASS:
        case ID_AXIS_LABELS:
            compass();
            break;
        case ID_UCEL_SPIN:
        case ID_UCEL_SELECT:
        case ID_SHOW_CELL:
        case ID_CELL_WIDTH:
        case ID_CELL_STYLE:
            writeGeneral2Cell(copies, *s);
            if (gl) view->create_Cell_List(*s);
            // Cell changes also go through the compass step, after the cell list has been made.
            compass();
            break;
        // Focus losses arrive here with the id of whichever control sent them; ids without a
        // preview leave before the refresh.
        default:
            return;
    }
    if (view) view->Refresh(false);
}

void DlgGeneralPage::WriteWorking(Scene& s) {
    writeGeneral2(copies, s);
}

void DlgGeneralPage::WriteOpening(Scene& s) {
    restoreGeneral2(copies.opening, s);
}

// Makes no PrepareView check of its own, unlike UpdateCanvas, and works on the Scene and view it
// is given.
void DlgGeneralPage::RebuildLists(Scene& s, zkGLCanvas& view) {
    view.InitCanvas();
    view.set_display_List(s);
}

void DlgGeneralPage::OnColour(wxCommandEvent& event) {
    const bool bkgr = event.GetId() == ID_BKGR_SELECT;
    zkColourTool& tool = bkgr ? bkgr_tool : ucel_tool;
    int* rgb = bkgr ? copies.working.bkgr_rgb : copies.working.ucel_rgb;
    // The mask keeps each component within a byte for wxColour: 300 would become 44, and 0 to 255
    // pass unchanged.
    wxColour c = wxGetColourFromUser(this, wxColour(rgb[0] & 255, rgb[1] & 255, rgb[2] & 255));
    // Cancelling the colour dialog yields an invalid colour; the old one then stays and nothing is
    // redrawn.
    if (!c.IsOk()) return;
    tool.SetValue(c.Red(), c.Green(), c.Blue());
    UpdateCanvas(event.GetId());
}

// The table binds this to wxID_ANY, so the id tells which colour row to update before the preview.
void DlgGeneralPage::OnSpinCtrl(wxSpinEvent& event) {
    if (event.GetId() == ID_BKGR_SPIN) bkgr_tool.UpdateColour();
    if (event.GetId() == ID_UCEL_SPIN) ucel_tool.UpdateColour();
    UpdateCanvas(event.GetId());
}

void DlgGeneralPage::OnKillFocus(wxFocusEvent& event) {
    if (event.GetId() == ID_BKGR_SPIN) bkgr_tool.UpdateColour();
    if (event.GetId() == ID_UCEL_SPIN) ucel_tool.UpdateColour();
    UpdateCanvas(event.GetId());
    // Skipping lets wxWidgets carry on with its own focus handling, which native controls depend
    // on.
    event.Skip();
}

void DlgGeneralPage::OnProjectionMode(wxCommandEvent& event) {
    const bool perspective = event.GetId() == ID_PERSPECTIVE;
    // Stores 0 for perspective and 1 for parallel, the coding the constructor tests. The slider is
    // usable in perspective mode only.
    copies.working.projection = perspective ? 0 : 1;
    persp_slider->Enable(perspective);
    UpdateCanvas(ID_PERSPECTIVE);
}

void DlgGeneralPage::OnPerspective(wxScrollEvent&) {
    copies.working.persp_factor = perspectiveFactor(persp_slider->GetValue());
    UpdateCanvas(ID_SLIDER);
}

void DlgGeneralPage::OnShowAxis(wxCommandEvent&) {
    const bool on = axis_check->GetValue();
    axis_label_check->Enable(on);
    // Turning the compass back on takes up the label box as it was left: ticked gives 1, clear
    // gives 2.
    copies.working.show_axis = on ? (axis_label_check->GetValue() ? 1 : 2) : 0;
    UpdateCanvas(ID_COMPASS);
}

void DlgGeneralPage::OnShowAxLabel(wxCommandEvent&) {
    // No test for 0 is needed, as the label box is enabled only while the compass is shown.
    copies.working.show_axis = axis_label_check->GetValue() ? 1 : 2;
    UpdateCanvas(ID_AXIS_LABELS);
}

void DlgGeneralPage::OnShowUCell(wxCommandEvent&) {
    const bool on = ucel_check->GetValue();
    copies.working.show_ucel = on ? 1 : 0;
    enableCell(on);
    UpdateCanvas(ID_SHOW_CELL);
}

void DlgGeneralPage::OnUCellMode(wxCommandEvent&) {
    // The position in the box is the stored style: 0 solid, 1 dotted, 2 dashed.
    copies.working.ucel_type = ucel_style_box->GetSelection();
    UpdateCanvas(ID_CELL_STYLE);
}
