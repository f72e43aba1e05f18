#include "model/dialogs.h"

#include "model/settings.h"

void (*Dialogs::closeOpenDialogs)(Dialogs& registry) = nullptr;

Dialogs::Dialogs() {
    for (int i = 0; i < 20; ++i) dlgGeom[i] = cdwp[i];
}

Dialogs::~Dialogs() {
    // The geometry is kept as it stood before the open dialogs were closed.
    for (int i = 0; i < 20; ++i) cdwp[i] = dlgGeom[i];
    if (anyOpen() && closeOpenDialogs) closeOpenDialogs(*this);
}

bool Dialogs::anyOpen() const {
    return dlgEdit || dlgSBond || dlgAllProp || dlgArrow || dlgOrient || dlgPlotRange ||
           dlgSymmetryOP || dlgORFFE;
}
