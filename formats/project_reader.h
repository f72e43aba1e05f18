// Reading the project file (*.zlk) in two passes.
#pragma once

#include <string>

class Scene;

// First pass, the reader of format code 0: fills the Scene and its phase 0 from the
// keyword sections before the build. 0, or -1 after a message (a limit error, a file
// that ends inside a section, or a file without any project section).
int readZLKfile(const std::string& path, Scene& scene);

// Second pass, after the build: hides the generated atoms, bonds and polyhedra listed
// in DELOB and attaches the vectors of ARROW to their atoms. Sets version 1 when
// nothing was hidden and no atom got a vector.
void get_spin_from_file(const std::string& path, Scene& scene);
