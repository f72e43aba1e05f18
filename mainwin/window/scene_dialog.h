// The base of every per-document (modeless) dialog: Structure editor, Bonds, Properties,
// Vectors, Orientation, Boundary, Equivalent Positions, Geometrical Parameters.
//
// How a dialog kind plugs in
// --------------------------
// 1. Derive the dialog from zkSceneDialog (not from wxDialog) and pass its slot and its
//    remembered pairs (DialogSlot and the pair numbers of model/core/dialogs.h), e.g.
//        DlgSBond::DlgSBond(zkGLCanvas* view, ...)
//            : zkSceneDialog(view, view->scene, SLOT_SBOND, 4, 5, true, view, wxID_ANY,
//                            zkSceneDialog::TitleFor("Bonds", *view->scene),
//                            zkSceneDialog::RememberedPosition(*view->scene, 4), ...) {}
//    The constructor ties the dialog to the Scene's registry; the opener shows it. The
//    open dialog of a kind is found again with openDialog<DlgSBond>(*scene, SLOT_SBOND).
// 2. The opener, a zkFrame handler, begins with
//        Scene* s = sceneWithPhase(); if (!s) return;
//        if (zkSceneDialog::FocusOpen(*s, SLOT_SBOND)) return;   // one per Scene
//    Put the handler in your own folder's file and beside it declare the commands that
//    now work:
//        static const DialogCommands kCommands{ID_EDIT_BONDS};   (mainwin/window/dialog_commands.h)
//    so that every main window enables those menu items and side-panel buttons.
// 3. Reach the document only through GetScene() and GetView(): both return null once the
//    dialog is detached (its Scene is being deleted: tab or window closed, program quit,
//    document replaced by an open into the same tab). A detached dialog touches nothing
//    but itself; the base then hides and destroys it, so a kind needs no code for that.
//    Override OnDetached() only to drop what the dialog keeps of the Scene (pointers,
//    indices); it runs once, after the pointers are null.
// 4. OK / Cancel / title-bar close: do the kind's work while GetScene() is set, then call
//    CloseDialog(wxID_OK or wxID_CANCEL): it stores the geometry, empties the slot, hides
//    and destroys the dialog (ends it when modal). Apply leaves the dialog open.
// 5. Rebuilds: Load::load_data advances Scene::rebuilds. A dialog that keeps indices into
//    built atoms, bonds or polyhedra asks SceneRebuilt() before using them and calls
//    NoteRebuild() once it has refreshed them.
// 6. Changing the document: call PrepareView() first. It brings the Scene's tab to front
//    (so the shared view shows this Scene) and makes the view's GL context current; when
//    it returns false, write the Scene's fields if attached but compile no display list.
//    Then rebuild (Load::load_data with CanvasHooks(GetView()), or the list builders) and
//    GetView()->Refresh(false).
// Kinds that follow activation (Bonds, Properties, Vectors, Orientation, Boundary) pass
// followActivation = true: activating the dialog brings its Scene's tab to front.
#pragma once

#include <wx/dialog.h>

#include "model/core/dialogs.h"

class Scene;
class zkGLCanvas;

// Shows a dialog at the place where the user left it (wxDefaultPosition: where the window
// manager puts it), kept on the screen. For dialogs outside the registry's slots.
bool showAtRemembered(wxDialog& dialog, const wxPoint& remembered);

class zkSceneDialog : public wxDialog, public SceneDialog {
  public:
    // scene may be null and slot -1 for a dialog that belongs to no registry (a modal
    // run); positionPair and sizePair are the remembered pairs (-1: none).
    zkSceneDialog(zkGLCanvas* view, Scene* scene, int slot, int positionPair, int sizePair,
                  bool followActivation, wxWindow* parent, wxWindowID id, const wxString& title,
                  const wxPoint& pos, const wxSize& size, long style, const wxString& name);
    ~zkSceneDialog() override;

    // The first show puts the dialog at its remembered place, kept on the screen.
    bool Show(bool show = true) override;

    Scene* GetScene() const { return scene; }
    zkGLCanvas* GetView() const { return view; }
    bool IsDetached() const { return detached; }

    // True when Load::load_data has run on the Scene since construction or NoteRebuild.
    bool SceneRebuilt() const;
    void NoteRebuild();

    // Brings the Scene's tab to front; true when the view now shows the Scene.
    bool BringSceneToFront();
    // BringSceneToFront, then makes the view's GL context current; false when the lists
    // of this Scene cannot be compiled now (detached, another tab shown, no window yet).
    bool PrepareView();

    // Ends the dialog with code: EndModal when modal; otherwise stores the geometry,
    // empties the slot, detaches, hides and destroys it.
    void CloseDialog(int code);

    // SceneDialog: the registry lets go of this dialog; it closes with wxID_CANCEL.
    void DetachAndClose() final;

    // The dialog of slot open for scene, or null.
    static zkSceneDialog* FindOpen(const Scene& scene, int slot);
    // Shows, raises and focuses the open dialog of slot; false when none is open.
    static bool FocusOpen(const Scene& scene, int slot);
    // "kind - (tab name)"
    static wxString TitleFor(const char* kind, const Scene& scene);
    static wxPoint RememberedPosition(const Scene& scene, int pair);
    // The place nearest to `where` at which a window of `size` lies wholly in the work
    // area of a display (the display that holds `where`, else the first).
    static wxPoint OnScreen(const wxPoint& where, const wxSize& size);
    // Fits the client area to the contents (its minimum size), extraWidth wider, and applies
    // a larger remembered height of pair sizePair; the remembered width is never applied.
    // The size pairs hold client areas.
    void FitWithRememberedHeight(int sizePair, int extraWidth = 0);

  protected:
    // Runs once when the dialog is detached, after GetScene() and GetView() became null.
    virtual void OnDetached() {}

  private:
    zkGLCanvas* view;
    Scene* scene;
    int slot, positionPair, sizePair;
    bool followActivation;
    bool detached = false;
    wxPoint remembered;                // where the dialog was left; wxDefaultPosition: none
    wxSize minClient = wxDefaultSize;  // the fitted client area, once fitted
    bool placed = false;
    unsigned seenRebuilds = 0;

    void storeGeometryAndRelease();
    void detach();
    void OnActivate(wxActivateEvent& event);
    void OnCloseBox(wxCloseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// The dialog of slot open for scene as its kind T, or null (none open, or of another kind).
template <class T>
T* openDialog(const Scene& scene, int slot) {
    return dynamic_cast<T*>(zkSceneDialog::FindOpen(scene, slot));
}
