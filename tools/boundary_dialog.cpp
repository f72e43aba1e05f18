/*
 * Lets the user type six limits of fractional coordinates and rebuilds the scene's model inside
 * them. The constructor copies the first phase's limits into range, and the text fields are tied
 * to that copy, so typing alone does not touch the phase. Apply carries the typed values through a
 * check, a rollback snapshot, the rebuild and a first drawing, and puts the old state back if that
 * drawing is stopped. OnOK closes the dialog when Apply returns true, while OnApply keeps it open
 * either way.
 */
#include "tools/boundary_dialog.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "mainwin/window/build_feedback.h"
#include "mainwin/view/canvas_hooks.h"
#include "mainwin/window/controls.h"
#include "mainwin/window/dialog_commands.h"
#include "mainwin/window/dialog_parts.h"
#include "mainwin/window/frame.h"
#include "mainwin/window/typed_values.h"
#include "mainwin/view/gl_canvas.h"
#include "model/build/build_crystal.h"
#include "model/core/log.h"
#include "model/edit/boundary_apply.h"
#include "model/edit/edit_rollback.h"
#include "model/core/scene.h"

namespace {
const DialogCommands kCommands{ID_BOUNDARY, ID_BTN_BOUNDARY};
}

// clang-format off
wxBEGIN_EVENT_TABLE(DlgPlotRange, zkSceneDialog)
    EVT_BUTTON(wxID_APPLY, DlgPlotRange::OnApply)
    EVT_BUTTON(wxID_CANCEL, DlgPlotRange::OnCancel)
    EVT_BUTTON(wxID_OK, DlgPlotRange::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

DlgPlotRange::DlgPlotRange(zkGLCanvas* canvas, int id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
    : zkSceneDialog(canvas, canvas->scene, SLOT_PLOTRANGE, 11, -1, true, canvas, id, title, pos,
                    size, style, name) {
    // The scene must already hold a phase here; OnPlotRange gets its scene from sceneWithPhase
    // before it constructs the dialog.
    const Crystal& c = *GetScene()->crystals[0];
    for (int i = 0; i < 6; ++i) range[i] = c.boundary[i];
    // Widths follow the font: a character height of 16 gives 12.8 + 0.5, cut to 13, so a field is
    // 65 pixels wide.
    const int unit = (int)((float)GetCharHeight() * 0.8f + 0.5f);
    wxStaticBoxSizer* box =
        new wxStaticBoxSizer(wxVERTICAL, this, "Ranges of fractional coordinates");
    wxFlexGridSizer* grid = new wxFlexGridSizer(4, 3, 0);
    const char* labels[6] = {
        "x(min) = ", "x(max) = ", "y(min) = ", "y(max) = ", "z(min) = ", "z(max) = "};
    for (int i = 0; i < 6; ++i) {
        fields[i] = new zkTextCtrl(this, wxID_ANY, &range[i], -1, wxDefaultPosition,
                                   wxSize(5 * unit, -1), wxTE_PROCESS_ENTER);
        fields[i]->SetRange(-kMaxFractional, kMaxFractional);
        // Four columns put one axis on each row, minimum then maximum. Even i starts a row with a
        // margin of 10; odd i gets 25 to set the two pairs apart.
        grid->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxLEFT, i % 2 == 0 ? 10 : 25);
        grid->Add(fields[i], 0, wxLEFT, 1);
    }
    box->Add(grid, 0, wxALL, 5);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 0, wxALL, 5);
    top->Add(CreateBtnSizer(this), 0, wxALIGN_CENTER | wxALL, 10);
    SetSizer(top);
    FitWithRememberedHeight(-1);
}

bool DlgPlotRange::CheckImput() {
    return CheckBoundary(range);
}

bool DlgPlotRange::Apply() {
    // Commit what is being typed; a refused text is typed again.
    if (!commitTypedValues(this)) return false;
    Scene* s = GetScene();
    if (!s) return false;
    if (!CheckImput()) {
        zkLog::Error("%s The drawing range is left as it was.", boundaryRefusal(range).c_str());
        return false;
    }
    zkBuildFeedback feedback(GetView(), "Building the model in the new range...");
    bool ready = PrepareView();
    CanvasHooks hooks(GetView());
    // The snapshot has to be taken before ApplyBoundary changes the scene, or restore() below
    // would have nothing older to return to.
    EditRollback before(*s, false);
    // When the view could not be prepared the hooks are null, and the model is still rebuilt
    // without them.
    BoundaryResult r = ApplyBoundary(*s, range, ready ? &hooks : nullptr, &before);
    if (r == BoundaryResult::Invalid || r == BoundaryResult::TooLarge ||
        r == BoundaryResult::Stopped)
        return false;
    if (!feedback.drawn(*s, GetView())) {
        // stopped as its first picture was drawn: the range and the model as they were
        before.restore();
        // The display lists may already show the new range, so they are made again from the
        // restored model.
        if (ready) hooks.set_display_List(*s);
        zkLog::Printf("The build was stopped: the drawing range is left as it was.\n");
        return false;
    }
    return r == BoundaryResult::Applied;
}

void DlgPlotRange::OnApply(wxCommandEvent&) {
    Apply();
    SetReturnCode(wxID_APPLY);
}

void DlgPlotRange::OnOK(wxCommandEvent&) {
    if (Apply()) CloseDialog(wxID_OK);
}

void DlgPlotRange::OnCancel(wxCommandEvent&) {
    CloseDialog(wxID_CANCEL);
}

void zkFrame::OnPlotRange(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s || zkSceneDialog::FocusOpen(*s, SLOT_PLOTRANGE)) return;
    // The 11 must match the one the constructor hands to zkSceneDialog, so that the position is
    // looked up under the same slot. The dialog is modeless and outlives this handler.
    DlgPlotRange* dlg =
        new DlgPlotRange(canvas, wxID_ANY, zkSceneDialog::TitleFor("Boundary", *s),
                         zkSceneDialog::RememberedPosition(*s, 11), wxDefaultSize,
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialogBox");
    dlg->Show();
}
