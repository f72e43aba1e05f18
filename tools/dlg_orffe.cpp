#include "tools/dlg_orffe.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>

#include "formats/orffe_reader.h"
#include "mainwin/window/controls.h"
#include "mainwin/window/file_chooser.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/test_probe.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {
const int kPositionPair = 14, kSizePair = 15;

void addColumns(zkListCtrl* list, std::initializer_list<const char*> headings, int u) {
    int i = 0;
    for (const char* h : headings) {
        // The value column is wider than the others: it holds the esd too.
        int width = i == 0 ? 3 : i + 1 == (int)headings.size() ? 7 : 5;
        list->InsertColumn(i, h, wxLIST_FORMAT_LEFT, width * u);
        ++i;
    }
}

void fill(zkListCtrl* list, const objVector<AtomsList>& entries, const Crystal& phase) {
    long n = (long)entries.size();
    for (long i = 0; i < n; ++i) {
        std::vector<std::string> row = entryRow(*entries[i], phase);
        if (i >= list->GetItemCount()) list->InsertItem(i, wxString::FromUTF8(row[0]));
        for (size_t c = 0; c < row.size(); ++c)
            list->SetItem(i, (int)c, wxString::FromUTF8(row[c]));
    }
    while (list->GetItemCount() > n) list->DeleteItem(list->GetItemCount() - 1);
}

}  // namespace

