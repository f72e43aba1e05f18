// Whether one operation read from a file, a project or a grid is a symmetry operation of
// a crystal. Every path that gives a phase operations asks this one check, so that an
// operation is refused, or taken, whichever reader it comes through.
#pragma once

#include <string>

#include "model/core/records.h"
#include "model/math/matrix4d.h"

// An entry of a rotation beyond this is no lattice's symmetry; the bound keeps the
// determinant and the products the check forms within 64-bit integers.
const int kMaxRotationEntry = 1000;
// No number of an operator reaches this: below it a double holds every whole number
// exactly and the fraction of a cell a translation leaves to within 1e-10, where
// translations are compared at 1e-6. Beyond it, 99999999999999999999/2 is read as
// 1e20/2 and loses its half.
const double kMaxOperatorNumber = 1e6;

enum class OperationFault {
    None,
    EntryBeyondBound,  // an entry of the rotation beyond kMaxRotationEntry
    Determinant,       // a determinant other than 1 or -1: the sites go onto a plane or spread
    NoFiniteOrder,     // x+y, y, z: repeated, it never comes back, and keeps no cell's metric
    Translation,       // a translation of kMaxOperatorNumber or more, or no number
};

OperationFault operationFault(const _SYMMPOS& pos);

// Whether pos is a symmetry operation: operationFault finds nothing.
bool isSymmetryOperation(const _SYMMPOS& pos);

// The determinant of the rotation part; entries beyond kMaxRotationEntry make it 0,
// as they are never multiplied.
long long rotationDeterminant(const _SYMMPOS& pos);

// Why pos is no symmetry operation, in parentheses for the readers' messages ("(the
// determinant of its rotation part is 2, not 1 or -1)"); empty when it is one.
std::string operationFaultReason(const _SYMMPOS& pos);

// The setting matrix of a phase (the additional lattice setting: a 3x3 part and an origin
// shift, which a project stores) is checked as an operation is, before any of it is
// worked with: each row of the 3x3 part a sum of numbers within kMaxSettingReach in size,
// the shift a number within kMaxOperatorNumber, and a determinant of the 3x3 part that is
// not 0 (not below kMinSettingDeterminant in size, which the transformation dialog
// refuses as singular): such a matrix maps the cell onto a plane.
const double kMinSettingDeterminant = 1e-6;
// The lattice points a cell of the setting holds are sought this many cells of the old
// lattice out from the origin along each axis (model/symmetry/symmetry.cpp): a row of the
// 3x3 part whose entries sum to more in size would make a cell with points beyond them,
// built without them.
const int kMaxSettingReach = 12;

// Why P is no setting matrix, in parentheses for the readers' messages ("(its
// determinant is 0)"); empty when it is one.
std::string settingMatrixFaultReason(const Matrix4d& P);
