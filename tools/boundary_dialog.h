// The Boundary dialog of a document: the ranges of fractional coordinates within
// which its first phase is built and drawn. The rebuild is model/edit/boundary_apply.h.
#pragma once

#include "mainwin/window/scene_dialog.h"

class zkTextCtrl;

class DlgPlotRange : public zkSceneDialog {
  public:
    DlgPlotRange(zkGLCanvas* canvas, int id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style, const wxString& name);

    bool CheckImput();
    bool Apply();
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    float range[6];  // x min, x max, y min, y max, z min, z max, as typed
    zkTextCtrl* fields[6];

  private:
    wxDECLARE_EVENT_TABLE();
};