DlgORFFE::DlgORFFE(zkGLCanvas* canvas, wxWindowID id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style, const wxString& name)
    : zkSceneDialog(canvas, canvas->scene, SLOT_ORFFE, kPositionPair, kSizePair, false, canvas, id,
                    title, pos, size, style, name) {
    const int u = (int)std::floor(0.8 * GetCharHeight() + 0.5);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxButton(this, ID_READ, "Read *.ffe"), 0, wxALL | wxALIGN_RIGHT, 10);

    textCtrl = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(38 * u, 6 * u + 5),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxTE_DONTWRAP);
    textCtrl->SetFont(wxFont(def_font_size, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                             wxFONTWEIGHT_NORMAL, false, wxString::FromUTF8(def_font)));
    // An atom line (number, label, coordinates, translation, operation) is some 80
    // characters: the browser opens as wide as that in the field's own font, so that lines
    // stay whole, and may be made narrower.
    const wxSize line = textCtrl->GetTextExtent(wxString('0', 80));
    const int wholeLines = line.x + 2 * u - 38 * u;
    textCtrl->SetMinSize(wxSize(38 * u, std::max(6 * u + 5, (int)std::ceil(5.5 * line.y))));
    top->Add(textCtrl, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    notebook = new wxNotebook(this, ID_BOOK);
    // Tabs, column headings and some eight rows.
    notebook->SetMinSize(wxSize(38 * u, std::max(100, 20 * u)));
    distList = new zkListCtrl(notebook, ID_DIST_LIST, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL);
    addColumns(distList, {"SN", "Atom 1", "Atom 2", "Distance"}, u);
    angleList = new zkListCtrl(notebook, ID_ANGLE_LIST, wxDefaultPosition, wxDefaultSize,
                               wxLC_REPORT | wxLC_SINGLE_SEL);
    addColumns(angleList, {"SN", "Atom 1", "Atom 2", "Atom 3", "Angle"}, u);
    notebook->AddPage(distList, "Interatomic Distance");
    notebook->AddPage(angleList, "Bond Angle");
    top->Add(notebook, 1, wxEXPAND | wxALL, 5);
    top->Add(new wxButton(this, wxID_CLOSE, "&Close"), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    SetSizer(top);

    Scene* s = GetScene();
    Crystal* P = currentPhase();
    if (s && P && !s->orffe_path.empty() && !readORFFE(s->orffe_path, *P)) s->orffe_path.clear();
    FitWithRememberedHeight(kSizePair, wholeLines);
    // Escape closes the browser as the other dialogs: it has no Cancel button to press.
    SetEscapeId(wxID_CLOSE);
}

DlgORFFE::~DlgORFFE() {
    // The base stores the geometry and frees the slot; the entries go with the lists.
}

Crystal* DlgORFFE::currentPhase() const {
    Scene* s = GetScene();
    if (!s || phase < 0 || (size_t)phase >= s->crystals.size()) return nullptr;
    return s->crystals[phase];
}

bool DlgORFFE::readORFFE(std::string& path, Crystal& P) {
    OrffeRead r = ::readORFFE(path, P, distances, angles);
    if (r == OrffeRead::NotOpened) return false;
    distList->DeleteAllItems();
    angleList->DeleteAllItems();
    if (r != OrffeRead::Accepted) return false;
    UpdateList();
    return true;
}

void DlgORFFE::UpdateList() {
    Crystal* P = currentPhase();
    if (!P) return;
    fill(distList, distances, *P);
    fill(angleList, angles, *P);
    probeListCells("distances", *distList);
    probeListCells("angles", *angleList);
    NoteRebuild();
}

void DlgORFFE::refreshAfterRebuild() {
    if (SceneRebuilt()) UpdateList();
}

void DlgORFFE::redraw() {
    zkGLCanvas* view = GetView();
    if (!view) return;
    // The view shows one document at a time: this one comes to front before its
    // display lists are compiled.
    if (PrepareView()) view->set_display_List(*GetScene());
    view->Refresh(false);
}

void DlgORFFE::showEntry(const AtomsList& e) {
    Crystal* P = currentPhase();
    if (!P) return;
    std::string text = entryText(e, *P);
    textCtrl->SetValue(wxString::FromUTF8(text));
    if (!text.empty()) zkLog::Printf("\n%s", text.c_str());
    if (selectEntryCopies(*GetScene(), phase, e) < 0) return;  // the view's own pick stays
    redraw();
}

void DlgORFFE::OnLstSelected1(wxListEvent& event) {
    ++rowSelections;
    if (!GetScene()) return;
    refreshAfterRebuild();
    long i = event.GetIndex();
    if (i >= 0 && (size_t)i < distances.size()) showEntry(*distances[i]);
}

void DlgORFFE::OnLstSelected2(wxListEvent& event) {
    ++rowSelections;
    if (!GetScene()) return;
    refreshAfterRebuild();
    long i = event.GetIndex();
    if (i >= 0 && (size_t)i < angles.size()) showEntry(*angles[i]);
}

void DlgORFFE::selectFromPick(int n) {
    Scene* s = GetScene();
    if (!s || s->picks.empty()) return;
    const PICKOBJ& p = *s->picks[0];
    for (int k = 0; k < n; ++k)
        if (p.phase[k] != phase) return;
    refreshAfterRebuild();
    zkListCtrl* list = n == 2 ? distList : angleList;
    long old = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (old >= 0) list->SetItemState(old, 0, wxLIST_STATE_SELECTED);
    const objVector<AtomsList>& entries = n == 2 ? distances : angles;
    int i = entryForPick(*s, phase, entries, n);
    if (i < 0 || i >= list->GetItemCount()) return;
    notebook->SetSelection(n == 2 ? 0 : 1);
    unsigned before = rowSelections;
    list->SetItemState(i, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // The row's selection shows the entry as a click does; where the toolkit sends no
    // event for a selection made here, it is shown directly.
    if (rowSelections == before && GetScene()) showEntry(*entries[i]);
    list->EnsureVisible(i);
    Raise();
}

void DlgORFFE::OnAtmSelected1() {
    selectFromPick(2);
}

void DlgORFFE::OnAtmSelected2() {
    selectFromPick(3);
}

void DlgORFFE::OnSort1(wxListEvent& event) {
    Crystal* P = currentPhase();
    if (P && sortEntries(distances, event.GetColumn(), 2, *P)) UpdateList();
}

void DlgORFFE::OnSort2(wxListEvent& event) {
    Crystal* P = currentPhase();
    if (P && sortEntries(angles, event.GetColumn(), 3, *P)) UpdateList();
}

void DlgORFFE::OnBrowse(wxCommandEvent&) {
    Scene* s = GetScene();
    if (!s) return;
    wxWeakRef<DlgORFFE> self(this);
    zkFileChooser chooser(this, "Open", folderOf(s->path), std::string(),
                          "ORFFE output file (*.ffe)|*.ffe", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const bool chosen = chooser.choose();
    // The document may have closed while the file dialog was up.
    if (!self || !chosen || !(s = GetScene())) return;
    s->orffe_path = chooser.path();
    Crystal* P = currentPhase();
    if (P && readORFFE(s->orffe_path, *P))
        s->modified = 1;
    else
        s->orffe_path.clear();
}

void DlgORFFE::closeBrowser() {
    if (Scene* s = GetScene()) {
        s->reset_all_selected_objects();
        zkGLCanvas* view = GetView();
        // Shown or not, the document is left with nothing selected; its lists are
        // compiled here only when the view shows it (a tab change compiles them anyway).
        if (view && view->scene == s && view->MakeCurrent()) view->set_display_List(*s);
        if (view) view->Refresh(false);
    }
    CloseDialog(wxID_CANCEL);
}

void DlgORFFE::OnClose(wxCommandEvent&) {
    closeBrowser();
}

void DlgORFFE::OnCloseBox(wxCloseEvent&) {
    closeBrowser();
}

// clang-format off
wxBEGIN_EVENT_TABLE(DlgORFFE, zkSceneDialog)
    EVT_LIST_ITEM_SELECTED(DlgORFFE::ID_DIST_LIST, DlgORFFE::OnLstSelected1)
    EVT_LIST_ITEM_SELECTED(DlgORFFE::ID_ANGLE_LIST, DlgORFFE::OnLstSelected2)
    EVT_LIST_COL_CLICK(DlgORFFE::ID_DIST_LIST, DlgORFFE::OnSort1)
    EVT_LIST_COL_CLICK(DlgORFFE::ID_ANGLE_LIST, DlgORFFE::OnSort2)
    EVT_BUTTON(DlgORFFE::ID_READ, DlgORFFE::OnBrowse)
    EVT_BUTTON(wxID_CLOSE, DlgORFFE::OnClose)
    EVT_CLOSE(DlgORFFE::OnCloseBox)
wxEND_EVENT_TABLE()
// clang-format on
