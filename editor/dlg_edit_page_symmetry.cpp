// The structure editor page: space group and setting, lattice parameters,
// displacement kinds, Remove Symmetry and the merge of duplicate sites.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "editor/dlg_edit_page.h"
#include "editor/dlg_transform.h"
#include "editor/threshold_prompt.h"
#include "mainwin/window/controls.h"
#include "mainwin/window/typed_values.h"
#include "model/symmetry/cell_constraints.h"
#include "model/symmetry/cell_setting.h"
#include "model/symmetry/cell_transform.h"
#include "model/core/crystal.h"
#include "model/symmetry/displacement_params.h"
#include "model/core/fixed_text.h"
#include "model/symmetry/merge_sites.h"
#include "model/symmetry/remove_symmetry.h"
#include "model/symmetry/setting_numbers.h"
#include "model/edit/site_list.h"
#include "model/edit/structure_edit.h"
#include "model/edit/value_checks.h"
#include "model/symmetry/spacegroup_names.h"

namespace {

// First and last group of each System item ("Any" to "Rhombohedral").
const int kFirst[9] = {1, 1, 3, 16, 75, 143, 168, 195, 143};
// Items 5 and 8 cover the same groups, 143 to 167, so a group number alone does not tell which of
// the two items was picked.
const int kLast[9] = {230, 2, 15, 74, 142, 167, 194, 230, 167};
// Group in row 0 of the symbol list, by system index.
const int kFirstOfSystem[8] = {1, 3, 16, 75, 143, 168, 195, 143};

// Choice 1 is the table entry's own symbol and choices from 2 up index its setting list, so choice
// 3 reads setting[1]. A group or choice outside the table gives an empty string.
wxString settingSymbol(int number, int s) {
    if (number < 1 || number > SPGR_TABLE_SIZE) return wxString();
    const spgrtag& e = spgr_table[number - 1];
    if (s == 1) return wxString::FromUTF8(e.symbol);
    if (s >= 2 && (size_t)(s - 2) < e.setting.size()) return wxString::FromUTF8(e.setting[s - 2]);
    return wxString();
}

void warn(const char* text) {
    wxMessageBox(wxString::FromUTF8(text), MSG_WARNING_CAPTION, wxOK | wxICON_INFORMATION);
}

}  // namespace

// Brings the system, symbol and group number controls into line. type is the item of the System
// choice; a positive number is a group to show, while 0 picks the first group of the system and
// stores it in the cell. Type 4 with number 0 therefore gives group 75.
void DlgEditPage::UpdateSymbol(int type, int number) {
    if (type < 0 || type > 8) type = 0;
    int first = kFirst[type], last = kLast[type];
    // system_index is one less than the System item, with items 0 and 1 both giving 0. It starts
    // at -1, so the first call always fills the symbol list.
    int want = type - 1 < 0 ? 0 : type - 1;
    // The symbol list is refilled only when the system changes; picking another group of the same
    // system just moves the selection.
    if (system_index != want) {
        system_index = want;
        symbol_choice->Clear();
        for (int g = first; g <= last; ++g)
            symbol_choice->Append(wxString::FromUTF8(spgr_table[g - 1].symbol));
        system_choice->SetSelection(system_index + 1);
    }
    first = kFirstOfSystem[system_index];
    _CELLPARAM& cell = crystal->cell;
    // This branch only displays the number. groupChosen has already stored the group and its
    // setting in the cell before it calls here.
    if (number > 0) {
        // With system index 2 and group 62 the row is 62 - 16 = 46.
        int row = number - first;
        if (row >= 0 && row < (int)symbol_choice->GetCount()) symbol_choice->SetSelection(row);
        showGroupNumber(number);
    } else {
        if (symbol_choice->GetCount()) symbol_choice->SetSelection(0);
        showGroupNumber(first);
        cell.setting = setting_for_new_group(first, cell.setting);
        cell.number = first;
    }
    // The symbol follows cell.number, not the argument, and is cut to 19 characters before it is
    // copied.
    if (cell.number >= 1 && cell.number <= 230)
        copyText(cell.symbol, spgr_table[cell.number - 1].symbol.substr(0, 19));
    UpdateSetting();
}

