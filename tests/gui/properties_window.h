// The Properties dialog suites: the forsterite window, the commands that open the dialog
// and its own buttons and Preview box.
#pragma once

#include "tests/gui/doc_window.h"

class DlgAllProp;

namespace doctest {

class PropertiesWindow : public ForsteriteWindow {
  protected:
    // A menu item, or the side panel's button for wxID_PROPERTIES; the document's dialog.
    DlgAllProp* command(int id);
    void press(DlgAllProp* d, int id);
    // Sets the Preview box as a click does (the pending work is left queued).
    void setPreview(DlgAllProp* d, bool on);
};

}  // namespace doctest
