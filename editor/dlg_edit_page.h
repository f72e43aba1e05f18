// The one page of the structure editor: title, space group and setting, lattice
// parameters, displacement kinds and the site list of a working copy of the
// document's first phase. Nothing reaches the document before OnApply.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <string>

#include "model/core/records.h"
#include "model/edit/site_list.h"

class Crystal;
class Scene;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListEvent;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class zkListCtrl;
class zkSpinCtrl;
class zkTextCtrl;

class DlgEditPage : public wxPanel {
  public:
    DlgEditPage(wxWindow* parent, Scene* scene, int id, const wxPoint& pos, const wxSize& size,
                long style, const wxString& name);
    ~DlgEditPage() override;

    // Writes the working copy into the Scene's first phase (see model/edit/structure_edit.h);
    // returns the number of atoms whose vectors the rebuild that follows drops.
    int WriteBack();
    // Commits the field being typed into; false when a typed value was refused (its
    // message is on its way), and OK or Apply then leave the dialog as it is.
    bool CommitTyped();
    // Puts the document's lattice parameters back into the working copy and the fields.
    void restoreCell();
    // The Scene went away: the page drops its pointer.
    void ForgetScene() { scene = nullptr; }

    Scene* scene;
    Crystal* crystal;  // the working copy, owned
    ATOMTYPE atom_buf;
    int atom_no = 0;
    float cell_value[6];
    float cell_esd[6];
    float cell_template[6];
    int spg_number = 1;
    int system_index = -1;
    SiteSort sort;
    float merge_threshold = 1e-6f;  // offered by the next merge prompt
    wxString typed_number;          // the group number field's text as last typed
    int refusals_pending = 0;       // refusal messages not shown yet

    wxTextCtrl* title_text;
    wxChoice* system_choice;
    zkSpinCtrl* number_spin;
    wxChoice* symbol_choice;
    wxChoice* setting_choice;
    wxTextCtrl* setting_symbol_text;
    zkTextCtrl* cell_text[6];
    zkTextCtrl* cell_esd_text[6];
    wxCheckBox* update_check;
    wxCheckBox* aniso_check;
    wxChoice* aniso_type_choice;
    wxCheckBox* iso_b_check;
    wxButton* symbol_button;
    zkTextCtrl* atom_no_text;
    wxTextCtrl* element_text;
    wxTextCtrl* label_text;
    zkTextCtrl *x_text, *y_text, *z_text, *occ_text;
    zkTextCtrl *x_esd_text, *y_esd_text, *z_esd_text;
    zkTextCtrl* iso_text;
    zkTextCtrl* aniso_text[6];
    wxStaticText* iso_label;
    wxStaticText* aniso_label[6];
    zkListCtrl* atom_list;
    wxButton *option_button, *remove_symmetry_button, *remove_duplicates_button;
    wxButton *add_button, *modify_button, *delete_button, *clear_button;

    // refreshers
    void SetDialogParam();
    void UpdateSymbol(int type, int number);
    void UpdateSetting();
    void make_lattice_constrains();
    // With commit, takes the typed cell (false when it is refused; `typedIn`, the field it
    // was typed in, then gets the focus back to type it again).
    bool Update_lattice_param(bool commit, wxWindow* typedIn = nullptr);
    void UpdateListParam();

    // handlers (public so that tests can drive them)
    void OnSelected(wxListEvent& event);
    void OnDeselected(wxListEvent& event);
    void OnSort(wxListEvent& event);
    void OnSystem(wxCommandEvent& event);
    void OnStdSymb(wxCommandEvent& event);
    void OnSpgNum(wxSpinEvent& event);
    void OnSetting(wxCommandEvent& event);
    void OnUseAniso(wxCommandEvent& event);
    void OnAnisoType(wxCommandEvent& event);
    void OnIsoType(wxCommandEvent& event);
    void OnOption(wxCommandEvent& event);
    void OnRemoveSymmetry(wxCommandEvent& event);
    void OnCondenseAtom(wxCommandEvent& event);
    void OnSymbol(wxCommandEvent& event);
    void Add(wxCommandEvent& event);
    void Modify(wxCommandEvent& event);
    void Del(wxCommandEvent& event);
    void Clear(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);

  private:
    void buildControls();
    void writeRow(long row, const ATOMTYPE& site);
    void showSite(const ATOMTYPE& site, bool withTensor);
    void groupChosen(int number);
    void showGroupNumber(int number);
    void refuseGroupNumber(const wxString& text);
    void refuse(const std::string& msg, wxWindow* typedIn);
    bool siteRefused(const ATOMTYPE& site);
    void enableCell(int index, bool on);
    void setIsoColumn();

    wxDECLARE_EVENT_TABLE();
};
