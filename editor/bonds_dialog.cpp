/*
 * Edits a copy of the first crystal's bond rules in a list and, on Apply or OK, hands that copy to
 * ApplyBondRules, which builds the model from it. The page keeps two parallel stores,
 * working_rules and the list rows: row r shows working_rules[r], so each handler that changes one
 * must change the other at the same place. The input fields become a rule only through
 * lengthsTaken and then GetBondParam, in that order. The dialog around the page readies the view,
 * runs the page's Apply, and in idle time refills the page after a rebuild made elsewhere. Until
 * Apply the scene keeps its own rules, so Cancel has nothing to undo.
 */
#include "editor/bonds_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <string>

#include "mainwin/window/build_feedback.h"
#include "mainwin/view/canvas_hooks.h"
#include "mainwin/window/controls.h"
#include "mainwin/window/dialog_commands.h"
#include "mainwin/window/dialog_parts.h"
#include "mainwin/window/frame.h"
#include "mainwin/window/typed_values.h"
#include "mainwin/view/gl_canvas.h"
#include "model/edit/bond_rules_edit.h"
#include "model/edit/edit_rollback.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {
enum { ID_MODE = 0, ID_LIST = 1, ID_ADD = 2, ID_MODIFY = 3, ID_DELETE = 4, ID_CLEAR = 5 };

const DialogCommands kCommands{ID_EDIT_BONDS};

// An empty string stands for no selection, which is the state Update leaves when the scene has no
// crystal. The test comes first because wxNOT_FOUND is not an index GetString accepts.
std::string choiceText(wxChoice* c) {
    int i = c->GetSelection();
    return i == wxNOT_FOUND ? std::string() : std::string(c->GetString(i).ToUTF8());
}
}  // namespace

// ---- page --------------------------------------------------------------------------------

// clang-format off
wxBEGIN_EVENT_TABLE(DlgSBondPage, wxPanel)
    EVT_RADIOBOX(ID_MODE, DlgSBondPage::OnSearchMode)
    EVT_LIST_ITEM_SELECTED(ID_LIST, DlgSBondPage::OnSelected)
    EVT_LIST_ITEM_DESELECTED(ID_LIST, DlgSBondPage::OnDeselected)
    EVT_BUTTON(ID_ADD, DlgSBondPage::Add)
    EVT_BUTTON(ID_MODIFY, DlgSBondPage::Modify)
    EVT_BUTTON(ID_DELETE, DlgSBondPage::Del)
    EVT_BUTTON(ID_CLEAR, DlgSBondPage::Clear)
wxEND_EVENT_TABLE()
// clang-format on

