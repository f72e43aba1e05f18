// Edit > Properties > each page, and the side panel's "Properties" button.
#include "mainwin/window/dialog_commands.h"
#include "mainwin/window/frame.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"
#include "properties/dlg_all_prop.h"

namespace {

// The menu item of every page kind that has a page, and the side panel's button.
struct PropertiesCommands {
    PropertiesCommands() {
        for (int k = 0; k < PAGE_COUNT; ++k)
            if (propertyPageMaker(k)) DialogCommands{ID_PROP_GENERAL1 + k, wxID_PROPERTIES};
    }
};
const PropertiesCommands kCommands;

}  // namespace

void zkFrame::OnAllProperty(wxCommandEvent& event) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    int id = event.GetId();
    int kind = id >= ID_PROP_GENERAL1 && id <= ID_PROP_PLANES ? id - ID_PROP_GENERAL1 : -1;
    if (zkSceneDialog::FocusOpen(*s, SLOT_ALLPROP)) {
        if (DlgAllProp* open = dynamic_cast<DlgAllProp*>(zkSceneDialog::FindOpen(*s, SLOT_ALLPROP)))
            open->SelectPage(kind);
        return;
    }
    DlgAllProp* d =
        new DlgAllProp(canvas, wxID_ANY, zkSceneDialog::TitleFor("Properties", *s),
                       zkSceneDialog::RememberedPosition(*s, 0), wxDefaultSize,
                       wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxCLIP_CHILDREN, "dialogBox");
    d->Show(true);
    // General 1 and the side panel's button leave the first tab shown.
    if (kind > 0) d->SelectPage(kind);
}
