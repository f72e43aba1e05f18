// File > New Structure, Edit > Structure and View > Equivalent Positions.
#include "editor/dlg_edit.h"
#include "mainwin/window/file_names.h"
#include "editor/dlg_symmetry_op.h"
#include "mainwin/window/build_feedback.h"
#include "mainwin/view/canvas_hooks.h"
#include "mainwin/window/dialog_commands.h"
#include "mainwin/window/file_commands.h"
#include "mainwin/window/frame.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/notebook.h"
#include "model/build/load_pipeline.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

const DialogCommands kCommands{wxID_NEW, ID_EDIT_STRUCTURE, ID_EQUIVALENT_POSITIONS};

const long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;

// A dialog's geometry takes two neighbouring slots, position and then size, so x and y here are
// width and height: the editor uses 2 and 3, the positions viewer 8 and 9.
wxSize rememberedSize(const Scene& s, int pair) {
    return wxSize(s.dialogs.dlgGeom[pair].x, s.dialogs.dlgGeom[pair].y);
}

}  // namespace

// The new Scene belongs to this function until placeScene puts it in the notebook, so each earlier
// exit deletes it.
void zkFrame::OnFileNew(wxCommandEvent&) {
    Scene* scene = new Scene(1);
    DlgEdit* dlg = new DlgEdit(canvas, wxID_ANY, scene, true, "New Structure",
                               zkSceneDialog::RememberedPosition(*scene, 2),
                               rememberedSize(*scene, 3), kStyle, "dialogBox");
    int rc = dlg->ShowModal();
    // Verdict and geometry have to be read before Destroy. The geometry is stored on Cancel as
    // well, so the next editor opens where this one was left.
    const BuildVerdict verdict = dlg->verdict();
    wxPoint p = dlg->GetPosition();
    wxSize sz = dlg->GetClientSize();  // as the modeless editor keeps it
    scene->dialogs.dlgGeom[2] = GeomPair{p.x, p.y};
    scene->dialogs.dlgGeom[3] = GeomPair{sz.x, sz.y};
    dlg->Destroy();
    if (rc != wxID_OK) {
        delete scene;  // its registry hands the geometry on
        return;
    }
    scene->modified = 1;
    scene->model -= 1;
    scene->tab_name = scene->title.empty() ? "New structure" : scene->title;
    int sel = notebook->GetSelection();
    zkBuildFeedback feedback(this, "Building the new structure...");
    // Kept so that a stopped build can put the previous scene back; the canvas must not be left
    // pointing at the new one when it is deleted.
    Scene* shown = canvas->scene;
    canvas->scene = scene;
    canvas->InitCanvas();
    CanvasHooks hooks(canvas);
    // Without a current GL context the build still runs, but with no canvas hooks.
    bool ready = canvas->MakeCurrent();
    if (Load::load_data(0, *scene, ready ? &hooks : nullptr, &verdict) == BuildOutcome::stopped) {
        canvas->scene = shown;
        delete scene;
        zkLog::Printf("The build was stopped: the new structure is not opened.\n");
        canvas->Refresh(false);
        return;
    }
    Placement placed = placeScene(this, scene, sel, open_file_pos == 1);
    canvas->scene = scene;
    SetTitle(shownName(scene->tab_name) + " - ZELK-II");
    // Drawing is the second point where the user can stop. By now the scene is placed, so it is
    // withdrawn through undoPlacement instead of being deleted here.
    if (!feedback.drawn(*scene, canvas)) {
        undoPlacement(this, placed);
        zkLog::Printf("The build was stopped: the new structure is not opened.\n");
        return;
    }
    keepPlacement(placed);
}

void zkFrame::OnEdit(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    // One editor per scene: if it is already open it gets the focus, and no second one is made to
    // edit the same phase.
    if (zkSceneDialog::FocusOpen(*s, SLOT_EDIT)) return;
    DlgEdit* dlg = new DlgEdit(canvas, wxID_ANY, s, false, zkSceneDialog::TitleFor("Structure", *s),
                               zkSceneDialog::RememberedPosition(*s, 2), rememberedSize(*s, 3),
                               kStyle, "dialogBox");
    dlg->Show(true);
}

void zkFrame::OnSymmetryOP(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    if (zkSceneDialog::FocusOpen(*s, SLOT_SYMMETRYOP)) return;
    // Modeless use passes the scene and a null phase, the reverse of the modal call in the
    // transformation dialog.
    DlgSymmetryOP* dlg = new DlgSymmetryOP(
        this, wxID_ANY, nullptr, zkSceneDialog::TitleFor("Equivalent Positions", *s), s, canvas,
        zkSceneDialog::RememberedPosition(*s, 8), rememberedSize(*s, 9), kStyle, "dialogBox");
    dlg->Show(true);
}
