/*
 * Keeps the tabs and the list of Scenes in step: page i stands for scenes[i], and the shared view
 * in child points at the Scene being drawn. Closing a tab therefore takes the Scene out of the
 * list, clears the view's pointer if it showed that Scene, deletes the Scene and only then deletes
 * the page. Whatever sets a tab's text also has its label shortened again.
 */
#include "mainwin/window/notebook.h"

#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/gtk_tab_label.h"
#include "model/core/scene.h"

// clang-format off
wxBEGIN_EVENT_TABLE(zkNotebook, wxNotebook)
    EVT_SIZE(zkNotebook::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

zkNotebook::zkNotebook(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name)
    : wxNotebook(parent, id, pos, size, style, name) {}

zkNotebook::~zkNotebook() {
    // Normally the main window has deleted the Scenes already, while the view was alive.
    DeleteAllScenes();
}

bool zkNotebook::AddPage(wxWindow* page, const wxString& text, bool select, int imageId) {
    if (!page || page->GetParent() != this) {
        page = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(1, 1));
    }
    // Goes through the override below, so the new tab's label is shortened too.
    return InsertPage(GetPageCount(), page, text, select, imageId);
}

bool zkNotebook::InsertPage(size_t index, wxWindow* page, const wxString& text, bool select,
                            int imageId) {
    if (!wxNotebook::InsertPage(index, page, text, select, imageId)) return false;
    zkEllipsizeTabLabel(this, index);
    return true;
}

bool zkNotebook::SetPageText(size_t page, const wxString& text) {
    if (!wxNotebook::SetPageText(page, text)) return false;
    zkEllipsizeTabLabel(this, page);
    return true;
}

int zkNotebook::IndexOf(const Scene* scene) const {
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == scene) return (int)i;
    return -1;
}

void zkNotebook::SetPage(Scene* scene) {
    if (child && child->scene == scene) return;
    int i = IndexOf(scene);
    // The list and the pages are separate, so an index found in scenes is checked against the page
    // count before it is selected.
    if (i >= 0 && i < (int)GetPageCount()) SetSelection((size_t)i);
}

bool zkNotebook::RemovePage(int page) {
    if (page >= 0 && page < (int)scenes.size()) {
        Scene* s = scenes[(size_t)page];
        // The end of the range is exclusive: page 2 erases [2, 3), one entry. This only unlinks
        // the Scene, which is deleted below once the view has let go of it.
        scenes.erase((size_t)page, (size_t)page + 1);
        if (child && child->scene == s) child->scene = nullptr;
        delete s;
    }
    if (GetPageCount() <= 1) {
        SetPageText(0, "ZELK-II");
        if (child) child->scene = nullptr;
        return false;
    }
    if (page < 0 || page >= (int)GetPageCount()) return false;
    // DeletePage also destroys the placeholder; a change event follows for the page shown.
    if (!DeletePage((size_t)page)) return false;
    // Indices may have shifted, so the view's Scene is looked up afresh: closing page 0 of three
    // while page 2 is shown leaves that document at index 1 in both lists. No selection (-1)
    // counts as page 0.
    int b = GetSelection();
    if (b < 0) b = 0;
    if (child) child->scene = b < (int)scenes.size() ? scenes[(size_t)b] : nullptr;
    return true;
}

void zkNotebook::DeleteAllScenes() {
    if (child) child->scene = nullptr;
    // Deleted one at a time and unlinked first, so that a dialog closing with its Scene
    // finds no half-deleted list.
    while (!scenes.empty()) {
        Scene* s = scenes.back();
        scenes.erase(scenes.size() - 1, scenes.size());
        delete s;
    }
}

void zkNotebook::OnSize(wxSizeEvent& event) {
    Layout();
    // Skipped so that the notebook's own size handling still runs.
    event.Skip();
}
