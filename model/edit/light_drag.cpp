#include "model/edit/light_drag.h"

#include "model/math/matrix4d.h"

bool LightDrag::event(bool leftDown, bool pressed, bool released, int x, int y, Matrix4d& rot) {
    if (leftDown) {
        // A press always starts afresh: a release outside the ball left no stale position.
        if (pressed || !dragging) {
            dragging = true;
            last_x = x, last_y = y;
            return false;
        }
        const double pi = 3.141592653589793;
        const int dx = x - last_x, dy = y - last_y;
        rot.RotateX(pi * dy / 100);
        rot.RotateY(pi * dx / 100);
        last_x = x, last_y = y;
        return true;
    }
    if (released) dragging = false;
    return false;
}
