/*
 * Builds the main window, copies its geometry into the settings and takes it down again. The
 * constructor works from the outside in: the frame, the panel with its two sashes, the view and
 * log inside them, then the side panel, which needs the finished view. Menu and button events
 * reach the handlers through the event table. Window place, log height, fonts and rotation step
 * are shared settings variables, read while a window is built and written back as it goes. On the
 * way out the documents must go before the view they draw into.
 */
#include "mainwin/window/frame.h"

#include <wx/font.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "mainwin/window/dialog_commands.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/gtk_window_place.h"
#include "mainwin/window/log_panel.h"
#include "mainwin/window/notebook.h"
#include "mainwin/window/side_panel.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/edit/quantity_ranges.h"

namespace {

// Commands whose dialogs are not part of the program yet stay greyed out (a dialog kind
// declares its own, mainwin/window/dialog_commands.h).
const int kCommandsWithoutDialog[] = {
    wxID_NEW,         ID_EDIT_STRUCTURE,       ID_EDIT_BONDS,
    ID_PROP_GENERAL1, ID_PROP_GENERAL2,        ID_PROP_ATOMS,
    ID_PROP_BONDS,    ID_PROP_POLYHEDRA,       ID_PROP_PLANES,
    ID_VECTORS,       wxID_PREFERENCES,        ID_BOUNDARY,
    ID_ORIENTATION,   ID_EQUIVALENT_POSITIONS, ID_GEOMETRICAL_PARAMETERS};
// These are looked up below the side panel, because their numbers are not unique in the window:
// ID_BTN_BOUNDARY is 10, and so is ID_SASH.
const int kButtonsWithoutDialog[] = {wxID_PROPERTIES, ID_BTN_BOUNDARY, ID_BTN_ORIENTATION};

// Walks the toolkit's list of top-level windows, which holds dialogs too, hence the cast. A main
// window already being deleted does not count, so when several go together the last one standing
// is still recognised as the last.
bool otherMainWindow(const zkFrame* self) {
    for (wxWindow* w : wxTopLevelWindows)
        if (w != self && dynamic_cast<zkFrame*>(w) && !w->IsBeingDeleted()) return true;
    return false;
}

// When the last main window goes the program ends, and the system takes back its memory
// at once: the built atoms, bonds and polyhedra are left to it rather than freed one by
// one, which held the exit of a model of millions of them for seconds. The documents
// were saved (or their saving declined) before, and the settings are written after.
void leaveModelToSystem(Scene& scene) {
    // The lists are emptied without freeing what they point to, so this may run just before the
    // process ends and must come before the Scenes are deleted. Used while another main window
    // lives on, it would leak the whole model.
    for (Crystal* c : scene.crystals) {
        c->atoms.erase_all();
        c->bonds.erase_all();
        c->polyhedra.erase_all();
    }
    scene.poly_sort.erase_all();
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(zkFrame, wxFrame)
    EVT_MENU(wxID_NEW, zkFrame::OnFileNew)
    EVT_MENU(ID_NEW_WINDOW, zkFrame::OnNewWindow)
    EVT_MENU(ID_NEW_TAB, zkFrame::OnNewTab)
    EVT_MENU(wxID_OPEN, zkFrame::OnFileOpen)
    EVT_MENU(wxID_SAVE, zkFrame::OnSave)
    EVT_MENU(wxID_SAVEAS, zkFrame::OnSaveAs)
    EVT_MENU(ID_EXPORT_DATA, zkFrame::OnExport)
    EVT_MENU(ID_EXPORT_RASTER, zkFrame::OnExportRaster)
    EVT_MENU(ID_EXPORT_VECTOR, zkFrame::OnExportVector)
    EVT_MENU(ID_SAVE_LOG, zkFrame::OnSaveLog)
    EVT_MENU(wxID_CLOSE, zkFrame::OnClose)
    EVT_MENU(wxID_EXIT, zkFrame::OnExit)
    EVT_MENU(wxID_ABOUT, zkFrame::OnAbout)
    EVT_MENU(ID_EDIT_STRUCTURE, zkFrame::OnEdit)
    EVT_MENU(ID_EDIT_BONDS, zkFrame::OnSBond)
    EVT_MENU(ID_PROP_GENERAL1, zkFrame::OnAllProperty)
    EVT_MENU(ID_PROP_GENERAL2, zkFrame::OnAllProperty)
    EVT_MENU(ID_PROP_ATOMS, zkFrame::OnAllProperty)
    EVT_MENU(ID_PROP_BONDS, zkFrame::OnAllProperty)
    EVT_MENU(ID_PROP_POLYHEDRA, zkFrame::OnAllProperty)
    EVT_MENU(ID_PROP_PLANES, zkFrame::OnAllProperty)
    EVT_MENU(ID_VECTORS, zkFrame::OnArrow)
    EVT_MENU(wxID_PREFERENCES, zkFrame::OnPreference)
    EVT_MENU(ID_ANTIALIASING, zkFrame::OnSmoothing)
    EVT_MENU(ID_PERSPECTIVE, zkFrame::OnProjectionMode)
    EVT_MENU(ID_PARALLEL, zkFrame::OnProjectionMode)
    EVT_MENU(wxID_ZOOM_IN, zkFrame::OnZoomIn)
    EVT_MENU(wxID_ZOOM_OUT, zkFrame::OnZoomOut)
    EVT_MENU(ID_BOUNDARY, zkFrame::OnPlotRange)
    EVT_MENU(ID_ORIENTATION, zkFrame::OnOrient)
    EVT_MENU(ID_EQUIVALENT_POSITIONS, zkFrame::OnSymmetryOP)
    EVT_MENU(ID_GEOMETRICAL_PARAMETERS, zkFrame::OnORFFE)
    EVT_MENU(ID_CLEAR_LOG, zkFrame::OnClearLog)
    EVT_MENU_OPEN(zkFrame::OnMenuOpen)
    EVT_BUTTON(wxID_PROPERTIES, zkFrame::OnAllProperty)
    EVT_BUTTON(ID_BTN_BOUNDARY, zkFrame::OnPlotRange)
    EVT_BUTTON(ID_BTN_ORIENTATION, zkFrame::OnOrient)
    EVT_BUTTON(wxID_ZOOM_IN, zkFrame::OnZoomIn)
    EVT_BUTTON(wxID_ZOOM_OUT, zkFrame::OnZoomOut)
    EVT_CLOSE(zkFrame::OnDestroy)
    EVT_NOTEBOOK_PAGE_CHANGED(ID_NOTEBOOK, zkFrame::OnNotebook)
    EVT_TEXT_MAXLEN(ID_LOG, zkFrame::OnMaxText)
    EVT_ACTIVATE(zkFrame::OnActivate)
    EVT_SASH_DRAGGED_RANGE(ID_SASH_TOP, ID_SASH, zkFrame::OnSashDrag)
wxEND_EVENT_TABLE()
// clang-format on

zkFrame::zkFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
                 long style)
    : dropTarget(nullptr),
      canvas(nullptr),
      notebook(nullptr),
      logText(nullptr),
      sidePanel(nullptr),
      mainPanel(nullptr),
      frameSizer(nullptr),
      hasNewTabItem(false) {
    // The base was default-constructed, so the real window starts to exist here; no child can be
    // created before this call. The pointers were set to null first, so that a test such as the
    // one in currentScene works while the window is half built.
    wxFrame::Create(parent, wxID_ANY, title, pos, size, style);
    frameSizer = new wxBoxSizer(wxHORIZONTAL);
    mainPanel =
        new MainPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                      wxSTATIC_BORDER | wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE, wxPanelNameStr);

