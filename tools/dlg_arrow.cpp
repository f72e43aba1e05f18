/*
 * Assigns vectors to atoms of one phase through two lists, atoms on the left and vector records on
 * the right. Assignments are kept in state, a VectorAssignments made from the scene's crystals;
 * the handlers change it and then redraw the view if the preview is applied. Most handlers begin
 * with sync(), which stops them once the document is gone and refills the lists after a rebuild
 * made elsewhere. The flag list_events mutes the selection handlers while code, rather than the
 * user, changes the lists. OK commits the state and Cancel cancels it, both before the view is
 * redrawn.
 */
#include "tools/dlg_arrow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <cstring>

#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"
#include "model/symmetry/symmetry.h"
#include "tools/dlg_add_arrow.h"

namespace {
enum {
    ID_KIND = 2,
    ID_VALUE = 3,
    ID_ATOMS = 4,
    ID_VECTORS = 5,
    ID_NEW = 6,
    ID_EDIT = 7,
    ID_DELETE = 8,
    ID_SET = 9,
    ID_REMOVE = 10,
    ID_PREVIEW = 11
};
// Columns of the atom list. The text in COL_NO is also data: AtomOfRow reads it back to find the
// atom behind a row.
enum { COL_NO = 0, COL_LABEL = 1, COL_XYZ = 2, COL_VECTOR = 3 };

// A row's number as the handlers read it: decimal text, -1 when it does not parse.
long rowNumber(const wxString& text) {
    std::string s = text.ToStdString();
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    // strtol leaves end at the start when it found no digits. Text after a number is ignored, so
    // "12 a" gives 12.
    if (end == s.c_str()) return -1;
    return n;
}

wxString fmt(const char* f, int n) {
    return wxString::Format(f, n);
}
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DlgArrow, zkSceneDialog)
    EVT_CHOICE(ID_KIND, DlgArrow::OnFilter1)
    EVT_CHOICE(ID_VALUE, DlgArrow::OnFilter2)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, DlgArrow::OnSelected)
    EVT_LIST_ITEM_DESELECTED(ID_ATOMS, DlgArrow::OnDeselected1)
    EVT_LIST_ITEM_DESELECTED(ID_VECTORS, DlgArrow::OnDeselected2)
    EVT_BUTTON(ID_NEW, DlgArrow::OnNewArrow)
    EVT_BUTTON(ID_EDIT, DlgArrow::OnModArrow)
    EVT_BUTTON(ID_DELETE, DlgArrow::OnDelArrow)
    EVT_BUTTON(ID_SET, DlgArrow::OnSetArrow)
    EVT_BUTTON(ID_REMOVE, DlgArrow::OnRemoveArrow)
    EVT_BUTTON(wxID_CANCEL, DlgArrow::OnCancel)
    EVT_CHECKBOX(ID_PREVIEW, DlgArrow::OnPreview)
    EVT_BUTTON(wxID_OK, DlgArrow::OnOK)
    EVT_IDLE(DlgArrow::OnIdle)
wxEND_EVENT_TABLE()
// clang-format on

