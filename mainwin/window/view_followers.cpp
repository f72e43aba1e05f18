// The side panel's choices and the selected tab follow what the view's keys change.
#include <wx/radiobox.h>

#include "mainwin/window/frame.h"
#include "mainwin/window/notebook.h"
#include "mainwin/window/side_panel.h"

void zkFrame::viewModelChanged(int model) {
    // A project file can hold a model number outside the list: no choice is set from it.
    if (sidePanel && sidePanel->rbModel && model >= 0 &&
        model < (int)sidePanel->rbModel->GetCount())
        sidePanel->rbModel->SetSelection(model);
}

void zkFrame::viewMouseModeChanged(int mode) {
    if (sidePanel && sidePanel->rbMouseMode) sidePanel->rbMouseMode->SetSelection(mode);
}

void zkFrame::viewNextDocument() {
    if (!notebook || notebook->GetPageCount() == 0) return;
    size_t next = (size_t)(notebook->GetSelection() + 1) % notebook->GetPageCount();
    notebook->SetSelection(next);
}
