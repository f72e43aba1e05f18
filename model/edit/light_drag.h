// Dragging the light-direction ball: each pixel of pointer motion with the left button held
// turns the light by pi/100 about the screen's x axis (vertical motion) and y axis
// (horizontal motion).
#pragma once

class Matrix4d;

struct LightDrag {
    bool dragging = false;
    int last_x = 0, last_y = 0;

    // One mouse event: the left button held (leftDown), pressed now (pressed) or released
    // now (released), at x, y (window pixels, y downwards). True when rot was turned.
    bool event(bool leftDown, bool pressed, bool released, int x, int y, Matrix4d& rot);
};
