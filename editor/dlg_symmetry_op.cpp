/*
 * Lists the symmetry operations of a crystal and shows the selected one as a rotation matrix and a
 * translation vector. The operations come either from a phase given at construction or from the
 * scene's first crystal, and are looked up afresh on each use. SetSymmetryString writes one line
 * per operation, and selecting a line copies that matrix into read-only fields. When the dialog
 * follows the scene, activating it after a rebuild fills the list again.
 */
#include "editor/dlg_symmetry_op.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

#include "mainwin/window/controls.h"
#include "model/core/crystal.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/symmetry/symmetry.h"

namespace {

enum { ID_LIST = 0 };

// The first line's place in the list: its top is the height of the headings.
wxRect rowRect(zkListCtrl& list) {
    // Needs at least one line in the list; the constructor inserts a temporary one before it asks.
    wxRect r;
    list.GetItemRect(0, r);
    return r;
}

wxWindow* picture(wxWindow* parent, const char* file) {
    // The two parts are joined without a separator, so progvar has to end with one.
    wxString path = wxString::FromUTF8(progvar) + file;
    return new zkStaticBitmap(parent, wxID_ANY, path);
}

}  // namespace

// A null scene is allowed: the dialog then takes slot -1 in place of SLOT_SYMMETRYOP, and its
// operations can come only from phase.
DlgSymmetryOP::DlgSymmetryOP(wxWindow* parent, int id, Crystal* phase, const wxString& title,
                             Scene* scene, zkGLCanvas* view, const wxPoint& pos, const wxSize& size,
                             long style, const wxString& name)
    : zkSceneDialog(view, scene, scene ? SLOT_SYMMETRYOP : -1, 8, 9, false, parent, id, title, pos,
                    size, style, name),
      phase(phase) {
    const int h = GetCharHeight();
    // Starts as the identity with no translation: the test holds for i = 0, 5 and 10, the diagonal
    // of three rows of four. This is set before the fields are created because they are given
    // pointers into the array.
    for (int i = 0; i < 12; ++i) values[i] = (i % 4 == i / 4) ? 1.0f : 0.0f;

    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    // Each grid row must add exactly five items, or everything after it shifts. The heading row is
    // a text, three spacers and a text; a matrix row is the W fields, two spacers, the rule and
    // the w field.
    wxFlexGridSizer* grid = new wxFlexGridSizer(5, 2, 2);
    grid->Add(new wxStaticText(this, wxID_ANY, "Rotation matrix W"), 0, wxALIGN_CENTER);
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Translation vector w"), 0, wxALIGN_CENTER);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Fields run row by row, four to a row, so 3, 7 and 11 hold the translation and the
            // others the rotation.
            int k = 4 * r + c;
            fields[k] =
                new zkTextCtrl(this, wxID_ANY, &values[k], c < 3 ? 0 : 6, wxDefaultPosition,
                               wxSize((c < 3 ? 3 : 6) * h, -1), wxTE_READONLY | wxTE_PROCESS_ENTER);
        }
    }
    // grid rows: W00 W01 W02 | w0 (the rule between W and w)
    for (int r = 0; r < 3; ++r) {
        wxBoxSizer* wRow = new wxBoxSizer(wxHORIZONTAL);
        for (int c = 0; c < 3; ++c) wRow->Add(fields[4 * r + c], 0, wxALL, 1);
        grid->Add(wRow);
        grid->AddSpacer(0);
        grid->AddSpacer(0);
        grid->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL),
                  0, wxEXPAND);
        grid->Add(fields[4 * r + 3], 0, wxALL, 1);
    }
    left->Add(grid, 0, wxALL, 5);
    left->Add(new wxStaticText(this, wxID_ANY, "General equivalent positions"), 0, wxLEFT | wxTOP,
              5);
    list = new zkListCtrl(this, ID_LIST, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_SINGLE_SEL);
    list->InsertColumn(0, "No.", wxLIST_FORMAT_LEFT, 3 * h);
    list->InsertColumn(1, "x'", wxLIST_FORMAT_LEFT, 6 * h);
    list->InsertColumn(2, "y'", wxLIST_FORMAT_LEFT, 6 * h);
    list->InsertColumn(3, "z'", wxLIST_FORMAT_LEFT, 6 * h);
    // Tall enough for eight operations (all of an orthorhombic group such as Pnma) under
    // the headings, measured on a line of the list itself.
    list->InsertItem(0, "0");
    const wxRect line = rowRect(*list);
    // The measuring line is removed again before the real operations are listed.
    list->DeleteAllItems();
    // The width is the sum of the four columns (3 + 6 + 6 + 6 character heights) plus 24 pixels.
    // The height never falls below 200: headings of 25 and lines of 20 give 189, so 200 is used,
    // while lines of 24 give 221.
    list->SetMinSize(wxSize(21 * h + 24, std::max(200, line.y + 8 * line.height + 4)));
    left->Add(list, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* sentence = new wxBoxSizer(wxHORIZONTAL);
    sentence->Add(new wxStaticText(this, wxID_ANY, "Symmetry operation "), 0,
                  wxALIGN_CENTER_VERTICAL);
    sentence->Add(picture(this, "img/string_W.png"), 0, wxALIGN_CENTER_VERTICAL);
    sentence->Add(new wxStaticText(this, wxID_ANY, " transforms x, y, z to x', y', z'."), 0,
                  wxALIGN_CENTER_VERTICAL);
    right->Add(sentence, 0, wxALL, 5);
    right->Add(picture(this, "img/W_matrix.png"), 0, wxALIGN_CENTER | wxALL, 5);
    right->Add(new wxStaticText(this, wxID_ANY, "The (3x3) matrix W is the rotational part."), 0,
               wxALL, 5);
    right->Add(new wxStaticText(this, wxID_ANY,
                                "The (3x1) column matrix w is the translational part.\n\n"),
               0, wxALL, 5);
    right->Add(new wxStaticText(this, wxID_ANY,
                                "Transformed coordinates (x', y', z') are related to (x, y, z) by"),
               0, wxALL, 5);
    right->Add(picture(this, "img/SymOP.png"), 0, wxALIGN_CENTER | wxALL, 5);

    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 1, wxEXPAND);
    columns->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL),
                 0, wxEXPAND | wxALL, 5);
    columns->Add(right, 0, wxEXPAND);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 1, wxEXPAND | wxALL, 5);
    top->Add(new wxButton(this, wxID_CLOSE, "&Close"), 0, wxALIGN_CENTER | wxALL, 10);
    SetSizer(top);
    FitWithRememberedHeight(size == wxDefaultSize ? -1 : 9);
    // Escape then acts as a press of the Close button and goes through OnClose too.
    SetEscapeId(wxID_CLOSE);

    Bind(wxEVT_BUTTON, &DlgSymmetryOP::OnClose, this, wxID_CLOSE);
    Bind(wxEVT_LIST_ITEM_SELECTED, &DlgSymmetryOP::OnSelected, this, ID_LIST);
    Bind(wxEVT_ACTIVATE, &DlgSymmetryOP::OnActivated, this);
    // The first filling has to wait until the list and its columns exist.
    SetSymmetryString();
}

