// Construction and layout of the structure editor page; its handlers are in
// dlg_edit_page_symmetry.cpp (group, setting, cell, displacement kinds, Remove
// Symmetry, merge) and dlg_edit_page_sites.cpp (the site list).
#include "editor/dlg_edit_page.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cmath>

#include "mainwin/window/controls.h"
#include "mainwin/window/typed_values.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"
#include "model/symmetry/setting_numbers.h"
#include "model/edit/site_list.h"
#include "model/edit/structure_edit.h"

// These numbers join the controls to the event table. All twelve lattice fields share ID_CELL, and
// CommitTyped compares against its value as a plain 5, so renumbering it means changing both
// places.
enum {
    ID_ATOM_LIST = 0,
    ID_SYSTEM = 1,
    ID_NUMBER = 2,
    ID_STD_SYMBOL = 3,
    ID_SETTING = 4,
    ID_CELL = 5,
    ID_UPDATE = 6,
    ID_SYMBOL_BUTTON = 7,
    ID_USE_ANISO = 8,
    ID_ANISO_TYPE = 9,
    ID_ISO_B = 10,
    ID_OPTION = 11,
    ID_REMOVE_SYMMETRY = 12,
    ID_REMOVE_DUPLICATES = 13,
    ID_ADD = 14,
    ID_MODIFY = 15,
    ID_DELETE = 16,
    ID_CLEAR = 17
};

// clang-format off
wxBEGIN_EVENT_TABLE(DlgEditPage, wxPanel)
    EVT_LIST_ITEM_SELECTED(ID_ATOM_LIST, DlgEditPage::OnSelected)
    EVT_LIST_ITEM_DESELECTED(ID_ATOM_LIST, DlgEditPage::OnDeselected)
    EVT_LIST_COL_CLICK(ID_ATOM_LIST, DlgEditPage::OnSort)
    EVT_CHOICE(ID_SYSTEM, DlgEditPage::OnSystem)
    EVT_CHOICE(ID_STD_SYMBOL, DlgEditPage::OnStdSymb)
    EVT_SPINCTRL(ID_NUMBER, DlgEditPage::OnSpgNum)
    EVT_CHOICE(ID_SETTING, DlgEditPage::OnSetting)
    EVT_CHECKBOX(ID_USE_ANISO, DlgEditPage::OnUseAniso)
    EVT_CHOICE(ID_ANISO_TYPE, DlgEditPage::OnAnisoType)
    EVT_CHECKBOX(ID_ISO_B, DlgEditPage::OnIsoType)
    EVT_BUTTON(ID_OPTION, DlgEditPage::OnOption)
    EVT_BUTTON(ID_REMOVE_SYMMETRY, DlgEditPage::OnRemoveSymmetry)
    EVT_BUTTON(ID_REMOVE_DUPLICATES, DlgEditPage::OnCondenseAtom)
    EVT_BUTTON(ID_SYMBOL_BUTTON, DlgEditPage::OnSymbol)
    EVT_BUTTON(ID_ADD, DlgEditPage::Add)
    EVT_BUTTON(ID_MODIFY, DlgEditPage::Modify)
    EVT_BUTTON(ID_DELETE, DlgEditPage::Del)
    EVT_BUTTON(ID_CLEAR, DlgEditPage::Clear)
    EVT_KILL_FOCUS(DlgEditPage::OnKillFocus)
wxEND_EVENT_TABLE()
// clang-format on

namespace {
// Keyboard filters of the element and label fields; what reaches a site is cleaned
// again by fill_site.
wxTextValidator charFilter(bool (*allowed)(int)) {
    // Turns a character test into a validator that lets through only the keys the test accepts.
    // Each printable ASCII code, 32 to 126, is tried once and the accepted ones form the include
    // list.
    wxTextValidator v(wxFILTER_INCLUDE_CHAR_LIST);
    wxArrayString chars;
    for (int c = 32; c < 127; ++c)
        if (allowed(c)) chars.Add(wxString((wxChar)c));
    v.SetIncludes(chars);
    return v;
}

wxStaticText* label(wxWindow* parent, const char* text) {
    return new wxStaticText(parent, wxID_ANY, text);
}

}  // namespace

