// The page protocol of the Properties dialog (DlgAllProp). Every page is a zkPropertyPage:
// it keeps a working copy of the settings it edits (bound to its controls), an opening copy
// (the Scene's own values when the page was built, kept exactly) and the preview flag.
//
// Adding a page kind: derive from zkPropertyPage, load both copies in the constructor and
// set `preview` as its last step; implement WriteWorking, WriteOpening and RebuildLists
// below (OnApply and OnCancel follow from them); write a maker
//     zkPropertyPage* makeAtomsPage(wxWindow* notebook, zkSceneDialog* owner);
// and put it into its marked line of the maker table in properties/dlg_all_prop.cpp. The
// tab, the Edit > Properties item of the kind and the side panel's button then work.
//
// Rules the pages keep:
// - Reach the document only through GetScene() / GetView(): null once the dialog is
//   detached (its document is being deleted); then do nothing at all.
// - Live preview (UpdateCanvas(id) of each page): nothing while `preview` is clear;
//   otherwise write the fields the control id changed, then, when PrepareView() is true,
//   rebuild the lists they feed, and refresh the view.
// - Write a Scene value only when its control changed it (a material, a colour, a number
//   the page never touched stays bit for bit as it was); Cancel writes the opening copy,
//   which holds the Scene's own floats, so Cancel gives back exactly what was there.
// - Guard every radio box or choice selection set from a stored value: a project file can
//   hold a number outside the list.
#pragma once

#include <wx/panel.h>

class Scene;
class zkGLCanvas;
class zkSpinCtrl;
class wxSizer;
class zkSceneDialog;

// Pages by kind; the tab order. A kind that has no page yet has no tab.
enum PropPageKind {
    PAGE_GENERAL1 = 0,  // "General 1": light, depth-cueing
    PAGE_GENERAL2 = 1,  // "General 2": background, projection, compass, unit cell
    PAGE_ATOMS = 2,
    PAGE_BONDS = 3,
    PAGE_POLYHEDRA = 4,
    PAGE_PLANES = 5,  // "Lattice Planes"
    PAGE_COUNT = 6
};

class zkPropertyPage : public wxPanel {
  public:
    zkPropertyPage(wxWindow* parent, zkSceneDialog* owner, long style);

    // Writes the working copy into the Scene; with redraw, rebuilds the lists the page
    // feeds. Sets the preview flag. The dialog always passes false and redraws once.
    virtual bool OnApply(bool redraw);
    // Clears the preview flag and writes the opening copy into the Scene; with redraw, as
    // OnApply. The working copy and the controls keep the user's edits.
    virtual void OnCancel(bool redraw);
    // The dialog became visible (the General 1 page prepares its own GL canvas).
    virtual void OnShow() {}

    Scene* GetScene() const;
    zkGLCanvas* GetView() const;

    bool preview = false;

  protected:
    // Brings the document's tab to front and makes the view's context current; false:
    // compile no display list now.
    bool PrepareView();
    // Rebuilds the lists the page feeds and refreshes the view; nothing while detached or
    // while no list may be compiled.
    void Redraw();
    // The "Resolution" box: Stacks (from minStacks) and Slices bound to the working values.
    wxSizer* ResolutionBox(int stacksId, int* stacks, int minStacks, int slicesId, int* slices,
                           zkSpinCtrl*& stacksSpin, zkSpinCtrl*& slicesSpin);

    // The page's own part of the protocol: the working copy into the Scene, the opening
    // copy into the Scene, the lists it feeds from the Scene (the view's context current).
    virtual void WriteWorking(Scene& s) = 0;
    virtual void WriteOpening(Scene& s) = 0;
    virtual void RebuildLists(Scene& s, zkGLCanvas& view) = 0;

    zkSceneDialog* owner;
};

using PropPageMaker = zkPropertyPage* (*)(wxWindow* notebook, zkSceneDialog* owner);
// The maker of a page kind; null while the kind has no page.
PropPageMaker propertyPageMaker(int kind);
// The tab label of a kind.
const char* propertyPageLabel(int kind);
