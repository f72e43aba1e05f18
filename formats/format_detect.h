// Format code of a structure file, told from the file name.
#pragma once

// Codes: -1 not supported, 0 project file, 1..22 the readable formats; 23 is given
// by the FEFF reader after reading and 100..111 are the volumetric grid readers,
// neither of which detection produces.
int check_format(const char* path);
