// "Additional Lattice Settings": edits a phase's additional lattice setting (basis P
// and origin shift p, in the phase's cell.P), and for the orthorhombic groups with
// two origins the origin choice. The choice is only recorded while the dialog is
// open; OK moves the cell (and, when asked, the sites) and the setting number
// together; Cancel leaves the phase as it was.
#pragma once

#include <wx/dialog.h>

#include "model/math/matrix4d.h"

class Crystal;
class wxButton;
class wxRadioBox;
class zkTextCtrl;

class DlgTransform : public wxDialog {
  public:
    DlgTransform(wxWindow* parent, int id, Crystal& crystal, bool transform_atoms,
                 const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                 const wxString& name);

    // The basis test with its questions; true when the edited matrix may be used.
    bool CheckDet();

    Crystal& crystal;
    zkTextCtrl* matrix_ctrl[12];
    Matrix4d saved_setting;
    wxRadioBox* origin_box = nullptr;
    wxButton* genpos_button = nullptr;
    bool transform_atoms;

  private:
    // False when a field refused its text: it is focused to be typed again.
    bool commitFields();
    // The setting number the recorded origin choice stands for.
    int chosenSetting() const;
    void OnGenPos(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
};
