// The windows the view steers besides itself: the side panel's radio boxes and
// the notebook's pages.
#include <wx/radiobox.h>

#include "mainwin/gl_canvas.h"
#include "mainwin/notebook.h"
#include "mainwin/side_panel.h"
#include "model/scene.h"

void zkGLCanvas::syncModelRadio() {
    if (sidePanel && sidePanel->rbModel && scene) sidePanel->rbModel->SetSelection(scene->model);
}

void zkGLCanvas::syncMouseModeRadio() {
    if (sidePanel && sidePanel->rbMouseMode) sidePanel->rbMouseMode->SetSelection(mouseMode);
}

void zkGLCanvas::selectNextPage() {
    if (!notebook || notebook->GetPageCount() == 0) return;
    size_t next = (size_t)(notebook->GetSelection() + 1) % notebook->GetPageCount();
    notebook->SetSelection(next);
}
