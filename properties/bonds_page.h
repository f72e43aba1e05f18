// The "Bonds" page: bond material, cylinder resolution, bond and hydrogen-bond styles,
// cylinder radius, line width and the unicolour bond colour.
#pragma once

#include "mainwin/window/controls.h"
#include "model/edit/property_values.h"
#include "properties/property_page.h"

class wxRadioBox;

class DlgBondsPage : public zkPropertyPage {
  public:
    DlgBondsPage(wxWindow* parent, zkSceneDialog* owner, long style);

    void WriteWorking(Scene& s) override;
    void WriteOpening(Scene& s) override;
    void RebuildLists(Scene& s, zkGLCanvas& view) override;
    // Live preview of what control id changed.
    void UpdateCanvas(int id);

    BondCopies copies;

    zkMaterialTool mat_tool;
    zkSpinCtrl* stacks_spin;
    zkSpinCtrl* slices_spin;
    wxRadioBox* style_box;
    wxRadioBox* hstyle_box;
    zkTextCtrl* radius_field;
    zkTextCtrl* width_field;
    zkColourTool colour_tool;

  private:
    void OnBondMode(wxCommandEvent& event);
    void OnHBondMode(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);
    void OnSpinCtrl(wxSpinEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
};

zkPropertyPage* makeBondsPage(wxWindow* notebook, zkSceneDialog* owner);

// Control identifiers of the page.
enum {
    ID_BOND_MATERIAL = 15000,
    ID_BOND_STACKS = 15001,
    ID_BOND_SLICES = 15002,
    ID_BOND_STYLE = 15003,
    ID_HBOND_STYLE = 15004,
    ID_BOND_RADIUS = 15005,
    ID_BOND_WIDTH = 15007,
    ID_BOND_COLOUR = 15008,
    ID_BOND_SELECT = 15009
};