// The order of the steps matters. The working copy, the site buffer and the cell arrays come first
// because buildControls ties fields to their addresses, and SetDialogParam comes last because it
// fills the finished controls from the copy.
DlgEditPage::DlgEditPage(wxWindow* parent, Scene* scene, int id, const wxPoint& pos,
                         const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), scene(scene) {
    // The scene is dereferenced here, so it must not be null at construction, though later methods
    // allow for a scene that has gone.
    crystal = take_working_copy(*scene);
    atom_buf = new_site_buffer();
    for (int i = 0; i < 6; ++i) cell_value[i] = cell_esd[i] = cell_template[i] = 0;
    buildControls();
    SetDialogParam();
}

// The page owns the working copy taken in its constructor and gives it back here, whether or not
// the edit was written to the scene.
DlgEditPage::~DlgEditPage() {
    drop_working_copy(crystal);
}

// Takes in whatever is still being typed and tells whether the page may be used. DlgEdit's OK and
// Apply call it first and stop on false, before any weighing or writing starts.
bool DlgEditPage::CommitTyped() {
    // Fields commit on losing the focus; the one being typed into has not yet.
    zkTextCtrl* t = dynamic_cast<zkTextCtrl*>(FindFocus());
    // Only a field placed directly on this page is committed; focus elsewhere in the program is
    // left alone.
    if (t && t->GetParent() == this) {
        // The returned value is not used: the call is made to take the typed text into the
        // variable behind the field.
        t->GetValue();
        // The twelve lattice fields have one more step, since their numbers must also go from the
        // page's arrays into the cell. The field is passed along to tell which of them was edited.
        if (t->GetId() == 5) Update_lattice_param(true, t);  // a cell field
    }
    // The focus is asked for again, as the cell update may have moved it.
    wxWindow* f = FindFocus();
    // On some platforms the spin control keeps its text in a child window, which then holds the
    // focus itself, so the parent is tested too.
    if (f && (f == number_spin || f->GetParent() == number_spin)) {
        // Calls the handler with a made-up event, so a group number still being typed takes the
        // same path as one the user has tabbed away from.
        wxFocusEvent leaving(wxEVT_KILL_FOCUS, number_spin->GetId());
        OnKillFocus(leaving);
    }
    // A field that refused its text as the click took the focus from it is typed again.
    for (wxWindow* child : GetChildren()) {
        // Labels, buttons and choices give null in this cast and are passed over.
        auto* field = dynamic_cast<zkTextCtrl*>(child);
        if (field && field->refusalShowing()) {
            focusToRetype(field);
            return false;
        }
    }
    // A refusal counted here also holds the edit back, even when no field in the loop above shows
    // one.
    return refusals_pending == 0;
}

// Returns the number of vectors dropped by the write, which DlgEdit::apply logs after a successful
// build, or 0 when the scene has gone and nothing is written.
int DlgEditPage::WriteBack() {
    if (!scene) return 0;
    // The result is not looked at here, because DlgEdit's handlers have already required true
    // before they reach this point.
    CommitTyped();
    // The title is read from its field at this moment and passed separately, as it belongs to the
    // scene and not to the crystal copy.
    return write_back_structure(*scene, *crystal,
                                std::string(title_text->GetLineText(0).utf8_str()));
}