// Rebuilds everything that depends on the group and setting: the list of choices, the setting's
// symbol, which cell fields can be edited, and the cell values shown.
void DlgEditPage::UpdateSetting() {
    const _CELLPARAM& cell = crystal->cell;
    int n = setting_count(cell.number);
    int s = setting_choice_of(cell.number, cell.setting);
    setting_choice->Clear();
    for (int i = 1; i <= n; ++i) setting_choice->Append(wxString::Format("%d", i));
    // Choices count from one and list rows from zero. A choice outside 1 to n leaves nothing
    // selected.
    if (s >= 1 && s <= n) setting_choice->SetSelection(s - 1);
    setting_symbol_text->SetValue(settingSymbol(cell.number, s));
    // The constraints come first because they may write fixed angles into the cell, which the next
    // call then shows.
    make_lattice_constrains();
    Update_lattice_param(false);
}

// The common path for a group picked by symbol, by spin button or by typing. The setting is worked
// out and both values are stored before UpdateSymbol, which reads them from the cell.
void DlgEditPage::groupChosen(int number) {
    if (number < 1 || number > 230) return;
    _CELLPARAM& cell = crystal->cell;
    cell.setting = setting_for_new_group(number, cell.setting);
    cell.number = number;
    UpdateSymbol(crystal_system_of(number) + 1, number);
}

void DlgEditPage::OnSystem(wxCommandEvent&) {
    UpdateSymbol(system_choice->GetSelection(), 0);
}

void DlgEditPage::OnStdSymb(wxCommandEvent&) {
    int row = symbol_choice->GetSelection();
    if (row < 0 || system_index < 0) return;
    // The inverse of the row computed in UpdateSymbol: row 2 under system index 3 is group 75 + 2
    // = 77.
    groupChosen(row + kFirstOfSystem[system_index]);
}

void DlgEditPage::refuse(const std::string& msg, wxWindow* typedIn) {
    // Shown once the focus change that brought it is over; until then OK and Apply wait.
    // The field typed in then takes the focus back, its text selected, to be typed again.
    // A dialog closed meanwhile (Escape, Cancel, the close box) abandoned the edit: nothing
    // is said of it.
    ++refusals_pending;
    // The field may be destroyed before the queued call runs; the weak reference then turns null
    // and the focus step is skipped. The message is captured by value because the caller's string
    // is gone by then.
    wxWeakRef<wxWindow> field(typedIn);
    CallAfter([this, msg, field] {
        wxWindow* top = wxGetTopLevelParent(this);
        const bool open = top && top->IsShown() && !top->IsBeingDeleted();
        if (open) warn(msg.c_str());
        // Lowered whether or not the message was shown, so each refusal counted above is taken off
        // again once its call runs.
        --refusals_pending;
        // The dialog is asked again because it may have been hidden while the message box was up.
        if (open && field && top->IsShown()) focusToRetype(field);
    });
}

void DlgEditPage::showGroupNumber(int number) {
    number_spin->SetValue(number);
    // Set from the program, not typed: no text event tells it.
    typed_number = wxString::Format("%d", number);
}

void DlgEditPage::refuseGroupNumber(const wxString& text) {
    showGroupNumber(crystal->cell.number);
    refuse(group_number_message(std::string(text.utf8_str())), number_spin);
}

void DlgEditPage::OnSpgNum(wxSpinEvent&) {
    // The box refuses what is no group before it changes; this guards the table.
    if (spg_number < 1 || spg_number > 230) {
        refuseGroupNumber(wxString::Format("%d", spg_number));
        return;
    }
    groupChosen(spg_number);
}

void DlgEditPage::OnSetting(wxCommandEvent&) {
    _CELLPARAM& cell = crystal->cell;
    // Choices count from one, so no selection gives 0. setting_from_choice turns the choice into
    // the setting number the cell stores, and setting_choice_of goes the other way.
    int choice = setting_choice->GetSelection() + 1;
    int wanted = setting_from_choice(cell.number, cell.setting, choice);
    // On failure the list already shows the new choice, so it is put back to the one belonging to
    // the cell's setting. The update check box is passed on as the last argument.
    if (!change_setting(*crystal, wanted, update_check->GetValue())) {
        warn(MSG_SINGULAR_BASIS);
        int s = setting_choice_of(cell.number, cell.setting);
        if (s >= 1 && s <= (int)setting_choice->GetCount()) setting_choice->SetSelection(s - 1);
        return;
    }
    setting_symbol_text->SetValue(settingSymbol(cell.number, choice));
    make_lattice_constrains();
    Update_lattice_param(false);
    // The change of setting was given the whole crystal, so the site rows are redrawn along with
    // the cell.
    UpdateListParam();
}

