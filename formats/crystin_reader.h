// CRYSTIN card files.
#pragma once

#include <string>

#include "model/core/records.h"

class Scene;

int readCRYSTINfile(const std::string& path, Scene& scene);
// Card 800: a, b, c, alpha and their esds.
void readCRYSTINcell1(const std::string& line, _CELLPARAM& cell);
// Card 810: beta, gamma and their esds.
void readCRYSTINcell2(const std::string& line, _CELLPARAM& cell);
// Lattice letter, a blank and three axis parts into the cell's symbol; setting 1.
void get_spgr_name(char* text, _CELLPARAM& cell);
