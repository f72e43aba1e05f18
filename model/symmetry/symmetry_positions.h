// Symmetry positions (integer rotation and fractional translation) made from the
// operator texts of sOperation, with inversion images and lattice centring.
#pragma once

#include "model/core/records.h"

// Parses sOperation[0..n-1] into pos[0..n-1] (with centro 1 each position is
// followed by its image under inversion at the origin), then adds the centring of
// cell.lattice. Each text is read by parseOperatorComponent, as the readers check
// them; one that is unreadable or no symmetry operation is named in the log and left
// out.
// When the result would not fit 201 positions nothing is made: n = 0 and a message.
void XYZ_to_Matrix(int centro, _CELLPARAM& cell, _SYMMPOS* pos, int& n);

// Appends the centring copies of pos[0..n-1] for cell.lattice (R only in setting 1,
// hexagonal axes) and reduces translation components above 0.999999 by 1. When the
// result would not fit 201 positions: n = 0 and a message.
void Check_Lattice_Type(_CELLPARAM& cell, _SYMMPOS* pos, int& n);
