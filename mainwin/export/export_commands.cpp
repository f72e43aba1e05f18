// The image export commands. The commands that open the dialogs live beside their dialogs
// (editor/, properties/, tools/).
#include "mainwin/window/frame.h"
#include "mainwin/export/image_export.h"

void zkFrame::OnExportRaster(wxCommandEvent&) {
    ExportRasterImage(this);
}

void zkFrame::OnExportVector(wxCommandEvent&) {
    ExportVectorImage(this);
}
