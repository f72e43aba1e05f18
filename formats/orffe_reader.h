// ORFFE listings (*.ffe, read only): the interatomic distances and bond angles, with
// their standard uncertainties, that the program ORFFE computed for a structure.
#pragma once

#include <string>

#include "model/core/containers.h"
#include "model/measure/orffe_entries.h"

class Crystal;

enum class OrffeRead {
    Accepted,
    NotOpened,    // entries left as they were
    NotForPhase,  // the atom or operator count differs from the phase's; entries emptied
    Outside,      // some entry names a site, operation or translation the phase lacks;
                  // entries emptied, one log line
};

// Reads the listing at path for phase into distances and angles (emptied first once the
// file is open). An entry whose value line does not read as "value +OR- esd" is left out.
OrffeRead readORFFE(const std::string& path, const Crystal& phase, objVector<AtomsList>& distances,
                    objVector<AtomsList>& angles);
