// The Bonds dialog of a document: the bond-search rules of its first phase and the
// hydrogen-bond switch, edited in a list and written back on Apply or OK. The rules
// themselves are made and written by model/edit/bond_rules_edit.h.
#pragma once

#include <wx/panel.h>

#include <vector>

#include "mainwin/window/scene_dialog.h"
#include "model/core/records.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListEvent;
class wxRadioBox;
class zkListCtrl;
class zkTextCtrl;

class DlgSBondPage : public wxPanel {
  public:
    DlgSBondPage(wxWindow* parent, Scene* scene, int id, const wxPoint& pos, const wxSize& size,
                 long style, const wxString& name);

    // Fills the species choices and the hydrogen switch from the first phase's sites,
    // and the list from the working rules.
    void Update();
    // Writes the working rules and the switch back and rebuilds the document.
    bool Apply(Scene& scene, zkGLCanvas* view, bool viewReady);
    // The document went away: nothing of it is reached from now on.
    void Forget() { scene = nullptr; }

  private:
    Scene* scene;
    wxRadioBox* mode_radio;
    wxChoice* a1_choice;
    wxChoice* a2_choice;
    zkTextCtrl* max_text;
    zkTextCtrl* min_text;
    wxCheckBox* boundary_check;
    wxCheckBox* polyhedra_check;
    wxCheckBox* hbond_check;
    zkListCtrl* rule_list;
    wxButton* modify_button;
    wxButton* delete_button;
    float min_length = 0;
    float max_length = 0;
    std::vector<_BONDSINI> working_rules;  // of the first phase

    _BONDSINI GetBondParam();
    // Commits the lengths typed; false, with the field focused, when they are refused or
    // can find no bond.
    bool lengthsTaken();
    void SetBondsList(const _BONDSINI& rule, long row);
    void EnableChoices();
    int SelectedRow();
    void OnSearchMode(wxCommandEvent& event);
    void OnSelected(wxListEvent& event);
    void OnDeselected(wxListEvent& event);
    void Add(wxCommandEvent& event);
    void Modify(wxCommandEvent& event);
    void Del(wxCommandEvent& event);
    void Clear(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

class DlgSBond : public zkSceneDialog {
  public:
    DlgSBond(zkGLCanvas* canvas, int id, const wxString& title, const wxPoint& pos,
             const wxSize& size, long style, const wxString& name);

    DlgSBondPage* page;

    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

  protected:
    void OnDetached() override { page->Forget(); }

  private:
    bool apply();
    void OnIdle(wxIdleEvent& event);

    wxDECLARE_EVENT_TABLE();
};
