// The program's side of the per-document dialog registry (model/core/dialogs.h): closing the
// dialogs still open when their document is deleted, the polyhedron-style images and the
// shared button row.
#pragma once

#include "model/core/dialogs.h"

// Dialog kinds built on zkSceneDialog (mainwin/scene_dialog.h) are closed by the registry
// itself and need no closer. This is only for a dialog held in a slot without that tie:
// its closer runs while the document is being deleted, and afterwards the dialog must not
// reach its document or this registry again.
using DialogCloser = void (*)(Dialogs& registry);
void setDialogCloser(int slot, DialogCloser closer);

// Makes Dialogs::closeOpenDialogs close the open dialogs in slot order 0, 1, 2, 3, 6, 7,
// 4, 5. Slots 6 and 7 (plain dialogs) are detached when they are zkSceneDialogs, else
// cancelled, hidden and destroyed here.
void installDialogCloser();
