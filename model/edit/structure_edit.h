// The structure editor's working copy of a document's first phase and its write-back,
// without widgets. The editor changes nothing in the document before OK or Apply, and
// then writes only what it edits into the phase that is there, so that what other
// dialogs changed meanwhile (bond rules, planes, boundary, vectors) and the pointers
// they keep into the phase stay valid.
#pragma once

#include <string>

#include "model/build/build_estimate.h"

class Crystal;
class Scene;

// A copy of the input data of the Scene's first phase (a fresh phase when the Scene
// has none). A group or setting outside the space-group table becomes group 1,
// setting 1 with a line in the log, so that the editor's lists can show it.
Crystal* take_working_copy(const Scene& scene);

// Frees a working copy; a volumetric grid it shares with the Scene stays.
void drop_working_copy(Crystal* copy);

// OK and Apply: writes title, the cell block (cell, esds, group, setting, additional
// lattice setting), the displacement kinds and the sites of `edited` into the Scene's
// first phase (made when there is none) and reloads its symmetry positions from the
// space-group table, checked as a file's symmetry is (symmetry_check.h). Rules,
// planes, boundary, grid and the vector list stay; the
// picks go; the version byte and the modified flag become 1. Returns the number of
// built atoms that carried a vector: the rebuild that follows drops these
// assignments (log_dropped_vectors says so).
int write_back_structure(Scene& scene, const Crystal& edited, const std::string& title);

// Empty when the build that writing `edited` back would start is within the limits of
// now; else the message that refuses it. Weighed on a copy of the Scene's first phase
// with the edit applied as write_back_structure applies it: the document is not touched.
std::string structureEditRefusal(const Scene& scene, const Crystal& edited);
// The verdict itself, which the build of the edit obeys (its refusal as above).
BuildVerdict structureEditVerdict(const Scene& scene, const Crystal& edited);

// The lattice parameters an edit changed while the group and setting stay: named as the
// edit stands ("a = 0.01 Å") and as they were ("a back to 4.756 Å"); both empty when the
// edit changed none of them, or changed the group or setting too (the cell then follows
// the group, and no single value can go back).
struct CellEdit {
    std::string named;
    std::string back;
    int first = -1;  // the first parameter changed (0 a .. 5 gamma), -1 when none is named
};
// The lattice parameters as the editor's fields show them: the text each field shows now,
// and the decimals it shows a value with (what a value put back looks like there).
struct CellFieldsShown {
    std::string now[6];
    int decimals[6] = {-1, -1, -1, -1, -1, -1};
};
// Without `shown`, each value is named by the shortest text that reads back as it.
CellEdit cellEdit(const Scene& scene, const Crystal& edited,
                  const CellFieldsShown* shown = nullptr);

// structureEditRefusal's message said of a cell edit: it names the edit and offers first
// to change it back, before narrowing the range or the bonds. The message itself when
// the edit is not one of the cell.
std::string cellEditRefusal(const std::string& why, const CellEdit& edit);

// Puts the first phase's lattice parameters and their esds back into `edited`.
void restoreCell(const Scene& scene, Crystal& edited);

// The log line for vector assignments dropped by a rebuild (nothing for 0).
void log_dropped_vectors(int count);
