// Help > About: logo, banner, version and build date, notices and an OK button.
#pragma once

#include <wx/dialog.h>

class DlgAbout : public wxDialog {
  public:
    DlgAbout(wxWindow* parent, int id, const wxString& title,
             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
             long style = wxDEFAULT_DIALOG_STYLE, const wxString& name = wxEmptyString);

  private:
    // OK and Cancel end the dialog with their identifier.
    void OnButton(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// The program's version number.
extern const char* const ZELK_VERSION;