DlgSBondPage::DlgSBondPage(wxWindow* parent, Scene* scene, int id, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), scene(scene) {
    // Widths are counted in a unit taken from the font height, so the layout follows the font: a
    // height of 20 gives u = 16 and a choice 6 * 16 = 96 pixels wide.
    const int u = (int)((float)GetCharHeight() * 0.8f);
    max_length = def_mol_bond;
    // The rules are copied by value, so edits in the list cannot reach the crystal before Apply.
    // Without a scene or a crystal the list starts empty.
    if (scene && !scene->crystals.empty())
        for (const _BONDSINI* r : scene->crystals[0]->bond_rules) working_rules.push_back(*r);

    // The position of a text here is the mode number stored in a rule: GetBondParam passes the
    // selected index on, and OnSelected sets it back from R.mode. Reordering the texts would
    // change the meaning of existing rules.
    const wxString modes[3] = {"Search A2 bonded to A1", "Search atoms bonded to A1",
                               "Search molecules"};
    mode_radio = new wxRadioBox(this, ID_MODE, "Search mode", wxDefaultPosition, wxDefaultSize, 3,
                                modes, 1, wxRA_SPECIFY_COLS);
    polyhedra_check = new wxCheckBox(this, wxID_ANY, "Show polyhedra");
    boundary_check = new wxCheckBox(this, wxID_ANY, "Search beyond the boundary");
    hbond_check = new wxCheckBox(this, wxID_ANY, "Search hydrogen bonds");
    a1_choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(6 * u, -1));
    a2_choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(6 * u, -1));
    // The field is tied to min_length by address, as max_text is to max_length. GetBondParam reads
    // these floats, not the text on screen.
    min_text = new zkTextCtrl(this, wxID_ANY, &min_length, -1, wxDefaultPosition, wxSize(4 * u, -1),
                              wxTE_PROCESS_ENTER);
    max_text = new zkTextCtrl(this, wxID_ANY, &max_length, -1, wxDefaultPosition, wxSize(4 * u, -1),
                              wxTE_PROCESS_ENTER);
    rule_list = new zkListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(35 * u + 8, 150),
                               wxLC_REPORT | wxLC_SINGLE_SEL);
    rule_list->SetMinSize(wxSize(35 * u + 8, 150));
    const char* heads[6] = {"Atom 1",      "Atom 2",    "Min. length",
                            "Max. length", "Polyhedra", "Boundary"};
    const int widths[6] = {5 * u, 5 * u, (int)(6.5 * u), (int)(6.5 * u), 6 * u, 6 * u};
    for (int c = 0; c < 6; ++c) rule_list->InsertColumn(c, heads[c], wxLIST_FORMAT_LEFT, widths[c]);
    wxButton* add = new wxButton(this, ID_ADD, "Add");
    modify_button = new wxButton(this, ID_MODIFY, "Modify");
    delete_button = new wxButton(this, ID_DELETE, "Delete");
    wxButton* clear = new wxButton(this, ID_CLEAR, "Clear all");
    polyhedra_check->SetValue(true);
    boundary_check->SetValue(true);
    // Both buttons need a selected row, and none is selected yet; OnSelected turns them on.
    modify_button->Enable(false);
    delete_button->Enable(false);

    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, "Search bonds and atoms");
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(mode_radio, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    wxBoxSizer* checks = new wxBoxSizer(wxVERTICAL);
    for (wxCheckBox* c : {polyhedra_check, boundary_check, hbond_check})
        checks->Add(c, 0, wxALL, 5);
    row->Add(checks, 0, wxALL, 5);
    box->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // Eight columns hold the four label and field pairs in a single row.
    wxFlexGridSizer* grid = new wxFlexGridSizer(8, 3, 0);
    const char* labels[4] = {"A1: ", "A2: ", "Min. length: ", "Max. length: "};
    wxWindow* fields[4] = {a1_choice, a2_choice, min_text, max_text};
    for (int i = 0; i < 4; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxLEFT, i == 0 ? 5 : 25);
        grid->Add(fields[i], 0, wxLEFT, 1);
    }
    box->Add(grid, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* lower = new wxBoxSizer(wxHORIZONTAL);
    lower->Add(rule_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* b : {add, modify_button, delete_button, clear})
        buttons->Add(b, 0, wxEXPAND | wxALL, 5);
    lower->Add(buttons, 0, wxEXPAND | wxALL, 10);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    top->Add(lower, 1, 0, 0);
    // Runs only now because it writes to the choices, the hydrogen box, the list and two of the
    // buttons, which must all exist.
    Update();
    SetSizer(top);
    top->Fit(this);
}

// Runs at construction and again from DlgSBond::OnIdle. It rereads the species from the scene but
// not the rules, so list edits that have not been applied survive a rebuild by another dialog. The
// two species choices go back to the first entry.
void DlgSBondPage::Update() {
    a1_choice->Clear();
    a2_choice->Clear();
    BondSpecies sp;
    if (scene && !scene->crystals.empty()) sp = bond_species(*scene->crystals[0]);
    for (const std::string& s : sp.symbols) {
        a1_choice->Append(wxString::FromUTF8(s));
        a2_choice->Append(wxString::FromUTF8(s));
    }
    if (!sp.symbols.empty()) {
        a1_choice->SetSelection(0);
        a2_choice->SetSelection(0);
    }
    hbond_check->Enable(sp.hydrogen);
    // The scene can switch the box on but not off here: a tick not yet applied stays while the
    // scene's search is off. Only the absence of hydrogen clears it.
    if (sp.hydrogen && scene && scene->hbond_search) hbond_check->SetValue(true);
    if (!sp.hydrogen) hbond_check->SetValue(false);
    // The rows are made anew in the order of working_rules, which restores the match between row
    // number and vector index.
    rule_list->DeleteAllItems();
    for (const _BONDSINI& r : working_rules) {
        long row = rule_list->InsertItem(rule_list->GetItemCount(), "");
        SetBondsList(r, row);
    }
    // Emptying the list dropped the selection these buttons act on.
    modify_button->Enable(false);
    delete_button->Enable(false);
}

// Uses min_length and max_length as last committed, so a caller must have had true from
// lengthsTaken first; otherwise the rule could carry older lengths than those on screen.
_BONDSINI DlgSBondPage::GetBondParam() {
    return make_bond_rule(mode_radio->GetSelection(), choiceText(a1_choice), choiceText(a2_choice),
                          min_length, max_length, boundary_check->GetValue(),
                          polyhedra_check->GetValue());
}

