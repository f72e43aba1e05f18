// The light-direction ball of the "General 1" page: a small lit sphere in a GL canvas of its
// own (its own context, never shared with the view). Dragging it with the left button turns
// its rotation, the page's working light direction; each drag step hands the page a focus
// loss carrying the ball's id, so that the page can preview the new direction.
#pragma once

#include <wx/glcanvas.h>

#include "model/edit/light_drag.h"
#include "model/math/matrix4d.h"

class Scene;
class zkPropertyPage;

class GLCanvasLight : public wxGLCanvas {
  public:
    // Starts from the Scene's light rotation; page gives the Scene at paint time.
    GLCanvasLight(wxWindow* parent, zkPropertyPage* page, int id, const wxPoint& pos,
                  const wxSize& size, long style, const wxString& name, const int* attribList);
    ~GLCanvasLight() override;

    // The dialog became visible: the ball takes the Scene's light colours and the atom
    // material as they are now, and sets its GL state up at its next paint on screen (a
    // GL context can be made current only on a shown window).
    void RequestSetup(const Scene& s);
    // True once the GL state is set up (after a paint on screen).
    bool IsSetUp() const { return setUp; }
    // Draws the ball into the back buffer of its own context (made current, set up first
    // when needed); false while the canvas is not on screen. A paint then swaps.
    bool Render();

    Matrix4d light_rotation;

  private:
    zkPropertyPage* page;
    wxGLContext* context;
    LightDrag drag;
    bool setUp = false;
    float ambient[4], diffuse[4];
    float material[12];  // ambient, diffuse, specular of the atoms

    void setupGL();
    void draw();
    void OnPaint(wxPaintEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