    // The sash window sizes its single child; that pane stacks the tab strip over the one
    // view that all tabs share.
    wxWindow* viewPane = new wxWindow(mainPanel->topSash, wxID_ANY, wxDefaultPosition,
                                      wxDefaultSize, wxCLIP_CHILDREN);
    // Tab strip and view are siblings in viewPane. The view is not a child of the notebook, since
    // one view serves the documents of all tabs.
    notebook = new zkNotebook(viewPane, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize,
                              wxCLIP_CHILDREN, "Tab");
    canvas = new zkGLCanvas(viewPane, this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxWANTS_CHARS, "GLCanvas", gl_attrib);
    notebook->AddPage(canvas, "ZELK-II", false, -1);
    notebook->SetChild(canvas);

    logText =
        new wxTextCtrl(mainPanel->bottomSash, ID_LOG, wxEmptyString, wxDefaultPosition,
                       wxSize(-1, -1), wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxVSCROLL);
    // A stored font size outside kFontSizeRange is replaced by 10 points, so a bad setting cannot
    // make the log unreadable. The font name is held as UTF-8 and must be converted as such.
    logText->SetFont(wxFont(inRange(kFontSizeRange, def_font_size) ? def_font_size : 10,
                            wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                            wxString::FromUTF8(def_font)));
    // Paired with unregisterWindow in the destructor; a new way of taking the window down has to
    // keep that pair.
    zkLogPanel::registerWindow(this, logText);
    zkLogPanel::attach(this, logText);

