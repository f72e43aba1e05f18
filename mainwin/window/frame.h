// The main window: side panel at the left, tabs of documents sharing one view above the
// log panel, menus, a one-field status bar and a drop target for files. Several may be
// open at once.
#pragma once

#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/laywin.h>
#include <wx/notebook.h>
#include <wx/sashwin.h>
#include <wx/timer.h>

#include "mainwin/view/view_listener.h"

class MainPanel;
class Scene;
class SidePanel;
class wxBoxSizer;
class wxTextCtrl;
class zkFileDropTarget;
class zkGLCanvas;
class zkNotebook;

// The program's own identifiers (the others are the toolkit's stock ones).
enum {
    ID_NEW_WINDOW = 1,
    ID_NEW_TAB = 2,
    ID_EXPORT_DATA = 3,
    ID_EXPORT_RASTER = 4,
    ID_EXPORT_VECTOR = 5,
    ID_SAVE_LOG = 6,
    ID_NOTEBOOK = 7,
    ID_LOG = 8,
    ID_SASH_TOP = 9,
    ID_SASH = 10,
    ID_EDIT_STRUCTURE = 11,
    ID_EDIT_BONDS = 12,
    ID_PROPERTIES_MENU = 13,
    ID_PROP_GENERAL1 = 14,
    ID_PROP_GENERAL2 = 15,
    ID_PROP_ATOMS = 16,
    ID_PROP_BONDS = 17,
    ID_PROP_POLYHEDRA = 18,
    ID_PROP_PLANES = 19,
    ID_VECTORS = 20,
    ID_CLEAR_LOG = 21,
    ID_ANTIALIASING = 22,
    ID_PERSPECTIVE = 23,
    ID_PARALLEL = 24,
    ID_BOUNDARY = 25,
    ID_ORIENTATION = 26,
    ID_EQUIVALENT_POSITIONS = 27,
    ID_GEOMETRICAL_PARAMETERS = 28
};

// Side-panel buttons that the main window handles (their numbers are shared with menus).
enum { ID_BTN_BOUNDARY = 10, ID_BTN_ORIENTATION = 11 };

// It follows its view's key changes in the side panel and the tabs.
class zkFrame : public wxFrame, public ViewListener {
  public:
    zkFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
            long style);
    ~zkFrame() override;

    bool Show(bool show = true) override;

    // The Scene the view shows; null on an empty tab.
    Scene* currentScene() const;
    // The current Scene when it holds at least one phase, else null.
    Scene* sceneWithPhase() const;
    // Reads the icon "zelkIcon" from the current directory when it is there.
    void loadIcon();
    // True once the view's GL state has been set up (the view is on screen).
    bool isViewReady() const;
    // Puts the window's place, size and log height into the settings: called on the way
    // out while the window is still on the screen.
    void keepPlace();

    void viewModelChanged(int model) override;
    void viewMouseModeChanged(int mode) override;
    void viewNextDocument() override;

    zkFileDropTarget* dropTarget;
    zkGLCanvas* canvas;
    zkNotebook* notebook;
    wxTextCtrl* logText;
    SidePanel* sidePanel;
    MainPanel* mainPanel;
    wxBoxSizer* frameSizer;
    bool hasNewTabItem;

    // file commands
    void OnFileNew(wxCommandEvent& event);
    void OnNewWindow(wxCommandEvent& event);
    void OnNewTab(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnExportRaster(wxCommandEvent& event);
    void OnExportVector(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnDestroy(wxCloseEvent& event);

    // window commands
    void OnSaveLog(wxCommandEvent& event);
    void OnEdit(wxCommandEvent& event);
    void OnSBond(wxCommandEvent& event);
    void OnAllProperty(wxCommandEvent& event);
    void OnArrow(wxCommandEvent& event);
    void OnPlotRange(wxCommandEvent& event);
    void OnOrient(wxCommandEvent& event);
    void OnSymmetryOP(wxCommandEvent& event);
    void OnORFFE(wxCommandEvent& event);
    void OnPreference(wxCommandEvent& event);
    void OnSmoothing(wxCommandEvent& event);
    void OnProjectionMode(wxCommandEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnClearLog(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnNotebook(wxNotebookEvent& event);
    void OnMaxText(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnSashDrag(wxSashEvent& event);

  private:
    void buildMenuBar();
    // The GL state of the view, once the view is on screen (retried until it is).
    void setUpView();
    bool viewReady = false;
    wxTimer setUpRetry;

    wxDECLARE_EVENT_TABLE();
};

// Notebook above, log below; the log's sash sets its height.
class MainPanel : public wxWindow {
  public:
    MainPanel(wxWindow* parent, wxWindowID id, wxPoint pos, wxSize size, long style,
              const wxString& name);
    void OnSize(wxSizeEvent& event);

    wxSashLayoutWindow* topSash;
    wxSashLayoutWindow* bottomSash;

  private:
    wxDECLARE_EVENT_TABLE();
};

class zkFileDropTarget : public wxFileDropTarget {
  public:
    explicit zkFileDropTarget(zkFrame* frame) : frame(frame) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

    zkFrame* frame;
};
