// PDB reader: the mapping of atom serial numbers past TER records.
#pragma once

#include <string>

class Scene;

// Number of TER serial numbers remembered by the PDB reader.
extern int num_shift;

// The running atom number of serial number s, TER records discounted: terSerials
// holds num_shift serial numbers of TER records in file order.
int _get_shift_num(int serial, int* terSerials);

int readPDBfile(const std::string& path, Scene& scene);
