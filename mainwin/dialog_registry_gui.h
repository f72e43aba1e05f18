// The program's side of the per-document dialog registry (model/dialogs.h): closing the
// dialogs still open when their document is deleted, the polyhedron-style images and the
// shared button row.
#pragma once

#include "model/dialogs.h"

// Closes the dialog held in one slot (0 to 5) through its cancel handler. The dialog kinds
// of those slots install theirs when they are built, e.g.
//   setDialogCloser(0, [](Dialogs& d) { wxCommandEvent e(wxEVT_NULL, 0); d.dlgEdit->OnCancel(e);
//   });
// The handler runs while the document is being deleted; afterwards the dialog must not
// reach its document or this registry again.
using DialogCloser = void (*)(Dialogs& registry);
void setDialogCloser(int slot, DialogCloser closer);

// Makes Dialogs::closeOpenDialogs close the open dialogs in slot order 0, 1, 2, 3, 6, 7,
// 4, 5. Slots 6 and 7 (plain dialogs) are cancelled, hidden and destroyed here.
void installDialogCloser();
