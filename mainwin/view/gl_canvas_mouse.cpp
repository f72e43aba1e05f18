// Mouse handling of the view: rotation, zoom, translation, plane dragging,
// selection and measurement picks.
#include <wx/dialog.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mainwin/view/gl_canvas.h"
#include "model/build/lattice_planes.h"
#include "model/core/log.h"
#include "model/measure/measurements.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/edit/view_zoom.h"

namespace {
// Leaves exactly one pick record, empty unless it was the only one.
void reduceToOneRecord(Scene& s) {
    // A lone record keeps its atoms, which lets one click after another gather the atoms of a
    // distance or an angle.
    if (s.picks.size() > 1) s.picks.clear();
    if (s.picks.empty()) s.picks.push_back(new PICKOBJ(0));
}

void newSelection(Scene& s) {
    // The fresh record gives the next pick a place to go and lets callers read picks[0].
    s.reset_all_selected_objects();
    s.picks.push_back(new PICKOBJ(0));
}

bool holdsAtoms(const Scene& s, int n) {
    return !s.picks.empty() && s.picks[0]->kind == 0 && s.picks[0]->n == n;
}
}  // namespace

// Serves the left button in select mode and the right button in every mode. Both leave their
// rectangle in rubberBand, which a press without movement sets to zero size.
void zkGLCanvas::OnSelectObjects(int flags) {
    if (!HasContent() || !MakeCurrent()) return;
    Scene& s = *scene;
    int x = rubberBand[0], w = rubberBand[1], y = rubberBand[2], h = rubberBand[3];
    // The pick takes a centre and a size. A band from x 100 to 140 has width 40 and gives centre
    // 120 and size 41; the added pixel keeps a plain click, of width 0, one pixel wide.
    int n = PickUpObj(x + w / 2, y + h / 2, w + 1, h + 1, s, aspect, mouseMode, flags, font);
    if (n > 1)
        zkLog::StatusTxt(
            "Press \"Del\" to delete selected objects, \"Esc\" to reset deleted objects.");
    Refresh(false);
    if (!s.picks.empty() && s.picks[0]->n == 1) Load::Output_obj_info(s, *s.picks[0], flags);
    if (wxDialog* d = dynamic_cast<wxDialog*>(s.dialogs.Linked(SLOT_ARROW)))
        if (onAtomSelected) onAtomSelected(d);
}

// Runs before OnMouseEvent clears dragging, because the rotate case still has to know whether the
// button was dragged.
void zkGLCanvas::onLeftUp(int flags) {
    Scene& s = *scene;
    SetFocus();
    zkLog::StatusTxt(" ");
    // The odd modes are select (1), distance (3) and angle (5), the ones that collect picks.
    if (mouseMode % 2 == 1) reduceToOneRecord(s);
    switch (mouseMode) {
        case MOUSE_SELECT:
            // With Shift held the earlier selection stays and the new picks join it.
            if (!(flags & 0x01)) newSelection(s);
            OnSelectObjects(flags);
            break;
        case MOUSE_ROTATE:
            // Only these two rotation modes end their turning with the button; in the others a
            // running timer goes on.
            if ((rotationMode == ROT_DRAG || rotationMode == ROT_PUSH) && timer.IsRunning())
                timer.Stop();
            // the next frame, drawn after the drag, puts the translucent order right
            if (dragging) Refresh(false);
            break;
        case MOUSE_DISTANCE: {
            // Two atoms are a finished measurement, so the third click begins the next pair.
            if (holdsAtoms(s, 2)) newSelection(s);
            if (!MakeCurrent()) break;
            PickUpObj(mousePos.x, mousePos.y, 1, 1, s, aspect, MOUSE_DISTANCE, 0, font);
            Refresh(false);
            if (holdsAtoms(s, 2)) {
                PICKOBJ& p = *s.picks[0];
                Load::CalcAtomDist(0, s, p.index[0], p.phase[0], p.index[1], p.phase[1]);
                if (wxDialog* d = dynamic_cast<wxDialog*>(s.dialogs.Linked(SLOT_ORFFE)))
                    if (onDistancePicked) onDistancePicked(d);
            }
            break;
        }
        case MOUSE_ANGLE: {
            const bool shift = flags & 0x01;
            // Three atoms make an angle and four, with Shift, a torsion angle. Three held atoms
            // are kept when Shift is down, so after an angle is shown a Shift-click on a fourth
            // atom extends the same record to a torsion angle. Without Shift that click starts
            // over.
            if (holdsAtoms(s, 4) || (!shift && holdsAtoms(s, 3))) newSelection(s);
            if (!MakeCurrent()) break;
            PickUpObj(mousePos.x, mousePos.y, 1, 1, s, aspect, MOUSE_ANGLE, 0, font);
            Refresh(false);
            PICKOBJ& p = *s.picks[0];
            if (!shift && holdsAtoms(s, 3)) {
                Load::CalcAtomAngle(s, p.index[0], p.phase[0], p.index[1], p.phase[1], p.index[2],
                                    p.phase[2], flags);
                if (wxDialog* d = dynamic_cast<wxDialog*>(s.dialogs.Linked(SLOT_ORFFE)))
                    if (onAnglePicked) onAnglePicked(d);
            } else if (shift && holdsAtoms(s, 4)) {
                Load::CalcAtomTorsAngle(s, p.index[0], p.phase[0], p.index[1], p.phase[1],
                                        p.index[2], p.phase[2], p.index[3], p.phase[3]);
            }
            break;
        }
        default:
            break;
    }
}