    // Takes the view as an argument, so it can be created only after the canvas.
    sidePanel = new SidePanel(this, canvas, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxSTATIC_BORDER | wxTAB_TRAVERSAL, "layoutWindow");
    sidePanel->notebook = notebook;

    wxBoxSizer* viewSizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 0 keeps the tab strip at its own height, and proportion 1 gives the view the
    // rest. The side panel and mainPanel share the width in the same way below.
    viewSizer->Add(notebook, 0, wxEXPAND);
    viewSizer->Add(canvas, 1, wxEXPAND);
    viewPane->SetSizer(viewSizer);

    frameSizer->Add(sidePanel, 0, wxEXPAND | wxALL, 0);
    frameSizer->Add(mainPanel, 1, wxEXPAND | wxALL, 0);

    dropTarget = new zkFileDropTarget(this);
    // From here the window owns the drop target and deletes it; the dropTarget member is a plain
    // pointer that must not be deleted as well.
    SetDropTarget(dropTarget);

    buildMenuBar();
    CreateStatusBar(1);
    SetSizer(frameSizer);

    for (int id : kButtonsWithoutDialog) {
        // The search starts at the side panel, not at the frame, where number 10 would also match
        // the sash windows. A button that is not there is passed over.
        wxWindow* b = sidePanel->FindWindow(id);
        if (b) b->Enable(isDialogCommandReady(id));
    }
    zkSizeBeforeFirstShow(this);
}

