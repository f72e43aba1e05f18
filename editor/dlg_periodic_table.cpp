/*
 * Lays out one button per element and hands back the label of the one clicked. The constructor
 * builds two grids from the layout tables and binds a single handler to the whole range of button
 * ids. A click stores the label and ends the modal loop, so a caller reads the symbol only after
 * wxID_OK; until a click it is empty. Escape is caught ahead of the focused button and closes
 * without a choice.
 */
#include "editor/dlg_periodic_table.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "model/edit/element_picker_layout.h"

DlgPeriodicTable::DlgPeriodicTable(wxWindow* parent, int id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style,
                                   const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name) {
    // Button ids count the main table's symbols in reading order from 10000, the two rows
    // below from 10088.
    const wxSize cell(36, 36);
    wxFlexGridSizer* main = new wxFlexGridSizer(18, 1, 1);
    int next = 10000;
    for (const auto& row : kPickerMain)
        for (const char* sym : row) {
            // An empty entry is a gap in the table. The spacer fills its grid cell so that later
            // buttons keep their columns, and no id is used up.
            if (!*sym) {
                main->AddStretchSpacer();
                continue;
            }
            wxButton* b = new wxButton(this, next++, sym, wxDefaultPosition, cell, wxBU_EXACTFIT);
            main->Add(b, 0, wxALIGN_CENTER);
        }
    // Sixteen columns: the row's name and then its fifteen buttons.
    wxFlexGridSizer* below = new wxFlexGridSizer(16, 1, 1);
    next = 10088;
    for (int r = 0; r < 2; ++r) {
        below->Add(new wxStaticText(this, wxID_ANY, kPickerRowNames[r]), 0,
                   wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        for (const char* sym : kPickerRows[r])
            below->Add(new wxButton(this, next++, sym, wxDefaultPosition, cell, wxBU_EXACTFIT));
    }
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(main, 0, wxALIGN_CENTER | wxALL, 10);
    top->Add(below, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    // Both ends are included, which makes 118 ids. A button numbered outside this range would do
    // nothing.
    Bind(wxEVT_BUTTON, &DlgPeriodicTable::OnButton, this, 10000, 10117);
    // Key events go to the focused button; the hook sees Escape first.
    Bind(wxEVT_CHAR_HOOK, &DlgPeriodicTable::OnCharHook, this);
}

void DlgPeriodicTable::OnButton(wxCommandEvent& event) {
    wxButton* b = dynamic_cast<wxButton*>(event.GetEventObject());
    if (!b) return;
    symbol = b->GetLabel();
    EndModal(wxID_OK);
}

void DlgPeriodicTable::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE) {
        // Without this the hook would swallow every other key before the buttons saw it.
        event.Skip();
        return;
    }
    // EndModal is valid only inside ShowModal; a dialog shown modeless is hidden and destroyed
    // instead.
    if (IsModal()) {
        EndModal(wxID_CANCEL);
    } else {
        Hide();
        Destroy();
    }
}