// A phase given at construction takes precedence over the scene. Null means that there is neither
// a phase nor a scene with a crystal, and callers must test for it. The pointer leads into the
// crystal, so it is fetched for each use and not kept.
objVector<Matrix4d>* DlgSymmetryOP::Operations() const {
    if (phase) return &phase->symop;
    Scene* s = GetScene();
    if (!s || s->crystals.empty()) return nullptr;
    return &s->crystals[0]->symop;
}

void DlgSymmetryOP::SetSymmetryString() {
    list->DeleteAllItems();
    objVector<Matrix4d>* ops = Operations();
    if (!ops) return;
    for (size_t i = 0; i < ops->size(); ++i) {
        std::string text = Symmetry::get_symmetry_string(*(*ops)[i]);
        // The three coordinates are separated by spaces. For "-x y+1/2 -z" b1 is 2 and b2 and last
        // are both 8, giving "-x", five characters from 3 ("y+1/2"), and "-z".
        size_t b1 = text.find(' ');
        size_t b2 = b1 == std::string::npos ? b1 : text.find(' ', b1 + 1);
        size_t last = text.rfind(' ');
        long row = list->InsertItem((long)i, wxString::Format("%i", (int)i + 1));
        // With fewer than two spaces the text cannot be split into three, so it goes whole into
        // the x' column.
        if (b1 == std::string::npos || b2 == std::string::npos) {
            list->SetItem(row, 1, wxString::FromUTF8(text));
            continue;
        }
        list->SetItem(row, 1, wxString::FromUTF8(text.substr(0, b1)));
        list->SetItem(row, 2, wxString::FromUTF8(text.substr(b1 + 1, b2 - b1 - 1)));
        list->SetItem(row, 3, wxString::FromUTF8(text.substr(last + 1)));
    }
    NoteRebuild();
}

void DlgSymmetryOP::OnSelected(wxListEvent& event) {
    event.Skip();
    objVector<Matrix4d>* ops = Operations();
    int sel = list->GetSelection();
    // After a rebuild the lines may stand for other operations: they are remade when
    // the viewer is next activated; until then a selection past the list is ignored.
    if (!ops || sel < 0 || (size_t)sel >= ops->size()) return;
    const Matrix4d& m = *(*ops)[(size_t)sel];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) fields[4 * r + c]->SetValue(m.m[4 * c + r]);
}

void DlgSymmetryOP::OnActivated(wxActivateEvent& event) {
    event.Skip();
    // A dialog opened for a given phase does not follow the scene, so it is not refilled here.
    // Leaving the window also sends this event, with GetActive() false.
    if (event.GetActive() && !phase && SceneRebuilt()) SetSymmetryString();
}

void DlgSymmetryOP::OnClose(wxCommandEvent&) {
    CloseDialog(wxID_CANCEL);
}
