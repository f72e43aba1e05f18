/*
 * Closes the dialogs a document still has open when it is deleted, and supplies the
 * polyhedron-style bitmaps and the button row that dialogs share. setDialogCloser fills a table
 * shared by all registries, and closeAll reads it for slots 0 to 5 once installDialogCloser has
 * hooked it in. Slots 6 and 7 hold plain dialogs, which are closed here without the table.
 */
#include "mainwin/dialog_registry_gui.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include <string>

#include "mainwin/scene_dialog.h"
#include "model/core/settings.h"

wxBitmap Dialogs::bmpPolyType[6];

namespace {

DialogCloser g_closers[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Slots 6 and 7 fall through to false; closeAll handles them before it would ask.
bool slotOpen(const Dialogs& d, int slot) {
    switch (slot) {
        case 0:
            return d.dlgEdit != nullptr;
        case 1:
            return d.dlgSBond != nullptr;
        case 2:
            return d.dlgAllProp != nullptr;
        case 3:
            return d.dlgArrow != nullptr;
        case 4:
            return d.dlgOrient != nullptr;
        case 5:
            return d.dlgPlotRange != nullptr;
    }
    return false;
}

// dlg refers to the registry's own pointer and is cleared first, so code that runs during the
// closing finds the slot already empty.
void cancelPlainDialog(wxDialog*& dlg) {
    wxDialog* d = dlg;
    dlg = nullptr;
    if (!d) return;
    if (zkSceneDialog* sd = dynamic_cast<zkSceneDialog*>(d)) {
        sd->DetachAndClose();
        return;
    }
    d->SetReturnCode(wxID_CANCEL);
    d->Hide();
    // For a top-level window Destroy() queues the deletion, hence the Hide() before it.
    d->Destroy();
}

void closeAll(Dialogs& d) {
    static const int order[8] = {0, 1, 2, 3, 6, 7, 4, 5};
    for (int slot : order) {
        if (slot == 6) {
            cancelPlainDialog(d.dlgSymmetryOP);
        } else if (slot == 7) {
            cancelPlainDialog(d.dlgORFFE);
        } else if (slotOpen(d, slot) && g_closers[slot]) {
            g_closers[slot](d);
        }
    }
}

}  // namespace

// A slot outside 0 to 5 is ignored; a later closer replaces the earlier one, and null removes it.
void setDialogCloser(int slot, DialogCloser closer) {
    if (slot >= 0 && slot < 6) g_closers[slot] = closer;
}

void installDialogCloser() {
    Dialogs::closeOpenDialogs = &closeAll;
}

void Dialogs::ReadStaticImage() {
    for (int i = 0; i < 6; ++i) {
        // progvar must end in a path separator, since "img/" is appended to it directly.
        std::string path = progvar + "img/poly_style_" + std::to_string(i) + ".png";
        wxString p = wxString::FromUTF8(path);
        // A missing image leaves the bitmap empty; start-up goes on.
        if (wxFileName::FileExists(p)) bmpPolyType[i].LoadFile(p, wxBITMAP_TYPE_PNG);
    }
}

wxBoxSizer* Dialogs::CreateBtnSizer(wxWindow* parent) {
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // Created Cancel, Apply, OK (the keyboard order), shown Apply, Cancel, OK.
    wxButton* cancel = new wxButton(parent, wxID_CANCEL, "&Cancel");
    wxButton* apply = new wxButton(parent, wxID_APPLY, "&Apply");
    wxButton* ok = new wxButton(parent, wxID_OK, "&OK");
    const int flags = wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL;
    row->Add(apply, 0, flags, 6);
    row->Add(cancel, 0, flags, 6);
    row->Add(ok, 0, flags, 6);
    return row;
}
