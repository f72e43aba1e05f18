#include "mainwin/window/build_feedback.h"

#include <wx/window.h>

#include "mainwin/window/gtk_quit_keys.h"
#include "model/core/scene.h"

zkBuildFeedback::zkBuildFeedback(wxWindow* inWindow, const wxString& what) : work(inWindow, what) {}

void zkBuildFeedback::drawn(const Scene& scene, wxWindow* view) {
    // Asked to quit meanwhile: the window closes without its picture, drawn only if the
    // quit is called off.
    if (view && !zkTakeQuitKeys(view)) {
        work.say("Drawing the model...");
        view->Refresh(false);
        view->Update();
    }
    const long ms = watch.Time();
    if (ms > kToldBuildMs)
        work.leave(wxString::Format("%d atoms, %d bonds, %d polyhedra built and drawn in %.1f s",
                                    scene.n_atoms, scene.n_bonds, scene.n_polyhedra, ms / 1000.0));
}
