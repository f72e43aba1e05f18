// A copy of the last drawn frame (colour and depth) kept in the GL, so that a
// change confined to a small part of a large picture (a selection) is drawn
// there alone, over the copy, instead of drawing the whole structure again.
#pragma once

#include <GL/gl.h>

class KeptFrame {
  public:
    // Copies the window's back buffer (width x height pixels); false where the GL
    // has no framebuffer objects or refuses one (nothing is kept then).
    bool keep(int width, int height);
    // Puts the copy back into the back buffer; false when none of that size is kept.
    bool restore(int width, int height);
    void forget() { held = false; }
    bool holds() const { return held; }
    // Deletes the GL objects (the context current).
    void release();

  private:
    GLuint fbo = 0, colour = 0, depth = 0;
    int w = 0, h = 0;
    bool held = false;
    int state = 0;  // 0 not tried, 1 framebuffer objects usable, -1 not
    bool allocate(int width, int height);
};
