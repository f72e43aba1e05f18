// The Geometrical Parameters browser: the distances and bond angles of a document's
// ORFFE listing, sortable, linked both ways with the atoms drawn in the view. Its logic
// lives in model/measure/orffe_entries.h and formats/orffe_reader.h; this file holds the widgets.
#pragma once

#include <string>

#include "mainwin/window/scene_dialog.h"
#include "model/core/containers.h"
#include "model/measure/orffe_entries.h"

class Crystal;
class wxListEvent;
class wxNotebook;
class wxTextCtrl;
class zkListCtrl;

class DlgORFFE : public zkSceneDialog {
  public:
    enum { ID_DIST_LIST = 0, ID_ANGLE_LIST = 1, ID_BOOK = 2, ID_READ = 3 };

    DlgORFFE(zkGLCanvas* canvas, wxWindowID id, const wxString& title, const wxPoint& pos,
             const wxSize& size, long style, const wxString& name);
    ~DlgORFFE() override;

    // Reads the listing at path for phase into the two lists (see readORFFE of
    // formats/orffe_reader.h); false when it cannot be opened or is refused.
    bool readORFFE(std::string& path, Crystal& phase);
    // Rewrites the rows of both lists from the entries.
    void UpdateList();
    // After the view's Distance pick of two atoms, or Angle pick of three: selects the
    // row of the picked atoms (none when no entry matches).
    void OnAtmSelected1();
    void OnAtmSelected2();

    // Read by the tests.
    const objVector<AtomsList>& Distances() const { return distances; }
    const objVector<AtomsList>& Angles() const { return angles; }
    wxTextCtrl* TextField() const { return textCtrl; }
    zkListCtrl* List(int n) const { return n == 2 ? distList : angleList; }
    wxNotebook* Book() const { return notebook; }

  private:
    wxTextCtrl* textCtrl;
    wxNotebook* notebook;
    zkListCtrl* distList;
    zkListCtrl* angleList;
    objVector<AtomsList> distances;
    objVector<AtomsList> angles;
    int phase = 0;
    unsigned rowSelections = 0;  // row selections handled, by click or by a pick

    void OnBrowse(wxCommandEvent& event);
    void OnLstSelected1(wxListEvent& event);
    void OnLstSelected2(wxListEvent& event);
    void OnSort1(wxListEvent& event);
    void OnSort2(wxListEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnCloseBox(wxCloseEvent& event);

    Crystal* currentPhase() const;
    // A phase rebuilt since the rows were written may have other labels.
    void refreshAfterRebuild();
    void showEntry(const AtomsList& e);
    void selectFromPick(int n);
    void redraw();
    void closeBrowser();

    wxDECLARE_EVENT_TABLE();
};
