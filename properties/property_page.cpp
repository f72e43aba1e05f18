#include "properties/property_page.h"

#include "mainwin/gl_canvas.h"
#include "mainwin/scene_dialog.h"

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
    preview = true;
    return true;
}

void zkPropertyPage::OnCancel(bool redraw) {
    preview = false;
    if (Scene* s = GetScene()) {
        WriteOpening(*s);
        if (redraw) Redraw();
    }
}
