// The "General 1" page: the ambient and diffuse intensity of the light, its direction (the
// ball) and depth-cueing (on or off, starting and ending depth, pictured by the ramp).
#pragma once

#include "mainwin/window/controls.h"
#include "model/edit/general1_values.h"
#include "properties/property_page.h"

class FogSettingWindow;
class GLCanvasLight;
class wxCheckBox;
class wxStaticText;

class DlgGeneralPage2 : public zkPropertyPage {
  public:
    DlgGeneralPage2(wxWindow* parent, zkSceneDialog* owner, long style);

    void WriteWorking(Scene& s) override;
    void WriteOpening(Scene& s) override;
    void RebuildLists(Scene& s, zkGLCanvas& view) override;
    // The ball takes the light as it is now and sets its GL state up when next painted.
    void OnShow() override;
    // Live preview of what control id changed.
    void UpdateCanvas(int id);

    General1Copies copies;

    zkSpinCtrl* ambient_spin;
    zkSpinCtrl* diffuse_spin;
    GLCanvasLight* ball;
    FogSettingWindow* ramp;
    wxCheckBox* fog_check;
    wxStaticText* start_text;
    zkTextCtrl* start_field;
    wxStaticText* end_text;
    zkTextCtrl* end_field;

  private:
    // The ramp's depths and the ball's rotation into the working copy.
    void gather();
    void enableDepths(bool on);

    void OnCheckFog(wxCommandEvent& event);
    void OnSpinCtrl(wxSpinEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
};

zkPropertyPage* makeGeneral1Page(wxWindow* notebook, zkSceneDialog* owner);

// Control identifiers of the page.
enum {
    ID_G1_FOG = 0,
    ID_G1_AMBIENT = 1,
    ID_G1_DIFFUSE = 2,
    ID_G1_BALL = 3,
    ID_G1_START = 4,
    ID_G1_END = 5
};
