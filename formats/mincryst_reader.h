// MINCRYST database entries.
#pragma once

#include <string>

#include "model/core/records.h"

class Scene;

int readMINCRYSTfile(const std::string& path, Scene& scene);
// True for a line naming a crystal system (the database spells "Rhomohedral").
bool isCrystalSystemLine(const char* line);
// MINCRYST symbol (2(1)/c) to spaced symbol with the lattice letter of the cell.
void get_space_group_for_MIN(const char* text, _CELLPARAM& cell);