// Fills the menus, then greys out commands, then hands the bar to the frame. Ownership follows the
// same path: a submenu belongs to its menu, a menu to the bar and the bar to the frame, so nothing
// is deleted here. Text after a tab character in a label is the shortcut key.
void zkFrame::buildMenuBar() {
    wxMenu* file = new wxMenu;
    file->Append(wxID_NEW, "&New Structure...\tCtrl+N", "Create new crystal.");
    file->Append(ID_NEW_WINDOW, "New &Window");
    // Decided once, while the window is built: a later change of open_file_pos does not add or
    // remove the item here. Code that touches ID_NEW_TAB in the menu bar has to test hasNewTabItem
    // first.
    hasNewTabItem = open_file_pos != 0;
    if (hasNewTabItem) file->Append(ID_NEW_TAB, "New tab\tCtrl+T");
    file->Append(wxID_OPEN, "&Open...\tCtrl+O");
    file->AppendSeparator();
    file->Append(wxID_SAVE, "&Save\tCtrl+S");
    file->Append(wxID_SAVEAS, "Save &As...\tCtrl+Shift+S");
    file->Append(ID_EXPORT_DATA, "&Export Data...");
    file->AppendSeparator();
    file->Append(ID_EXPORT_RASTER, "Export &Raster Image...");
    file->Append(ID_EXPORT_VECTOR, "Export &Vector Image...");
    file->Append(ID_SAVE_LOG, "Save Output &Text...");
    file->AppendSeparator();
    file->Append(wxID_CLOSE, "&Close\tCtrl+W");
    file->Append(wxID_EXIT, "E&Xit\tCtrl+Q");

    wxMenu* properties = new wxMenu;
    properties->Append(ID_PROP_GENERAL1, "&General 1...", "Light, Depth-Cueing");
    properties->Append(ID_PROP_GENERAL2, "&General 2...",
                       "Background, Projection type, Axis, Unit cell");
    properties->Append(ID_PROP_ATOMS, "&Atoms...");
    properties->Append(ID_PROP_BONDS, "&Bonds...");
    properties->Append(ID_PROP_POLYHEDRA, "&Polyhedra...");
    properties->Append(ID_PROP_PLANES, "&Lattice Planes...");

    wxMenu* edit = new wxMenu;
    edit->Append(ID_EDIT_STRUCTURE, "Structur&e...\tCtrl+E");
    edit->Append(ID_EDIT_BONDS, "&Bonds...\tCtrl+B");
    edit->Append(ID_PROPERTIES_MENU, "&Properties", properties);
    edit->Append(ID_VECTORS, "&Vectors...");
    edit->AppendSeparator();
    edit->Append(wxID_PREFERENCES, "Preferences...");

    wxMenu* view = new wxMenu;
    view->AppendCheckItem(ID_ANTIALIASING, "&Antialiasing", "Enable or disable line smoothing.");
    // Neighbouring radio items form one group, of which the toolkit checks the first, so a new
    // menu starts on Perspective. An item of another kind placed between the two would split the
    // group.
    view->AppendRadioItem(ID_PERSPECTIVE, "&Perspective");
    view->AppendRadioItem(ID_PARALLEL, "Para&llel");
    view->Append(wxID_ZOOM_IN, "Zoom In\t+");
    view->Append(wxID_ZOOM_OUT, "Zoom Out\t-");
    view->AppendSeparator();
    view->Append(ID_BOUNDARY, "&Boundary...");
    view->Append(ID_ORIENTATION, "&Orientation...");
    view->AppendSeparator();
    view->Append(ID_EQUIVALENT_POSITIONS, "&Equivalent Positions...");
    view->Append(ID_GEOMETRICAL_PARAMETERS, "&Geometrical Parameters...");
    view->AppendSeparator();
    view->Append(ID_CLEAR_LOG, "&Clear Text Area");
    // An item can be checked only once it is in the menu, so this follows the appends.
    view->Check(ID_ANTIALIASING, true);

    wxMenu* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About");

    wxMenuBar* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    // The bar finds an id by searching its menus and their submenus, so this has to wait until
    // each menu is attached; the property commands sit one level down, inside Edit.
    for (int id : kCommandsWithoutDialog) bar->Enable(id, isDialogCommandReady(id));
    SetMenuBar(bar);
}

void zkFrame::keepPlace() {
    win_maximized = IsMaximized() ? 1 : 0;
    // A maximised or minimised window has no useful place of its own, so the last normal one is
    // kept. If the settings hold 900 by 600 and the window is closed maximised, win_maximized
    // becomes 1 and 900 by 600 stays for when it is restored.
    if (!IsMaximized() && !IsIconized()) {
        const wxPoint place = zkFramePlace(this);
        window_x = place.x;
        window_y = place.y;
        GetSize(&window_w, &window_h);
    }
    // Stored in whatever state the window is; the MainPanel constructor reads logwin_h back as the
    // log's starting height.
    if (mainPanel && mainPanel->bottomSash) logwin_h = mainPanel->bottomSash->GetSize().GetHeight();
}

