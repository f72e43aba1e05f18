#include "properties/dlg_all_prop.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/typed_values.h"
#include "model/core/scene.h"
#include "properties/atoms_page.h"
#include "properties/bonds_page.h"
#include "properties/general1_page.h"
#include "properties/general2_page.h"
#include "properties/lattice_page.h"
#include "properties/poly_page.h"

namespace {

// The pages in tab order. Each kind has its own line, so that a page added later goes
// into its line and the others keep their place.
const PropPageMaker kMakers[PAGE_COUNT] = {
    // PAGE_GENERAL1 ("General 1")
    &makeGeneral1Page,

    // PAGE_GENERAL2 ("General 2")
    &makeGeneral2Page,

    // PAGE_ATOMS ("Atoms")
    &makeAtomsPage,

    // PAGE_BONDS ("Bonds")
    &makeBondsPage,

    // PAGE_POLYHEDRA ("Polyhedra")
    &makePolyPage,

    // PAGE_PLANES ("Lattice Planes")
    &makeLatticePage,
};

const char* const kLabels[PAGE_COUNT] = {"General 1", "General 2", "Atoms",
                                         "Bonds",     "Polyhedra", "Lattice Planes"};

enum { ID_PREVIEW = 0, ID_PAGES = 1 };

}  // namespace

PropPageMaker propertyPageMaker(int kind) {
    return kind >= 0 && kind < PAGE_COUNT ? kMakers[kind] : nullptr;
}

const char* propertyPageLabel(int kind) {
    return kind >= 0 && kind < PAGE_COUNT ? kLabels[kind] : "";
}

// clang-format off
wxBEGIN_EVENT_TABLE(DlgAllProp, zkSceneDialog)
    EVT_CHECKBOX(ID_PREVIEW, DlgAllProp::OnPreview)
    EVT_BUTTON(wxID_CANCEL, DlgAllProp::OnCancel)
    EVT_BUTTON(wxID_OK, DlgAllProp::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

DlgAllProp::DlgAllProp(zkGLCanvas* view, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style, const wxString& name)
    : zkSceneDialog(view, view->scene, SLOT_ALLPROP, 0, 1, true, view, id, title, pos, size, style,
                    name) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    notebook = new wxNotebook(this, ID_PAGES, wxDefaultPosition, wxDefaultSize, 0);
    for (int k = 0; k < PAGE_COUNT; ++k) {
        tabOf[k] = -1;
        if (!kMakers[k]) continue;
        pages[k] = kMakers[k](notebook, this);
        tabOf[k] = (int)notebook->GetPageCount();
        notebook->AddPage(pages[k], kLabels[k], false);
    }
    // GTK hides tabs that do not fit behind scroll arrows: the dialog opens wide enough
    // for all of them (a tab is its label and about three character heights of padding).
    int tabs = 0;
    for (size_t t = 0; t < notebook->GetPageCount(); ++t)
        tabs += notebook->GetTextExtent(notebook->GetPageText(t)).x + 3 * GetCharHeight();
    notebook->SetMinSize(wxSize(tabs, -1));
    top->Add(notebook, 1, wxEXPAND | wxALL, 5);
    previewBox = new wxCheckBox(this, ID_PREVIEW, "Preview");
    previewBox->SetValue(true);
    top->Add(previewBox, 0, wxLEFT | wxRIGHT, 20);
    // No default button: Enter in a field commits the field and does not press OK.
    top->Add(CreateButtonSizer(wxOK | wxCANCEL | wxNO_DEFAULT), 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(top);
}

bool DlgAllProp::Show(bool show) {
    bool changed = zkSceneDialog::Show(show);
    if (show && changed)
        for (zkPropertyPage* p : pages)
            if (p) p->OnShow();
    return changed;
}

void DlgAllProp::SelectPage(int kind) {
    if (kind < 0 || kind >= PAGE_COUNT || tabOf[kind] < 0) return;
    notebook->SetSelection((size_t)tabOf[kind]);
}

zkPropertyPage* DlgAllProp::Page(int kind) const {
    return kind >= 0 && kind < PAGE_COUNT ? pages[kind] : nullptr;
}

int DlgAllProp::SelectedPage() const {
    int tab = notebook->GetSelection();
    for (int k = 0; k < PAGE_COUNT; ++k)
        if (tabOf[k] >= 0 && tabOf[k] == tab) return k;
    return -1;
}

void DlgAllProp::redraw() {
    zkGLCanvas* view = GetView();
    if (!view) return;
    BringSceneToFront();
    view->InitCanvas();
    if (view->HasContent() && view->MakeCurrent()) view->set_display_List(*view->scene);
    view->Refresh(false);
}

void DlgAllProp::OnPreview(wxCommandEvent&) {
    if (!GetScene()) return;
    bool on = previewBox->GetValue();
    for (zkPropertyPage* p : pages) {
        if (!p) continue;
        if (on)
            p->OnApply(false);
        else
            p->OnCancel(false);
    }
    redraw();
}

void DlgAllProp::OnOK(wxCommandEvent&) {
    // A refused text (typed, or refused as OK took the focus from it) is typed again
    // before anything is written.
    if (!commitTypedValues(this)) return;
    if (Scene* s = GetScene()) {
        s->modified = 1;
        for (zkPropertyPage* p : pages)
            if (p) p->OnApply(false);
        redraw();
    }
    CloseDialog(wxID_OK);
}

void DlgAllProp::OnCancel(wxCommandEvent&) {
    if (GetScene()) {
        for (zkPropertyPage* p : pages)
            if (p) p->OnCancel(false);
        redraw();
    }
    CloseDialog(wxID_CANCEL);
}
