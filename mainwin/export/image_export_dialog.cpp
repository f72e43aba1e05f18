// The raster export command of a main window: file dialog, scale dialog, outcome.
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "mainwin/window/busy_work.h"
#include "mainwin/window/controls.h"
#include "mainwin/window/file_chooser.h"
#include "mainwin/window/file_names.h"
#include "mainwin/window/file_commands.h"
#include "mainwin/window/gtk_quit_keys.h"
#include "mainwin/window/frame.h"
#include "mainwin/window/typed_values.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/export/image_export.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

// Takes one export from menu command to outcome box: ExportRasterImage settles the format and the
// completed path, asks for the scale, has the picture rendered and written under a busy notice,
// and passes the result to reportExport. The scale dialog hands its value field to the spin box,
// and scale() reads that field once the dialog has closed. The format index is kept in
// mimetype[1], which preselects the filter of the next export.
DlgExportScale::DlgExportScale(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Export image", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Scale  x"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // A number outside 1..100 is refused with the box's range, as every number box refuses
    // one, and OK then leaves the dialog up for it to be typed again.
    spin = new zkSpinCtrl(this, wxID_ANY, &value, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                          1, 100, 1, "wxSpinCtrl");
    row->Add(spin, 0, wxALL, 5);
    top->Add(row, 0, wxALL, 5);
    wxButton* ok = new wxButton(this, wxID_OK, "OK");
    // The handler does not skip the event, so wxDialog's own OK handling never runs and the dialog
    // stays up while commitTypedValues returns false.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (commitTypedValues(this)) EndModal(wxID_OK);
    });
    top->Add(ok, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizerAndFit(top);
}

int DlgExportScale::scale() const {
    // Clamped once more, so the renderer gets 1 to 100 whatever the field holds: 0 gives 1 and 250
    // gives 100.
    return value < 1 ? 1 : value > 100 ? 100 : value;
}

void reportExport(zkFrame* frame, const ExportResult& result, const char* title) {
    // A window asked to quit during the export closes without asking to continue; a failure
    // is still told.
    if (result.ok && !zkQuitWaiting(frame))
        wxMessageBox("A graphics file has successfully been saved.\n\nClick OK to continue.", title,
                     wxOK | wxICON_INFORMATION, frame);
    else if (!result.error.empty())
        zkLog::Error("%s", result.error.c_str());
}

void ExportRasterImage(zkFrame* frame) {
    Scene* s = frame->sceneWithPhase();
    if (!s) return;
    zkFileChooser chooser(frame, "Export Raster Image", folderOf(s->path),
                          proposedFileName(s->tab_name), kRasterFilter,
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (mimetype[1] >= 0 && mimetype[1] < RASTER_FORMATS) chooser.setFilterIndex(mimetype[1]);
    if (!chooser.choose()) return;
    // A typed extension wins over the filter: picture.tif under the PNG filter is written as TIFF,
    // and that index is the one remembered.
    const int index =
        typedFormat(chooser.path(), rasterExtension, RASTER_FORMATS, chooser.filterIndex());
    if (index < 0 || index >= RASTER_FORMATS) return;
    mimetype[1] = index;
    const std::string path = withExtension(chooser.path(), rasterExtension(index));
    if (!chooser.agreeToWrite(path)) return;

    DlgExportScale scaleDlg(frame);
    // The return value is not consulted: closing the box goes on with whatever scale() gives, 1 if
    // no other value was taken.
    scaleDlg.ShowModal();
    const int n = scaleDlg.scale();

    ExportResult r;
    {
        // The inner scope ends the busy notice before any message is logged or box shown.
        zkBusyWork drawing(frame, "Writing " + shownName(fileNameOf(path)) + "...");
        r = exportRasterImage(*frame->canvas, *s, path, index, n);
    }
    if (r.stopped)
        zkLog::Printf("The export of %s was stopped: nothing is written.\n", path.c_str());
    frame->canvas->Refresh(false);
    reportExport(frame, r, "Export Graphics");
}
