// Window commands of a main window: showing it (with the view's GL set-up), the log, view
// settings, menus kept in step with the settings, tabs, activation and the log's sash.
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <vector>

#include "mainwin/about_box.h"
#include "mainwin/frame.h"
#include "mainwin/gl_canvas.h"
#include "mainwin/log_panel.h"
#include "mainwin/notebook.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

// 1024 texels from blue over cyan, green and yellow to red, for sections of grids.
std::vector<unsigned char> colourRamp() {
    static const unsigned char stops[5][3] = {
        {0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
    static const int firstTexel[4] = {1, 256, 512, 767};
    std::vector<unsigned char> ramp(1024 * 3, 0);
    for (int seg = 0; seg < 4; ++seg) {
        for (int j = 0; j < 256; ++j) {
            int t = firstTexel[seg] + j;
            for (int c = 0; c < 3; ++c) {
                int a = stops[seg][c], b = stops[seg + 1][c];
                ramp[(size_t)t * 3 + c] = (unsigned char)((a * (255 - j) + b * j) / 255);
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        ramp[(size_t)c] = stops[0][c];
        ramp[1023 * 3 + (size_t)c] = stops[4][c];
    }
    return ramp;
}

// The small font atlas; zero-filled where the file is missing or short.
std::vector<unsigned char> smallFontAtlas() {
    std::vector<unsigned char> atlas(131072, 0);
    FILE* f = std::fopen((progvar + "img/times_small_ba.raw").c_str(), "rb");
    if (f) {
        size_t n = std::fread(atlas.data(), 1, atlas.size(), f);
        (void)n;
        std::fclose(f);
    }
    return atlas;
}

}  // namespace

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
    std::vector<unsigned char> ramp = colourRamp();
    std::vector<unsigned char> atlas = smallFontAtlas();
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    wxSize sz = canvas->GetSize();
    canvas->font.Create(256, 256, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, atlas.data(), sz.GetWidth(),
                        sz.GetHeight(), 0, true);
    glGenTextures(1, &canvas->rampTexture);
    glBindTexture(GL_TEXTURE_1D, canvas->rampTexture);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 1024, 0, GL_RGB, GL_UNSIGNED_BYTE, ramp.data());
    glBindTexture(GL_TEXTURE_1D, 0);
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
    wxFileDialog dlg(this, "Save Output Text", wxEmptyString, wxEmptyString,
                     "Text files (*.txt)|*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() == wxID_OK) logText->SaveFile(dlg.GetPath());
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
    float f = (float)((100.0 + def_zoom_factor) / 100.0);
    s->zoom *= f;
    s->shift[0] *= f;
    s->shift[1] *= f;
    canvas->Refresh(false);
}

void zkFrame::OnZoomOut(wxCommandEvent&) {
    Scene* s = sceneWithPhase();
    if (!s) return;
    float f = (float)((100.0 + def_zoom_factor) / 100.0);
    s->zoom /= f;
    s->shift[0] /= f;
    s->shift[1] /= f;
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
