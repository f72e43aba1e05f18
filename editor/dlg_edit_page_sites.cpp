// The structure editor page: the site list and its buttons.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "editor/dlg_edit_page.h"
#include "editor/dlg_periodic_table.h"
#include "mainwin/window/controls.h"
#include "model/core/crystal.h"
#include "model/edit/site_list.h"
#include "model/edit/value_checks.h"
#include "model/symmetry/cell_transform.h"

namespace {

std::string fieldText(wxTextCtrl* t) {
    return std::string(t->GetLineText(0).utf8_str());
}

}  // namespace

// A row inside the list is overwritten; one at or past the end is appended, and row then becomes
// the index InsertItem returned, so that the other columns land on the new line. With 3 lines, row
// 3 adds a fourth.
void DlgEditPage::writeRow(long row, const ATOMTYPE& site) {
    wxString first = wxString::FromUTF8(site_cell_text(site, 0));
    if (row < atom_list->GetItemCount())
        atom_list->SetItem(row, 0, first);
    else
        row = atom_list->InsertItem(atom_list->GetItemCount(), first);
    for (int c = 1; c < SITE_COLUMNS; ++c)
        atom_list->SetItem(row, c, wxString::FromUTF8(site_cell_text(site, c)));
}

// Without withTensor the six tensor fields are left untouched; the coordinates, occupancy, their
// esds and the isotropic value are always replaced.
void DlgEditPage::showSite(const ATOMTYPE& s, bool withTensor) {
    x_text->SetValue(s.x);
    y_text->SetValue(s.y);
    z_text->SetValue(s.z);
    occ_text->SetValue(s.occ);
    x_esd_text->SetValue(s.esd[0]);
    y_esd_text->SetValue(s.esd[1]);
    z_esd_text->SetValue(s.esd[2]);
    iso_text->SetValue(s.biso);
    if (withTensor)
        for (int k = 0; k < 6; ++k) aniso_text[k]->SetValue(s.aniso[k]);
}

// Rows are overwritten in place instead of being cleared first, so a selection survives the
// refresh. Line i stands for sites[i], which the handlers rely on when they use a selected row as
// an index.
void DlgEditPage::UpdateListParam() {
    const objVector<ATOMTYPE>& sites = crystal->sites;
    for (size_t i = 0; i < sites.size(); ++i) writeRow((long)i, *sites[i]);
    // Rows beyond the sites would let a selection point past them.
    while ((size_t)atom_list->GetItemCount() > sites.size())
        atom_list->DeleteItem(atom_list->GetItemCount() - 1);
    // The selection belongs to the row, not to the site: after a sort the same row may hold
    // another site, so the fields are filled again.
    int s = atom_list->GetSelection();
    if (is_site_row(s, sites.size())) showSite(*sites[(size_t)s], true);
    if (atom_list->GetSelectedItemCount() == 0) {
        modify_button->Enable(false);
        delete_button->Enable(false);
    }
}

void DlgEditPage::OnSelected(wxListEvent&) {
    modify_button->Enable(true);
    delete_button->Enable(true);
    int r = atom_list->GetSelection();
    // The selection is checked against the sites, not the list, because it is about to index them.
    if (!is_site_row(r, crystal->sites.size())) return;
    const ATOMTYPE& s = *crystal->sites[(size_t)r];
    element_text->ChangeValue(wxString::FromUTF8(site_cell_text(s, 0)));
    label_text->ChangeValue(wxString::FromUTF8(site_cell_text(s, 1)));
    // The number shown counts from one: row 0 is atom 1.
    atom_no_text->SetValue(r + 1);
    showSite(s, aniso_check->GetValue());
}

void DlgEditPage::OnDeselected(wxListEvent&) {
    if (atom_list->GetSelectedItemCount() == 0) {
        modify_button->Enable(false);
        delete_button->Enable(false);
    }
}

// The sites themselves are reordered, not just the lines, so row and index still agree after the
// refresh.
void DlgEditPage::OnSort(wxListEvent& event) {
    if (sort.click(event.GetColumn(), crystal->sites)) UpdateListParam();
}

void DlgEditPage::OnSymbol(wxCommandEvent&) {
    DlgPeriodicTable picker(
        GetParent(), wxID_ANY, "Periodic Table", wxDefaultPosition, wxDefaultSize,
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "Periodic Table");
    if (picker.ShowModal() == wxID_OK) element_text->SetValue(picker.GetSymbol());
}

bool DlgEditPage::siteRefused(const ATOMTYPE& site) {
    // An empty message means that the values are accepted. The check depends on the displacement
    // kinds in force, so the same numbers may be judged differently after a change of kind.
    std::string msg = check_site_values(site, site.symbol, crystal->iso_type, crystal->use_aniso,
                                        crystal->aniso_type);
    if (msg.empty()) return false;
    wxMessageBox(wxString::FromUTF8(msg), MSG_WARNING_CAPTION, wxOK | wxICON_INFORMATION);
    return true;
}

void DlgEditPage::Add(wxCommandEvent&) {
    // The site is built and checked in a local buffer; memory is allocated only after it has
    // passed, so a refusal leaves the crystal and the list as they were.
    ATOMTYPE candidate = new_site_buffer();
    fill_site(candidate, atom_buf, fieldText(element_text), fieldText(label_text), false);
    if (siteRefused(candidate)) return;
    ATOMTYPE* site = new ATOMTYPE(candidate);
    crystal->sites.push_back(site);
    // The item count is one past the last line, which makes writeRow append, matching the
    // push_back above.
    writeRow(atom_list->GetItemCount(), *site);
}

void DlgEditPage::Modify(wxCommandEvent&) {
    int s = atom_list->GetSelection();
    if (!is_site_row(s, crystal->sites.size())) return;
    ATOMTYPE& site = *crystal->sites[(size_t)s];
    // Edits go to a copy that starts from the site, so a refused value changes nothing and
    // whatever fill_site leaves alone keeps its old value.
    ATOMTYPE candidate = site;
    // While the tensor fields are disabled they hold another row's values.
    fill_site(candidate, atom_buf, fieldText(element_text), fieldText(label_text),
              !aniso_check->GetValue());
    if (siteRefused(candidate)) return;
    site = candidate;
    writeRow(s, site);
}

void DlgEditPage::Del(wxCommandEvent&) {
    int s = atom_list->GetSelection();
    if (!is_site_row(s, crystal->sites.size())) return;
    atom_list->DeleteItem(s);
    // Line and site go together, or later rows would index the wrong sites. For row 2 the call is
    // remove(2, 3), which covers that one site.
    crystal->sites.remove((size_t)s, (size_t)s + 1);
    if (atom_list->GetSelectedItemCount() == 0) {
        modify_button->Enable(false);
        delete_button->Enable(false);
    }
}

void DlgEditPage::Clear(wxCommandEvent&) {
    atom_list->DeleteAllItems();
    crystal->sites.clear();
}
