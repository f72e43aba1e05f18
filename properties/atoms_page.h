// The "Atoms" page: atom material, sphere resolution, balls or thermal ellipsoids, the
// radii type, the hiding of atoms without bonds, and each element's radius and colour.
#pragma once

#include "mainwin/window/controls.h"
#include "model/edit/atoms_page_values.h"
#include "properties/property_page.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;

class DlgAtomsPage : public zkPropertyPage {
  public:
    DlgAtomsPage(wxWindow* parent, zkSceneDialog* owner, long style);

    void WriteWorking(Scene& s) override;
    void WriteOpening(Scene& s) override;
    void RebuildLists(Scene& s, zkGLCanvas& view) override;
    // Live preview of what control id changed.
    void UpdateCanvas(int id);

    AtomCopies copies;
    int sel_rgb[3] = {0, 0, 0};  // the element shown; bound to the colour row
    float sel_radius = 0;        // bound to the radius field

    zkMaterialTool mat_tool;
    zkSpinCtrl* stacks_spin;
    zkSpinCtrl* slices_spin;
    zkSpinCtrl* probability_spin;
    wxRadioButton* balls_radio;
    wxRadioButton* ellipsoids_radio;
    wxChoice* radii_choice;
    wxCheckBox* principal_check;
    wxCheckBox* hide_check;
    zkTextCtrl* outline_field;
    wxChoice* element_choice;
    zkTextCtrl* radius_field;
    zkColourTool colour_tool;
    wxStaticText* radii_text;
    wxStaticText* probability_text;
    wxStaticText* outline_text;

  private:
    // The element the choice shows; -1 when there is none.
    int selectedElement() const;
    void enableStyleRows();

    void OnAtomMode(wxCommandEvent& event);
    void OnRadiiType(wxCommandEvent& event);
    void OnChkTEOL(wxCommandEvent& event);
    void OnChkNBAtom(wxCommandEvent& event);
    void OnAtomType(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);
    void OnSpinCtrl(wxSpinEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
};

zkPropertyPage* makeAtomsPage(wxWindow* notebook, zkSceneDialog* owner);

// Control identifiers of the page.
enum {
    ID_ATOM_MATERIAL = 0,
    ID_ATOM_BALLS = 1,
    ID_ATOM_ELLIPSOIDS = 2,
    ID_ATOM_STACKS = 3,
    ID_ATOM_SLICES = 4,
    ID_ATOM_PROBABILITY = 5,
    ID_ATOM_PRINCIPAL = 6,
    ID_ATOM_HIDE = 7,
    ID_ATOM_OUTLINE = 8,
    ID_ATOM_RADIUS = 9,
    ID_ATOM_COLOUR = 10,
    ID_ATOM_SELECT = 11,
    ID_ATOM_RADII = 12,
    ID_ATOM_ELEMENT = 13
};
