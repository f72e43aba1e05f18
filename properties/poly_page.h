// The "Polyhedra" page: polyhedron material and opacity, the polyhedral style (picked
// from picture tiles), the face colour of the polyhedra of each central element, and
// the edges. Disabled when no element centres a polyhedron.
#pragma once

#include "mainwin/window/controls.h"
#include "model/edit/poly_page_values.h"
#include "properties/property_page.h"

class PolyModePanel;
class wxCheckBox;
class wxChoice;
class wxStaticText;

class DlgPolyPage : public zkPropertyPage {
  public:
    DlgPolyPage(wxWindow* parent, zkSceneDialog* owner, long style);

    void WriteWorking(Scene& s) override;
    void WriteOpening(Scene& s) override;
    void RebuildLists(Scene& s, zkGLCanvas& view) override;
    // Live preview of what control id changed.
    void UpdateCanvas(int id);

    PolyCopies copies;
    int face_rgb[3] = {0, 0, 0};  // the element shown; bound to the "Planes" colour row

    zkMaterialTool mat_tool;
    PolyModePanel* picker;
    wxChoice* element_choice;
    zkColourTool face_tool;
    wxCheckBox* edges_check;
    wxStaticText* width_text;
    zkTextCtrl* width_field;
    zkColourTool edge_tool;

  private:
    int selectedElement() const;
    void enableEdges(bool on);

    void OnChkShowLine(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);
    void OnSpinCtrl(wxSpinEvent& event);
    void OnAtomType(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void changed(int id);

    wxDECLARE_EVENT_TABLE();
};

zkPropertyPage* makePolyPage(wxWindow* notebook, zkSceneDialog* owner);

// Control identifiers of the page.
enum {
    ID_POLY_STYLE = 0,
    ID_POLY_MATERIAL = 1,
    ID_POLY_OPACITY = 2,
    ID_POLY_EDGES = 3,
    ID_POLY_WIDTH = 4,
    ID_POLY_EDGE_COLOUR = 5,
    ID_POLY_FACE_COLOUR = 6,
    ID_POLY_EDGE_SELECT = 7,
    ID_POLY_FACE_SELECT = 8,
    ID_POLY_ELEMENT = 9
};
