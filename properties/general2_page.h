// The "General 2" page: background colour, projection and the strength of the
// perspective, the compass, the unit-cell outline.
#pragma once

#include "mainwin/window/controls.h"
#include "model/edit/property_values.h"
#include "properties/property_page.h"

class wxCheckBox;
class wxRadioBox;
class wxRadioButton;
class wxScrollEvent;
class wxSlider;
class wxStaticText;

// Handlers change the working values first and call UpdateCanvas afterwards, because the preview
// reads them from copies.
class DlgGeneralPage : public zkPropertyPage {
  public:
    // Needs a Scene to be open: the first values of the controls come from it.
    DlgGeneralPage(wxWindow* parent, zkSceneDialog* owner, long style);

    void WriteWorking(Scene& s) override;
    void WriteOpening(Scene& s) override;
    void RebuildLists(Scene& s, zkGLCanvas& view) override;
    // Live preview of what control id changed.
    void UpdateCanvas(int id);

    // Holds the working values that controls are bound to by address, and the opening values that
    // WriteOpening restores.
    General2Copies copies;

    zkColourTool bkgr_tool;
    zkColourTool ucel_tool;
    // These pointers refer to child windows of the page; wxWidgets destroys them with their
    // parent, so the page must not delete them.
    wxCheckBox* ucel_check;
    wxRadioBox* ucel_style_box;
    zkTextCtrl* ucel_width_field;
    wxRadioButton* persp_radio;
    wxRadioButton* parallel_radio;
    wxSlider* persp_slider;
    wxCheckBox* axis_check;
    wxCheckBox* axis_label_check;
    wxStaticText* ucel_width_text;

  private:
    // Greys the outline's style, width and colour controls together, but not the box that shows
    // the cell.
    void enableCell(bool on);

    void OnColour(wxCommandEvent& event);
    void OnSpinCtrl(wxSpinEvent& event);
    void OnProjectionMode(wxCommandEvent& event);
    void OnPerspective(wxScrollEvent& event);
    void OnShowAxis(wxCommandEvent& event);
    void OnShowAxLabel(wxCommandEvent& event);
    void OnShowUCell(wxCommandEvent& event);
    void OnUCellMode(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
};

zkPropertyPage* makeGeneral2Page(wxWindow* notebook, zkSceneDialog* owner);
