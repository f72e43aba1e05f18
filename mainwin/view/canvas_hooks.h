// Lets the load pipeline reach a main window's view: rebuilding the display lists and, for
// project files, re-applying their vectors and hidden objects.
#pragma once

#include "model/core/view_interface.h"

class zkGLCanvas;

class CanvasHooks : public ViewHooks {
  public:
    explicit CanvasHooks(zkGLCanvas* canvas) : canvas(canvas) {}
    void set_display_List(Scene& scene) override;
    void get_spin_from_file(const std::string& path, Scene& scene) override;

    zkGLCanvas* canvas;
};
