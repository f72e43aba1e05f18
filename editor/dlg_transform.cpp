/*
 * Edits the lattice setting in the live phase: the twelve text fields are bound to the elements of
 * crystal.cell.P, so committing them changes the phase before OK is pressed. View General
 * Positions and OK start the same way, committing the fields and then passing CheckDet before
 * anything is calculated. The origin choice stays in the radio box and is read from there when
 * needed. The constructor's copy of P serves twice, as the starting basis OK hands to
 * apply_cell_transform and as the value Cancel puts back.
 */
#include "editor/dlg_transform.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "editor/dlg_symmetry_op.h"
#include "mainwin/window/controls.h"
#include "mainwin/window/typed_values.h"
#include "model/symmetry/cell_transform.h"
#include "model/core/crystal.h"
#include "model/symmetry/origin_shifts.h"
#include "model/core/settings.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry.h"

namespace {

enum { ID_ORIGIN = 0, ID_GENPOS = 1 };

void inform(const char* text) {
    wxMessageBox(wxString::FromUTF8(text), MSG_WARNING_CAPTION, wxOK | wxICON_INFORMATION);
}

bool ask(const char* text) {
    return wxMessageBox(wxString::FromUTF8(text), MSG_WARNING_CAPTION,
                        wxYES_NO | wxICON_INFORMATION) == wxYES;
}

// The name is appended to progvar with nothing between, so progvar has to end in a path separator
// for "img/P_matrix.png" to resolve.
wxWindow* picture(wxWindow* parent, const char* file) {
    wxString path = wxString::FromUTF8(progvar) + file;
    return new zkStaticBitmap(parent, wxID_ANY, path);
}

}  // namespace

DlgTransform::DlgTransform(wxWindow* parent, int id, Crystal& crystal, bool transform_atoms,
                           const wxString& title, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name),
      crystal(crystal),
      saved_setting(crystal.cell.P),
      transform_atoms(transform_atoms) {
    const int h = GetCharHeight();
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    const _CELLPARAM& cell = crystal.cell;
    if (has_second_origin_setting(cell.number)) {
        // The entry or either of its texts may be missing; the generic labels then keep both
        // choices named.
        const OriginShift* o = find_origin_shift(cell.number);
        wxString texts[2] = {wxString::FromUTF8(o && o->text1 ? o->text1 : "Origin choice 1"),
                             wxString::FromUTF8(o && o->text2 ? o->text2 : "Origin choice 2")};
        // Stays null for a group without a second origin; chosenSetting and OnOK take that null to
        // mean there is no choice to apply.
        origin_box = new wxRadioBox(this, ID_ORIGIN, "&Origin choice", wxDefaultPosition,
                                    wxDefaultSize, 2, texts, 1, wxRA_SPECIFY_COLS);
        origin_box->SetSelection(cell.setting > 6 ? 1 : 0);
        top->Add(origin_box, 0, wxEXPAND | wxALL, 10);
        top->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    }

    wxBoxSizer* middle = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, "Transformation matrix");
    wxGridBagSizer* grid = new wxGridBagSizer(3, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Rotation matrix P"), wxGBPosition(0, 0),
              wxGBSpan(1, 3), wxALIGN_CENTER | wxALL, 2);
    grid->Add(new wxStaticText(this, wxID_ANY, "Origin shift p"), wxGBPosition(0, 4), wxDefaultSpan,
              wxALIGN_CENTER | wxALL, 2);
    Matrix4d& P = crystal.cell.P;
    // The matrix is stored by columns but shown by rows: row 0, column 1 is matrix_ctrl[1] and
    // P.m[4]. The shift is in m[12] to m[14], shown by matrix_ctrl[9] to matrix_ctrl[11].
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            matrix_ctrl[3 * r + c] =
                new zkTextCtrl(this, wxID_ANY, &P.m[4 * c + r], -1, wxDefaultPosition,
                               wxSize(3 * h, -1), wxTE_PROCESS_ENTER);
            grid->Add(matrix_ctrl[3 * r + c], wxGBPosition(r + 1, c), wxDefaultSpan, wxALL, 2);
        }
        grid->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL),
                  wxGBPosition(r + 1, 3), wxDefaultSpan, wxEXPAND | wxALL, 2);
        matrix_ctrl[9 + r] = new zkTextCtrl(this, wxID_ANY, &P.m[12 + r], 6, wxDefaultPosition,
                                            wxSize(6 * h, -1), wxTE_PROCESS_ENTER);
        grid->Add(matrix_ctrl[9 + r], wxGBPosition(r + 1, 4), wxDefaultSpan, wxALL, 2);
    }
    box->Add(grid, 0, wxALL, 5);
    genpos_button = new wxButton(this, ID_GENPOS, "View General Positions");
    box->Add(genpos_button, 0, wxALIGN_CENTER | wxALL, 5);
    middle->Add(box, 0, wxALL, 10);
    middle->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL),
                0, wxEXPAND | wxTOP | wxBOTTOM, 10);
    wxBoxSizer* help = new wxBoxSizer(wxVERTICAL);
    help->Add(new wxStaticText(this, wxID_ANY,
                               "The new basis vectors a', b', c' are related to the basis vectors "
                               "a, b, c by"),
              0, wxALL, 5);
    help->Add(picture(this, "img/P_matrix.png"), 0, wxALIGN_CENTER | wxALL, 5);
    help->Add(new wxStaticText(this, wxID_ANY, "A shift of origin is defined by the shift vector"),
              0, wxALL, 5);
    help->Add(picture(this, "img/origin_shift.png"), 0, wxALIGN_CENTER | wxALL, 5);
    middle->Add(help, 0, wxALL, 10);
    top->Add(middle, 0, wxEXPAND);

    // The general positions of the phase's own group and origin.
    update_symmetry(crystal.cell, crystal.symmpos, crystal.n_symmpos);
    if (crystal.n_symmpos == 0) {
        genpos_button->Enable(false);
        top->Add(new wxStaticText(this, wxID_ANY,
                                  "The space-group table has no positions for this group and "
                                  "setting."),
                 0, wxLEFT | wxRIGHT, 10);
    }
    top->Add(CreateButtonSizer(wxOK | wxCANCEL | wxNO_DEFAULT), 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(top);

    // These handlers do not skip the event, so wxDialog's default handling does not follow; a
    // default OK would close the dialog even after CheckDet had refused the matrix.
    Bind(wxEVT_BUTTON, &DlgTransform::OnGenPos, this, ID_GENPOS);
    Bind(wxEVT_BUTTON, &DlgTransform::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &DlgTransform::OnCancel, this, wxID_CANCEL);
}

