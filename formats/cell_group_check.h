// The check of a cell read from a file against the symmetry operations read with it.
#pragma once

#include <string>

class Crystal;

// Says in the log when the phase's cell contradicts its symmetry operations (see
// model/symmetry/cell_metric.h); the phase is left as it is. True when the cell fits.
bool logCellAgainstGroup(const Crystal& phase, const std::string& path);
