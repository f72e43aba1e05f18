#include "mainwin/window/build_feedback.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

#include "model/core/scene.h"

zkBuildFeedback::zkBuildFeedback(wxWindow* inWindow) {
    frame = inWindow ? wxDynamicCast(wxGetTopLevelParent(inWindow), wxFrame) : nullptr;
    status("Building the model...");
}

zkBuildFeedback::~zkBuildFeedback() {
    if (!told) status(wxEmptyString);
}

void zkBuildFeedback::status(const wxString& text) {
    if (!frame || !frame->GetStatusBar()) return;
    frame->SetStatusText(text);
    // Painted now: the event loop that would paint it waits for the build.
    frame->GetStatusBar()->Update();
}

void zkBuildFeedback::drawn(const Scene& scene, wxWindow* view) {
    if (view) {
        view->Refresh(false);
        view->Update();
    }
    const long ms = watch.Time();
    told = true;
    if (ms <= kToldBuildMs) {
        status(wxEmptyString);
        return;
    }
    status(wxString::Format("%d atoms, %d bonds, %d polyhedra built and drawn in %.1f s",
                            scene.n_atoms, scene.n_bonds, scene.n_polyhedra, ms / 1000.0));
}
