// Input files of the Rietveld program KALDER (*.ins): the first phase.
#pragma once

#include <string>

class Scene;

// Indices (from 0) of the PHNAME, VNS, CELQ and end lines and of the first atom
// line into lines[0..4] (-1 when absent), and the number of atom lines.
int checkINSphase1(const std::string& path, int lines[5], int& n_atoms);
int readINSfile(const std::string& path, int option, Scene& scene);