// Creates the controls and lays them out in four blocks from top to bottom: title, symmetry beside
// lattice, site parameters, site list. The order of creation is also the default Tab order, so
// moving a line can change how the keyboard walks through the page.
void DlgEditPage::buildControls() {
    // Widths are counted in a unit rounded from the font height: a height of 16 gives 12.8, so u =
    // 13 and a standard field is 78 pixels wide.
    const int u = (int)std::floor(0.8 * GetCharHeight() + 0.5);
    const wxSize field(6 * u, -1);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    // title row
    wxBoxSizer* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(label(this, "Title: "), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    title_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    titleRow->Add(title_text, 1, wxLEFT, 1);
    top->Add(titleRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    // space-group box
    wxBoxSizer* boxes = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* sg = new wxStaticBoxSizer(wxVERTICAL, this, "Space-group symmetry");
    wxFlexGridSizer* sgGrid = new wxFlexGridSizer(2, 2, 2);
    // The second column takes the spare width, so the fields stretch while their labels keep their
    // size.
    sgGrid->AddGrowableCol(1);
    // "Any" holds index 0, which moves each crystal system up by one; SetDialogParam adds that 1
    // when it selects an entry. The 9 passed to the control is the length of this array.
    const wxString systems[] = {"Any",      "Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal",
                                "Trigonal", "Hexagonal", "Cubic",      "Rhombohedral"};
    const int labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxLEFT;
    sgGrid->Add(label(this, "System: "), 0, labelFlags, 5);
    system_choice = new wxChoice(this, ID_SYSTEM, wxDefaultPosition, wxDefaultSize, 9, systems);
    system_choice->SetSelection(0);
    sgGrid->Add(system_choice, 0, wxEXPAND | wxLEFT, 1);
    sgGrid->Add(label(this, "Number: "), 0, labelFlags, 5);
    // The range 1 to 230 covers the space-group numbers.
    number_spin = new zkSpinCtrl(this, ID_NUMBER, &spg_number, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 1, 230, 1, "wxSpinCtrl");
    // What the box cannot hold (231, 12.5, letters) is named as no group.
    number_spin->onRefused = [this](const wxString& text) { refuseGroupNumber(text); };
    // Keeps the raw text as it is typed, since the control's number cannot show an entry it does
    // not accept. Skip lets the control's own handling go on.
    number_spin->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        typed_number = e.GetString();
        e.Skip();
    });
    sgGrid->Add(number_spin, 0, wxEXPAND | wxLEFT, 1);
    sgGrid->Add(label(this, "Std. symbol: "), 0, labelFlags, 5);
    const wxString empty[] = {wxEmptyString};
    symbol_choice = new wxChoice(this, ID_STD_SYMBOL, wxDefaultPosition, wxDefaultSize, 1, empty);
    sgGrid->Add(symbol_choice, 0, wxEXPAND | wxLEFT, 1);
    sgGrid->Add(label(this, "Setting: "), 0, labelFlags, 5);
    const wxString one[] = {"1"};
    setting_choice = new wxChoice(this, ID_SETTING, wxDefaultPosition, wxDefaultSize, 1, one);
    setting_choice->SetSelection(0);
    sgGrid->Add(setting_choice, 0, wxEXPAND | wxLEFT, 1);
    sgGrid->Add(label(this, "Symbol: "), 0, labelFlags, 5);
    setting_symbol_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                         wxDefaultSize, wxTE_READONLY);
    sgGrid->Add(setting_symbol_text, 0, wxEXPAND | wxLEFT, 1);
    sg->Add(sgGrid, 0, wxEXPAND | wxALL, 2);
    option_button = new wxButton(this, ID_OPTION, "Option");
    sg->Add(option_button, 0, wxALIGN_CENTER | wxALL, 4);
    update_check = new wxCheckBox(this, ID_UPDATE, "Update structure parameters");
    update_check->SetValue(true);
    sg->Add(update_check, 0, wxALL, 8);
    boxes->Add(sg, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    // lattice box
    wxStaticBoxSizer* lat = new wxStaticBoxSizer(wxVERTICAL, this, "Lattice parameters");
    // The row order fixes the meaning of the index in cell_value, cell_esd and the field arrays: 0
    // to 2 are the lengths, 3 to 5 the angles.
    const char* names[6][2] = {{"a = ", "esd(a) = "},       {"b = ", "esd(b) = "},
                               {"c = ", "esd(c) = "},       {"alpha = ", "esd(alpha) = "},
                               {"beta = ", "esd(beta) = "}, {"gamma = ", "esd(gamma) = "}};
    wxStaticText* latLabels[6][2];
    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 2; ++k) latLabels[j][k] = label(this, names[j][k]);
    wxFlexGridSizer* latGrid = new wxFlexGridSizer(4, 2, 0);
    for (int j = 0; j < 6; ++j) {
        // Lengths show five decimals and angles four; an esd shows as many as its parameter.
        int decimals = j < 3 ? 5 : 4;
        // The field writes to the page's cell_value, not to the crystal; Update_lattice_param is
        // the step that takes a new value further.
        cell_text[j] = new zkTextCtrl(this, ID_CELL, &cell_value[j], decimals, wxDefaultPosition,
                                      field, wxTE_PROCESS_ENTER);
        cell_esd_text[j] = new zkTextCtrl(this, ID_CELL, &cell_esd[j], decimals, wxDefaultPosition,
                                          field, wxTE_PROCESS_ENTER);
        // Enter moves on from a cell taken; a cell refused keeps the focus, to be typed
        // again (the field alone would take -5 and move on before the cell is weighed).
        for (zkTextCtrl* f : {cell_text[j], cell_esd_text[j]})
            f->Bind(wxEVT_TEXT_ENTER, [this, f](wxCommandEvent& e) {
                // The text is committed first, so the cell is weighed with the number just typed.
                // Returning without Skip ends the Enter event here, which keeps the focus in the
                // field.
                if (!f->commitTypedText() || !Update_lattice_param(true, f)) return;
                e.Skip();
            });
        latGrid->Add(latLabels[j][0], 0, labelFlags, 5);
        latGrid->Add(cell_text[j], 0, wxLEFT, 1);
        latGrid->Add(latLabels[j][1], 0, labelFlags, 5);
        latGrid->Add(cell_esd_text[j], 0, wxLEFT, 1);
    }
    lat->Add(latGrid, 0, wxALL, 2);
    wxBoxSizer* symRow = new wxBoxSizer(wxHORIZONTAL);
    remove_symmetry_button = new wxButton(this, ID_REMOVE_SYMMETRY, "Remove Symmetry");
    remove_duplicates_button = new wxButton(this, ID_REMOVE_DUPLICATES, "Remove duplicate atoms");
    symRow->Add(remove_symmetry_button, 0, wxALL, 4);
    symRow->Add(remove_duplicates_button, 0, wxALL, 4);
    lat->Add(symRow, 0, wxALIGN_CENTER);
    boxes->Add(lat, 1, wxEXPAND | wxLEFT, 10);
    top->Add(boxes, 0, wxEXPAND);

    // structure box
    wxStaticBoxSizer* st = new wxStaticBoxSizer(wxVERTICAL, this, "Structure parameters");
    const int apart = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxLEFT;
    wxBoxSizer* anisoRow = new wxBoxSizer(wxHORIZONTAL);
    aniso_check =
        new wxCheckBox(this, ID_USE_ANISO, "Use anisotropic atomic displacement parameters");
    anisoRow->Add(aniso_check, 0, wxALIGN_CENTER_VERTICAL);
    anisoRow->Add(label(this, "Type: "), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 25);
    // The order matches the crystal's aniso_type: 0 selects "U" and any other value "beta".
    const wxString types[] = {"U", "beta"};
    aniso_type_choice =
        new wxChoice(this, ID_ANISO_TYPE, wxDefaultPosition, wxDefaultSize, 2, types);
    anisoRow->Add(aniso_type_choice, 0, wxLEFT, 1);
    st->Add(anisoRow, 0, wxALL, 2);
    iso_b_check =
        new wxCheckBox(this, ID_ISO_B, "Use B as isotropic atomic displacement parameters");
    st->Add(iso_b_check, 0, wxALL, 2);

    wxFlexGridSizer* idGrid = new wxFlexGridSizer(6, 3, 0);
    idGrid->Add(label(this, "Atom No: "), 0, apart, 5);
    atom_no_text =
        new zkTextCtrl(this, wxID_ANY, &atom_no, wxDefaultPosition, field, wxTE_READONLY);
    idGrid->Add(atom_no_text, 0, wxLEFT, 1);
    symbol_button = new wxButton(this, ID_SYMBOL_BUTTON, "Symbol");
    idGrid->Add(symbol_button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 25);
    element_text =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(3 * u, -1),
                       wxTE_PROCESS_ENTER, charFilter(&is_element_char));
    // Element symbols have at most two letters; the line below makes room for two of the widest.
    element_text->SetMaxLength(2);
    element_text->SetMinSize(element_text->GetSizeFromTextSize(GetTextExtent("WW").x));
    idGrid->Add(element_text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    idGrid->Add(label(this, "Label: "), 0, apart, 25);
    // The starting width does not go below 40 pixels: with u = 13, 3 * u is 39, so 40 is used.
    label_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxSize(3 * u > 40 ? 3 * u : 40, -1), wxTE_PROCESS_ENTER,
                                charFilter(&is_label_char));
    label_text->SetMaxLength(6);
    // Six characters of the widest kind show whole, whatever the font and theme.
    label_text->SetMinSize(label_text->GetSizeFromTextSize(GetTextExtent("WWWWWW").x));
    idGrid->Add(label_text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
    st->Add(idGrid, 0, wxALL, 2);

    // Eight columns make four label and field pairs to a row.
    wxFlexGridSizer* siteGrid = new wxFlexGridSizer(8, 2, 0);
    // Adds one label with its field. The first pair of a row sits 5 pixels from the edge, the
    // others 25 from their neighbour, so the flag must agree with where the grid has got to.
    auto pair = [&](wxWindow* l, wxWindow* f, bool first) {
        siteGrid->Add(l, 0, apart, first ? 5 : 25);
        siteGrid->Add(f, 0, wxLEFT, 1);
    };
    wxStaticText* xl = label(this, "x = ");
    // The site fields are tied to atom_buf, a single scratch site, so typing here does not by
    // itself change a site in the crystal.
    x_text = new zkTextCtrl(this, wxID_ANY, &atom_buf.x, 6, wxDefaultPosition, field,
                            wxTE_PROCESS_ENTER);
    wxStaticText* yl = label(this, "y = ");
    y_text = new zkTextCtrl(this, wxID_ANY, &atom_buf.y, 6, wxDefaultPosition, field,
                            wxTE_PROCESS_ENTER);
    wxStaticText* zl = label(this, "z = ");
    z_text = new zkTextCtrl(this, wxID_ANY, &atom_buf.z, 6, wxDefaultPosition, field,
                            wxTE_PROCESS_ENTER);
    wxStaticText* gl = label(this, "g = ");
    occ_text = new zkTextCtrl(this, wxID_ANY, &atom_buf.occ, -1, wxDefaultPosition, field,
                              wxTE_PROCESS_ENTER);
    wxStaticText* exl = label(this, "esd(x) = ");
    x_esd_text = new zkTextCtrl(this, wxID_ANY, &atom_buf.esd[0], 6, wxDefaultPosition, field,
                                wxTE_PROCESS_ENTER);
    wxStaticText* eyl = label(this, "esd(y) = ");
    y_esd_text = new zkTextCtrl(this, wxID_ANY, &atom_buf.esd[1], 6, wxDefaultPosition, field,
                                wxTE_PROCESS_ENTER);
    wxStaticText* ezl = label(this, "esd(z) = ");
    z_esd_text = new zkTextCtrl(this, wxID_ANY, &atom_buf.esd[2], 6, wxDefaultPosition, field,
                                wxTE_PROCESS_ENTER);
    // Kept in a member, unlike the labels for x or g, so that code outside this function can reach
    // it.
    iso_label = label(this, "B = ");
    iso_text = new zkTextCtrl(this, wxID_ANY, &atom_buf.biso, -1, wxDefaultPosition, field,
                              wxTE_PROCESS_ENTER);
    // The order 11, 22, 33, 12, 13, 23 is the index order of atom_buf.aniso; label k and field k
    // must stay together.
    const char* tensorNames[6] = {
        "beta11 = ", "beta22 = ", "beta33 = ", "beta12 = ", "beta13 = ", "beta23 = "};
    // All six labels get the width of the longest form plus 4 pixels, and wxST_NO_AUTORESIZE keeps
    // it when a label gets another text, so the columns do not shift.
    wxSize tensorLabel = GetTextExtent("beta11 = ");
    tensorLabel.x += 4;
    for (int k = 0; k < 6; ++k) {
        aniso_label[k] = new wxStaticText(this, wxID_ANY, tensorNames[k], wxDefaultPosition,
                                          tensorLabel, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        aniso_text[k] = new zkTextCtrl(this, wxID_ANY, &atom_buf.aniso[k], 6, wxDefaultPosition,
                                       field, wxTE_PROCESS_ENTER);
    }
    // The grid fills row by row in the order of these calls: x, y, z and g first, then the three
    // esds and the isotropic value below them.
    pair(xl, x_text, true);
    pair(yl, y_text, false);
    pair(zl, z_text, false);
    pair(gl, occ_text, false);
    pair(exl, x_esd_text, true);
    pair(eyl, y_esd_text, false);
    pair(ezl, z_esd_text, false);
    pair(iso_label, iso_text, false);
    for (int row = 0; row < 2; ++row) {
        // Row 0 takes components 0 to 2 and row 1 takes 3 to 5: row 1 with k = 2 gives index 5,
        // beta23.
        for (int k = 0; k < 3; ++k) pair(aniso_label[3 * row + k], aniso_text[3 * row + k], k == 0);
        // Three pairs use only six of the eight columns. The two spacers fill the rest; without
        // them beta12 would land at the end of the first tensor row.
        siteGrid->AddStretchSpacer();
        siteGrid->AddStretchSpacer();
    }
    // The g and U fields end their rows: kept clear of the box's edge.
    wxBoxSizer* siteRow = new wxBoxSizer(wxHORIZONTAL);
    siteRow->Add(siteGrid, 0, wxRIGHT, 8);
    st->Add(siteRow, 0, wxALL, 2);
    top->Add(st, 0, wxALL, 5);

    // site list
    wxBoxSizer* listRow = new wxBoxSizer(wxHORIZONTAL);
    atom_list = new zkListCtrl(this, ID_ATOM_LIST, wxDefaultPosition, wxDefaultSize,
                               wxLC_REPORT | wxLC_SINGLE_SEL);
    const char* headings[SITE_COLUMNS] = {"Atom", "Label", "x", "y", "z", "g", "B"};
    // Widths in units of u, adding up to 36. The minimum list width of 38 * u set below leaves two
    // units over, as long as the label column is not widened.
    const int widths[SITE_COLUMNS] = {4, 4, 6, 6, 6, 4, 6};
    // A label of six characters stands whole in its column.
    const int labelWidth = GetTextExtent("WWWWWW").x + 16;
    // Column 1, the label, takes the larger of its measured width and its share of 4 * u; the
    // other columns use their share as it is.
    for (int c = 0; c < SITE_COLUMNS; ++c)
        atom_list->InsertColumn(c, headings[c], wxLIST_FORMAT_LEFT,
                                c == 1 && labelWidth > widths[c] * u ? labelWidth : widths[c] * u);
    atom_list->SetMinSize(wxSize(38 * u, 100));
    listRow->Add(atom_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    add_button = new wxButton(this, ID_ADD, "Add");
    modify_button = new wxButton(this, ID_MODIFY, "Modify");
    delete_button = new wxButton(this, ID_DELETE, "Delete");
    clear_button = new wxButton(this, ID_CLEAR, "Clear all");
    for (wxButton* b : {add_button, modify_button, delete_button, clear_button})
        buttons->Add(b, 0, wxEXPAND | wxALL, 5);
    listRow->Add(buttons, 0, wxALL, 10);
    top->Add(listRow, 1, wxEXPAND);

    // Nothing is selected in the new list, so there is no site for these two buttons to act on.
    modify_button->Enable(false);
    delete_button->Enable(false);
    SetSizerAndFit(top);
}

// Brings the controls into line with the working copy. Setting a checkbox or choice from code
// raises no event, so the handlers whose effects are needed are called by hand with an empty
// event.
void DlgEditPage::SetDialogParam() {
    Crystal& ph = *crystal;
    // The title comes from the scene, since the working copy covers only the crystal.
    if (scene) title_text->SetValue(wxString::FromUTF8(scene->title));
    if (ph.use_aniso == 1) {
        aniso_check->SetValue(true);
        aniso_type_choice->SetSelection(ph.aniso_type ? 1 : 0);
    } else {
        // The box is still unticked from its creation, and the handler is run to bring the page
        // into the state that goes with it.
        wxCommandEvent none;
        OnUseAniso(none);
        aniso_type_choice->SetSelection(0);
    }
    // An iso_type of 0 means that B is in use, so it ticks the box.
    iso_b_check->SetValue(ph.iso_type == 0);
    setIsoColumn();
    int n = ph.cell.number;
    // The added 1 steps over "Any" at the top of the system list. A crystal without a positive
    // group number gets entry 0, "Any" itself.
    UpdateSymbol(n > 0 ? crystal_system_of(n) + 1 : 0, n);
    wxCommandEvent none;
    // Runs after both branches above have set the type choice, so the handler finds the final
    // selection.
    OnAnisoType(none);
    UpdateListParam();
}
