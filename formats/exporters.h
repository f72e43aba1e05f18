// Structure exporters: CIF, PDB, KALDER input, XYZ, Chem3D, VRML 2.0 (indices 0 to 5 of
// the export dialog) and three plain listings reachable only through export_data (6 to 8).
#pragma once

#include <cstdio>
#include <string>

#include "model/core/containers.h"
#include "model/core/records.h"

class Crystal;
class Scene;

// Molecule formats keep Cartesian coordinates in their sites.
bool isMoleculeType(int formatCode);
// Whether exporting with this index (0 CIF, 2 KALDER; the project save passes 0) needs
// the molecule's sites put into a cubic cell first.
bool CheckSaveFormat(const Scene& scene, int index);
// Fractional coordinates in a cubic cell whose edge is the largest extent / 0.8, the
// molecule centred at 0.5, 0.5, 0.5. A molecule without extent gets an edge of 1 A.
void rescale_to_cubic_cell(objVector<ATOMTYPE>& sites, _CELLPARAM& cell);
// The input data of phase 0 as an export writes it: a copy, put into a cubic cell when
// CheckSaveFormat says so. The document itself never changes because it was exported.
void makeExportPhase(const Scene& scene, int index, Crystal& dst);

// 0 when the target cannot be written (after an error box), else 1 after the writer ran;
// also 0 when writing failed (the partial file is removed and the error shown).
int export_data(int index, int hidden_flag, const std::string& path, Scene& scene);

// Each writer writes the whole file to f; false on a failed template read (KALDER).
bool exportCIFfile(FILE* f, const Scene& scene);
bool exportPDBfile(FILE* f, const Scene& scene);
bool exportKALDERfile(FILE* f, const Scene& scene, const std::string& target);
bool exportXYZfile(FILE* f, const Scene& scene, int hidden_flag);
bool exportCHEM3Dfile(FILE* f, const Scene& scene);
bool exportVRMLfile(FILE* f, const Scene& scene);
bool exportDATfile(FILE* f, const Scene& scene);
bool exportTXTfile(FILE* f, const Scene& scene);
bool exportINfile(FILE* f, const Scene& scene);

// "value(esd)" as the CIF export writes it: the cell form ("%10.6f" esd, e.g. 5.4307(2))
// or the coordinate form ("%9.6f" esd, e.g. " 0.1235(23) "). Empty when the esd shows no
// significant digit in its format.
std::string cellValueEsd(double value, double esd);
std::string coordValueEsd(double value, double esd);