DlgArrow::DlgArrow(zkGLCanvas* canvas, int id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, int kind, unsigned int value, long style,
                   const wxString& name)
    : zkSceneDialog(canvas, canvas->scene, SLOT_ARROW, 6, 7, true, canvas, id, title, pos,
                    wxDefaultSize, style, name) {
    // A width unit taken from the font and rounded: a character height of 20 gives 16.5, cut to
    // 16, and the atom list is then 448 pixels wide.
    const int u = (int)(GetCharHeight() * 0.8f + 0.5f);
    wxGridBagSizer* grid = new wxGridBagSizer(0, 0);
    grid->SetEmptyCellSize(wxSize(5, 5));

    wxStaticBoxSizer* atomsBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Atoms");
    atomsBox->AddSpacer(10);
    atomsBox->Add(new wxStaticText(this, wxID_ANY, "Filter: "), 0,
                  wxALIGN_CENTER_VERTICAL | wxLEFT | wxBOTTOM, 5);
    const wxString kinds[] = {"None (Show all)", "By state", "By element", "By site"};
    kindChoice = new wxChoice(this, ID_KIND, wxDefaultPosition, wxDefaultSize, 4, kinds);
    atomsBox->Add(kindChoice, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT | wxBOTTOM, 5);
    valueChoice = new wxChoice(this, ID_VALUE);
    atomsBox->Add(valueChoice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    grid->Add(atomsBox, wxGBPosition(1, 0), wxDefaultSpan, wxEXPAND | wxLEFT, 20);

    wxStaticBoxSizer* vecBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Vectors");
    btnNew = new wxButton(this, ID_NEW, "New", wxDefaultPosition, wxSize(6 * u, -1));
    btnEdit = new wxButton(this, ID_EDIT, "Edit", wxDefaultPosition, wxSize(6 * u, -1));
    btnDelete = new wxButton(this, ID_DELETE, "Delete", wxDefaultPosition, wxSize(6 * u, -1));
    vecBox->Add(btnNew, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    vecBox->AddStretchSpacer();
    vecBox->Add(btnEdit, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    vecBox->AddStretchSpacer();
    vecBox->Add(btnDelete, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    grid->Add(vecBox, wxGBPosition(1, 2), wxDefaultSpan, wxEXPAND | wxRIGHT, 20);

    // Several atoms can be selected at once, so that one vector can be set on all of them. The
    // vector list below is single-selection, which SelectedVector relies on.
    atomList = new zkListCtrl(this, ID_ATOMS, wxDefaultPosition, wxSize(28 * u, 200), wxLC_REPORT);
    atomList->SetMinSize(wxSize(27 * u, 200));
    atomList->InsertColumn(COL_NO, "No.", wxLIST_FORMAT_LEFT, 3 * u);
    atomList->InsertColumn(COL_LABEL, "Label", wxLIST_FORMAT_LEFT, 4 * u);
    atomList->InsertColumn(COL_XYZ, "x        y        z", wxLIST_FORMAT_LEFT, 14 * u);
    atomList->InsertColumn(COL_VECTOR, "Vector", wxLIST_FORMAT_LEFT, 5 * u);
    grid->Add(atomList, wxGBPosition(2, 0), wxDefaultSpan, wxEXPAND | wxLEFT, 20);

    wxBoxSizer* middle = new wxBoxSizer(wxVERTICAL);
    btnSet = new wxButton(this, ID_SET, "<< Set", wxDefaultPosition, wxSize(6 * u, -1));
    btnRemove = new wxButton(this, ID_REMOVE, ">> Remove", wxDefaultPosition, wxSize(6 * u, -1));
    middle->Add(btnSet, 0, wxEXPAND | wxTOP | wxBOTTOM, 20);
    middle->Add(btnRemove, 0, wxEXPAND | wxTOP | wxBOTTOM, 20);
    grid->Add(middle, wxGBPosition(2, 1), wxDefaultSpan, wxALIGN_CENTER | wxLEFT | wxRIGHT, 5);

    vectorList = new zkListCtrl(this, ID_VECTORS, wxDefaultPosition, wxDefaultSize,
                                wxLC_REPORT | wxLC_SINGLE_SEL);
    vectorList->SetMinSize(wxSize(20 * u, 200));
    vectorList->InsertColumn(0, "No.", wxLIST_FORMAT_LEFT, 3 * u);
    vectorList->InsertColumn(1, "[u v w]", wxLIST_FORMAT_LEFT, 6 * u);
    vectorList->InsertColumn(2, "Radius", wxLIST_FORMAT_LEFT, 4 * u);
    vectorList->InsertColumn(3, "Height", wxLIST_FORMAT_LEFT, 4 * u);
    grid->Add(vectorList, wxGBPosition(2, 2), wxDefaultSpan, wxEXPAND | wxRIGHT, 20);

    previewBox = new wxCheckBox(this, ID_PREVIEW, "Preview");
    previewBox->SetValue(true);
    grid->Add(previewBox, wxGBPosition(4, 0), wxGBSpan(1, 3), wxLEFT, 30);
    // No default button: Enter in the lists must not press OK.
    grid->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxNO_DEFAULT), wxGBPosition(5, 0),
              wxGBSpan(1, 3), wxALIGN_CENTER | wxALL, 20);
    grid->AddGrowableRow(2);

    btnEdit->Enable(false);
    btnDelete->Enable(false);
    btnSet->Enable(false);
    btnRemove->Enable(false);

    SetSizer(grid);
    // The filter must be set before SetAtomList runs, because that method reads both choices to
    // decide which atoms to show.
    SetFilter((unsigned)kind, value);
    // A larger remembered height is kept, never the remembered width.
    FitWithRememberedHeight(size == wxDefaultSize ? -1 : 7);
    // Made before the atom list is filled, since SetAtomList leaves the list empty when there is
    // no state.
    if (Scene* s = GetScene()) state.reset(new VectorAssignments(s->crystals));
    fillVectorList();
    SetAtomList();
    // From here on the selection handlers react; it comes last so that filling the lists is not
    // taken for a user's action.
    list_events = true;
}

DlgArrow::~DlgArrow() = default;

// Returns the phase being edited, or null when the scene is gone or the index is past its
// crystals. A negative index becomes a huge size_t and fails the same test.
Crystal* DlgArrow::phase() {
    Scene* s = GetScene();
    if (!s || (size_t)crystal_index >= s->crystals.size()) return nullptr;
    return s->crystals[crystal_index];
}

// Returns false when there is no document or no state to work on. Otherwise it returns true, after
// bringing the state and both lists up to date if the scene was rebuilt. Since the lists may be
// refilled here, callers must read selections and phase pointers after this call, not before it.
bool DlgArrow::sync() {
    if (!GetScene() || !state) return false;
    if (!SceneRebuilt()) return true;
    NoteRebuild();
    state->Resync();
    // The earlier value is put back at the end rather than plain true, so a caller that had muted
    // the events keeps them muted.
    bool was = list_events;
    list_events = false;
    // The filter kind survives a rebuild, but its value goes back to the first entry, because the
    // elements or sites may have changed.
    SetFilter((unsigned)kindChoice->GetSelection(), 0);
    fillVectorList();
    SetAtomList();
    // Refilling drops the selected atoms, so there is nothing for these two buttons to act on.
    btnSet->Enable(false);
    btnRemove->Enable(false);
    list_events = was;
    return true;
}

void DlgArrow::OnIdle(wxIdleEvent& event) {
    // A rebuild made by another dialog shows here without waiting for a click.
    if (GetScene() && SceneRebuilt()) sync();
    event.Skip();
}

void DlgArrow::OnDetached() {
    // There is no state when the constructor found no scene.
    if (state) state->abandon();
}

// Fills the second choice to suit the kind in the first and selects its entry number value. The
// order of the entries matters: SetAtomList uses the selected position as an index into atom_spec
// or the phase's sites.
void DlgArrow::SetFilter(unsigned int kind, unsigned int value) {
    valueChoice->Clear();
    // An unknown kind falls back to showing all. A selection of -1, cast to unsigned, is huge and
    // ends here too.
    if (kind >= kindChoice->GetCount()) kind = 0;
    kindChoice->SetSelection((int)kind);
    Scene* s = GetScene();
    Crystal* c = phase();
    if (kind == 0 || !s) {
        valueChoice->Enable(false);
        return;
    }
    valueChoice->Enable(true);
    if (kind == 1) {
        valueChoice->Append("Selected");
        valueChoice->Append("Visible");
    } else if (kind == 2) {
        for (int i = 0; i < s->n_atom_spec && i < MAX_ATOM_SPEC; ++i)
            valueChoice->Append(wxString::FromUTF8(s->atom_spec[i].symbol));
    } else if (kind == 3 && c) {
        for (ATOMTYPE* site : c->sites) valueChoice->Append(wxString::FromUTF8(site->label));
    }
    // A value past the end, or an empty list, leaves no entry selected, and SetAtomList then reads
    // -1.
    if (value < valueChoice->GetCount()) valueChoice->SetSelection((int)value);
}

// Rebuilds the atom rows that pass the filter. It reads the working assignments, so the vector
// column shows pending changes whether or not they are previewed.
void DlgArrow::SetAtomList() {
    atomList->DeleteAllItems();
    Scene* s = GetScene();
    Crystal* c = phase();
    if (!s || !c || !state) return;
    int kind = kindChoice->GetSelection();
    int value = valueChoice->GetSelection();
    // Atoms beyond those the state has mapped are not listed, because no assignment could be
    // looked up for them.
    size_t n = std::min(c->atoms.size(), state->mappedAtoms(crystal_index));
    long row = 0;
    for (size_t i = 0; i < n; ++i) {
        const ATOMX* a = c->atoms[i];
        // A site index outside the phase gives null: the atom is then listed with an empty label
        // and never matches an element filter.
        const ATOMTYPE* site = a->site < c->sites.size() ? c->sites[a->site] : nullptr;
        bool keep = true;
        if (kind == 1) {
            // Bit 0x02 of flags marks a selected atom and bit 0x01 a visible one, in the order of
            // the two entries made by SetFilter.
            if (value == 0) keep = (a->flags & 0x02) != 0;
            if (value == 1) keep = (a->flags & 0x01) != 0;
        } else if (kind == 2) {
            // Atoms are matched by the symbol text of their site. With no entry selected value is
            // -1 and no atom is kept.
            keep = value >= 0 && value < s->n_atom_spec && site &&
                   std::strcmp(site->symbol, s->atom_spec[value].symbol) == 0;
        } else if (kind == 3) {
            keep = value >= 0 && (long)a->site == value;
        }
        if (!keep) continue;
        // Atoms hold Cartesian positions, so they are converted with the phase's matrix before
        // being shown as fractions.
        Vector3f cart(a->x, a->y, a->z), frac;
        Symmetry::GetFractionalCoodinate(c->xyz_to_c, cart, frac);
        // The number is the atom's place in the phase, not the row. Under a filter the first row
        // may be atom 12 and reads "12", which AtomOfRow turns back into index 11.
        long item = atomList->InsertItem(row++, fmt("%d", (int)i + 1));
        atomList->SetItem(item, COL_LABEL, site ? wxString::FromUTF8(site->label) : wxString());
        atomList->SetItem(item, COL_XYZ,
                          wxString::Format("%8.5f %8.5f %8.5f", frac.x, frac.y, frac.z));
        // Numbers start at 1, and 0 stands for no vector, shown as an empty cell.
        int k = state->workingNumber(crystal_index, i);
        atomList->SetItem(item, COL_VECTOR, k ? fmt("%i", k) : wxString());
    }
}

// Every record gets a row in its own order with no filter, so a row number is also an index into
// spins.
void DlgArrow::fillVectorList() {
    vectorList->DeleteAllItems();
    Crystal* c = phase();
    if (!c) return;
    for (size_t k = 0; k < c->spins.size(); ++k) {
        char uvw[64], rad[32], h[32];
        vectorRowTexts(*c->spins[k], uvw, rad, h);
        long item = vectorList->InsertItem((long)k, fmt("%d", (int)k + 1));
        vectorList->SetItem(item, 1, uvw);
        vectorList->SetItem(item, 2, rad);
        vectorList->SetItem(item, 3, h);
    }
}

// Rewrites just the vector cells, so the selected atoms and the scroll position survive. A removal
// can change the numbers of other vectors, so each row is looked up again.
void DlgArrow::refreshVectorColumn() {
    for (long row = 0; row < atomList->GetItemCount(); ++row) {
        long i = AtomOfRow(row);
        if (i < 0) continue;
        int k = state->workingNumber(crystal_index, (size_t)i);
        atomList->SetItem(row, COL_VECTOR, k ? fmt("%i", k) : wxString());
    }
}

// Maps a list row to a zero-based atom index through its number text, or gives -1. The number is
// checked against both the phase and the state, so a result of 0 or more means that phase() and
// state are present and the index fits both.
long DlgArrow::AtomOfRow(long row) {
    Crystal* c = phase();
    if (!c || !state || row < 0 || row >= atomList->GetItemCount()) return -1;
    long n = rowNumber(atomList->GetItemText(row, COL_NO));
    if (n < 1 || (size_t)n > c->atoms.size() || (size_t)n > state->mappedAtoms(crystal_index))
        return -1;
    return n - 1;
}

long DlgArrow::SelectedVector() {
    Crystal* c = phase();
    long row = vectorList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // The row is checked against the current records, so a result of 0 or more also tells the
    // caller that phase() is not null.
    if (!c || row < 0 || (size_t)row >= c->spins.size()) return -1;
    return row;
}

// Shows changed assignments at once, but only while the preview is applied; otherwise the view is
// left alone. The working values go to the phase first, because the atom list of the view is built
// from the scene.
void DlgArrow::updateCanvas() {
    if (!state || !state->previewApplied()) return;
    state->showWorking(crystal_index);
    if (!PrepareView()) return;
    GetView()->CreatAtomList(*GetScene());
    GetView()->Refresh(false);
}

// Rebuilds the view's whole display list, unlike updateCanvas, and does so whatever the preview
// state. It serves the preview switch and the closing of the dialog.
void DlgArrow::redrawAll() {
    if (!PrepareView()) return;
    GetView()->set_display_List(*GetScene());
    GetView()->Refresh(false);
}

void DlgArrow::OnFilter1(wxCommandEvent&) {
    if (!sync()) return;
    SetFilter((unsigned)kindChoice->GetSelection(), 0);
    SetAtomList();
}

void DlgArrow::OnFilter2(wxCommandEvent&) {
    if (!sync()) return;
    SetAtomList();
}

bool DlgArrow::runEditor(_ATOM_SPIN* rec, const char* title) {
    Scene* s = GetScene();
    // Without a scene the pair -1, -1 lets the window system choose the place.
    GeomPair where = s ? s->dialogs.dlgGeom[13] : GeomPair{-1, -1};
    int code;
    {
        // The inner block ends the editor's life before where is read, because its destructor is
        // what writes the position back.
        DlgAddArrow editor(this, rec, &where, wxID_ANY, title, wxDefaultSize,
                           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL,
                           "Add new arrow");
        code = editor.ShowModal();
    }
    // The document may have gone while the editor ran.
    if (Scene* still = GetScene()) still->dialogs.dlgGeom[13] = where;
    return code == wxID_OK;
}

void DlgArrow::OnNewArrow(wxCommandEvent&) {
    if (!sync()) return;
    _ATOM_SPIN* rec = new _ATOM_SPIN(newVectorRecord());
    // The editor is modal but the document can close or be rebuilt meanwhile, so sync() runs again
    // afterwards. If the user cancelled or the document has gone, the new record is still owned
    // here and is deleted.
    if (!runEditor(rec, "Create a New Vector") || !sync()) {
        delete rec;
        return;
    }
    if (state->create(crystal_index, rec)) fillVectorList();
}

void DlgArrow::OnModArrow(wxCommandEvent&) {
    if (!sync()) return;
    long k = SelectedVector();
    if (k < 0) return;
    // A copy is edited because the editor's fields write into their record even when it is
    // cancelled. phase() cannot be null here, since SelectedVector returned an index.
    _ATOM_SPIN copy = *phase()->spins[(size_t)k];
    if (!runEditor(&copy, "Edit a Vector") || !sync()) return;
    // The phase is fetched afresh after the editor, as an earlier pointer or index may no longer
    // hold if the scene was rebuilt.
    Crystal* c = phase();
    if (!c || (size_t)k >= c->spins.size()) return;
    *c->spins[(size_t)k] = copy;
    char uvw[64], rad[32], h[32];
    vectorRowTexts(copy, uvw, rad, h);
    // The one row is rewritten in place, which keeps the vector selected; refilling the list would
    // lose that.
    vectorList->SetItem(k, 1, uvw);
    vectorList->SetItem(k, 2, rad);
    vectorList->SetItem(k, 3, h);
    updateCanvas();
}

void DlgArrow::OnDelArrow(wxCommandEvent&) {
    if (!sync()) return;
    long k = SelectedVector();
    if (k < 0 || !state->remove(crystal_index, (size_t)k)) return;
    // Events raised by emptying and refilling the list must not reach the selection handlers.
    list_events = false;
    fillVectorList();
    list_events = true;
    refreshVectorColumn();
    updateCanvas();
}

void DlgArrow::OnSetArrow(wxCommandEvent&) {
    if (!sync()) return;
    long k = SelectedVector();
    if (k < 0) return;
    // Starting at -1 makes GetNextItem search from the first row; each later call goes on from the
    // last row found until it returns -1.
    for (long row = -1;
         (row = atomList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) >= 0;) {
        long i = AtomOfRow(row);
        // assign takes a zero-based vector index while the cell shows it from 1: k = 2 is written
        // as "3".
        if (i >= 0 && state->assign(crystal_index, (size_t)i, k))
            atomList->SetItem(row, COL_VECTOR, fmt("%i", (int)k + 1));
    }
    btnRemove->Enable(true);
    updateCanvas();
}

void DlgArrow::OnRemoveArrow(wxCommandEvent&) {
    if (!sync()) return;
    for (long row = -1;
         (row = atomList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) >= 0;) {
        long i = AtomOfRow(row);
        // An index of -1 assigns no vector, and the cell is cleared to match.
        if (i >= 0 && state->assign(crystal_index, (size_t)i, -1))
            atomList->SetItem(row, COL_VECTOR, wxString());
    }
    updateCanvas();
}

// Serves both lists, as its table entry is bound to wxID_ANY. Edit and Delete need a selected
// vector, while Set needs a vector and an atom.
void DlgArrow::OnSelected(wxListEvent& event) {
    if (!list_events || !sync()) return;
    if (vectorList->GetSelectedItemCount() > 0) {
        btnEdit->Enable(true);
        btnDelete->Enable(true);
        if (atomList->GetSelectedItemCount() > 0) btnSet->Enable(true);
    }
    // Selecting a vector changes buttons only; the marking of atoms below belongs to the atom
    // list.
    if (event.GetId() != ID_ATOMS) return;
    Crystal* c = phase();
    for (long row = -1;
         (row = atomList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) >= 0;) {
        long i = AtomOfRow(row);
        if (i < 0) continue;
        // The list selection is carried into the atoms, so that the view can show it. An index of
        // 0 or more from AtomOfRow guarantees that c is not null.
        c->atoms[(size_t)i]->flags |= 0x02;
        if (state->working(crystal_index, (size_t)i)) btnRemove->Enable(true);
    }
    updateCanvas();
}

void DlgArrow::OnDeselected1(wxListEvent&) {
    if (!list_events || !sync()) return;
    // With several rows selected the buttons stay on until the last one is deselected.
    if (atomList->GetSelectedItemCount() == 0) {
        btnSet->Enable(false);
        btnRemove->Enable(false);
    }
    if (Crystal* c = phase())
        for (ATOMX* a : c->atoms) a->flags &= ~0x02;
}

void DlgArrow::OnDeselected2(wxListEvent&) {
    // Moving from one vector to another can raise this event while a row is still selected, and
    // the buttons then stay as they are.
    if (!list_events || vectorList->GetSelectedItemCount() > 0) return;
    btnEdit->Enable(false);
    btnDelete->Enable(false);
    btnSet->Enable(false);
}

// Carries selection the other way, from the atoms' flags to the list rows. Events are muted so
// that setting rows does not run OnSelected or OnDeselected1, which would change those same flags.
void DlgArrow::OnAtomSelected() {
    if (!sync()) return;
    Crystal* c = phase();
    list_events = false;
    bool any = false;
    for (long row = 0; row < atomList->GetItemCount(); ++row) {
        long i = AtomOfRow(row);
        if (i < 0) continue;
        // Both bits are required: flags of 0x03 select the row, while 0x02 alone, a selected but
        // hidden atom, does not.
        bool on = (c->atoms[(size_t)i]->flags & 0x03) == 0x03;
        atomList->SetItemState(row, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        any |= on;
    }
    // The dialog comes to the front only when some listed atom is selected, so clearing a
    // selection in the view does not raise it.
    if (any) Raise();
    list_events = true;
}

void DlgArrow::OnPreview(wxCommandEvent&) {
    if (!sync()) return;
    if (previewBox->GetValue()) {
        // Nothing would change in the view, so the full redraw is skipped.
        if (state->previewApplied()) return;
        state->apply();
    } else {
        state->withdraw();
    }
    redrawAll();
}

void DlgArrow::OnOK(wxCommandEvent&) {
    // When the document is gone there is nothing to commit, but the dialog still closes.
    if (sync()) {
        // The commit comes before the redraw so that the view is built from the final assignments,
        // even if the preview was off.
        state->commit();
        Scene* s = GetScene();
        s->modified = 1;
        // Closing leaves nothing selected in the view.
        s->reset_all_selected_objects();
        redrawAll();
    }
    CloseDialog(wxID_OK);
}

void DlgArrow::OnCancel(wxCommandEvent&) {
    if (sync()) {
        // Cancelling the state first means that the redraw shows the phase without the pending
        // changes. The scene is not marked as modified on this path.
        state->cancel();
        GetScene()->reset_all_selected_objects();
        redrawAll();
    }
    CloseDialog(wxID_CANCEL);
}
