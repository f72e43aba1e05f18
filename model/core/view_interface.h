// What the load pipeline asks of the view that shows a Scene. The program's 3-D view
// implements it; headless runs pass a null pointer or a recording stand-in.
#pragma once

#include <string>

class Scene;

class ViewHooks {
  public:
    virtual ~ViewHooks() = default;
    // Rebuilds every display list of the scene; the caller has made the view's GL
    // context current.
    virtual void set_display_List(Scene& scene) = 0;
    // Re-applies the vectors and hidden objects stored in the project file at path
    // to the freshly built scene. The project-file reader supplies this; a view
    // without it applies nothing.
    virtual void get_spin_from_file(const std::string& path, Scene& scene) {
        (void)path;
        (void)scene;
    }
};
