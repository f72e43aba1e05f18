// Keys of the view: arrows turn the model, Del hides the selection, Esc shows
// everything again, letters step the model style and the mouse mode, and + and -
// zoom.
#include <cmath>

#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"

// Every key works on the Scene first and then falls out of the switch to one repaint at the end.
// Keys that change which objects are drawn, or how, also compile the display lists again, while
// the arrows only turn the rotation, which a frame applies as it draws. Zoom keys, plain Tab and
// unknown keys return early, so they ask for no repaint here.
void zkGLCanvas::OnKeyEvent(wxKeyEvent& event) {
    if (!HasContent()) {
        event.Skip();
        return;
    }
    Scene& s = *scene;
    // The step is in degrees and the rotation takes radians: 10 gives about 0.175, or 0.0175 with
    // Shift held.
    const double step = rotationStep * M_PI / 180.0 * (event.ShiftDown() ? 0.1 : 1.0);
    auto rebuild = [&]() {
        if (MakeCurrent()) set_display_List(s);
    };
    switch (event.GetKeyCode()) {
        case WXK_LEFT:
            s.rotation.RotateY(-step);
            break;
        case WXK_RIGHT:
            s.rotation.RotateY(step);
            break;
        case WXK_UP:
            s.rotation.RotateX(-step);
            break;
        case WXK_DOWN:
            s.rotation.RotateX(step);
            break;
        case WXK_DELETE: {
            Crystal& c = *s.crystals[0];
            bool hidden = false;
            // Bit 0x01 means shown and 0x02 selected, so only objects with both are hidden: 0x03
            // becomes 0x02.
            for (ATOMX* a : c.atoms)
                if ((a->flags & 0x03) == 0x03) {
                    a->flags &= ~0x01;  // stays selected
                    hidden = true;
                }
            // A bond goes with either of its end atoms. This works after the atoms were hidden
            // because they kept their selected bit.
            for (_ATOMBONDS* b : c.bonds) {
                if (!(b->flags & 0x01)) continue;
                ATOMX* A = c.atoms.at((size_t)b->a);
                ATOMX* B = c.atoms.at((size_t)b->b);
                bool endSelected = (A && (A->flags & 0x02)) || (B && (B->flags & 0x02));
                if (endSelected || (b->flags & 0x02)) {
                    b->flags &= ~0x01;
                    hidden = true;
                }
            }
            for (POLYHEDRON* p : s.poly_sort)
                if ((p->flags & 0x03) == 0x03) {
                    p->flags &= ~0x01;
                    hidden = true;
                }
            if (hidden) s.modified = 1;
            s.picks.clear();
            rebuild();
            break;
        }
        case WXK_ESCAPE:
            s.reset_all_deleted_objects();
            rebuild();
            break;
        case 'a':
        case 'A':
            // Line smoothing is state of the GL context, so it can be read and switched only once
            // that context is current.
            if (MakeCurrent()) {
                if (glIsEnabled(GL_LINE_SMOOTH))
                    glDisable(GL_LINE_SMOOTH);
                else
                    glEnable(GL_LINE_SMOOTH);
            }
            rebuild();
            break;
        case 'm':
            s.model = (s.model + 1) % 5;
            if (listener) listener->viewModelChanged(s.model);
            rebuild();
            break;
        case 'M':
            // Adding 4 modulo 5 steps back by one without going negative: 0 becomes 4, and 3
            // becomes 2.
            s.model = (s.model + 4) % 5;
            if (listener) listener->viewModelChanged(s.model);
            rebuild();
            break;
        case 't':
            mouseMode = (mouseMode + 1) % 6;
            if (listener) listener->viewMouseModeChanged(mouseMode);
            break;
        case 'p':
            s.Sort_polygon();
            rebuild();
            break;
        case '+':
        case WXK_NUMPAD_ADD:
        case '-':
        case WXK_NUMPAD_SUBTRACT: {
            // The View menu's own command, which the menu shows these keys for; it
            // travels up to the main window like any command of a child window.
            const bool in = event.GetKeyCode() == '+' || event.GetKeyCode() == WXK_NUMPAD_ADD;
            wxCommandEvent zoom(wxEVT_MENU, in ? wxID_ZOOM_IN : wxID_ZOOM_OUT);
            zoom.SetEventObject(this);
            ProcessWindowEvent(zoom);
            return;
        }
        case WXK_TAB:
            // Only Shift+Tab changes the document; plain Tab is passed on.
            if (!event.ShiftDown()) {
                event.Skip();
                return;
            }
            if (listener) listener->viewNextDocument();
            break;
        default:
            event.Skip();
            return;
    }
    Refresh(false);
}
