// Measurements between picked atoms and the reports of picked objects, written to
// the log (and short forms to the status bar).
#pragma once

#include "model/core/records.h"

class Scene;

namespace Load {

// Distance in Angstrom between two atoms (atom index, phase index), printed with its
// esd and the two atom lines. mode 0: two picked atoms; 1: a picked bond; 2 and
// above: the one-line form of a polyhedron report, without atom lines.
double CalcAtomDist(int mode, Scene& scene, int atom1, int phase1, int atom2, int phase2);
// Bond angle at atom2, printed with its esd and the three atom lines. flags is unused.
// When the vertex coincides with an end (the same atom, or one at the same place), the
// angle is reported undefined, with no number.
void CalcAtomAngle(Scene& scene, int atom1, int phase1, int atom2, int phase2, int atom3,
                   int phase3, int flags);
// Torsion angle atom1-atom2-atom3-atom4, printed with its esd and the four atom lines;
// undefined, with no number, when two atoms of either plane coincide.
void CalcAtomTorsAngle(Scene& scene, int atom1, int phase1, int atom2, int phase2, int atom3,
                       int phase3, int atom4, int phase4);
// Report of one picked atom, bond or polyhedron. flags & 2 adds the interactive bond
// valence sum of a polyhedron.
void Output_obj_info(Scene& scene, PICKOBJ& pick, int flags);

}  // namespace Load
