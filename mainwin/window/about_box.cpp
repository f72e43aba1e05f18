/*
 * Lays out the About dialog from top to bottom: a grid of pictures and version text, a scrolling
 * box of notices, and the OK button. The controls are children of the dialog and the sizers are
 * handed to it, so it frees them all. OnButton closes it through EndModal, so it has to be shown
 * with ShowModal.
 */
#include "mainwin/window/about_box.h"

#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "mainwin/window/controls.h"
#include "model/core/log.h"
#include "model/core/settings.h"

// A const at namespace scope is private to its source file unless declared extern first, which the
// included header does.
const char* const ZELK_VERSION = "2.0.0";

namespace {

// "Mmm d yyyy" from the compiler's "Mmm dd yyyy" (day padded with a blank).
std::string buildDate() {
    // The date is that of this file's last compilation. "Jan  5 2025" gives the day " 5", which
    // loses its blank, and the year from position 7: "Jan 5 2025".
    std::string d = __DATE__;
    std::string month = d.substr(0, 3);
    std::string day = d.substr(4, 2);
    if (day[0] == ' ') day.erase(0, 1);
    return month + " " + day + " " + d.substr(7);
}

const char* const kNotices =
    "ZELK-II is a three-dimensional viewer of crystal structures, written for teaching "
    "and research in crystallography and solid-state science.\n\n"
    "This program is provided \"as is\" without warranty of any kind, either expressed or "
    "implied. The entire risk as to the quality and performance of the program is with "
    "you.\n\n"
    "Please check the program carefully for faults and report any you find, with the file "
    "that shows them, so that they can be mended.\n\n"
    "Thanks to everyone who tested early versions and sent structure files and "
    "corrections.";

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DlgAbout, wxDialog)
    EVT_BUTTON(wxID_CANCEL, DlgAbout::OnButton)
    EVT_BUTTON(wxID_OK, DlgAbout::OnButton)
wxEND_EVENT_TABLE()
// clang-format on

void DlgAbout::OnButton(wxCommandEvent& event) {
    // The identifier becomes ShowModal's result.
    EndModal(event.GetId());
}

DlgAbout::DlgAbout(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name) {
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    wxGridBagSizer* grid = new wxGridBagSizer(0, 0);

    std::string s;
    // No separator is put in, so progvar must already end with a slash.
    zkLog::Sprintf(s, "%s%s", progvar.c_str(), "img/logo.png");
    wxString logoPath = wxString::FromUTF8(s);
    zkStaticBitmap* logo = new zkStaticBitmap(this, -1, logoPath);
    zkLog::Sprintf(s, "%s%s", progvar.c_str(), "img/banner.png");
    wxString bannerPath = wxString::FromUTF8(s);
    zkStaticBitmap* banner = new zkStaticBitmap(this, -1, bannerPath);

    // The version number becomes part of the format, so a percent sign in it would be taken for a
    // conversion. The lines added after Sprintf are plain text.
    std::string fmt = std::string("Ver. ") + ZELK_VERSION + "\nBuild date: %s\n";
    std::string version;
    zkLog::Sprintf(version, fmt.c_str(), buildDate().c_str());
    version +=
        "\n2024-2025  The ZELK-II developers\n"
        "Crystal model, file formats and view: the ZELK-II team";
    wxStaticText* versionText = new wxStaticText(this, -1, wxString::FromUTF8(version),
                                                 wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE);

    // The logo spans both rows of the first column; the banner and the version text share the
    // second, one above the other.
    grid->Add(logo, wxGBPosition(0, 0), wxGBSpan(2, 1),
              wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxRIGHT, 20);
    grid->Add(banner, wxGBPosition(0, 1), wxGBSpan(1, 1),
              wxALL | wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL, 0);
    grid->Add(versionText, wxGBPosition(1, 1), wxGBSpan(1, 1),
              wxALL | wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL, 0);

    // Only the height is fixed: wxEXPAND below stretches the box to the dialog's width, and longer
    // text scrolls.
    wxTextCtrl* notices = new wxTextCtrl(this, -1, kNotices, wxDefaultPosition, wxSize(-1, 100),
                                         wxTE_MULTILINE | wxTE_READONLY);

    box->Add(grid, 0, wxTOP | wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL, 20);
    box->Add(notices, 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 20);
    box->Add(CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
    // Fitting replaces the size passed in with the one the contents need. Centring comes after it,
    // because it depends on the final size, and overrides the position passed in.
    SetSizerAndFit(box);
    Centre(wxBOTH);
}
