// ICSD text files in the keyword layout and in the "*data for" layout.
#pragma once

#include <cstdio>
#include <string>

#include "model/core/records.h"

class Scene;

// 0; -1 when no space group could be determined; -2 when the positions had to
// be made for setting 1 of the group number.
int readICSDfile(const std::string& path, Scene& scene);
// The two layouts, reading the already opened stream from its start; zMarker is
// set when the symbol asked for origin choice 2.
int readICSDfile_old(FILE* stream, Scene& scene, bool& zMarker);
int readICSDfile_new(FILE* stream, Scene& scene, bool& zMarker);
// Post-processes an ICSD symbol: H and R axis markers, leading "1" axes, and the
// origin-choice marker Z (remembered in zMarker, decided once the number is known).
void check_extra_symbols(_CELLPARAM& cell, bool& zMarker);
