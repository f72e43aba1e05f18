#include "mainwin/window/scene_dialog.h"

#include <wx/display.h>
#include <wx/sizer.h>

#include <algorithm>

#include "mainwin/window/file_names.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/frame.h"
#include "mainwin/window/gtk_window_place.h"
#include "mainwin/window/notebook.h"
#include "model/core/scene.h"

// clang-format off
wxBEGIN_EVENT_TABLE(zkSceneDialog, wxDialog)
    EVT_ACTIVATE(zkSceneDialog::OnActivate)
    EVT_CLOSE(zkSceneDialog::OnCloseBox)
wxEND_EVENT_TABLE()
// clang-format on

zkSceneDialog::zkSceneDialog(zkGLCanvas* view, Scene* scene, int slot, int positionPair,
                             int sizePair, bool followActivation, wxWindow* parent, wxWindowID id,
                             const wxString& title, const wxPoint& pos, const wxSize& size,
                             long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name),
      view(view),
      scene(scene),
      slot(scene ? slot : -1),
      positionPair(positionPair),
      sizePair(sizePair),
      followActivation(followActivation) {
    remembered = pos;
#ifdef __WXGTK__
    // Shown at once rather than when the window manager has told the frame's size: that wait
    // resizes the hidden window by whatever frame wx last saw (none after another dialog
    // closed), which cut the contents by the frame's height.
    m_deferShow = false;
#endif
    if (scene) {
        seenRebuilds = scene->rebuilds;
        if (this->slot >= 0) scene->dialogs.Attach(this->slot, this);
    }
}

zkSceneDialog::~zkSceneDialog() {
    // Destroyed with its parent window while still attached (not closed first).
    storeGeometryAndRelease();
    // Events that reach the pages while the children go find no document.
    scene = nullptr;
    view = nullptr;
    detached = true;
}

bool zkSceneDialog::Show(bool show) {
    const bool first = show && !placed;
    if (show) placed = true;
    if (!first) return wxDialog::Show(show);
    zkWhenMapped(this, [this] {
        // The frame is known now: the minimum is set again in its terms.
        if (minClient != wxDefaultSize) SetMinClientSize(minClient);
    });
    return showAtRemembered(*this, remembered);
}

bool showAtRemembered(wxDialog& dialog, const wxPoint& remembered) {
    if (remembered == wxDefaultPosition) return dialog.wxDialog::Show(true);
    // Given before showing, the place is only a hint that a window manager may overrule
    // (openbox centres a dialog on its parent): it is asked for again once the window
    // manager has placed the dialog, whatever place wx believes it has by then.
    dialog.Move(zkSceneDialog::OnScreen(remembered, dialog.GetSize()));
    wxDialog* d = &dialog;
    zkWhenMapped(
        d, [d, remembered] { zkMoveFrame(d, zkSceneDialog::OnScreen(remembered, d->GetSize())); });
    return dialog.wxDialog::Show(true);
}

wxPoint zkSceneDialog::OnScreen(const wxPoint& where, const wxSize& size) {
    // Remembered on a larger or another monitor: moved onto the one nearest to it.
    int n = wxDisplay::GetFromPoint(where);
    if (n == wxNOT_FOUND) n = 0;
    const wxRect area = wxDisplay((unsigned)n).GetClientArea();
    wxPoint p = where;
    if (p.x == wxDefaultCoord) p.x = area.x;
    if (p.y == wxDefaultCoord) p.y = area.y;
    p.x = std::max(area.x, std::min(p.x, area.GetRight() + 1 - size.x));
    p.y = std::max(area.y, std::min(p.y, area.GetBottom() + 1 - size.y));
    return p;
}

bool zkSceneDialog::SceneRebuilt() const {
    return scene && scene->rebuilds != seenRebuilds;
}

void zkSceneDialog::NoteRebuild() {
    if (scene) seenRebuilds = scene->rebuilds;
}

bool zkSceneDialog::BringSceneToFront() {
    if (!scene || !view) return false;
    // The tabs are the main window's; a view in another window has none to turn.
    zkFrame* frame = dynamic_cast<zkFrame*>(wxGetTopLevelParent(view));
    if (frame && frame->notebook && view->scene != scene) frame->notebook->SetPage(scene);
    return view->scene == scene;
}

