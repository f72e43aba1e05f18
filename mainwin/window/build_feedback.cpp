#include "mainwin/window/build_feedback.h"

#include <wx/window.h>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/gtk_quit_keys.h"
#include "model/core/log.h"
#include "model/core/scene.h"

zkBuildFeedback::zkBuildFeedback(wxWindow* inWindow, const wxString& what) : work(inWindow, what) {}

bool zkBuildFeedback::drawn(const Scene& scene, zkGLCanvas* view) {
    // Asked to quit meanwhile: the window closes without its picture, drawn only if the
    // quit is called off, and the caller leaves the document as it was.
    if (view && zkTakeQuitKeys(view)) return false;
    if (view) {
        work.say("Drawing the model...");
        // The picture of millions of shapes takes seconds; it hears the user meanwhile only
        // while this work lasts. The toolkit may leave the paint for after the work: the
        // picture is then drawn here.
        const unsigned long shown = view->framesShown;
        view->Refresh(false);
        view->Update();
        if (view->framesShown == shown && !zkLog::StopAsked()) view->drawNow();
        if (zkLog::StopAsked()) return false;
    }
    const long ms = watch.Time();
    if (ms > kToldBuildMs)
        work.leave(wxString::Format("%d atoms, %d bonds, %d polyhedra built and drawn in %.1f s",
                                    scene.n_atoms, scene.n_bonds, scene.n_polyhedra, ms / 1000.0));
    return true;
}
