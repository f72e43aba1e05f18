// View > Geometrical Parameters, and the view's picks that reach the browser.
#include "mainwin/window/dialog_commands.h"
#include "mainwin/window/frame.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"
#include "tools/dlg_orffe.h"

namespace {

const DialogCommands kCommands{ID_GEOMETRICAL_PARAMETERS};

// Only a browser built here sits in the slot; a dialog of another kind is left alone.
void distancePicked(wxDialog* dialog) {
    if (DlgORFFE* d = dynamic_cast<DlgORFFE*>(dialog)) d->OnAtmSelected1();
}
void anglePicked(wxDialog* dialog) {
    if (DlgORFFE* d = dynamic_cast<DlgORFFE*>(dialog)) d->OnAtmSelected2();
}

const struct InstallPickHooks {
    InstallPickHooks() {
        zkGLCanvas::onDistancePicked = distancePicked;
        zkGLCanvas::onAnglePicked = anglePicked;
    }
} kInstall;

}  // namespace

void zkFrame::OnORFFE(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    if (zkSceneDialog::FocusOpen(*s, SLOT_ORFFE)) return;
    const GeomPair size = s->dialogs.dlgGeom[15];
    DlgORFFE* dlg = new DlgORFFE(
        canvas, wxID_ANY, zkSceneDialog::TitleFor("Geometrical Parameters", *s),
        zkSceneDialog::RememberedPosition(*s, 14), wxSize(size.x, size.y),
        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL, "ORFFE");
    dlg->Show();
}