void zkGLCanvas::rotateByDrag(const wxPoint& p) {
    Scene& s = *scene;
    // A drag of k pixels turns the model by half a turn. With width 800, fitFactor 1 and zoom 1, k
    // is 784, so 392 pixels give 90 degrees; at zoom 2 the same drag gives 45.
    const double k = width * fitFactor * 0.98 * s.zoom;
    const double ax = M_PI * (p.y - prevPos.y) / k, ay = M_PI * (p.x - prevPos.x) / k;
    switch (rotationMode) {
        case ROT_DRAG:
            // On the first event of a press prevPos is still that of an earlier drag, so nothing
            // turns until the next one.
            if (!dragging) break;
            switch (axisMode) {
                case AXIS_FREE:
                    s.rotation.RotateX(ax);
                    s.rotation.RotateY(ay);
                    break;
                case AXIS_X:
                    s.rotation.RotateX(ax);
                    break;
                case AXIS_Y:
                    s.rotation.RotateY(ay);
                    break;
                case AXIS_Z:
                    // The turn is the change of the mouse's angle about the window centre, old
                    // minus new because window y grows downwards. Where atan2 jumps between pi and
                    // -pi the difference is off by a full turn, which is the same rotation.
                    s.rotation.RotateZ(
                        std::atan2(prevPos.y - height / 2.0, prevPos.x - width / 2.0) -
                        std::atan2(p.y - height / 2.0, p.x - width / 2.0));
                    break;
            }
            Refresh(false);
            break;
        case ROT_CLICK: {
            // Only the press sets the axis; moving with the button held changes nothing.
            if (dragging) break;
            int dx = p.x - width / 2, dy = p.y - height / 2;
            switch (axisMode) {
                case AXIS_FREE: {
                    double r = std::sqrt((double)dx * dx + (double)dy * dy);
                    // A click 30 pixels right of and 40 below the centre gives r = 50 and the axis
                    // (0.8, 0.6, 0). At the centre itself there is no direction, and the last axis
                    // stays.
                    if (r > 0) {
                        rotationAxis[0] = (float)(dy / r);
                        rotationAxis[1] = (float)(dx / r);
                        rotationAxis[2] = 0;
                    }
                    break;
                }
                case AXIS_X:
                    // With a fixed axis only the first element is set, as the sign of the turn, by
                    // the half of the window that was clicked.
                    rotationAxis[0] = dy < 1 ? -1 : 1;
                    break;
                case AXIS_Y:
                    rotationAxis[0] = p.x <= width / 2 ? 1 : -1;
                    break;
                case AXIS_Z:
                    rotationAxis[0] = dx < 1 ? -1 : 1;
                    break;
            }
            break;
        }
        case ROT_PUSH:
            // Starting a running wxTimer begins its interval again, so steady mouse movement would
            // hold back the ticks without this test.
            if (!timer.IsRunning()) timer.Start(def_interval);
            if (!dragging) break;
            switch (axisMode) {
                case AXIS_FREE: {
                    double len = std::sqrt(ax * ax + ay * ay);
                    // An event without movement keeps the last axis instead of dividing by zero.
                    if (len > 0) {
                        rotationAxis[0] = (float)(ax / len);
                        rotationAxis[1] = (float)(ay / len);
                        rotationAxis[2] = 0;
                    }
                    break;
                }
                case AXIS_X:
                    rotationAxis[0] = 1;
                    break;
                case AXIS_Y:
                    rotationAxis[0] = -1;
                    break;
                case AXIS_Z:
                    rotationAxis[0] = 1;
                    break;
            }
            break;
        default:
            break;
    }
}

