// The tabs of a main window. Each page stands for one open document and the notebook owns
// its Scene. All pages share the window's one view, which lies below the tab strip and
// draws the Scene of the selected page; the pages themselves are empty placeholders.
#pragma once

#include <wx/notebook.h>

#include "model/core/containers.h"

class Scene;
class zkGLCanvas;

class zkNotebook : public wxNotebook {
  public:
    zkNotebook(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
               const wxString& name);
    ~zkNotebook() override;

    void SetChild(zkGLCanvas* canvas) { child = canvas; }
    // Adds a page after the last one. A page window that is not the notebook's own child
    // (the shared view, or null) is replaced by an empty placeholder: the view shows it.
    bool AddPage(wxWindow* page, const wxString& text, bool select = false,
                 int imageId = -1) override;
    // Pages are inserted and renamed with labels that give way to the window's width.
    bool InsertPage(size_t index, wxWindow* page, const wxString& text, bool select = false,
                    int imageId = -1) override;
    bool SetPageText(size_t page, const wxString& text) override;
    // Brings the page of this Scene to the front (nothing when it is shown or not here).
    void SetPage(Scene* scene);
    // Deletes the Scene of the page and closes the page; false when it was the last page
    // (which stays, titled "ZELK-II", the view then showing nothing).
    bool RemovePage(int page);
    // Deletes every Scene (closing their dialogs) while the view still exists.
    void DeleteAllScenes();
    // Index of the Scene in the list, -1 when it is not here.
    int IndexOf(const Scene* scene) const;

    objVector<Scene> scenes;
    zkGLCanvas* child = nullptr;

  private:
    void OnSize(wxSizeEvent& event);

    wxDECLARE_EVENT_TABLE();
};
