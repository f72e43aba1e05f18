// The structure summary written to the log after a build.
#pragma once

class Scene;

namespace Load {

// Title, lattice, space group and setting, cell, volume and the sites of the first
// phase (only their number from 1000 sites on).
void print_out_result(Scene& scene);

}  // namespace Load
