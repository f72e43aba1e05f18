// The Orientation dialog of a document: the view turned to look along a lattice
// direction [u v w] or a plane normal (h k l), with a second vector for up; the current
// orientation shown in crystal terms. The arithmetic is model/edit/view_orientation.h.
#pragma once

#include "mainwin/window/scene_dialog.h"
#include "model/math/vector3.h"

class wxRadioBox;
class wxStaticText;
class zkTextCtrl;

class DlgOrient : public zkSceneDialog {
  public:
    DlgOrient(zkGLCanvas* view, int id, const wxString& title, const wxPoint& pos,
              const wxSize& size, long style, const wxString& name);

    void OnOrientModes(wxCommandEvent& event);
    void set_matrix_tab(int mode);
    void calc_vectors(const double* rotation);
    bool Apply(int flag);
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    double uvw_table[3][3] = {};
    double hkl_table[3][3] = {};
    double view_matrix[16] = {};

  private:
    wxRadioBox* modeBox;
    zkTextCtrl* fields[6];
    wxStaticText* fieldLabels[6];
    wxStaticText* tableLabels[9];
    // The two vectors as typed; they are the Scene's and are written back to it on
    // Apply, OK and Cancel, so that the next opening shows them.
    Vector3d projection, upward;

    // False when a field refused its text.
    bool storeVectors();

    wxDECLARE_EVENT_TABLE();
};