zkFrame::~zkFrame() {
    // A window closed by its own routes has kept its place before it went; one hidden on its
    // way out stands nowhere any more.
    if (IsShown()) keepPlace();
    if (canvas) {
        // The view may outlive this part of the window by a little: it reports to no one.
        canvas->listener = nullptr;
        // With several windows open, the one destroyed last decides the value that stays in the
        // settings.
        def_stepwise[0] = canvas->rotationStep;
        // A tick must not arrive while the documents are being deleted below.
        if (canvas->timer.IsRunning()) canvas->timer.Stop();
    }
    // The documents and their dialogs go while the view they draw into still exists.
    if (notebook) {
        // While another main window is open the program runs on, and the documents have to be
        // freed in the normal way.
        if (!otherMainWindow(this))
            for (Scene* s : notebook->scenes) leaveModelToSystem(*s);
        // Called explicitly because the base class destroys the child windows only after this body
        // has ended, which is too late to control the order.
        notebook->DeleteAllScenes();
    }
    zkLogPanel::unregisterWindow(this);
}

// Also null while the view does not exist yet, so callers need one test for both cases.
Scene* zkFrame::currentScene() const {
    return canvas ? canvas->scene : nullptr;
}

// Null stands for no view, an empty tab and a Scene without crystals alike; a non-null result
// means crystals[0] exists.
Scene* zkFrame::sceneWithPhase() const {
    Scene* s = currentScene();
    return s && !s->crystals.empty() ? s : nullptr;
}

// The name is relative, so the result depends on the directory the program was started in or has
// changed to. A missing or unreadable icon leaves the window's icon as it was.
void zkFrame::loadIcon() {
    if (!wxFileExists("zelkIcon")) return;
    wxIcon icon;
    if (icon.LoadFile("zelkIcon", wxBITMAP_TYPE_XPM) && icon.IsOk()) SetIcon(icon);
}

// ---- MainPanel --------------------------------------------------------------------------

// clang-format off
wxBEGIN_EVENT_TABLE(MainPanel, wxWindow)
    EVT_SIZE(MainPanel::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

MainPanel::MainPanel(wxWindow* parent, wxWindowID id, wxPoint pos, wxSize size, long style,
                     const wxString& name)
    : wxWindow(parent, id, pos, size, style, name) {
    topSash = new wxSashLayoutWindow(this, ID_SASH, wxDefaultPosition, wxSize(-1, -1),
                                     wxNO_BORDER | wxCLIP_CHILDREN, "layoutWindow");
    topSash->SetOrientation(wxLAYOUT_HORIZONTAL);
    // The height of 500 is no more than a starting value: OnSize names this sash as the main
    // window of the layout, which gives it the space that is left.
    topSash->SetDefaultSize(wxSize(800, 500));
    topSash->SetAlignment(wxLAYOUT_TOP);

    bottomSash = new wxSashLayoutWindow(this, ID_SASH, wxDefaultPosition, wxSize(-1, logwin_h),
                                        wxNO_BORDER | wxCLIP_CHILDREN | wxSW_3D, "layoutWindow");
    bottomSash->SetAlignment(wxLAYOUT_BOTTOM);
    bottomSash->SetOrientation(wxLAYOUT_HORIZONTAL);
    // For a horizontal sash window the layout uses the height given here and takes the width from
    // the parent, so 800 has no lasting effect. Changing the log's height means setting this
    // default size and laying out again.
    bottomSash->SetDefaultSize(wxSize(800, logwin_h));
    // The draggable edge is the top one, between view and log.
    bottomSash->SetSashVisible(wxSASH_TOP, true);
}

void MainPanel::OnSize(wxSizeEvent&) {
    wxLayoutAlgorithm layout;
    // The log is placed first at its default height and topSash fills the remainder: in a client
    // area 700 high with a log of 150, the view pane gets 550.
    layout.LayoutWindow(this, topSash);
}
