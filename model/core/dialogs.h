// Per-document registry of the modeless dialogs and their remembered geometry.
// The data side lives in the model. An open dialog is known to its registry only through
// the SceneDialog interface (the program's windows implement it once, in zkSceneDialog,
// mainwin/window/scene_dialog.h), so that a Scene going away can cut every tie before its
// phases go: Scene::~Scene calls CloseAll first.
#pragma once

#include "model/math/vector3.h"

struct GeomPair {
    int x, y;
};

// The eight slots, in the order of the fields below.
enum DialogSlot {
    SLOT_EDIT = 0,        // Structure editor
    SLOT_SBOND = 1,       // Bonds
    SLOT_ALLPROP = 2,     // Properties
    SLOT_ARROW = 3,       // Vectors
    SLOT_ORIENT = 4,      // Orientation
    SLOT_PLOTRANGE = 5,   // Boundary
    SLOT_SYMMETRYOP = 6,  // Equivalent Positions
    SLOT_ORFFE = 7,       // Geometrical Parameters
    SLOT_COUNT = 8
};

// An open per-document dialog as its registry sees it.
class SceneDialog {
  public:
    // The Scene is going. The registry has already emptied the dialog's slot; from now on
    // the dialog must not read or write the Scene, its registry or the view, and it only
    // hides and destroys itself (now or later). The Scene is still whole during the call.
    virtual void DetachAndClose() = 0;

  protected:
    ~SceneDialog() = default;
};

class Dialogs {
  public:
    GeomPair dlgGeom[20];
    Vector3d projVector{0, 0, 1};
    Vector3d upVector{0, 1, 0};

    Dialogs();
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;
    ~Dialogs();

    bool anyOpen() const;

    // Ties an open dialog to slot.
    void Attach(int slot, SceneDialog* dialog);
    // Unties the dialog: its slot becomes null. Nothing when the slot holds another dialog
    // (or none).
    void Release(int slot, const SceneDialog* dialog);
    SceneDialog* Linked(int slot) const;
    // Copies the 20 pairs into cdwp, then closes every open dialog in slot order 0, 1, 2,
    // 3, 6, 7, 4, 5: each slot is emptied before its dialog hears DetachAndClose. Run by
    // ~Scene before anything of the Scene goes; a second run finds nothing open.
    void CloseAll();

  private:
    SceneDialog* links[SLOT_COUNT] = {};
    bool closedAll = false;
};

// Remembered dialog positions and sizes, read from and written to the settings file.
extern GeomPair cdwp[20];
