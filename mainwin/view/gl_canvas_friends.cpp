// The windows the view steers besides itself: the side panel's radio boxes and
// the notebook's pages.
#include <wx/radiobox.h>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/notebook.h"
#include "mainwin/window/side_panel.h"
#include "model/core/scene.h"

void zkGLCanvas::syncModelRadio() {
    // A project file can hold a model number outside the list: no choice is set from it.
    if (sidePanel && sidePanel->rbModel && scene && scene->model >= 0 &&
        scene->model < (int)sidePanel->rbModel->GetCount())
        sidePanel->rbModel->SetSelection(scene->model);
}

void zkGLCanvas::syncMouseModeRadio() {
    if (sidePanel && sidePanel->rbMouseMode) sidePanel->rbMouseMode->SetSelection(mouseMode);
}

void zkGLCanvas::selectNextPage() {
    if (!notebook || notebook->GetPageCount() == 0) return;
    size_t next = (size_t)(notebook->GetSelection() + 1) % notebook->GetPageCount();
    notebook->SetSelection(next);
}
