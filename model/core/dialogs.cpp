#include "model/core/dialogs.h"

#include "model/core/settings.h"

Dialogs::Dialogs() {
    for (int i = 0; i < 20; ++i) dlgGeom[i] = cdwp[i];
}

Dialogs::~Dialogs() {
    // ~Scene has normally closed everything already; the pairs are not copied twice, so
    // that what a closing dialog stores afterwards does not reach cdwp.
    if (!closedAll) CloseAll();
}

void Dialogs::CloseAll() {
    closedAll = true;
    // The geometry is kept as it stood before the open dialogs were closed.
    for (int i = 0; i < 20; ++i) cdwp[i] = dlgGeom[i];
    static const int order[SLOT_COUNT] = {0, 1, 2, 3, 6, 7, 4, 5};
    for (int slot : order) {
        SceneDialog* d = links[slot];
        if (!d) continue;
        // Emptied first: whatever the dialog does while closing finds no tie to follow.
        links[slot] = nullptr;
        d->DetachAndClose();
    }
}

void Dialogs::Attach(int slot, SceneDialog* dialog) {
    if (slot < 0 || slot >= SLOT_COUNT) return;
    links[slot] = dialog;
    closedAll = false;
}

void Dialogs::Release(int slot, const SceneDialog* dialog) {
    if (slot < 0 || slot >= SLOT_COUNT || !dialog || links[slot] != dialog) return;
    links[slot] = nullptr;
}

SceneDialog* Dialogs::Linked(int slot) const {
    return slot >= 0 && slot < SLOT_COUNT ? links[slot] : nullptr;
}

bool Dialogs::anyOpen() const {
    for (SceneDialog* d : links)
        if (d) return true;
    return false;
}
