// Edit > Preferences: one Preferences dialog at a time for the whole program, run modally.
#include "mainwin/window/dialog_commands.h"
#include "mainwin/window/frame.h"
#include "tools/dlg_prefs.h"

namespace {
const DialogCommands kCommands{wxID_PREFERENCES};
DlgPrefs* g_open = nullptr;
}  // namespace

void zkFrame::OnPreference(wxCommandEvent&) {
    if (g_open) {
        g_open->Raise();
        g_open->SetFocus();
        return;
    }
    DlgPrefs dlg(this, wxID_ANY, "Preferences", wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL, "Preferences");
    g_open = &dlg;
    dlg.ShowModal();
    g_open = nullptr;
}
