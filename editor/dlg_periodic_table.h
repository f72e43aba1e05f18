// The element picker: a periodic table of buttons; a click ends it with wxID_OK and
// GetSymbol() gives the element, Escape or the close box end it with wxID_CANCEL.
#pragma once

#include <wx/dialog.h>

class DlgPeriodicTable : public wxDialog {
  public:
    DlgPeriodicTable(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style, const wxString& name);
    wxString GetSymbol() const { return symbol; }

  private:
    wxString symbol;
    void OnButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
};
