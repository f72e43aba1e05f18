/*
 * Builds a page for light and depth-cueing and previews each edit in the canvas. The values live
 * in three places while the page is open: intensities and the depth-cueing flag in copies.working,
 * the two depths in the ramp window, and the light's rotation in the ball. gather() brings the
 * last two into the working copy and has to run before anything is written to the scene.
 * UpdateCanvas then writes just the group that the given control id belongs to, whereas
 * WriteWorking writes the whole copy.
 */
#include "properties/general1_page.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstring>

#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"
#include "properties/depth_ramp_window.h"
#include "properties/light_ball.h"

zkPropertyPage* makeGeneral1Page(wxWindow* notebook, zkSceneDialog* owner) {
    return new DlgGeneralPage2(notebook, owner, wxTAB_TRAVERSAL);
}

// clang-format off
wxBEGIN_EVENT_TABLE(DlgGeneralPage2, zkPropertyPage)
    EVT_CHECKBOX(ID_G1_FOG, DlgGeneralPage2::OnCheckFog)
    EVT_SPINCTRL(wxID_ANY, DlgGeneralPage2::OnSpinCtrl)
    EVT_KILL_FOCUS(DlgGeneralPage2::OnKillFocus)
wxEND_EVENT_TABLE()
// clang-format on

DlgGeneralPage2::DlgGeneralPage2(wxWindow* parent, zkSceneDialog* owner, long style)
    : zkPropertyPage(parent, owner, style) {
    const int h = GetCharHeight();
    // Loaded before the controls are created, since the spin controls keep addresses inside
    // copies.working. The scene must exist at this point.
    copies = loadGeneral1(*GetScene());
    General1Values& w = copies.working;
    const int labelFlags = wxLEFT | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;

    // Light: the two intensities and the ball.
    wxStaticBoxSizer* lightBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Light");
    wxFlexGridSizer* lightGrid = new wxFlexGridSizer(2, 3, 0);
    lightGrid->Add(new wxStaticText(this, wxID_ANY, "Ambient: "), 0, labelFlags, 5);
    ambient_spin = new zkSpinCtrl(this, ID_G1_AMBIENT, &w.ambient, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, 100, 0, "wxSpinCtrl");
    lightGrid->Add(ambient_spin, 0, wxLEFT, 1);
    lightGrid->Add(new wxStaticText(this, wxID_ANY, "Diffuse: "), 0, labelFlags, 5);
    diffuse_spin = new zkSpinCtrl(this, ID_G1_DIFFUSE, &w.diffuse, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, 0, 100, 0, "wxSpinCtrl");
    lightGrid->Add(diffuse_spin, 0, wxLEFT, 1);
    ball = new GLCanvasLight(this, this, ID_G1_BALL, wxDefaultPosition, wxSize(100, 100), 0,
                             wxEmptyString, gl_attrib);
    ball->SetMinSize(wxSize(100, 100));
    lightBox->Add(lightGrid, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    lightBox->Add(ball, 0, wxALL, 5);

    // Depth-cueing: the switch, the two depths and the ramp with its axis labels.
    wxStaticBoxSizer* fogBox = new wxStaticBoxSizer(wxVERTICAL, this, "Depth-cueing");
    ramp = new FogSettingWindow(this, wxID_ANY);
    // The ramp holds the live depths: the two fields below are bound to its members and not to w,
    // so it can repaint from them directly.
    ramp->start_depth = w.fog_start;
    ramp->end_depth = w.fog_end;
    fog_check = new wxCheckBox(this, ID_G1_FOG, "Enable depth-cueing");
    // Any nonzero flag shows as ticked. A scene that holds 1 keeps it until the box is clicked;
    // switching off and on again stores 2.
    fog_check->SetValue(w.fog_flag != 0);
    fogBox->Add(fog_check, 0, wxALL, 5);
    wxFlexGridSizer* depthGrid = new wxFlexGridSizer(2, 3, 0);
    start_text = new wxStaticText(this, wxID_ANY, "Starting depth: ");
    start_field = new zkTextCtrl(this, ID_G1_START, &ramp->start_depth, -1, wxDefaultPosition,
                                 wxSize(5 * h, -1), wxTE_PROCESS_ENTER);
    end_text = new wxStaticText(this, wxID_ANY, "Ending depth: ");
    end_field = new zkTextCtrl(this, ID_G1_END, &ramp->end_depth, -1, wxDefaultPosition,
                               wxSize(5 * h, -1), wxTE_PROCESS_ENTER);
    depthGrid->Add(start_text, 0, labelFlags, 5);
    depthGrid->Add(start_field, 0, wxLEFT, 1);
    depthGrid->Add(end_text, 0, labelFlags, 5);
    depthGrid->Add(end_field, 0, wxLEFT, 1);
    fogBox->Add(depthGrid, 0, wxALL, 5);

    wxFlexGridSizer* rampGrid = new wxFlexGridSizer(2, 1, 0);
    // The stretch spacers push "100%" and "0%" to the two ends of the column, which wxEXPAND makes
    // as tall as the ramp beside it.
    wxBoxSizer* scale = new wxBoxSizer(wxVERTICAL);
    scale->Add(new wxStaticText(this, wxID_ANY, "100%"), 0, wxALIGN_RIGHT);
    scale->AddStretchSpacer();
    scale->Add(new wxStaticText(this, wxID_ANY, "Relative\nintensity", wxDefaultPosition,
                                wxDefaultSize, wxALIGN_RIGHT),
               0, wxALIGN_RIGHT | wxRIGHT, 15);
    scale->AddStretchSpacer();
    scale->Add(new wxStaticText(this, wxID_ANY, "0%"), 0, wxALIGN_RIGHT);
    rampGrid->Add(scale, 0, wxEXPAND);
    rampGrid->Add(ramp, 0);
    // Puts three labels at the left, middle and right of a row. The spacers take up spare width
    // only, so the row must be added with wxEXPAND to reach across the ramp.
    auto axisRow = [&](const char* a, const char* b, const char* c) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, a));
        row->AddStretchSpacer();
        row->Add(new wxStaticText(this, wxID_ANY, b));
        row->AddStretchSpacer();
        row->Add(new wxStaticText(this, wxID_ANY, c));
        return row;
    };
    // An empty first cell moves the axis labels into the second column, under the ramp.
    rampGrid->AddSpacer(0);
    rampGrid->Add(axisRow("-3", "0", "3"), 0, wxEXPAND);
    rampGrid->AddSpacer(0);
    rampGrid->Add(axisRow("Near", "Distance", "Far"), 0, wxEXPAND | wxTOP, 5);
    fogBox->Add(rampGrid, 0, wxALL, 5);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* firstRow = new wxBoxSizer(wxHORIZONTAL);
    firstRow->Add(lightBox, 0, wxALL, 5);
    top->Add(firstRow, 0, wxALL, 5);
    top->Add(fogBox, 0, wxALL, 5);

    enableDepths(w.fog_flag != 0);
    // UpdateCanvas does nothing before this, which also keeps gather() from reading the ramp or
    // the ball while they do not exist yet.
    preview = true;
    SetSizer(top);
}