// The value of dragging tells the first event of a press (0) from the later ones (1), and the
// steps below rely on it to set anchors or to measure movement.
void zkGLCanvas::OnMouseEvent(wxMouseEvent& event) {
    if (!HasContent()) {
        event.Skip();
        return;
    }
    Scene& s = *scene;
    int flags =
        (event.ShiftDown() ? 1 : 0) | (event.ControlDown() ? 2 : 0) | (event.AltDown() ? 4 : 0);

    if (event.LeftUp()) {
        onLeftUp(flags);
        dragging = 0;
        banding = false;
        return;
    }
    // A right release arrives here, since no button is down any more. Plain movement also clears
    // the drag state, which ends a drag whose release the window never got.
    if (!event.LeftIsDown() && !event.RightIsDown()) {
        if (event.RightUp()) {
            zkLog::StatusTxt(" ");
            // Bit 0x08 marks a right-button pick, beside 1 for Shift, 2 for Control and 4 for Alt.
            flags |= 0x08;
            if (!(flags & 0x01)) newSelection(s);
            OnSelectObjects(flags);
        }
        dragging = 0;
        banding = false;
        return;
    }

    mousePos = event.GetPosition();
    auto rubberBandStep = [&]() {
        banding = true;
        if (!dragging) {
            prevPos = mousePos;
            rubberBand[0] = mousePos.x, rubberBand[1] = 0;
            rubberBand[2] = mousePos.y, rubberBand[3] = 0;
        } else {
            // The minimum and the absolute difference keep the sizes positive whichever way the
            // band is pulled: from (100, 100) to (60, 130) gives x 60, w 40, y 100, h 30.
            rubberBand[0] = std::min(mousePos.x, prevPos.x);
            rubberBand[1] = std::abs(mousePos.x - prevPos.x);
            rubberBand[2] = std::min(mousePos.y, prevPos.y);
            rubberBand[3] = std::abs(mousePos.y - prevPos.y);
        }
        bandRefresh = true;  // the band is drawn over the picture, which stays as it is
        Refresh(false);
        bandRefresh = false;
    };

    if (!event.LeftIsDown()) {  // right button alone
        rubberBandStep();
    } else {
        switch (mouseMode) {
            case MOUSE_ROTATE:
                rotateByDrag(mousePos);
                break;
            case MOUSE_MAGNIFY:
                if (dragging) {
                    // one long step downwards must not zero or mirror the view
                    float F = (prevPos.y - mousePos.y) * 0.005f + 1;
                    // Each pixel is worth 0.005: 100 up gives 1.5 and 100 down 0.5, while 300 down
                    // would give -0.5 and is held at 0.1.
                    if (F < 0.1f) F = 0.1f;
                    zoomView(s, F);
                    Refresh(false);
                }
                break;
            case MOUSE_TRANSLATE: {
                Crystal& c = *s.crystals[0];
                if (!dragging) {
                    // The press decides what the whole drag moves: the plane under the mouse, or
                    // the whole model if there is none. Clearing it first keeps the plane of an
                    // earlier drag from moving.
                    dragPlane = nullptr;
                    if (s.n_planes != 0 && MakeCurrent()) {
                        int k = PickUpObj(mousePos.x, mousePos.y, 1, 1, s, aspect, MOUSE_TRANSLATE,
                                          0, font);
                        // The pick counts planes from 1, so 1 means planes[0].
                        if (k >= 1) dragPlane = c.planes.at((size_t)k - 1);
                    }
                    break;
                }
                float dx = 2.0f * (mousePos.x - prevPos.x) / width;
                // Both steps are divided by the width, so equal pixel distances move equally far
                // in a window that is not square.
                float dy = 2.0f * (prevPos.y - mousePos.y) / width;
                if (!dragPlane) {
                    s.shift[0] += dx;
                    s.shift[1] += dy;
                } else {
                    float n[3];
                    const double* R = s.rotation.m;
                    for (int r = 0; r < 3; ++r)
                        n[r] =
                            (float)(R[r] * dragPlane->normal[0] + R[4 + r] * dragPlane->normal[1] +
                                    R[8 + r] * dragPlane->normal[2]);
                    // Only movement along the normal as seen on the screen shifts the plane; one
                    // that faces the viewer squarely has no such part and stays. Dividing by the
                    // scales turns the screen step into a model distance: 0.1 along the normal at
                    // fit_scale 0.05 and zoom 2 adds 1.
                    dragPlane->distance += (float)((n[0] * dx + n[1] * dy) / s.fit_scale / s.zoom);
                    // The plane's outline depends on its distance, so it is made anew before the
                    // list that draws it.
                    CreateLatticePlane(*dragPlane, c.boundary, c.r_to_xyz);
                    if (MakeCurrent()) create_HKL_list(s);
                }
                Refresh(false);
                break;
            }
            case MOUSE_SELECT:
                rubberBandStep();
                break;
            default:
                break;
        }
        // The other modes work with the step since the last event, but a selection band needs
        // prevPos to stay at its starting corner.
        if (mouseMode != MOUSE_SELECT) prevPos = mousePos;
    }
    // Set last, so that everything above still sees 0 during the first event of a press.
    dragging = 1;
}
