// The two readers behind the "inp" extension: FEFF inputs and GAMESS inputs.
#pragma once

#include <string>

class Scene;

// FEFF when the path contains "feff.inp" and the file has an ATOMS line, else GAMESS.
int readINPfile(const std::string& path, Scene& scene);
int readFEFFfile(const std::string& path, Scene& scene);
int readGAMESSfile(const std::string& path, Scene& scene);
