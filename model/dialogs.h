// Per-document registry of the modeless dialogs and their remembered geometry.
// The data side lives in the model; closing the dialogs still open when a
// document is deleted is done by the program through closeOpenDialogs.
#pragma once

#include "model/vector3.h"

class DlgEdit;
class DlgSBond;
class DlgAllProp;
class DlgArrow;
class DlgOrient;
class DlgPlotRange;
class wxDialog;
class wxBitmap;
class wxBoxSizer;
class wxWindow;

struct GeomPair {
    int x, y;
};

class Dialogs {
  public:
    DlgEdit* dlgEdit = nullptr;
    DlgSBond* dlgSBond = nullptr;
    DlgAllProp* dlgAllProp = nullptr;
    DlgArrow* dlgArrow = nullptr;
    DlgOrient* dlgOrient = nullptr;
    DlgPlotRange* dlgPlotRange = nullptr;
    wxDialog* dlgSymmetryOP = nullptr;
    wxDialog* dlgORFFE = nullptr;
    GeomPair dlgGeom[20];
    Vector3d projVector{0, 0, 1};
    Vector3d upVector{0, 1, 0};

    Dialogs();
    Dialogs(const Dialogs&) = delete;
    Dialogs& operator=(const Dialogs&) = delete;
    ~Dialogs();

    bool anyOpen() const;

    // Installed by the program: closes every open dialog of the registry through its
    // cancel handler, in slot order 0, 1, 2, 3, 6, 7, 4, 5.
    static void (*closeOpenDialogs)(Dialogs& registry);

    // Program side (defined with the windows, not in the model): the six polyhedron-style
    // images, loaded once at start-up, and the shared row of Apply, Cancel and OK buttons.
    static wxBitmap bmpPolyType[6];
    static void ReadStaticImage();
    static wxBoxSizer* CreateBtnSizer(wxWindow* parent);
};

// Remembered dialog positions and sizes, read from and written to the settings file.
extern GeomPair cdwp[20];
