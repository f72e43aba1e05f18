// The Vectors dialog: the generated atoms of phase 0 (filtered) beside the phase's vector
// records; records are made, edited and deleted in the vector editor and set on or removed
// from the selected atoms. The edits live in a VectorAssignments until OK or Cancel; with
// "Preview" checked the atoms show them at once. One per document (slot SLOT_ARROW, pairs
// 6 and 7; the editor remembers pair 13); it follows its document's tab on activation and
// follows the view's selection picks. A rebuild of the document resets the assignments.
#pragma once

#include <memory>

#include "mainwin/window/controls.h"
#include "mainwin/window/scene_dialog.h"
#include "model/edit/vector_assignments.h"

class Crystal;
class wxButton;
class wxCheckBox;
class wxChoice;

class DlgArrow : public zkSceneDialog {
  public:
    DlgArrow(zkGLCanvas* canvas, int id, const wxString& title, const wxPoint& pos,
             const wxSize& size, int kind, unsigned int value, long style, const wxString& name);
    ~DlgArrow() override;

    void SetFilter(unsigned int kind, unsigned int value);
    void SetAtomList();
    // Called by the view after each selection pick: marks the rows of the atoms that are
    // shown and selected, raises the dialog when there is one.
    void OnAtomSelected();

    void OnFilter1(wxCommandEvent& event);
    void OnFilter2(wxCommandEvent& event);
    void OnSelected(wxListEvent& event);
    void OnDeselected1(wxListEvent& event);
    void OnDeselected2(wxListEvent& event);
    void OnNewArrow(wxCommandEvent& event);
    void OnModArrow(wxCommandEvent& event);
    void OnDelArrow(wxCommandEvent& event);
    void OnSetArrow(wxCommandEvent& event);
    void OnRemoveArrow(wxCommandEvent& event);
    void OnPreview(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);

    // The index of the atom a row of the atom list stands for, -1 when its number is
    // unreadable or names no atom of the maps.
    long AtomOfRow(long row);
    // The selected row of the vector list when it names a record, else -1.
    long SelectedVector();

    wxChoice* kindChoice;
    wxChoice* valueChoice;
    zkListCtrl* atomList;
    zkListCtrl* vectorList;
    wxButton *btnNew, *btnEdit, *btnDelete, *btnSet, *btnRemove;
    wxCheckBox* previewBox;
    std::unique_ptr<VectorAssignments> state;

  protected:
    void OnDetached() override;

  private:
    bool list_events = false;
    const int crystal_index = 0;

    Crystal* phase();
    // Takes in a rebuild of the document before anything uses the maps; false when the
    // dialog has no document any more.
    bool sync();
    void fillVectorList();
    void refreshVectorColumn();
    void updateCanvas();
    void redrawAll();
    // Runs the vector editor over rec; true on its OK.
    bool runEditor(_ATOM_SPIN* rec, const char* title);

    wxDECLARE_EVENT_TABLE();
};