bool zkSceneDialog::PrepareView() {
    return BringSceneToFront() && view->MakeCurrent();
}

void zkSceneDialog::CloseDialog(int code) {
    SetReturnCode(code);
    if (IsModal()) {
        EndModal(code);
        return;
    }
    storeGeometryAndRelease();
    detach();
    Hide();
    Destroy();
}

void zkSceneDialog::DetachAndClose() {
    detach();
    if (IsModal()) {
        SetReturnCode(wxID_CANCEL);
        EndModal(wxID_CANCEL);
        return;
    }
    SetReturnCode(wxID_CANCEL);
    Hide();
    Destroy();
}

zkSceneDialog* zkSceneDialog::FindOpen(const Scene& scene, int slot) {
    return dynamic_cast<zkSceneDialog*>(scene.dialogs.Linked(slot));
}

bool zkSceneDialog::FocusOpen(const Scene& scene, int slot) {
    zkSceneDialog* d = FindOpen(scene, slot);
    if (!d || d->IsBeingDeleted()) return false;
    d->Show(true);
    d->Raise();
    d->SetFocus();
    return true;
}

wxString zkSceneDialog::TitleFor(const char* kind, const Scene& scene) {
    return wxString::FromUTF8(kind) + " - (" + shownName(scene.tab_name) + ")";
}

wxPoint zkSceneDialog::RememberedPosition(const Scene& scene, int pair) {
    if (pair < 0 || pair >= 20) return wxDefaultPosition;
    return wxPoint(scene.dialogs.dlgGeom[pair].x, scene.dialogs.dlgGeom[pair].y);
}

void zkSceneDialog::FitWithRememberedHeight(int pair, int extraWidth) {
    // Sizes are those of the client area: the window manager's frame comes on top of it
    // and is not known yet here.
    minClient = GetSizer() ? GetSizer()->ComputeFittingClientSize(this) : GetBestSize();
    wxSize open(minClient.x + std::max(0, extraWidth), minClient.y);
    if (scene && pair >= 0 && pair < 20) {
        // A remembered height taller than the screen (the settings file may hold any)
        // would put the buttons below it.
        int n = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
        if (n == wxNOT_FOUND) n = 0;
        const int frame = std::max(0, GetSize().y - GetClientSize().y);
        const int most = wxDisplay((unsigned)n).GetClientArea().height - frame;
        open.y = std::max(open.y, std::min(scene->dialogs.dlgGeom[pair].y, most));
    }
    SetMinClientSize(minClient);
    SetClientSize(open);
}

void zkSceneDialog::storeGeometryAndRelease() {
    if (!scene || slot < 0) return;
    Dialogs& reg = scene->dialogs;
    // Only the dialog that holds the slot writes the remembered pairs.
    if (reg.Linked(slot) == this) {
        wxPoint p = GetPosition();
        // The client area, as it is given back when the dialog opens again.
        wxSize s = GetClientSize();
        if (positionPair >= 0 && positionPair < 20) reg.dlgGeom[positionPair] = GeomPair{p.x, p.y};
        if (sizePair >= 0 && sizePair < 20) reg.dlgGeom[sizePair] = GeomPair{s.x, s.y};
        reg.Release(slot, this);
    }
    slot = -1;
}

void zkSceneDialog::detach() {
    if (detached) return;
    detached = true;
    scene = nullptr;
    view = nullptr;
    slot = -1;
    OnDetached();
}

void zkSceneDialog::OnActivate(wxActivateEvent& event) {
    if (followActivation && event.GetActive()) BringSceneToFront();
    event.Skip();
}

void zkSceneDialog::OnCloseBox(wxCloseEvent&) {
    // The title-bar close acts as the Cancel button where there is one.
    wxWindow* cancel = FindWindow(wxID_CANCEL);
    if (cancel && cancel->IsShown() && cancel->IsEnabled()) {
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(click);
        return;
    }
    CloseDialog(wxID_CANCEL);
}
