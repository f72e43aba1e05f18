#include "mainwin/window/dialog_parts.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include <string>

#include "model/core/settings.h"

namespace {

wxBitmap* polyStyleImages() {
    static wxBitmap images[6];
    return images;
}

}  // namespace

void ReadStaticImage() {
    for (int i = 0; i < 6; ++i) {
        std::string path = progvar + "img/poly_style_" + std::to_string(i) + ".png";
        wxString p = wxString::FromUTF8(path);
        // A missing image leaves the bitmap empty; start-up goes on.
        if (wxFileName::FileExists(p)) polyStyleImages()[i].LoadFile(p, wxBITMAP_TYPE_PNG);
    }
}

const wxBitmap& polyStyleImage(int i) {
    static const wxBitmap none;
    return i >= 0 && i < 6 ? polyStyleImages()[i] : none;
}

wxBoxSizer* CreateBtnSizer(wxWindow* parent) {
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // Created in the order they stand, which is the order Tab takes them in.
    wxButton* apply = new wxButton(parent, wxID_APPLY, "&Apply");
    wxButton* cancel = new wxButton(parent, wxID_CANCEL, "&Cancel");
    wxButton* ok = new wxButton(parent, wxID_OK, "&OK");
    const int flags = wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL;
    row->Add(apply, 0, flags, 6);
    row->Add(cancel, 0, flags, 6);
    row->Add(ok, 0, flags, 6);
    return row;
}