void DlgEditPage::OnOption(wxCommandEvent&) {
    // Read once before the dialog opens, so that the value handed to it also decides afterwards
    // whether the site list is redrawn.
    bool transform = update_check->GetValue();
    DlgTransform dlg(this, wxID_ANY, *crystal, transform, "Additional Lattice Settings",
                     wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialogBox");
    if (dlg.ShowModal() != wxID_OK) return;
    // The origin choice may have changed the setting number.
    UpdateSetting();
    if (transform) UpdateListParam();
}

void DlgEditPage::enableCell(int index, bool on) {
    cell_text[index]->Enable(on);
    cell_esd_text[index]->Enable(on);
}

// Derives from the cell which of the six parameters may be typed: lengths tied to another length
// and fixed angles are disabled. Field 0 is left alone here, since no tie is tested for it.
void DlgEditPage::make_lattice_constrains() {
    CellConstraints k = make_cell_constraints(crystal->cell);
    for (int i = 0; i < 6; ++i) cell_template[i] = k.tmpl[i];
    enableCell(1, !k.b_is_a);
    enableCell(2, !(k.c_is_a || k.c_is_b));
    for (int i = 0; i < 3; ++i) enableCell(3 + i, !k.fixed[i]);
    // This must follow the loop, which may just have enabled fields 4 and 5; with tied angles only
    // field 3 can stay open.
    if (k.angles_tied) {
        enableCell(4, false);
        enableCell(5, false);
    }
    // This changes the cell but not the fields, so callers go on to Update_lattice_param(false) to
    // show the result.
    apply_fixed_angles(k, crystal->cell);
}

void DlgEditPage::restoreCell() {
    // The pointer is null after ForgetScene, and there is then no document to restore from. The
    // leading :: on the next line selects the free function; without it the name would find this
    // method.
    if (!scene) return;
    ::restoreCell(*scene, *crystal);
    Update_lattice_param(false);
}

// Without commit the ties are applied to the cell and the fields refreshed. With commit the typed
// values are first tried on a copy, and only a cell that passes the check reaches the crystal.
// Either way the fields end up showing the cell in force.
bool DlgEditPage::Update_lattice_param(bool commit, wxWindow* typedIn) {
    _CELLPARAM& cell = crystal->cell;
    bool taken = true;
    CellConstraints k = make_cell_constraints(cell);
    if (commit) {
        _CELLPARAM wanted = cell;
        apply_cell_ties(k, wanted, cell_value, cell_esd);
        // The first parameter that differs is taken as the edited one. If b follows a and a goes
        // from 5 to 6, both 0 and 1 differ and the loop stops at 0. It stays -1 when nothing
        // changed.
        int edited = -1;
        for (int i = 0; i < 6 && edited < 0; ++i)
            if (wanted.params()[i] != cell.params()[i]) edited = i;
        std::string msg = check_cell_values(wanted.params(), edited);
        if (!msg.empty()) {
            // The fields show the cell as it was again.
            commit = false;
            taken = false;
            refuse(msg, typedIn);
        }
    }
    // After a refusal commit is false, so null pointers are passed and the typed values are left
    // out.
    apply_cell_ties(k, cell, commit ? cell_value : nullptr, commit ? cell_esd : nullptr);
    for (int i = 0; i < 6; ++i) {
        cell_text[i]->SetValue(cell.params()[i]);
        cell_esd_text[i]->SetValue(cell.esd[i]);
    }
    return taken;
}

// Leaving a cell field (id 5) or the group number field (id 2) commits what was typed there.
void DlgEditPage::OnKillFocus(wxFocusEvent& event) {
    if (event.GetId() == 5) {
        Update_lattice_param(true, dynamic_cast<wxWindow*>(event.GetEventObject()));
    } else if (event.GetId() == 2) {
        // The typed number counts only when it differs from the group in force.
        int n = 0;
        if (!parse_group_number(std::string(typed_number.utf8_str()), n))
            refuseGroupNumber(typed_number);
        else if (n != crystal->cell.number)
            groupChosen(n);
    }
    // The control needs the event for its own focus handling, so it is passed on in every case.
    event.Skip();
}

void DlgEditPage::OnUseAniso(wxCommandEvent&) {
    bool on = aniso_check->GetValue();
    crystal->use_aniso = on ? 1 : 0;
    for (int k = 0; k < 6; ++k) {
        aniso_text[k]->Enable(on);
        aniso_label[k]->Enable(on);
    }
    aniso_type_choice->Enable(on);
}

void DlgEditPage::OnAnisoType(wxCommandEvent&) {
    static const char* const uNames[6] = {
        "U11 = ", "U22 = ", "U33 = ", "U12 = ", "U13 = ", "U23 = "};
    static const char* const bNames[6] = {
        "beta11 = ", "beta22 = ", "beta33 = ", "beta12 = ", "beta13 = ", "beta23 = "};
    // Anything but item 1, including no selection, counts as the U kind.
    int t = aniso_type_choice->GetSelection() == 1 ? 1 : 0;
    for (int k = 0; k < 6; ++k) aniso_label[k]->SetLabel(t ? bNames[k] : uNames[k]);
    // The labels are always set, but the values are converted only when the kind really changes; a
    // second conversion would alter numbers already in the right kind.
    if (t == (crystal->aniso_type ? 1 : 0)) return;
    convert_aniso_type(*crystal, t);
    int s = atom_list->GetSelection();
    // The selected site's numbers may have changed with the conversion, so its tensor fields are
    // loaded again.
    if (is_site_row(s, crystal->sites.size()))
        for (int k = 0; k < 6; ++k) aniso_text[k]->SetValue(crystal->sites[(size_t)s]->aniso[k]);
}

// An iso_type of 0 means B, anything else U. The text mask limits the column change to its
// heading.
void DlgEditPage::setIsoColumn() {
    bool b = crystal->iso_type == 0;
    iso_label->SetLabel(b ? "B = " : "U = ");
    wxListItem col;
    col.SetMask(wxLIST_MASK_TEXT);
    col.SetText(b ? "B" : "U");
    atom_list->SetColumn(6, col);
}

void DlgEditPage::OnIsoType(wxCommandEvent&) {
    bool b = iso_b_check->GetValue();
    crystal->iso_type = b ? 0 : 1;
    // The sites are updated before column 6 and the field are written, because both read from
    // them.
    update_iso_param(crystal->sites, crystal->iso_type);
    iso_label->SetLabel(b ? "B = " : "U = ");
    // Replacing the column drops its texts in every row, so the loop below writes them again,
    // stopping at the shorter of sites and rows.
    atom_list->DeleteColumn(6);
    atom_list->InsertColumn(6, b ? "B" : "U", wxLIST_FORMAT_LEFT);
    for (size_t i = 0; i < crystal->sites.size() && (long)i < atom_list->GetItemCount(); ++i)
        atom_list->SetItem((long)i, 6, wxString::FromUTF8(site_cell_text(*crystal->sites[i], 6)));
    int s = atom_list->GetSelection();
    if (is_site_row(s, crystal->sites.size())) iso_text->SetValue(crystal->sites[(size_t)s]->biso);
}

void DlgEditPage::OnRemoveSymmetry(wxCommandEvent&) {
    if (!remove_symmetry(*crystal)) {
        warn(MSG_NO_OPERATIONS);
        return;
    }
    // Item 1 with group 1 shows the first group of the first system.
    UpdateSymbol(1, 1);
    UpdateListParam();
}

void DlgEditPage::OnCondenseAtom(wxCommandEvent&) {
    // The prompt works on a local copy, so cancelling keeps the old threshold. An accepted value
    // is kept even if the merge then refuses it, and is what the next prompt offers.
    float t = merge_threshold;
    if (!AskMergeThreshold(GetParent(), &t)) return;
    merge_threshold = t;
    if (!merge_duplicate_sites(*crystal, t)) {
        warn(MSG_THRESHOLD_TOO_LARGE);
        return;
    }
    // Clearing the list first drops the selection, which after a merge could point at a different
    // site; UpdateListParam then finds nothing selected and disables Modify and Delete.
    atom_list->DeleteAllItems();
    UpdateListParam();
}
