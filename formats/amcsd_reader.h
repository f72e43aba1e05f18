// AMCSD text files and the compact space-group notation they use (P2_1/c).
#pragma once

#include <string>

#include "model/core/records.h"

class Scene;

// Presence and position (of its last character in the header line) of each of
// the 19 column names atom, x, y, z, occ, Biso, Uiso, B(1,1) .. B(2,3), U(1,1) .. U(2,3).
struct AMCSDcolumns {
    static const int N = 19;
    short present[N];
    short position[N];
};

int readAMCSDfile(const std::string& path, Scene& scene);
// 0 when the line is a cell line (six numbers and a symbol), else 1.
int readAMCSDcell(char* line, _CELLPARAM& cell);
// Compact symbol to spaced symbol: P6_3/mmc gives "P 63/m m c"; sets lattice.
int get_space_group_for_AMC(char* text, _CELLPARAM& cell);
int readAMCSDheader(Scene& scene, char* line, AMCSDcolumns& columns);
void readAMCSDatom(char* line, AMCSDcolumns& columns, ATOMTYPE& site);
// The same for a line that may hold a NUL, which is then part of its word.
void readAMCSDatom(const std::string& line, AMCSDcolumns& columns, ATOMTYPE& site);
