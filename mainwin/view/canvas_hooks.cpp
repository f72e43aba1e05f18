#include "mainwin/view/canvas_hooks.h"

#include "formats/project_reader.h"
#include "mainwin/view/gl_canvas.h"

void CanvasHooks::set_display_List(Scene& scene) {
    // Lists can only be compiled into a context that is current.
    if (canvas && canvas->MakeCurrent()) canvas->set_display_List(scene);
}

void CanvasHooks::get_spin_from_file(const std::string& path, Scene& scene) {
    // Hidden objects and vectors of a project refer to atoms by index: put them back
    // once the builder has made the atoms.
    ::get_spin_from_file(path, scene);
}