bool DlgTransform::commitFields() {
    return commitTypedValues(this);
}

// The second origin adds 6 to the axis setting. Setting 9 with the first origin gives 3, and 3
// with the second gives 9. Taking the 6 off first keeps 9 with the second origin at 9 instead of
// 15.
int DlgTransform::chosenSetting() const {
    int s = crystal.cell.setting;
    if (!origin_box) return s;
    int axes = s > 6 ? s - 6 : s;
    return origin_box->GetSelection() == 1 ? axes + 6 : axes;
}

// The two hard refusals come before the questions, so nobody is asked to confirm a matrix that
// cannot be used. A matrix flagged as both left-handed and volume-changing raises both questions,
// and a No to either stops the caller.
bool DlgTransform::CheckDet() {
    BasisCheck k = check_basis(crystal.cell.P);
    if (k.singular) {
        inform(MSG_SINGULAR_BASIS);
        return false;
    }
    if (!Symmetry::BasisIsLatticeBasis(crystal.cell.number, chosenSetting(), crystal.symmpos,
                                       crystal.n_symmpos, crystal.cell.P)) {
        inform(MSG_NOT_LATTICE_BASIS);
        return false;
    }
    if (k.left_handed && !ask(MSG_LEFT_HANDED_BASIS)) return false;
    if (k.volume_changes && !ask(MSG_VOLUME_CHANGE)) return false;
    return true;
}

void DlgTransform::OnGenPos(wxCommandEvent&) {
    if (!commitFields() || !CheckDet()) return;
    // The chosen origin goes into a copy of the cell, so looking at the positions does not change
    // the phase's setting number. The phase's symmpos and symop are rebuilt, because the viewer
    // reads its operations from the phase.
    _CELLPARAM cell = crystal.cell;
    cell.setting = chosenSetting();
    update_symmetry(cell, crystal.symmpos, crystal.n_symmpos);
    Symmetry::CreateSymmetryOP(cell.number, cell.setting, crystal.symmpos, crystal.n_symmpos,
                               crystal.cell.P, crystal.symop);
    DlgSymmetryOP viewer(this, wxID_ANY, &crystal, "Equivalent Positions", nullptr, nullptr,
                         wxDefaultPosition, wxDefaultSize,
                         wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialogBox");
    viewer.ShowModal();
}

void DlgTransform::OnOK(wxCommandEvent&) {
    if (!commitFields() || !CheckDet()) return;
    // 0 means the group has no origin choice; otherwise 1 or 2 for the first or second origin.
    int origin = origin_box ? origin_box->GetSelection() + 1 : 0;
    TransformResult done = apply_cell_transform(crystal, saved_setting, origin, transform_atoms);
    // On failure the dialog stays open with saved_setting untouched, so the matrix can be
    // corrected or cancelled.
    if (done != TRANSFORM_DONE) {
        inform(done == TRANSFORM_NOT_LATTICE ? MSG_NOT_LATTICE_BASIS : MSG_SINGULAR_BASIS);
        return;
    }
    EndModal(wxID_OK);
}

// Needed even if OK was never pressed, since viewing the positions has already committed the typed
// values to P. Escape and the close box arrive here too, as wxDialog turns them into a press of
// Cancel.
void DlgTransform::OnCancel(wxCommandEvent&) {
    crystal.cell.P = saved_setting;
    EndModal(wxID_CANCEL);
}
