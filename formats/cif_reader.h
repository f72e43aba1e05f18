// Crystallographic Information File reader (format code 3).
#pragma once

#include <string>

class Scene;

// Reads the first data block of a CIF into phase 0: cell with esds, space group,
// title, atom sites and anisotropic displacement parameters. 0, or -1 after a
// message (no atom site in the block, a file cut off inside a loop, the site list
// full). option is not used.
int readCIFfile(const std::string& path, int option, Scene& scene);
