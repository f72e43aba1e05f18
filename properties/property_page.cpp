/*
 * Carries out the Apply, Cancel and redraw steps common to the pages, leaving the settings
 * themselves to three virtual methods. A copy goes into the Scene first, and the display lists are
 * then rebuilt from the Scene. Scene and view are asked of the owner at each use, so without a
 * Scene only the preview flag changes.
 */
#include "properties/property_page.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "mainwin/window/controls.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"

zkPropertyPage::zkPropertyPage(wxWindow* parent, zkSceneDialog* owner, long style)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style), owner(owner) {}

Scene* zkPropertyPage::GetScene() const {
    return owner ? owner->GetScene() : nullptr;
}

zkGLCanvas* zkPropertyPage::GetView() const {
    return owner ? owner->GetView() : nullptr;
}

bool zkPropertyPage::PrepareView() {
    return owner && owner->PrepareView();
}

void zkPropertyPage::Redraw() {
    Scene* s = GetScene();
    // PrepareView() comes before RebuildLists(), which needs the view's context current; the
    // dereference of the view below relies on its true result.
    if (!s || !PrepareView()) return;
    zkGLCanvas* view = GetView();
    RebuildLists(*s, *view);
    view->Refresh(false);
}

bool zkPropertyPage::OnApply(bool redraw) {
    if (Scene* s = GetScene()) {
        WriteWorking(*s);
        if (redraw) Redraw();
    }
    // Turns live preview back on after an earlier OnCancel().
    preview = true;
    return true;
}

void zkPropertyPage::OnCancel(bool redraw) {
    // Cleared first, so that a later control event cannot preview the edited copy over the
    // restored values.
    preview = false;
    if (Scene* s = GetScene()) {
        WriteOpening(*s);
        if (redraw) Redraw();
    }
}

// The spin boxes are bound to `stacks` and `slices`, so both ints must outlive them. Both share
// one upper limit, but slices start at 3.
wxSizer* zkPropertyPage::ResolutionBox(int stacksId, int* stacks, int minStacks, int slicesId,
                                       int* slices, zkSpinCtrl*& stacksSpin,
                                       zkSpinCtrl*& slicesSpin) {
    const int h = GetCharHeight();
    const int labelFlags = wxLEFT | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL;
    wxStaticBoxSizer* resBox = new wxStaticBoxSizer(wxVERTICAL, this, "Resolution");
    // Two columns filled row by row: the order of the Add calls pairs each label with its spin
    // box.
    wxFlexGridSizer* resGrid = new wxFlexGridSizer(2, 3, 0);
    stacksSpin =
        new zkSpinCtrl(this, stacksId, stacks, wxDefaultPosition, wxSize(6 * h, -1),
                       wxSP_ARROW_KEYS, minStacks, (int)kTessellationRange.max, 0, "wxSpinCtrl");
    slicesSpin = new zkSpinCtrl(this, slicesId, slices, wxDefaultPosition, wxSize(6 * h, -1),
                                wxSP_ARROW_KEYS, 3, (int)kTessellationRange.max, 0, "wxSpinCtrl");
    resGrid->Add(new wxStaticText(this, wxID_ANY, "Stacks: "), 0, labelFlags, 5);
    resGrid->Add(stacksSpin, 0, wxLEFT, 1);
    resGrid->Add(new wxStaticText(this, wxID_ANY, "Slices: "), 0, labelFlags, 5);
    resGrid->Add(slicesSpin, 0, wxLEFT, 1);
    resBox->Add(resGrid, 0, wxALL, 5);
    return resBox;
}
