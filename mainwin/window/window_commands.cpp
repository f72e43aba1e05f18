// Window commands of a main window: showing it (with the view's GL set-up), the log, view
// settings, menus kept in step with the settings, tabs, activation and the log's sash.
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "mainwin/window/about_box.h"
#include "mainwin/window/file_chooser.h"
#include "mainwin/window/frame.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/log_panel.h"
#include "mainwin/window/notebook.h"
#include "mainwin/view/view_gl_setup.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/edit/view_zoom.h"

bool zkFrame::Show(bool show) {
    bool changed = wxFrame::Show(show);
    if (changed && show) {
        viewReady = false;
        setUpView();
    }
    return changed;
}

void zkFrame::setUpView() {
    if (viewReady || !canvas) return;
    // A view without GL (too little address space to draw) is as ready as it gets.
    if (!canvas->HasContext()) {
        viewReady = true;
        return;
    }
    if (!IsShownOnScreen() || !canvas->MakeCurrent()) {
        // The view gets its window only once it is on screen; try again from a timer, so
        // that the toolkit maps the window meanwhile (a call queued at once runs again in
        // the same batch of pending events, and a start under a window manager hung
        // there). The timer dies with this window.
        if (setUpRetry.GetOwner() != this) {  // a timer starts as its own owner
            setUpRetry.SetOwner(this, wxWindow::NewControlId());
            Bind(
                wxEVT_TIMER, [this](wxTimerEvent&) { setUpView(); }, setUpRetry.GetId());
        }
        setUpRetry.StartOnce(10);
        return;
    }
    wxSize sz = canvas->GetSize();
    setUpViewGL(*canvas, sz.GetWidth(), sz.GetHeight());
    viewReady = true;
    canvas->InitCanvas();
    if (canvas->HasContent()) canvas->set_display_List(*canvas->scene);
    canvas->Refresh(false);
    // Keys turn and zoom the model from the start, without a click into the view first.
    canvas->SetFocus();
}

bool zkFrame::isViewReady() const {
    return viewReady;
}

void zkFrame::OnSaveLog(wxCommandEvent&) {
    zkFileChooser chooser(this, "Save Output Text", std::string(), std::string(),
                          "Text files (*.txt)|*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.choose())
        zkLogPanel::saveLog(chooser.path(), logText->GetValue().ToStdString(wxConvUTF8));
}

void zkFrame::OnSmoothing(wxCommandEvent& event) {
    if (!canvas->MakeCurrent()) return;
    if (event.IsChecked())
        glEnable(GL_LINE_SMOOTH);
    else
        glDisable(GL_LINE_SMOOTH);
    if (Scene* s = sceneWithPhase()) canvas->set_display_List(*s);
    canvas->Refresh(false);
}

void zkFrame::OnProjectionMode(wxCommandEvent& event) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    s->projection = event.GetId() == ID_PERSPECTIVE ? 0 : 1;
    canvas->InitCanvas();
    canvas->Refresh(false);
}

void zkFrame::OnZoomIn(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    zoomView(*s, (100.0 + def_zoom_factor) / 100.0);
    canvas->Refresh(false);
}

void zkFrame::OnZoomOut(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    zoomView(*s, 100.0 / (100.0 + def_zoom_factor));
    canvas->Refresh(false);
}

void zkFrame::OnClearLog(wxCommandEvent&) {
    logText->Clear();
}

void zkFrame::OnAbout(wxCommandEvent&) {
    DlgAbout dlg(this, wxID_ANY, "About ZELK-II", wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxCLIP_CHILDREN, wxEmptyString);
    dlg.ShowModal();
}

void zkFrame::OnMenuOpen(wxMenuEvent& event) {
    wxMenuBar* bar = GetMenuBar();
    if (bar) {
        wxMenu* file = bar->GetMenu(0);
        if (hasNewTabItem && !open_file_pos) {
            file->Delete(ID_NEW_TAB);
            hasNewTabItem = false;
        } else if (!hasNewTabItem && open_file_pos) {
            file->Insert(2, ID_NEW_TAB, "New tab\tCtrl+T", wxEmptyString);
            hasNewTabItem = true;
        }
        if (canvas->MakeCurrent()) bar->Check(ID_ANTIALIASING, glIsEnabled(GL_LINE_SMOOTH));
        Scene* s = currentScene();
        bar->Check(s && s->projection ? ID_PARALLEL : ID_PERSPECTIVE, true);
    }
    event.Skip();
}

void zkFrame::OnNotebook(wxNotebookEvent& event) {
    if (!canvas || !notebook) {
        event.Skip();
        return;
    }
    int sel = event.GetSelection();
    if (sel >= 0 && sel < (int)notebook->scenes.size()) {
        canvas->scene = notebook->scenes[(size_t)sel];
        canvas->InitCanvas();
        if (canvas->HasContent() && canvas->MakeCurrent()) canvas->set_display_List(*canvas->scene);
    }
    wxString page = sel >= 0 && sel < (int)notebook->GetPageCount()
                        ? notebook->GetPageText((size_t)sel)
                        : wxString("ZELK-II");
    if (canvas->HasContent())
        SetTitle(page + " - ZELK-II");
    else
        SetTitle(page);
    canvas->Refresh(false);
    event.Skip();
}

void zkFrame::OnMaxText(wxCommandEvent&) {
    zkLogPanel::Redo();
}

void zkFrame::OnActivate(wxActivateEvent& event) {
    if (event.GetActive() && logText) zkLogPanel::attach(this, logText);
    event.Skip();
}

void zkFrame::OnSashDrag(wxSashEvent& event) {
    if (event.GetDragStatus() == wxSASH_STATUS_OUT_OF_RANGE) return;
    if (event.GetId() == ID_SASH) {
        mainPanel->bottomSash->SetDefaultSize(wxSize(1000, event.GetDragRect().height));
        wxLayoutAlgorithm layout;
        layout.LayoutWindow(mainPanel, mainPanel->topSash);
    }
}