// Fills the six cells of a row that must already exist: Update and Add insert an empty one first,
// Modify passes the selected one.
void DlgSBondPage::SetBondsList(const _BONDSINI& rule, long row) {
    std::string cells[6];
    bond_rule_cells(rule, cells);
    for (int c = 0; c < 6; ++c) rule_list->SetItem(row, c, wxString::FromUTF8(cells[c]));
}

// Mode 0 looks for A2 around A1 and needs both choices, mode 1 needs A1 alone, and mode 2 searches
// molecules and needs neither.
void DlgSBondPage::EnableChoices() {
    int m = mode_radio->GetSelection();
    a1_choice->Enable(m != 2);
    a2_choice->Enable(m == 0);
}

// Gives -1 unless the selection is valid in both the list and working_rules, so Modify and Del can
// index either with the result.
int DlgSBondPage::SelectedRow() {
    int r = rule_list->GetSelection();
    return r >= 0 && r < (int)working_rules.size() && r < rule_list->GetItemCount() ? r : -1;
}

void DlgSBondPage::OnSearchMode(wxCommandEvent&) {
    EnableChoices();
}

// Loads the selected rule into the fields, so that Modify starts from what the row holds.
void DlgSBondPage::OnSelected(wxListEvent& event) {
    event.Skip();
    modify_button->Enable(true);
    delete_button->Enable(true);
    int r = (int)event.GetIndex();
    if (r < 0 || r >= (int)working_rules.size()) return;
    const _BONDSINI& R = working_rules[r];
    // The match is case-sensitive, so "Co" is not taken for "CO". A cell text that is not among
    // the choices leaves the choice where it was.
    int i1 = a1_choice->FindString(rule_list->GetItemText(r, 0), true);
    if (i1 != wxNOT_FOUND) a1_choice->SetSelection(i1);
    int i2 = a2_choice->FindString(rule_list->GetItemText(r, 1), true);
    if (i2 != wxNOT_FOUND) a2_choice->SetSelection(i2);
    min_text->SetValue(R.dmin);
    max_text->SetValue(R.dmax);
    polyhedra_check->SetValue(R.poly != 0);
    boundary_check->SetValue(R.beyond != 0);
    // A mode outside the box (an old file's -1) selects nothing new.
    if (R.mode >= 0 && R.mode < 3) mode_radio->SetSelection(R.mode);
    // Setting the radio box from code raises no event, so OnSearchMode does not run and the
    // choices are brought into line here.
    EnableChoices();
}

void DlgSBondPage::OnDeselected(wxListEvent& event) {
    event.Skip();
    // The count is asked because a deselection need not leave the list without a selected row.
    if (rule_list->GetSelectedItemCount() == 0) {
        modify_button->Enable(false);
        delete_button->Enable(false);
    }
}

bool DlgSBondPage::lengthsTaken() {
    // A refused text is typed again, and lengths that can find no bond make no rule.
    if (!commitTypedValues(this)) return false;
    // Receives which length is at fault: 0 leads the focus to the minimum, other values to the
    // maximum.
    int field = 0;
    // The typed texts go along with the parsed numbers. The wxTextCtrl:: prefix asks for the plain
    // text rather than zkTextCtrl's own GetValue, and the UTF-8 buffers last until this statement
    // ends.
    const std::string why = bondLengthsProblem(min_length, max_length, &field,
                                               min_text->wxTextCtrl::GetValue().utf8_str().data(),
                                               max_text->wxTextCtrl::GetValue().utf8_str().data());
    if (why.empty()) return true;
    refuseAndFocus(field == 0 ? min_text : max_text, why);
    return false;
}

void DlgSBondPage::Add(wxCommandEvent&) {
    if (!lengthsTaken()) return;
    // The rule goes to the end of the vector and its row to the end of the list, so both get the
    // same index. The same input added twice gives two rows.
    working_rules.push_back(GetBondParam());
    long row = rule_list->InsertItem(rule_list->GetItemCount(), "");
    SetBondsList(working_rules.back(), row);
}

void DlgSBondPage::Modify(wxCommandEvent&) {
    int r = SelectedRow();
    // The row is tested first, so with nothing selected the lengths are not checked and no refusal
    // appears.
    if (r < 0 || !lengthsTaken()) return;
    working_rules[r] = GetBondParam();
    SetBondsList(working_rules[r], r);
}

