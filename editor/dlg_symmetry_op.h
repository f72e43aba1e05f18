// The Equivalent Positions viewer: the symmetry operations of a phase as coordinate
// triplets, the selected one split into its rotation W and translation w. Opened
// modeless from the View menu for a document (it shows the document's first phase,
// read afresh at every use, so an editor's OK or Apply cannot leave it on freed data),
// or modal from the cell transformation dialog for the phase being edited.
#pragma once

#include "mainwin/window/scene_dialog.h"

class Crystal;
class Matrix4d;
class zkListCtrl;
class zkTextCtrl;
class wxListEvent;
template <class T>
class objVector;

class DlgSymmetryOP : public zkSceneDialog {
  public:
    // Either scene (modeless, registry slot) or phase (modal, no Scene) is given.
    DlgSymmetryOP(wxWindow* parent, int id, Crystal* phase, const wxString& title, Scene* scene,
                  zkGLCanvas* view, const wxPoint& pos, const wxSize& size, long style,
                  const wxString& name);

    // Empties the list and makes one line per operation of the shown phase.
    void SetSymmetryString();
    // The operations shown, or null when the Scene has gone or holds no phase.
    objVector<Matrix4d>* Operations() const;

    zkListCtrl* list;
    zkTextCtrl* fields[12];
    float values[12];

  private:
    Crystal* phase;  // modal use only
    void OnSelected(wxListEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnActivated(wxActivateEvent& event);
};
