/*
 * Turns the view to look along a direction [u v w] or along the normal to (h k l), with a second
 * vector for up. The constructor copies both vectors from the Scene into members that the text
 * fields edit, and storeVectors writes them back. Apply commits the typed text, builds a matrix
 * from the vectors and the first crystal's cell, and loads it into the Scene's rotation. The
 * current orientation is kept in two tables, which calc_vectors fills together and set_matrix_tab
 * shows one at a time, so the filling must come first.
 */
#include "tools/orientation_dialog.h"

#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "mainwin/window/controls.h"
#include "mainwin/window/dialog_commands.h"
#include "mainwin/window/dialog_parts.h"
#include "mainwin/window/frame.h"
#include "mainwin/window/typed_values.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/edit/view_orientation.h"

namespace {
enum { ID_MODE = 0 };

const DialogCommands kCommands{ID_ORIENTATION, ID_BTN_ORIENTATION};

// The row is the mode and the column is the field. The upward vector takes the opposite kind of
// indices to the projection vector: in mode 1 field 0 reads "h : " and field 3 reads "u : ".
const char* const kPlainLabels[2][6] = {{"u : ", "v : ", "w : ", "h : ", "k : ", "l : "},
                                        {"h : ", "k : ", "l : ", "u : ", "v : ", "w : "}};
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DlgOrient, zkSceneDialog)
    EVT_RADIOBOX(ID_MODE, DlgOrient::OnOrientModes)
    EVT_BUTTON(wxID_APPLY, DlgOrient::OnApply)
    EVT_BUTTON(wxID_CANCEL, DlgOrient::OnCancel)
    EVT_BUTTON(wxID_OK, DlgOrient::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

DlgOrient::DlgOrient(zkGLCanvas* view, int id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style, const wxString& name)
    : zkSceneDialog(view, view->scene, SLOT_ORIENT, 12, -1, true, view, id, title, pos, size, style,
                    name) {
    Scene& s = *GetScene();
    projection = s.dialogs.projVector;
    upward = s.dialogs.upVector;
    // Field widths follow the font: a character height of 16 gives 12.8, rounded to 13, so each
    // field below is 65 wide.
    const int n = (int)((float)GetCharHeight() * 0.8f + 0.5f);

    const wxString modes[2] = {"Project along [u v w]", "Project along the normal to (h k l)"};
    modeBox = new wxRadioBox(this, ID_MODE, "", wxDefaultPosition, wxDefaultSize, 2, modes, 1,
                             wxRA_SPECIFY_COLS);
    const char* opening[6] = {" u : ", " v : ", " w : ", " h : ", " k : ", " l : "};
    for (int i = 0; i < 6; ++i) {
        fieldLabels[i] = new wxStaticText(this, wxID_ANY, opening[i], wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        // Fields 0 to 2 edit the projection vector and 3 to 5 the upward one, so field 4 gets the
        // address of upward's component 1.
        double* v = i < 3 ? &projection.ptr()[i] : &upward.ptr()[i - 3];
        // Shortest form: the fields hold any direction, [1/2 0 1] as well as [1 0 2].
        fields[i] = new zkTextCtrl(this, wxID_ANY, v, -1, wxDefaultPosition, wxSize(5 * n, -1),
                                   wxTE_PROCESS_ENTER);
    }
    // The labels have to exist before set_matrix_tab writes into them.
    for (wxStaticText*& t : tableLabels) t = new wxStaticText(this, wxID_ANY, "");
    calc_vectors(s.rotation.m);
    set_matrix_tab(0);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(modeBox, 0, wxALL, 5);
    wxStaticBoxSizer* current = new wxStaticBoxSizer(wxVERTICAL, this, "Current orientation");
    wxFlexGridSizer* table = new wxFlexGridSizer(4, 3, 0);
    const char* rows[3] = {"x: ", "y: ", "z: "};
    for (int r = 0; r < 3; ++r) {
        table->Add(new wxStaticText(this, wxID_ANY, rows[r]), 0, wxLEFT, 1);
        for (int k = 0; k < 3; ++k) table->Add(tableLabels[3 * r + k], 0, wxLEFT, 1);
    }
    current->Add(table, 0, wxALL, 5);
    top->Add(current, 0, wxALL, 5);
    wxStaticBoxSizer* direction = new wxStaticBoxSizer(wxVERTICAL, this, "View direction");
    wxFlexGridSizer* two = new wxFlexGridSizer(2, 3, 0);
    two->Add(new wxStaticText(this, wxID_ANY, "Projection vector"), 0, wxALIGN_RIGHT | wxRIGHT, 5);
    two->Add(new wxStaticText(this, wxID_ANY, "Upward vector"), 0, wxALIGN_RIGHT | wxRIGHT, 5);
    for (int g = 0; g < 2; ++g) {
        wxFlexGridSizer* grid = new wxFlexGridSizer(2, 3, 0);
        for (int i = 3 * g; i < 3 * g + 3; ++i) {
            grid->Add(fieldLabels[i], 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxLEFT,
                      g == 0 ? 5 : 20);
            grid->Add(fields[i], 0, wxLEFT, 1);
        }
        two->Add(grid, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 5);
    }
    direction->Add(two, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(direction, 0, wxEXPAND | wxALL, 5);
    top->Add(CreateBtnSizer(this), 0, wxALL, 10);
    SetSizer(top);
    FitWithRememberedHeight(-1);
}

// Switching mode changes only captions and the table shown. The typed numbers stay, and the next
// Apply reads them as the other kind of indices.
void DlgOrient::OnOrientModes(wxCommandEvent&) {
    int mode = modeBox->GetSelection() == 0 ? 0 : 1;
    for (int i = 0; i < 6; ++i) fieldLabels[i]->SetLabel(kPlainLabels[mode][i]);
    set_matrix_tab(mode);
}

// Cells are stored row by row, so row 1, column 2 goes to tableLabels[5]. The format forces a sign
// and pads to ten characters: 0.5 becomes "+0.5000" after three spaces.
void DlgOrient::set_matrix_tab(int mode) {
    double(*t)[3] = mode == 0 ? uvw_table : hkl_table;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            tableLabels[3 * r + k]->SetLabel(wxString::Format("%+10.4f", t[r][k]));
}

void DlgOrient::calc_vectors(const double* rotation) {
    Scene* s = GetScene();
    // Without a crystal there is no cell to convert with, so the tables keep their previous
    // contents.
    if (!s || s->crystals.empty()) return;
    Crystal& c = *s->crystals[0];
    ::calc_vectors(rotation, c.c_to_xyz, c.r_to_xyz, uvw_table, hkl_table);
}

bool DlgOrient::storeVectors() {
    // Commit what is being typed, as a focus change would.
    const bool taken = commitTypedValues(this);
    // The vectors go back to the Scene even when a field refused its text; the result only tells
    // the caller about the refusal.
    if (Scene* s = GetScene()) {
        s->dialogs.projVector = projection;
        s->dialogs.upVector = upward;
    }
    return taken;
}

// Flag 0 means the dialog stays open, so its tables are brought up to date; OK passes 1 because it
// closes next. False means the view was not turned.
bool DlgOrient::Apply(int flag) {
    // A refused text is typed again before the view turns.
    if (!storeVectors()) return false;
    Scene* s = GetScene();
    if (!s || s->crystals.empty()) return false;
    Crystal& c = *s->crystals[0];
    int mode = modeBox->GetSelection() == 0 ? kProjectAlongUVW : kProjectAlongHKLNormal;
    // A failure returns here, before the rotation is touched or the document is marked as
    // modified.
    if (!set_ortho_vector(mode, projection, upward, c.c_to_xyz, c.r_to_xyz, view_matrix)) {
        zkLog::StatusTxt("The projection vector has no direction; the view is left as it is.");
        return false;
    }
    s->rotation.Initialize(view_matrix);
    s->modified = 1;
    if (BringSceneToFront()) GetView()->Refresh(false);
    if (flag == 0) {
        calc_vectors(s->rotation.m);
        set_matrix_tab(modeBox->GetSelection());
    }
    return true;
}

void DlgOrient::OnApply(wxCommandEvent&) {
    Apply(0);
    SetReturnCode(wxID_APPLY);
}

// When Apply fails the dialog stays open, so the input can be corrected.
void DlgOrient::OnOK(wxCommandEvent&) {
    if (Apply(1)) CloseDialog(wxID_OK);
}

// Cancel keeps the typed vectors for the next opening but does not undo a rotation already
// applied. The result of storeVectors is ignored, so refused text cannot hold the dialog open.
void DlgOrient::OnCancel(wxCommandEvent&) {
    storeVectors();
    CloseDialog(wxID_CANCEL);
}

void zkFrame::OnOrient(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s || zkSceneDialog::FocusOpen(*s, SLOT_ORIENT)) return;
    // The dialog is created on the heap because Show returns at once, while the window lives on
    // after this function.
    DlgOrient* dlg = new DlgOrient(
        canvas, wxID_ANY, zkSceneDialog::TitleFor("Orientation", *s),
        zkSceneDialog::RememberedPosition(*s, 12), wxDefaultSize,
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxCLIP_CHILDREN, "dialogBox");
    dlg->Show();
}