void DlgSBondPage::Del(wxCommandEvent&) {
    int r = SelectedRow();
    if (r < 0) return;
    // r was read before the deletion and serves both stores. Removing row 1 of three moves old row
    // 2 to 1 in the list and in the vector alike.
    rule_list->DeleteItem(r);
    working_rules.erase(working_rules.begin() + r);
}

void DlgSBondPage::Clear(wxCommandEvent&) {
    rule_list->DeleteAllItems();
    working_rules.clear();
}

// The rollback is taken before ApplyBondRules can write to the scene, and is passed to it as well.
// Only a full build whose first picture was also drawn counts as success.
bool DlgSBondPage::Apply(Scene& s, zkGLCanvas* view, bool viewReady) {
    zkBuildFeedback feedback(view, "Building the model with the new bonds...");
    CanvasHooks hooks(view);
    EditRollback before(s, false);
    const BuildOutcome done =
        ApplyBondRules(s, working_rules, hbond_check->IsEnabled() && hbond_check->GetValue(),
                       viewReady ? &hooks : nullptr, &before);
    if (done == BuildOutcome::built && !feedback.drawn(s, view)) {
        // stopped as its first picture was drawn: the rules and the model as they were
        before.restore();
        // Must follow the restore: the display lists are then set from the scene as it was before
        // the edit.
        if (viewReady) hooks.set_display_List(s);
        zkLog::Printf("The build was stopped: the bond rules are left as they were.\n");
        return false;
    }
    return done == BuildOutcome::built;
}

// ---- dialog ------------------------------------------------------------------------------

// clang-format off
wxBEGIN_EVENT_TABLE(DlgSBond, zkSceneDialog)
    EVT_BUTTON(wxID_APPLY, DlgSBond::OnApply)
    EVT_BUTTON(wxID_CANCEL, DlgSBond::OnCancel)
    EVT_BUTTON(wxID_OK, DlgSBond::OnOK)
    EVT_IDLE(DlgSBond::OnIdle)
wxEND_EVENT_TABLE()
// clang-format on

DlgSBond::DlgSBond(zkGLCanvas* canvas, int id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style, const wxString& name)
    : zkSceneDialog(canvas, canvas->scene, SLOT_SBOND, 4, 5, true, canvas, id, title, pos, size,
                    style, name) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    page = new DlgSBondPage(this, GetScene(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxCLIP_CHILDREN, "Bonds");
    top->Add(page, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateBtnSizer(this), 0, wxALIGN_CENTER | wxALL, 10);
    SetSizer(top);
    // Index 5 is the dlgGeom entry from which OnSBond takes the opening size, so the two must
    // agree.
    FitWithRememberedHeight(5);
}

bool DlgSBond::apply() {
    Scene* s = GetScene();
    // A refused length is typed again before anything is built.
    if (!s || !commitTypedValues(this)) return false;
    // When the view is not ready the build still runs, but without canvas hooks.
    bool ready = PrepareView();
    // A refused build leaves the document and the dialog as they were, for another try.
    if (!page->Apply(*s, GetView(), ready)) return false;
    // Marks this rebuild as known, so that OnIdle does not take it for one made by another dialog.
    NoteRebuild();
    GetView()->Refresh(false);
    return true;
}

void DlgSBond::OnApply(wxCommandEvent&) {
    if (apply()) SetReturnCode(wxID_APPLY);
}

void DlgSBond::OnOK(wxCommandEvent&) {
    if (apply()) CloseDialog(wxID_OK);
}

// Drops only the page's working copy; rules written by an earlier Apply stay in the scene.
void DlgSBond::OnCancel(wxCommandEvent&) {
    CloseDialog(wxID_CANCEL);
}

void DlgSBond::OnIdle(wxIdleEvent& event) {
    event.Skip();
    // Another dialog rebuilt the document: its sites may have changed.
    if (GetScene() && SceneRebuilt()) {
        // Noted before the refill so that one rebuild leads to one Update, not to one in each idle
        // event.
        NoteRebuild();
        page->Update();
    }
}

void zkFrame::OnSBond(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    // A scene has one Bonds dialog at a time: if one is open it is brought forward instead.
    if (!s || zkSceneDialog::FocusOpen(*s, SLOT_SBOND)) return;
    DlgSBond* dlg = new DlgSBond(
        canvas, wxID_ANY, zkSceneDialog::TitleFor("Bonds", *s),
        zkSceneDialog::RememberedPosition(*s, 4),
        wxSize(s->dialogs.dlgGeom[5].x, s->dialogs.dlgGeom[5].y),
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxCLIP_CHILDREN, "dialogBox");
    dlg->Show();
}
