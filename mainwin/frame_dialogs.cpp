// Commands that open the per-document dialogs and the Preferences dialog. Each acts on the
// document shown in the view, and only when it holds a phase; the menu items stay greyed
// out until their dialogs are part of the program.
#include "mainwin/frame.h"
#include "mainwin/image_export.h"
#include "model/scene.h"

void zkFrame::OnSBond(wxCommandEvent&) {
    if (!sceneWithPhase()) return;
}

void zkFrame::OnArrow(wxCommandEvent&) {
    if (!sceneWithPhase()) return;
}

void zkFrame::OnPlotRange(wxCommandEvent&) {
    if (!sceneWithPhase()) return;
}

void zkFrame::OnOrient(wxCommandEvent&) {
    if (!sceneWithPhase()) return;
}

void zkFrame::OnORFFE(wxCommandEvent&) {
    if (!sceneWithPhase()) return;
}

void zkFrame::OnPreference(wxCommandEvent&) {}

void zkFrame::OnExportRaster(wxCommandEvent&) {
    ExportRasterImage(this);
}

void zkFrame::OnExportVector(wxCommandEvent&) {
    ExportVectorImage(this);
}
