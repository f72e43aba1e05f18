// The column of controls at the left of a main window: model style, dot surface, step
// rotations, zoom and fit, the rotation step, the mouse mode and the animation mode. The
// Properties, Boundary, Orientation and zoom buttons are handled by the main window.
// The column scrolls vertically when the window is too low to show all of it.
#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>

class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioBox;
class wxStaticBoxSizer;
class zkGLCanvas;
class zkNotebook;
class zkTextCtrl;

// Height of the toolkit's default button, set by every side panel built.
extern int def_var_btnH;

class SidePanel : public wxScrolledWindow {
  public:
    SidePanel(wxWindow* parent, zkGLCanvas* canvas, int id, const wxPoint& pos, const wxSize& size,
              long style, const wxString& name);

    zkGLCanvas* canvas;
    // The documents whose selections a change of mouse mode clears; null: none.
    zkNotebook* notebook = nullptr;
    wxBoxSizer* mainSizer;
    wxButton* btnProperties;
    wxRadioBox* rbModel;
    wxCheckBox* cbDotSurface;
    wxBitmapButton* btnRotXNeg;
    wxBitmapButton* btnRotXPos;
    wxBitmapButton* btnRotYNeg;
    wxBitmapButton* btnRotYPos;
    wxBitmapButton* btnRotZNeg;
    wxBitmapButton* btnRotZPos;
    wxBitmapButton* btnZoomIn;
    wxBitmapButton* btnZoomOut;
    wxBitmapButton* btnFit;
    zkTextCtrl* txtStep;
    wxButton* btnBoundary;
    wxButton* btnOrientation;
    wxStaticBoxSizer* rotationSizer;
    wxRadioBox* rbMouseMode;
    wxRadioBox* rbAnimation;
    wxChoice* chAnimation;
    wxRadioBox* rbAxis;

    // Moves the column by laying it out at its scrolled place.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

  private:
    // Scroll range and width after the column changed its height (Animation shows one
    // more control).
    void fitColumn();
    bool withContent() const;
    void redrawLists();
    void setTimer(int rotationMode);

    void OnMode(wxCommandEvent& event);
    void OnShowDotSurf(wxCommandEvent& event);
    void OnRotate(wxCommandEvent& event);
    void OnReplot(wxCommandEvent& event);
    void OnManipulation(wxCommandEvent& event);
    void OnRotationMode0(wxCommandEvent& event);
    void OnRotationModes1(wxCommandEvent& event);
    void OnRotationModes2(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
