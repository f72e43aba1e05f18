// The modal editor of one vector record: direction u v w, radius, height and colour. Its OK
// refuses a radius or height that is not positive and a zero direction; Cancel leaves the
// colour as it was (typed numbers are in the record already: callers edit a copy).
#pragma once

#include <wx/dialog.h>

#include "mainwin/window/controls.h"
#include "model/core/dialogs.h"

struct _ATOM_SPIN;

class DlgAddArrow : public wxDialog {
  public:
    // pos: the remembered position, read here and written back when the editor goes.
    DlgAddArrow(wxWindow* parent, _ATOM_SPIN* spin, GeomPair* pos, int id, const wxString& title,
                const wxSize& size, long style, const wxString& name);
    ~DlgAddArrow() override;
    // Opens at the remembered position, kept on the screen.
    bool Show(bool show = true) override;

    void OnOK(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);
    void OnColourSpin(wxSpinEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    zkTextCtrl *fieldU, *fieldV, *fieldW, *fieldHeight, *fieldRadius;
    zkColourTool colour_tool;
    int red, green, blue;

  private:
    _ATOM_SPIN* spin;
    GeomPair* pos;

    wxDECLARE_EVENT_TABLE();
};
