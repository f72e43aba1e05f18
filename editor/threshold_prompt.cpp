#include "editor/threshold_prompt.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "mainwin/window/controls.h"
#include "mainwin/window/typed_values.h"

bool AskMergeThreshold(wxWindow* parent, float* t) {
    float value = *t;
    wxDialog dlg(parent, wxID_ANY, "Threshold", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(&dlg, wxID_ANY, "Merge sites closer than "), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    // Six decimals, as the threshold is held (0.000001, not 1e-06); more where a value set
    // elsewhere has them.
    zkTextCtrl* field = new zkTextCtrl(&dlg, wxID_ANY, &value, 6, wxDefaultPosition,
                                       wxSize(100, -1), wxTE_PROCESS_ENTER);
    row->Add(field, 0, wxALIGN_CENTER | wxALL, 5);
    row->Add(new wxStaticText(&dlg, wxID_ANY, "(fractional coordinates, per axis)"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    wxButton* ok = new wxButton(&dlg, wxID_OK, "OK");
    row->Add(ok, 0, wxALIGN_CENTER | wxALL, 5);
    row->Add(new wxButton(&dlg, wxID_CANCEL, "Cancel"), 0, wxALIGN_CENTER | wxALL, 5);
    ok->SetDefault();
    // OK, and Enter in the field, take the value; a refused text keeps the prompt open with
    // the field selected to be typed again: nothing is merged with a threshold not given.
    auto take = [&](wxCommandEvent&) {
        if (commitTypedValues(&dlg)) dlg.EndModal(wxID_OK);
    };
    field->Bind(wxEVT_TEXT_ENTER, take);
    ok->Bind(wxEVT_BUTTON, take);
    dlg.SetSizerAndFit(row);
    field->SetFocus();
    field->SelectAll();
    // The close box and Escape press the Cancel button.
    if (dlg.ShowModal() != wxID_OK) return false;
    *t = value;
    return true;
}
