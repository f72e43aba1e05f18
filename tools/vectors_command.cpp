// Edit > Vectors, and the view's call into the open Vectors dialog after a selection pick.
#include "mainwin/window/dialog_commands.h"
#include "mainwin/window/frame.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"
#include "tools/dlg_arrow.h"

namespace {

const DialogCommands kCommands{ID_VECTORS};

// Only a Vectors dialog sits in its slot; a dialog of another kind is left alone.
void atomSelected(wxDialog* dialog) {
    if (DlgArrow* d = dynamic_cast<DlgArrow*>(dialog)) d->OnAtomSelected();
}

struct InstallHook {
    InstallHook() { zkGLCanvas::onAtomSelected = &atomSelected; }
} installHook;

}  // namespace

void zkFrame::OnArrow(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    if (zkSceneDialog::FocusOpen(*s, SLOT_ARROW)) return;
    wxSize size(s->dialogs.dlgGeom[7].x, s->dialogs.dlgGeom[7].y);
    DlgArrow* d = new DlgArrow(canvas, wxID_ANY, zkSceneDialog::TitleFor("Vectors", *s),
                               zkSceneDialog::RememberedPosition(*s, 6), size, 0, 0,
                               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL, "Arrow");
    d->Show(true);
}
