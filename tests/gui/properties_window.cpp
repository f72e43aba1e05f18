/*
 * Drives the Properties dialog with hand-made events passed to the frame's and the dialog's own
 * handlers.
 */
#include "tests/gui/properties_window.h"

#include <wx/checkbox.h>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/scene_dialog.h"
#include "model/core/scene.h"
#include "properties/dlg_all_prop.h"

namespace doctest {

DlgAllProp* PropertiesWindow::command(int id) {
    wxCommandEvent e(id == wxID_PROPERTIES ? wxEVT_BUTTON : wxEVT_MENU, id);
    w->frame->OnAllProperty(e);
    flush();
    return scene ? openDialog<DlgAllProp>(*scene, SLOT_ALLPROP) : nullptr;
}

void PropertiesWindow::press(DlgAllProp* d, int id) {
    // Qualified, since the bare name would find this method and recurse without end.
    doctest::press(d, id);
}

void PropertiesWindow::setPreview(DlgAllProp* d, bool on) {
    d->previewBox->SetValue(on);
    // SetValue sends no event, so the dialog hears of the change only through this one.
    wxCommandEvent e(wxEVT_CHECKBOX, 0);
    e.SetInt(on ? 1 : 0);
    e.SetEventObject(d->previewBox);
    d->GetEventHandler()->ProcessEvent(e);
}

}  // namespace doctest
