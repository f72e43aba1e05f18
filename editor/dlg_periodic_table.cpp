#include "editor/dlg_periodic_table.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The main table row by row, 18 columns; "" is an empty cell. Button ids count the
// symbols in this order from 10000.
const char* const kMain[7][18] = {
    {"H", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "He"},
    {"Li", "Be", "", "", "", "", "", "", "", "", "", "", "B", "C", "N", "O", "F", "Ne"},
    {"Na", "Mg", "", "", "", "", "", "", "", "", "", "", "Al", "Si", "P", "S", "Cl", "Ar"},
    {"K", "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se",
     "Br", "Kr"},
    {"Rb", "Sr", "Y", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te",
     "I", "Xe"},
    {"Cs", "Ba", "", "Hf", "Ta", "W", "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po",
     "At", "Rn"},
    {"Fr", "Ra", "", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "", "", "", "", "", "", "", "", ""},
};
// The two rows below it, from id 10088.
const char* const kRows[2][15] = {
    {"La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu"},
    {"Ac", "Th", "Pa", "U", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"},
};
const char* const kRowNames[2] = {"Lanthanoids ", "Actinoids "};

}  // namespace

DlgPeriodicTable::DlgPeriodicTable(wxWindow* parent, int id, const wxString& title,
                                   const wxPoint& pos, const wxSize& size, long style,
                                   const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name) {
    const wxSize cell(36, 36);
    wxFlexGridSizer* main = new wxFlexGridSizer(18, 1, 1);
    int next = 10000;
    for (const auto& row : kMain)
        for (const char* sym : row) {
            if (!*sym) {
                main->AddStretchSpacer();
                continue;
            }
            wxButton* b = new wxButton(this, next++, sym, wxDefaultPosition, cell, wxBU_EXACTFIT);
            main->Add(b, 0, wxALIGN_CENTER);
        }
    wxFlexGridSizer* below = new wxFlexGridSizer(16, 1, 1);
    next = 10088;
    for (int r = 0; r < 2; ++r) {
        below->Add(new wxStaticText(this, wxID_ANY, kRowNames[r]), 0,
                   wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        for (const char* sym : kRows[r])
            below->Add(new wxButton(this, next++, sym, wxDefaultPosition, cell, wxBU_EXACTFIT));
    }
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(main, 0, wxALIGN_CENTER | wxALL, 10);
    top->Add(below, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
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
        event.Skip();
        return;
    }
    if (IsModal()) {
        EndModal(wxID_CANCEL);
    } else {
        Hide();
        Destroy();
    }
}
