// The Properties dialog: a notebook of pages over one document's display settings, the
// "Preview" box and OK / Cancel. One per document (registry slot SLOT_ALLPROP, pairs 0
// and 1); it follows its document's tab on activation.
#pragma once

#include "mainwin/window/scene_dialog.h"
#include "properties/property_page.h"

class wxCheckBox;
class wxNotebook;
class zkGLCanvas;

class DlgAllProp : public zkSceneDialog {
  public:
    // For the Scene the view shows now.
    DlgAllProp(zkGLCanvas* view, wxWindowID id, const wxString& title, const wxPoint& pos,
               const wxSize& size, long style, const wxString& name);

    bool Show(bool show = true) override;

    // Brings the tab of a page kind to front; nothing when the kind has no page.
    void SelectPage(int kind);
    zkPropertyPage* Page(int kind) const;
    // The kind of the tab shown, -1 when there is none.
    int SelectedPage() const;

    void OnPreview(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    wxNotebook* notebook;
    wxCheckBox* previewBox;

  private:
    zkPropertyPage* pages[PAGE_COUNT] = {};
    int tabOf[PAGE_COUNT];

    // The view once for all pages: projection, light, clear colour and every list.
    void redraw();

    wxDECLARE_EVENT_TABLE();
};
