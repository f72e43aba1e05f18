#include "editor/threshold_prompt.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "mainwin/window/controls.h"

bool AskMergeThreshold(wxWindow* parent, float* t) {
    float value = *t;
    wxDialog dlg(parent, wxID_ANY, "Threshold", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(&dlg, wxID_ANY, "Merge sites closer than "), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    zkTextCtrl* field = new zkTextCtrl(&dlg, wxID_ANY, &value, -1, wxDefaultPosition,
                                       wxSize(100, -1), wxTE_PROCESS_ENTER);
    row->Add(field, 0, wxALIGN_CENTER | wxALL, 5);
    row->Add(new wxStaticText(&dlg, wxID_ANY, "(fractional coordinates, per axis)"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    wxButton* ok = new wxButton(&dlg, wxID_OK, "OK");
    row->Add(ok, 0, wxALIGN_CENTER | wxALL, 5);
    row->Add(new wxButton(&dlg, wxID_CANCEL, "Cancel"), 0, wxALIGN_CENTER | wxALL, 5);
    ok->SetDefault();
    // Enter in the field takes the value, as OK does (the field would otherwise only
    // move the focus on).
    field->Bind(wxEVT_TEXT_ENTER, [&](wxCommandEvent&) {
        field->GetValue();
        dlg.EndModal(wxID_OK);
    });
    dlg.SetSizerAndFit(row);
    field->SetFocus();
    // The close box and Escape press the Cancel button.
    if (dlg.ShowModal() != wxID_OK) return false;
    field->GetValue();  // the text typed last, also when OK took the focus without a commit
    *t = value;
    return true;
}
