/*
 * Builds a scrolling column of controls and turns their events into changes of the canvas beside
 * it or of the scene it shows. The event table ties numeric control ids to handlers, so an id in
 * the constructor and its table entry must change together. Handlers that alter what is drawn
 * (model style, dot surface, cleared selections) end in redrawLists, which rebuilds the display
 * lists; turning and refitting change view state only and ask for a repaint. The animation
 * handlers write canvas->rotationMode first and then pass it to setTimer. The scene is looked up
 * through canvas->scene at each event, so the column follows the tab in front.
 */
#include "mainwin/window/side_panel.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/settings.h>

#include <cmath>
#include <string>

#include "mainwin/window/controls.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/notebook.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

// Zero until the first panel's constructor has reached the dialog buttons, so code that sizes
// controls by it must run after that.
int def_var_btnH = 0;

namespace {

// Joins the relative path straight onto progvar, adding no separator. A file that is absent or
// cannot be decoded gives a 1 by 1 bitmap, so the button is still built with a valid image.
wxBitmap loadImage(const char* relative) {
    wxString path = wxString::FromUTF8(progvar + relative);
    wxBitmap bmp;
    if (wxFileName::FileExists(path)) bmp.LoadFile(path, wxBITMAP_TYPE_PNG);
    if (!bmp.IsOk()) bmp.Create(1, 1);
    return bmp;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(SidePanel, wxScrolledWindow)
    EVT_RADIOBOX(1, SidePanel::OnMode)
    EVT_CHECKBOX(2, SidePanel::OnShowDotSurf)
    EVT_BUTTON(3, SidePanel::OnRotate)
    EVT_BUTTON(4, SidePanel::OnRotate)
    EVT_BUTTON(5, SidePanel::OnRotate)
    EVT_BUTTON(6, SidePanel::OnRotate)
    EVT_BUTTON(7, SidePanel::OnRotate)
    EVT_BUTTON(8, SidePanel::OnRotate)
    EVT_BUTTON(9, SidePanel::OnReplot)
    EVT_RADIOBOX(13, SidePanel::OnManipulation)
    EVT_RADIOBOX(14, SidePanel::OnRotationMode0)
    EVT_CHOICE(15, SidePanel::OnRotationModes1)
    EVT_RADIOBOX(16, SidePanel::OnRotationModes2)
wxEND_EVENT_TABLE()
// clang-format on

SidePanel::SidePanel(wxWindow* parent, zkGLCanvas* view, int id, const wxPoint& pos,
                     const wxSize& size, long style, const wxString& name) {
    // The base was default-constructed, so the window exists only from this call on; every child
    // below needs it as parent.
    Create(parent, id, pos, size, style | wxVSCROLL, name);
    ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    // A horizontal rate of 0 turns sideways scrolling off, which is why fitColumn must keep the
    // window wide enough. Vertical scrolling goes in steps of 10 pixels.
    SetScrollRate(0, 10);
    mainSizer = new wxBoxSizer(wxVERTICAL);
    // A rough character width taken from the font height: a height of 17 gives floor(13.6 + 0.5) =
    // 14, and so a step field 70 pixels wide.
    int k = (int)std::floor(0.8 * GetCharHeight() + 0.5);
    // Must come before the step field is built, as that takes the address of canvas->rotationStep;
    // view may not be null here.
    canvas = view;

    // The order is the numbering: OnMode stores the chosen index as scene->model, and
    // viewModelChanged selects by the same number.
    static const wxString models[] = {"Ball-and-stick", "Space-filling", "Polyhedral", "Wire-frame",
                                      "Stick"};
    // The index becomes canvas->mouseMode, and OnManipulation tells the modes apart by odd and
    // even, so a new or moved entry must keep that parity.
    static const wxString modes[] = {"Rotate",   "Select",    "Magnify",
                                     "Distance", "Translate", "Angle"};
    static const wxString animation[] = {"Drag", "Animation"};
    // The index plus one is the rotation mode that setTimer compares with the ROT_ constants, so
    // this order has to agree with them.
    static const wxString kinds[] = {"Click", "Push", "Random"};
    static const wxString axes[] = {"Free rotation", "Around X axis", "Around Y axis",
                                    "Around Z axis"};

    rbModel = new wxRadioBox(this, 1, "&Models", wxDefaultPosition, wxDefaultSize, 5, models, 1,
                             wxRA_SPECIFY_COLS);
    cbDotSurface = new wxCheckBox(this, 2, "Show dot surface", wxDefaultPosition, wxDefaultSize, 0);

    const wxSize b32(32, 32);
    btnRotZNeg = new wxBitmapButton(this, 7, loadImage("img/btn_rc.png"), wxDefaultPosition, b32,
                                    wxBU_AUTODRAW);
    btnRotXNeg =
        new wxBitmapButton(this, 3, loadImage("img/up.png"), wxDefaultPosition, b32, wxBU_AUTODRAW);
    btnRotZPos = new wxBitmapButton(this, 8, loadImage("img/btn_cc.png"), wxDefaultPosition, b32,
                                    wxBU_AUTODRAW);
    btnRotYNeg = new wxBitmapButton(this, 5, loadImage("img/left.png"), wxDefaultPosition, b32,
                                    wxBU_AUTODRAW);
    btnRotXPos = new wxBitmapButton(this, 4, loadImage("img/down.png"), wxDefaultPosition, b32,
                                    wxBU_AUTODRAW);
    btnRotYPos = new wxBitmapButton(this, 6, loadImage("img/right.png"), wxDefaultPosition, b32,
                                    wxBU_AUTODRAW);
    btnZoomIn = new wxBitmapButton(this, wxID_ZOOM_IN, loadImage("img/zoom_in.png"),
                                   wxDefaultPosition, b32, wxBU_AUTODRAW);
    btnZoomIn->SetToolTip("Zoom in");
    btnZoomOut = new wxBitmapButton(this, wxID_ZOOM_OUT, loadImage("img/zoom_out.png"),
                                    wxDefaultPosition, b32, wxBU_AUTODRAW);
    btnZoomOut->SetToolTip("Zoom out");
    btnFit = new wxBitmapButton(this, 9, loadImage("img/btn_fit.png"), wxDefaultPosition, b32,
                                wxBU_AUTODRAW);
    btnFit->SetToolTip("Fit");

    wxGridBagSizer* arrows = new wxGridBagSizer(0, 0);
    const int cell = wxEXPAND | wxALL;
    // The turn buttons form a keypad three cells wide, with up above down and left and right on
    // either side. Zoom and fit take the columns beyond it, and cell (1, 4) stays empty.
    arrows->Add(btnRotZNeg, wxGBPosition(0, 0), wxGBSpan(1, 1), cell, 0);
    arrows->Add(btnRotXNeg, wxGBPosition(0, 1), wxGBSpan(1, 1), cell, 0);
    arrows->Add(btnRotZPos, wxGBPosition(0, 2), wxGBSpan(1, 1), cell, 0);
    arrows->Add(btnZoomIn, wxGBPosition(0, 3), wxGBSpan(1, 1), cell, 0);
    arrows->Add(btnFit, wxGBPosition(0, 4), wxGBSpan(1, 1), cell, 0);
    arrows->Add(btnRotYNeg, wxGBPosition(1, 0), wxGBSpan(1, 1), cell, 0);
    arrows->Add(btnRotXPos, wxGBPosition(1, 1), wxGBSpan(1, 1), cell, 0);
    arrows->Add(btnRotYPos, wxGBPosition(1, 2), wxGBSpan(1, 1), cell, 0);
    arrows->Add(btnZoomOut, wxGBPosition(1, 3), wxGBSpan(1, 1), cell, 0);

    wxBoxSizer* stepRow = new wxBoxSizer(wxHORIZONTAL);
    stepRow->Add(new wxStaticText(this, -1, "Step (deg.): ", wxDefaultPosition, wxDefaultSize, 0),
                 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 0);
    // The field is bound to the canvas's own variable, so OnRotate reads the step from there and
    // not from the field. The canvas must therefore outlive the field's use of it.
    txtStep = new zkTextCtrl(this, -1, &canvas->rotationStep, 1, wxDefaultPosition,
                             wxSize(5 * k, -1), wxTE_PROCESS_ENTER);
    // A step turns, and the settings file keeps it to a tenth of a degree.
    txtStep->SetRange(kRotationStepRange);
    stepRow->Add(txtStep, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 1);

    btnProperties =
        new wxButton(this, wxID_PROPERTIES, "Properties", wxDefaultPosition, wxDefaultSize, 0);
    def_var_btnH = wxButton::GetDefaultSize().GetHeight();
    // Built before Boundary, which copies its size, although Boundary stands to its left. Ids 10
    // and 11 have no entry in this event table, so their clicks travel up to the parent windows.
    btnOrientation = new wxButton(this, 11, "Orientation", wxDefaultPosition,
                                  wxSize(-1, def_var_btnH), wxBU_EXACTFIT);
    btnBoundary = new wxButton(this, 10, "Boundary", wxDefaultPosition, btnOrientation->GetSize(),
                               wxBU_EXACTFIT);
    wxGridBagSizer* dialogs = new wxGridBagSizer(0, 0);
    dialogs->Add(btnProperties, wxGBPosition(0, 0), wxGBSpan(1, 2), wxEXPAND | wxTOP | wxBOTTOM, 1);
    dialogs->Add(btnBoundary, wxGBPosition(1, 0), wxGBSpan(1, 1), wxEXPAND | wxTOP | wxBOTTOM, 1);
    dialogs->Add(btnOrientation, wxGBPosition(1, 1), wxGBSpan(1, 1), wxEXPAND | wxTOP | wxBOTTOM,
                 1);

    rbMouseMode = new wxRadioBox(this, 13, "Manipulations", wxDefaultPosition, wxDefaultSize, 6,
                                 modes, 2, wxRA_SPECIFY_COLS);

    rotationSizer = new wxStaticBoxSizer(wxVERTICAL, this, "Rotation modes");
    rbAnimation = new wxRadioBox(this, 14, wxEmptyString, wxDefaultPosition, wxDefaultSize, 2,
                                 animation, 1, wxRA_SPECIFY_COLS);
    chAnimation = new wxChoice(this, 15, wxDefaultPosition, wxDefaultSize, 3, kinds, 0);
    // A choice starts with nothing selected, index -1; without this line, the first switch to
    // Animation would compute mode -1 + 1 = 0 instead of 1.
    chAnimation->SetSelection(0);
    rbAxis = new wxRadioBox(this, 16, wxEmptyString, wxDefaultPosition, wxDefaultSize, 4, axes, 1,
                            wxRA_SPECIFY_COLS);
    rotationSizer->Add(rbAnimation, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 3);
    rotationSizer->Add(chAnimation, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 3);
    rotationSizer->Add(rbAxis, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 3);

    mainSizer->Add(0, 14, 0);
    mainSizer->Add(rbModel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    mainSizer->Add(cbDotSurface, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    mainSizer->Add(dialogs, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);
    mainSizer->Add(arrows, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 5);
    mainSizer->Add(stepRow, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 10);
    mainSizer->Add(0, 10, 0);
    mainSizer->Add(rbMouseMode, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    mainSizer->Add(rotationSizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    // Matches the radio box, which starts on Drag. A sizer can hide only an item it already holds,
    // so this follows the Add calls, and it precedes fitColumn so that the first measurement
    // leaves the list out.
    rotationSizer->Hide(chAnimation);
    SetSizer(mainSizer);
    fitColumn();
}

// Measures the sizer afresh, without the hidden controls, so call it after each Show or Hide in
// the column and only once SetSizer has been called.
void SidePanel::fitColumn() {
    // Wide enough for the column and a vertical scroll bar beside it, so that scrolling
    // never hides the right edge; any height will do.
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    // The metric is negative where the platform does not report it; 16 pixels stand in then, so a
    // column 200 wide asks for 216.
    const wxSize min(mainSizer->GetMinSize().x + (bar > 0 ? bar : 16), 0);
    // The parent is laid out again only when the width really changed; a change of height alone
    // stays inside this window.
    if (min != GetMinSize()) {
        SetMinSize(min);
        if (GetParent() && GetParent()->GetSizer()) GetParent()->Layout();
    }
    // FitInside sets the scrollable area from the sizer's minimum, and Layout then places the
    // controls within it.
    FitInside();
    Layout();
}

// The toolkit scrolls a window by moving the place GTK gave each of its controls, the
// hidden ones too, and GTK refuses to place a control not shown: every scroll of the column
// in Drag mode, where the animation kinds are hidden (a click or a focus on a control cut
// off at the window's edge, the wheel), gave a Gtk-CRITICAL. The sizer places only the
// controls shown, at the position scrolled to.
void SidePanel::ScrollWindow(int dx, int dy, const wxRect*) {
    // The distances only tell whether anything moved: the controls are placed from the scroll
    // position itself, and the whole window is repainted, whatever rectangle was passed.
    if (dx == 0 && dy == 0) return;
    Layout();
    Refresh();
}

// Guards each use of canvas->scene in the handlers. When it is false, a handler returns early: the
// control keeps its new look, but no scene takes the value.
bool SidePanel::withContent() const {
    return canvas && canvas->HasContent();
}

// The context is made current first because display lists are built in whichever context is
// current. If that fails, the old lists stay and only a repaint is asked for.
void SidePanel::redrawLists() {
    if (canvas->MakeCurrent() && withContent()) canvas->set_display_List(*canvas->scene);
    canvas->Refresh(false);
}

void SidePanel::OnMode(wxCommandEvent&) {
    if (!withContent()) return;
    canvas->scene->model = rbModel->GetSelection();
    redrawLists();
}

void SidePanel::OnShowDotSurf(wxCommandEvent&) {
    if (!withContent()) return;
    canvas->scene->dot_surface = cbDotSurface->IsChecked() ? 1 : 0;
    redrawLists();
}

void SidePanel::OnRotate(wxCommandEvent& event) {
    if (!withContent()) return;
    double a = canvas->rotationStep * M_PI / 180.0;
    Matrix4d& r = canvas->scene->rotation;
    switch (event.GetId()) {
        case 3:
            r.RotateX(-a);
            break;
        case 4:
            r.RotateX(a);
            break;
        case 5:
            r.RotateY(-a);
            break;
        case 6:
            r.RotateY(a);
            break;
        case 7:
            r.RotateZ(-a);
            break;
        case 8:
            r.RotateZ(a);
            break;
    }
    canvas->Refresh(false);
}

// Puts zoom and shift back to their neutral values but leaves the rotation as the user turned it.
void SidePanel::OnReplot(wxCommandEvent&) {
    if (!withContent()) return;
    canvas->scene->zoom = 1.0f;
    canvas->scene->shift[0] = canvas->scene->shift[1] = canvas->scene->shift[2] = 0;
    canvas->Refresh(false);
}

void SidePanel::OnManipulation(wxCommandEvent&) {
    canvas->mouseMode = rbMouseMode->GetSelection();
    // Rotate, Magnify and Translate (0, 2, 4) keep the selections; Select, Distance and Angle (1,
    // 3, 5) start with none.
    if (canvas->mouseMode % 2 == 0) return;
    // Selections go in every open document, but redrawLists rebuilds only the one in view; the
    // others get new lists when OnNotebook brings their tab to front.
    if (notebook)
        for (Scene* s : notebook->scenes) s->reset_all_selected_objects();
    redrawLists();
}

// Click and Random run on the timer, while Drag and Push stop it. Asking IsRunning first means
// that going from Click to Random does not restart the interval. The axis choice is disabled for
// Random alone.
void SidePanel::setTimer(int mode) {
    if (mode == ROT_PUSH || mode == ROT_DRAG) {
        if (canvas->timer.IsRunning()) {
            canvas->timer.Stop();
            canvas->Refresh(false);  // the animation's end sorts what is translucent
        }
    } else if (!canvas->timer.IsRunning()) {
        canvas->timer.Start(def_interval, wxTIMER_CONTINUOUS);
    }
    rbAxis->Enable(mode != ROT_RANDOM);
}

void SidePanel::OnRotationMode0(wxCommandEvent&) {
    if (rbAnimation->GetSelection() == 0) {
        rotationSizer->Hide(chAnimation);
        canvas->rotationMode = ROT_DRAG;
    } else {
        rotationSizer->Show(chAnimation);
        // Takes up the kind last chosen in the list, which keeps its selection while hidden: Click
        // gives 1, Push 2, Random 3.
        canvas->rotationMode = chAnimation->GetSelection() + 1;
    }
    setTimer(canvas->rotationMode);
    // Showing or hiding the list changed the column's height, so the scroll range has to be worked
    // out again.
    fitColumn();
    chAnimation->Refresh(true);
}

void SidePanel::OnRotationModes1(wxCommandEvent&) {
    canvas->rotationMode = chAnimation->GetSelection() + 1;
    setTimer(canvas->rotationMode);
}

void SidePanel::OnRotationModes2(wxCommandEvent&) {
    // The index is the axis mode: 0 for free rotation, then 1, 2 and 3 for X, Y and Z. The timer
    // is left alone, so a running animation goes on.
    canvas->axisMode = rbAxis->GetSelection();
    canvas->rotationAxis[0] = 1;
    canvas->rotationAxis[1] = 0;
    canvas->rotationAxis[2] = 0;
}
