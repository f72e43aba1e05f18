#include "properties/property_page.h"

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