// Greys out the depth rows without touching their values, so switching depth-cueing back on finds
// the same depths.
void DlgGeneralPage2::enableDepths(bool on) {
    start_text->Enable(on);
    start_field->Enable(on);
    end_text->Enable(on);
    end_field->Enable(on);
}

void DlgGeneralPage2::gather() {
    copies.working.fog_start = ramp->start_depth;
    copies.working.fog_end = ramp->end_depth;
    // Copies the whole matrix as raw bytes, so light_rot must have the same element type and at
    // least the same size as the ball's matrix.
    std::memcpy(copies.working.light_rot, ball->light_rotation.m, sizeof ball->light_rotation.m);
}

// The scene is written even when the view's context cannot be prepared; only the GL calls depend
// on gl. An id outside the cases leaves both the scene and the picture as they were.
void DlgGeneralPage2::UpdateCanvas(int id) {
    if (!preview) return;
    Scene* s = GetScene();
    if (!s) return;
    gather();
    // The ball's context may be current: the view's is made current before any GL call.
    const bool gl = PrepareView();
    zkGLCanvas* view = GetView();
    switch (id) {
        case ID_G1_AMBIENT:
        case ID_G1_DIFFUSE:
            writeGeneral1Lights(copies, *s);
            // Light settings are state of the GL context, so changed intensities have to be sent
            // again; writing them to the scene is not enough.
            if (gl) view->set_lights(*s);
            break;
        case ID_G1_BALL:
            writeGeneral1Direction(copies, *s);
            if (gl) view->set_lights(*s);
            break;
        case ID_G1_FOG:
        case ID_G1_START:
        case ID_G1_END:
            // The view applies depth-cueing on every repaint: no list to rebuild.
            writeGeneral1Fog(copies, *s);
            break;
        default:
            return;
    }
    if (view) view->Refresh(false);
}

void DlgGeneralPage2::WriteWorking(Scene& s) {
    gather();
    writeGeneral1(copies, s);
}

// Puts back the scene alone: the fields, the ramp and the ball go on showing the edited values,
// which WriteWorking can write again.
void DlgGeneralPage2::WriteOpening(Scene& s) {
    restoreGeneral1(copies.opening, s);
}

void DlgGeneralPage2::RebuildLists(Scene& s, zkGLCanvas& view) {
    // Light and depth-cueing concern the whole picture, so the canvas is set up anew first and
    // then every list is rebuilt, in the same order as DlgAllProp::redraw().
    view.InitCanvas();
    view.set_display_List(s);
}

// DlgAllProp::Show calls this once the dialog has become visible. A wxGLCanvas can be made current
// only after its window is shown, so the ball's setup is requested here and not in the
// constructor.
void DlgGeneralPage2::OnShow() {
    if (Scene* s = GetScene()) ball->RequestSetup(*s);
    ball->Refresh(false);
}

void DlgGeneralPage2::OnCheckFog(wxCommandEvent&) {
    const bool on = fog_check->GetValue();
    copies.working.fog_flag = on ? 2 : 0;
    enableDepths(on);
    UpdateCanvas(ID_G1_FOG);
}

void DlgGeneralPage2::OnSpinCtrl(wxSpinEvent& event) {
    UpdateCanvas(event.GetId());
}

void DlgGeneralPage2::OnKillFocus(wxFocusEvent& event) {
    const int id = event.GetId();
    // Left unset on purpose: it is read only after a correction function has returned true.
    double v;
    if (id == ID_G1_START || id == ID_G1_END) {
        // Only the field being left is corrected, against the other depth as it stands, so the
        // value the user is not editing never moves.
        if (id == ID_G1_START && startDepthCorrection(ramp->start_depth, ramp->end_depth, &v))
            start_field->SetValue(v);
        if (id == ID_G1_END && endDepthCorrection(ramp->start_depth, ramp->end_depth, &v))
            end_field->SetValue(v);
        // Repaints even when no correction was needed, because the typed depth itself may have
        // changed.
        ramp->Refresh(false);
    }
    // Comes after the correction, so that gather() picks up the depths that remain in the ramp and
    // not the ones first typed.
    UpdateCanvas(id);
    event.Skip();
}
