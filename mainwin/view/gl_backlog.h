// Bounds how much of a large frame a software GL holds at once. Such a GL bins what
// it is sent into scenes of a few tens of MB and draws each on its threads while the
// next is binned; when the threads fall behind, three or four scenes are alive at
// once, and the memory of a frame depends on how busy the machine is. Here the
// frame is cut into parts: each part ends with a fence, and before the sender goes
// on past it, the part two before must be drawn. At most three parts are alive at
// once (two being drawn, the one being sent): with one, the sender waited wherever
// a part of costly pixels fell behind, and the threads idled later while the sender
// worked on its own.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

class GlBacklog {
  public:
    // Bytes of binned work a part holds (the estimates callers pass, not measured).
    static constexpr double kPartBytes = 16e6;
    // `bytes`: an estimate of the binned size of what was just sent.
    void sent(double bytes);

  private:
    double pending = 0;
    GLsync drawing[2] = {nullptr, nullptr};  // the ends of the two parts before, older first
};
