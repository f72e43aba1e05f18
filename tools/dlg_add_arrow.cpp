/*
 * Edits one vector record in place through text fields bound to its numbers, with the colour held
 * apart as three byte values until OK. OnOK first commits the typed text into the record, then has
 * the record checked, and only then converts the colour back and closes. The colour button, the
 * spin control and the loss of focus all work through colour_tool, which shares red, green and
 * blue with the dialog. The window position is read from pos at the start and written back by the
 * destructor, so pos must outlive the dialog.
 */
#include "tools/dlg_add_arrow.h"

#include <wx/colordlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "mainwin/window/scene_dialog.h"
#include "model/edit/property_values.h"
#include "model/core/records.h"
#include "model/edit/vector_assignments.h"
#include "mainwin/window/typed_values.h"

namespace {
enum { ID_COLOUR_SPIN = 0, ID_COLOUR_SELECT = 1 };

// A null pair gives wxDefaultPosition, and so does a pair of -1, -1, since that is the value of
// wxDefaultPosition.
wxPoint remembered(const GeomPair* p) {
    return p ? wxPoint(p->x, p->y) : wxDefaultPosition;
}
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DlgAddArrow, wxDialog)
    EVT_BUTTON(ID_COLOUR_SELECT, DlgAddArrow::OnColour)
    EVT_BUTTON(wxID_OK, DlgAddArrow::OnOK)
    EVT_SPINCTRL(ID_COLOUR_SPIN, DlgAddArrow::OnColourSpin)
    EVT_KILL_FOCUS(DlgAddArrow::OnKillFocus)
wxEND_EVENT_TABLE()
// clang-format on

DlgAddArrow::DlgAddArrow(wxWindow* parent, _ATOM_SPIN* spin, GeomPair* pos, int id,
                         const wxString& title, const wxSize& size, long style,
                         const wxString& name)
    : wxDialog(parent, id, title, remembered(pos), size, style, name), spin(spin), pos(pos) {
    const int h = GetCharHeight();
    const long fieldStyle = wxTE_PROCESS_ENTER;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    auto label = [this](wxSizer* row, const char* text) {
        row->Add(new wxStaticText(this, wxID_ANY, text), 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    };
    // Binds a text field to a float inside the caller's record. The record must therefore live as
    // long as the dialog.
    auto field = [&](wxSizer* row, float* value, int decimals, int width) {
        zkTextCtrl* f = new zkTextCtrl(this, wxID_ANY, value, decimals, wxDefaultPosition,
                                       wxSize(width, -1), fieldStyle);
        row->Add(f, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);
        return f;
    };

    wxBoxSizer* dir = new wxBoxSizer(wxHORIZONTAL);
    label(dir, "U: ");
    fieldU = field(dir, &spin->u, -1, 5 * h);
    label(dir, "V: ");
    fieldV = field(dir, &spin->v, -1, 5 * h);
    label(dir, "W: ");
    fieldW = field(dir, &spin->w, -1, 5 * h);
    top->Add(dir, 0, wxALL, 10);

    wxBoxSizer* size2 = new wxBoxSizer(wxHORIZONTAL);
    label(size2, "Radius: ");
    fieldRadius = field(size2, &spin->radius, 2, 3 * h);
    label(size2, "Height: ");
    fieldHeight = field(size2, &spin->height, 2, 3 * h);
    top->Add(size2, 0, wxALL, 10);

    // The colour tool works on these int copies rather than on the record, which is why OnOK has
    // to convert them back.
    red = colourToByte(spin->r);
    green = colourToByte(spin->g);
    blue = colourToByte(spin->b);
    top->Add(
        colour_tool.Create(this, ID_COLOUR_SPIN, ID_COLOUR_SELECT, "Color: ", &red, &green, &blue),
        0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 20);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxNO_DEFAULT), 0,
             wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 20);
    SetSizerAndFit(top);
}

// Only the change from hidden to shown is placed at the remembered position; hiding, or showing a
// window already open, goes straight to wxDialog and does not move it.
bool DlgAddArrow::Show(bool show) {
    if (!show || IsShown()) return wxDialog::Show(show);
    return showAtRemembered(*this, remembered(pos));
}

// The position is stored on destruction, so a caller can read it only after the dialog object is
// gone, as DlgArrow::runEditor does with an inner block.
DlgAddArrow::~DlgAddArrow() {
    if (!pos) return;
    wxPoint p = GetPosition();
    *pos = GeomPair{p.x, p.y};
}

void DlgAddArrow::OnOK(wxCommandEvent&) {
    // The check on the next line reads the record, so the typed text has to reach it first. Either
    // refusal leaves the editor open with the colour not yet written.
    if (!commitTypedValues(this)) return;
    if (!vectorRecordAcceptable(*spin)) return;
    spin->r = byteToColour(red);
    spin->g = byteToColour(green);
    spin->b = byteToColour(blue);
    SetReturnCode(wxID_OK);
    // EndModal is valid only inside ShowModal. A modeless editor is hidden and then destroyed by
    // wxWidgets, which suits one made with new.
    if (IsModal())
        EndModal(wxID_OK);
    else {
        Hide();
        Destroy();
    }
}

void DlgAddArrow::OnColour(wxCommandEvent&) {
    wxColour start((unsigned char)(red & 0xff), (unsigned char)(green & 0xff),
                   (unsigned char)(blue & 0xff));
    wxColour c = wxGetColourFromUser(this, start);
    // Cancelling the colour chooser returns an invalid colour, and the present one then stays.
    if (c.IsOk()) colour_tool.SetValue(c.Red(), c.Green(), c.Blue());
}

void DlgAddArrow::OnColourSpin(wxSpinEvent&) {
    colour_tool.UpdateColour();
}

void DlgAddArrow::OnKillFocus(wxFocusEvent& event) {
    if (event.GetId() == ID_COLOUR_SPIN) colour_tool.UpdateColour();
    // wxWidgets needs focus events passed on, or the native control may not finish losing its
    // focus.
    event.Skip();
}
