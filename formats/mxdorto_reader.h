// MXDORTO molecular-dynamics files: the results listing (a path holding
// "06.dat") and the structure data file.
#pragma once

#include <string>

class Scene;

int readMXDORTOfile(const std::string& path, Scene& scene);
int readMXDORTOlisting(const std::string& path, Scene& scene);
int readMXDORTOstructure(const std::string& path, Scene& scene);
