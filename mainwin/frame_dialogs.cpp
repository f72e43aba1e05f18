// Commands that open the per-document dialogs and the Preferences dialog. Each acts on the
// document shown in the view, and only when it holds a phase; the menu items stay greyed
// out until their dialogs are part of the program.
#include "mainwin/frame.h"
#include "mainwin/image_export.h"
#include "model/scene.h"

void zkFrame::OnFileNew(wxCommandEvent&) {}

void zkFrame::OnEdit(wxCommandEvent&) {
    if (!sceneWithPhase()) return;
}

void zkFrame::OnSymmetryOP(wxCommandEvent&) {
    if (!sceneWithPhase()) return;
}

void zkFrame::OnExportRaster(wxCommandEvent&) {
    ExportRasterImage(this);
}

void zkFrame::OnExportVector(wxCommandEvent&) {
    ExportVectorImage(this);
}
