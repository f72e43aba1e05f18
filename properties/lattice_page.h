// The "Lattice Planes" page: material, opacity and outlines of lattice planes, and the
// planes of the first phase, added, changed and removed by their Miller indices.
#pragma once

#include "mainwin/window/controls.h"
#include "model/edit/lattice_page_values.h"
#include "properties/property_page.h"

class wxButton;
class wxCheckBox;
class wxListEvent;

class DlgLatticePage : public zkPropertyPage {
  public:
    DlgLatticePage(wxWindow* parent, zkSceneDialog* owner, long style);

    void WriteWorking(Scene& s) override;
    void WriteOpening(Scene& s) override;
    void RebuildLists(Scene& s, zkGLCanvas& view) override;
    // Live preview of what control id changed.
    void UpdateCanvas(int id);
    // Fills the list from the planes being edited.
    void Update();

    LatticeCopies copies;
    int hkl[3] = {1, 0, 0};  // bound to the index fields
    int rgb[3];              // bound to the colour row: the next plane's colour

    zkMaterialTool mat_tool;
    wxCheckBox* edges_check;
    zkTextCtrl* width_field;
    zkTextCtrl* index_field[3];
    zkColourTool colour_tool;
    zkListCtrl* list;
    wxButton* add_button;
    wxButton* modify_button;
    wxButton* delete_button;
    wxButton* clear_button;

    void Add(wxCommandEvent& event);
    void Modify(wxCommandEvent& event);
    void Del(wxCommandEvent& event);
    void Clear(wxCommandEvent& event);

  private:
    // After the document was rebuilt, shows the planes it holds now.
    void followRebuild();
    // Modify and Delete are enabled exactly while a row is selected.
    void followSelection();
    // False when an index field refuses its text, or did a moment ago.
    bool indicesTaken();
    // False, with a message and the h field focused, when the indices name no plane.
    bool planeNamed();

    void OnSelected(wxListEvent& event);
    void OnDeselected(wxListEvent& event);
    void OnChkEdge(wxCommandEvent& event);
    void OnColour(wxCommandEvent& event);
    void OnSpinCtrl(wxSpinEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    wxDECLARE_EVENT_TABLE();
};

zkPropertyPage* makeLatticePage(wxWindow* notebook, zkSceneDialog* owner);

// Control identifiers of the page.
enum {
    ID_HKL_LIST = 0,
    ID_HKL_MATERIAL = 1,
    ID_HKL_OPACITY = 2,
    ID_HKL_INDEX = 3,
    ID_HKL_COLOUR = 4,
    ID_HKL_SELECT = 5,
    ID_HKL_WIDTH = 6,
    ID_HKL_EDGES = 7,
    ID_HKL_ADD = 8,
    ID_HKL_MODIFY = 9,
    ID_HKL_DELETE = 10,
    ID_HKL_CLEAR = 11,
    ID_HKL_PLANES = 12  // the planes changed (Add, Modify)
};
